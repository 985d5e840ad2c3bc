// The Firebird layer against a fresh embedded database: values as text, parameters, transactions,
// batches and the error status.

#include "db/FbConexao.h"
#include "support/BaseDeTeste.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs SQL through a connection layer and compares what comes back, as text, with the expected
// text. One temporary database is created for the suite, and the tests that use it open their own
// connections to it. Its tables are shared and keep their rows from one test to the next, so a
// test that counts or lists rows deletes the old ones first, while others write to fixed ids.
// Errors are expected as exceptions carrying the engine's codes. The parameter converter, the
// table finder and the server-path check are tested as plain functions, without the database.
class BancoTemporario : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The connection that creates the database is a
    // local, so it is gone before a test opens its own.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        ASSERT_TRUE(dir->isValid());
        FbConexao con = FbConexao::CriarBanco(Parametros());
        // The column order matters: the first insert of
        // ValoresChegamComoTextoNasConvencoesBrasileiras gives its 14 values by position, with no
        // column list. The two NUMERIC columns differ in scale (2 and 4), and CHAR(6) is the type
        // that pads with blanks.
        con.Executar(QStringLiteral(
            "CREATE TABLE VALORES (ID INTEGER NOT NULL PRIMARY KEY, TXT CHAR(6), VTXT VARCHAR(40), PEQ SMALLINT,"
            " INTEIRO INTEGER, GRANDE BIGINT, DINHEIRO NUMERIC(15,2), QUATRO NUMERIC(18,4), DUPLO DOUBLE PRECISION,"
            " DATA DATE, MOMENTO TIMESTAMP, HORA TIME, MEMO BLOB SUB_TYPE TEXT, FLAG BOOLEAN)"));
        con.Executar(QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
    }
    // Deleting the QTemporaryDir also removes the folder and the database in it. The connections
    // are locals of the tests, so they are closed by this point.
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // Builds a fresh set on every call, with the same path, so two connections made from it see
    // the same database. Passing false keeps the blanks that pad a CHAR.
    static ParametrosConexao Parametros(bool aparaChar = true)
    {
        ParametrosConexao p;
        p.local = teste::LocalDoBanco(dir->filePath(QStringLiteral("TESTE.FDB")));
        p.usuario = QStringLiteral("NVXVORB8");
        p.senha = QStringLiteral("tiwd");
        p.aparaChar = aparaChar;
        return p;
    }

    // Valid between SetUpTestSuite and TearDownTestSuite; Parametros dereferences it without a
    // check.
    static inline QTemporaryDir* dir = nullptr;
};

} // namespace

// Row 1 fills every column, row 2 covers the remaining number and time formats, and row 3 leaves
// everything but the id null.
TEST_F(BancoTemporario, ValoresChegamComoTextoNasConvencoesBrasileiras)
{
    FbConexao con(Parametros());
    con.Executar(QStringLiteral("DELETE FROM VALORES"));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through floating point
    // would return ...992. The time and the boolean are given as text, and the boolean comes back
    // as "True" although it went in as "true".
    con.Executar(QStringLiteral("INSERT INTO VALORES VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {qint64(1), QStringLiteral("Ação"), QStringLiteral("Prefeitura Municipal de São João"), qint64(-7),
                  qint64(150), qint64(9007199254740993), Moeda::DeTexto(QStringLiteral("150")),
                  Moeda::DeTexto(QStringLiteral("-0,5")), 0.1, QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                  QStringLiteral("13:45:09"), QStringLiteral("linha 1\nLinha 2 é"), QStringLiteral("true")});
    // Here the numbers are literals of the SQL. 125.5 goes into a column of scale 2 and must come
    // back as "125,5", without the padding zero. The timestamp has a time part, unlike row 1,
    // whose midnight is shown as the date alone.
    con.Executar(QStringLiteral("INSERT INTO VALORES (ID, DINHEIRO, QUATRO, MOMENTO, DUPLO) VALUES (2, 125.5, 1234.5678, ?, 1e20)"),
                 {QDateTime(QDate(2024, 3, 1), QTime(8, 5, 3))});
    con.Executar(QStringLiteral("INSERT INTO VALORES (ID) VALUES (3)"));

    // The ORDER BY makes linhas[0], [1] and [2] the ids 1, 2 and 3. With no WHERE, the count of 3
    // depends on the DELETE at the start.
    const auto linhas = con.Consultar(QStringLiteral("SELECT * FROM VALORES ORDER BY ID"));
    ASSERT_EQ(linhas.size(), 3u);
    const FbLinha& a = linhas[0];
    const std::pair<const char*, const char*> esperados[] = {
        {"TXT", "Ação"},        {"VTXT", "Prefeitura Municipal de São João"},
        {"PEQ", "-7"},          {"INTEIRO", "150"},
        {"GRANDE", "9007199254740993"}, {"DINHEIRO", "150"},
        {"QUATRO", "-0,5"},     {"DUPLO", "0,1"},
        {"DATA", "29/02/2024"}, {"MOMENTO", "01/03/2024"},
        {"HORA", "13:45:09"},   {"MEMO", "linha 1\nLinha 2 é"},
        {"FLAG", "True"},
    };
    for (const auto& [coluna, valor] : esperados) {
        SCOPED_TRACE(coluna);
        EXPECT_EQ(a[QString::fromUtf8(coluna)], QString::fromUtf8(valor));
    }
    // The names are written in three different cases on purpose: columns are found regardless of
    // case.
    EXPECT_EQ(linhas[1][QStringLiteral("dinheiro")], QStringLiteral("125,5"));
    EXPECT_EQ(linhas[1][QStringLiteral("Quatro")], QStringLiteral("1234,5678"));
    EXPECT_EQ(linhas[1][QStringLiteral("MOMENTO")], QStringLiteral("01/03/2024 08:05:03"));
    EXPECT_EQ(linhas[1][QStringLiteral("DUPLO")], QStringLiteral("1e+20"));
    // A null reads as empty text, so nulo() is what tells it apart from a value.
    EXPECT_TRUE(linhas[2].nulo(QStringLiteral("DATA")));
    EXPECT_EQ(linhas[2][QStringLiteral("DATA")], QString());
    EXPECT_FALSE(linhas[0].nulo(QStringLiteral("DATA")));
}

TEST_F(BancoTemporario, TextoComAcentosTravessaoEAspasCurvasIdaEVolta)
{
    FbConexao con(Parametros());
    // The dash, the curly quotes and the euro sign do not exist in Latin-1, so a conversion
    // through that set would lose them.
    const QString texto = QStringLiteral("São João – “Obra” ‘nº 3’ € ç");
    // UPDATE OR INSERT matches on the primary key, so it works whether or not row 20 is left from
    // before.
    con.Executar(QStringLiteral("UPDATE OR INSERT INTO VALORES (ID, VTXT, MEMO) VALUES (20, ?, ?)"), {texto, texto});
    const auto linha = con.Consultar(QStringLiteral("SELECT VTXT, MEMO, CHAR_LENGTH(VTXT) FROM VALORES WHERE ID = 20"))[0];
    EXPECT_EQ(linha[0], texto);
    EXPECT_EQ(linha[1], texto);
    // The 28 characters each take one UTF-16 unit, so size() equals the character count. If the
    // database took the bytes of the accented letters as separate characters, CHAR_LENGTH would be
    // larger.
    EXPECT_EQ(linha[2], QString::number(texto.size())) << "one character per letter in the database";
    // Sends the same text as a search value: it must match what was stored, which also checks the
    // conversion in a WHERE.
    EXPECT_EQ(con.Consultar(QStringLiteral("SELECT ID FROM VALORES WHERE VTXT = ?"), {texto}).size(), 1u);
}

// Reads one stored value through two connections. 'AB' in a CHAR(6) comes back as "AB" where
// trimming is on and with its four padding blanks where it is off. The second connection sees the
// row with no explicit commit, so Executar on a connection confirms its own work.
TEST_F(BancoTemporario, CharSemBrancosSoNaConexaoQueApara)
{
    FbConexao con(Parametros(true));
    con.Executar(QStringLiteral("UPDATE OR INSERT INTO VALORES (ID, TXT) VALUES (10, 'AB')"));
    EXPECT_EQ(con.Consultar(QStringLiteral("SELECT TXT FROM VALORES WHERE ID = 10"))[0][0], QStringLiteral("AB"));
    FbConexao semAparar(Parametros(false));
    EXPECT_EQ(semAparar.Consultar(QStringLiteral("SELECT TXT FROM VALORES WHERE ID = 10"))[0][0], QStringLiteral("AB    "));
}

TEST_F(BancoTemporario, ParametrosNomeadosEColunasSemCaixa)
{
    FbConexao con(Parametros());
    con.Executar(QStringLiteral("DELETE FROM ITENS"));
    // Each row gives its values in the order of the markers, :ID and then :NOME. The apostrophe in
    // "d'ois" needs no escaping because it travels as a parameter.
    con.ExecutarLote(QStringLiteral("INSERT INTO ITENS (ID, NOME) VALUES (:ID, :NOME)"),
                     {{qint64(1), QStringLiteral("um")}, {qint64(2), QStringLiteral("d'ois")}, {qint64(3), QStringLiteral("três")}});
    // One entry, "min", fills both :MIN and :min, so the range is 2 to 3 and two rows return.
    // ':NAO' is inside quotes and stays a plain text; taken as a parameter, it would have no
    // value.
    const auto linhas = con.Consultar(QStringLiteral("SELECT id AS Codigo, nome FROM ITENS WHERE ID >= :MIN AND ID <= :min + 1 "
                                                     "AND NOME <> ':NAO' ORDER BY ID"),
                                      FbParametrosNomeados{{QStringLiteral("min"), qint64(2)}});
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0][QStringLiteral("CODIGO")], QStringLiteral("2"));
    EXPECT_EQ(linhas[0][QStringLiteral("Nome")], QStringLiteral("d'ois"));
    EXPECT_EQ(linhas[1][QStringLiteral("nome")], QStringLiteral("três"));
    // Asking a row for a column that the query did not return throws instead of giving empty text,
    // which could pass for a null. FAIL() ends the test if no exception comes.
    try {
        (void)linhas[0][QStringLiteral("INEXISTENTE")];
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("ITENS: Field 'INEXISTENTE' not found")) << "named after its table, as a dataset is";
    }
    // A marker without a value is an error in both styles, named and positional; it is not sent as
    // null.
    EXPECT_THROW(con.Consultar(QStringLiteral("SELECT * FROM ITENS WHERE ID = :X"), FbParametrosNomeados{}), DatabaseError);
    EXPECT_THROW(con.Consultar(QStringLiteral("SELECT * FROM ITENS WHERE ID = ?")), DatabaseError);
}

TEST(ConverterParametrosNomeados, IgnoraTextosEComentarios)
{
    // :A, :B, :C and :D stand in a quoted text, a quoted name, a block comment and a line comment,
    // so they stay. The line comment ends at the line break, so :dois_2 after it is converted.
    const auto [sql, nomes] = ConverterParametrosNomeados(
        QStringLiteral("SELECT ':A', \":B\" FROM T /* :C */ WHERE X = :Um -- :D\n AND Y = :dois_2 AND Z = :UM"));
    EXPECT_EQ(sql, QStringLiteral("SELECT ':A', \":B\" FROM T /* :C */ WHERE X = ? -- :D\n AND Y = ? AND Z = ?"));
    // There is one name per "?", in order and in upper case. UM appears twice because it is used
    // twice; dropping the repetition would shift the values against their markers.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("UM"), QStringLiteral("DOIS_2"), QStringLiteral("UM")}));
}

TEST(PrimeiraTabela, NomeDepoisDoPrimeiroFrom)
{
    // An unquoted name is returned in upper case and a quoted one as written. FROM counts as a
    // whole word, so FROMX and XFROM are passed over. With a subquery the inner table is the
    // answer, and with no name after FROM the result is empty.
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT * FROM CADCLI", "CADCLI"},
        {"select a from\n  tab_x1$ where b = 1", "TAB_X1$"},
        {"SELECT 1 FROM \"Minha Tabela\" T", "Minha Tabela"},
        {"SELECT FROMX, XFROM FROM TABEMPRESA", "TABEMPRESA"},
        {"SELECT * FROM (SELECT * FROM DESPES) D", "DESPES"},
        {"SELECT 1", ""},
        {"SELECT 1 FROM", ""},
    };
    for (const auto& [sql, tabela] : casos)
        EXPECT_EQ(PrimeiraTabela(QString::fromUtf8(sql)), QString::fromUtf8(tabela)) << sql;
}

// Which attachments the watchdog of server calls watches: those through a server, never the
// embedded engine's files.
TEST(PeloServidor, ServidorEmTodasAsFormasArquivoLocalNunca)
{
    const std::pair<const char*, bool> casos[] = {
        {"/home/vorb/VORB_8/ARQ2024/VORB2024.FDB", false},
        {"C:\\VORB_8\\ARQ2024\\VORB2024.FDB", false},
        {"c:/VORB_8/VORB2024.FDB", false},
        {"VORB2024.FDB", false},
        {"/tmp/a:b/VORB2024.FDB", false},
        {"localhost:/home/vorb/VORB2024.FDB", true},
        {"127.0.0.1/3050:/home/vorb/VORB2024.FDB", true},
        {"SERVIDOR:C:\\VORB_8\\ARQ2024\\VORB2024.FDB", true},
        {"\\\\SERVIDOR\\C\\VORB_8\\VORB2024.FDB", true},
        {"inet://servidor:3050/VORB2024", true},
        {"xnet://VORB2024", true},
    };
    for (const auto& [local, servidor] : casos)
        EXPECT_EQ(PeloServidor(QString::fromUtf8(local)), servidor) << local;
}

// A definition's body names the procedure language's variables with ":": they stay as written.
TEST_F(BancoTemporario, ProcedimentoComVariaveisDefinidoERodado)
{
    FbConexao con(Parametros());
    // Executar without parameters must send ":V" unchanged, since a "?" in its place would break
    // the body. SUSPEND returns the row, which lets the procedure be used in a SELECT.
    con.Executar(QStringLiteral("CREATE OR ALTER PROCEDURE DOBRO (V INTEGER) RETURNS (R INTEGER) AS\n"
                                "BEGIN R = :V * 2; SUSPEND; END"));
    // In the call, the argument is an ordinary "?" parameter: 21 gives "42".
    EXPECT_EQ(con.Consultar(QStringLiteral("SELECT R FROM DOBRO(?)"), {qint64(21)})[0][0], QStringLiteral("42"));
    con.Executar(QStringLiteral("DROP PROCEDURE DOBRO"));
}

TEST_F(BancoTemporario, TransacaoNaoConfirmadaVoltaAtras)
{
    FbConexao con(Parametros());
    // A second connection shows what others can see while the first one's transaction is open.
    FbConexao outra(Parametros());
    con.Executar(QStringLiteral("DELETE FROM ITENS"));
    {
        // The transaction leaves its scope without Commit, and its destruction undoes the insert.
        // Until then it sees its own row (count 1) while the other connection still counts 0.
        FbTransacao t = con.Transacao();
        t.Executar(QStringLiteral("INSERT INTO ITENS VALUES (50, 'provisório')"));
        EXPECT_EQ(t.Consultar(QStringLiteral("SELECT COUNT(*) FROM ITENS"))[0][0], QStringLiteral("1"));
        EXPECT_EQ(outra.Consultar(QStringLiteral("SELECT COUNT(*) FROM ITENS"))[0][0], QStringLiteral("0"));
    }
    EXPECT_EQ(con.Consultar(QStringLiteral("SELECT COUNT(*) FROM ITENS"))[0][0], QStringLiteral("0"));

    FbTransacao t = con.Transacao();
    // One prepared command runs twice with different values. std::monostate stands for null, so
    // row 52 is the one counted by the last query.
    FbComando insere = t.Preparar(QStringLiteral("INSERT INTO ITENS VALUES (?, ?)"));
    insere.Executar({qint64(51), QStringLiteral("a")});
    insere.Executar({qint64(52), std::monostate{}});
    t.Commit();
    EXPECT_FALSE(t.ativa());
    // The command belongs to the transaction that prepared it; after Commit it must refuse to run
    // instead of writing outside any transaction.
    EXPECT_THROW(insere.Executar({qint64(53), QStringLiteral("c")}), DatabaseError);
    EXPECT_EQ(outra.Consultar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE NOME IS NULL"))[0][0], QStringLiteral("1"));
}

TEST_F(BancoTemporario, LoteComFalhaNaoGravaNada)
{
    FbConexao con(Parametros());
    con.Executar(QStringLiteral("DELETE FROM ITENS"));
    // The second row repeats key 1. The first row had been accepted by then, yet the count must be
    // 0: the batch is confirmed whole or not at all.
    EXPECT_THROW(con.ExecutarLote(QStringLiteral("INSERT INTO ITENS VALUES (?, ?)"),
                                  {{qint64(1), QStringLiteral("a")}, {qint64(1), QStringLiteral("repetido")}, {qint64(2), QStringLiteral("b")}}),
                 DatabaseError);
    EXPECT_EQ(con.Consultar(QStringLiteral("SELECT COUNT(*) FROM ITENS"))[0][0], QStringLiteral("0"));
}

TEST_F(BancoTemporario, ErroTrazCodigosDoFirebird)
{
    FbConexao con(Parametros());
    try {
        con.Consultar(QStringLiteral("SELECT * FROM NAO_EXISTE"));
        FAIL();
    } catch (const DatabaseError& e) {
        // temCodigo looks for a code among those of the error, whereas codigoPrincipal, used
        // below, gives the leading one.
        EXPECT_TRUE(e.temCodigo(335544580)) << "table unknown";
        EXPECT_EQ(e.sqlcode(), -204);
        EXPECT_EQ(e.sqlstate(), QStringLiteral("42S02"));
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("NAO_EXISTE")));
    }
    try {
        // Id 900 is not used by the other tests, so the first insert goes in and its repetition
        // raises the key violation.
        con.Executar(QStringLiteral("INSERT INTO ITENS VALUES (900, 'x')"));
        con.Executar(QStringLiteral("INSERT INTO ITENS VALUES (900, 'x')"));
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.codigoPrincipal(), 335544665) << "unique key violation";
    }
}

TEST_F(BancoTemporario, BancoOuBibliotecaAusentes)
{
    ParametrosConexao p = Parametros();
    // Opening a missing file must fail and not create it; creation is left to CriarBanco.
    p.local = teste::LocalDoBanco(dir->filePath(QStringLiteral("NAO_HA.FDB")));
    try {
        FbConexao con(p);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.temCodigo(335544344)) << "I/O error";
    }
    p = Parametros();
    // The library is taken from the parameters. Failing to load it raises ClientLibraryError, so
    // the test can tell it from a database error.
    p.biblioteca = QStringLiteral("libnao_existe_fbclient.so");
    EXPECT_THROW(FbConexao con(p), ClientLibraryError);
}

TEST_F(BancoTemporario, CursorConverteCadaLinhaSemAlterarCopiasDasAnteriores)
{
    FbConexao con(Parametros());
    con.Executar(QStringLiteral("DELETE FROM VALORES"));
    // Long, short, null and blank-padded values in turn, and the edges of the scaled integers, so
    // every value is converted into storage that held a different value the row before.
    con.ExecutarLote(QStringLiteral("INSERT INTO VALORES (ID, TXT, VTXT, GRANDE, DINHEIRO, QUATRO, DATA, MOMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {{qint64(1), QStringLiteral("Ação"), QStringLiteral("um nome bem comprido, com acentuação"), qint64(INT64_MIN),
                       Moeda::DeTexto(QStringLiteral("-0,01")), Moeda::DeTexto(QStringLiteral("0")), QDate(1, 1, 1),
                       QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))},
                      {qint64(2), QStringLiteral("a"), QStringLiteral("b"), qint64(INT64_MAX), Moeda::DeTexto(QStringLiteral("100")),
                       Moeda::DeTexto(QStringLiteral("-1,2345")), QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
                      {qint64(3), {}, {}, {}, {}, {}, {}, {}},
                      {qint64(4), QStringLiteral("  x"), QStringLiteral("outro nome comprido "), qint64(0), Moeda::DeTexto(QStringLiteral("-7")),
                       Moeda::DeTexto(QStringLiteral("0,0001")), QDate(9999, 12, 31), QDateTime(QDate(2000, 2, 29), QTime(0, 0, 1))}});
    const QStringList esperadas[] = {
        {u"1"_s, u"Ação"_s, u"um nome bem comprido, com acentuação"_s, u"-9223372036854775808"_s, u"-0,01"_s, u"0"_s,
         u"01/01/0001"_s, u"31/12/2024 23:59:59"_s},
        {u"2"_s, u"a"_s, u"b"_s, u"9223372036854775807"_s, u"100"_s, u"-1,2345"_s, u"05/01/2024"_s, u"05/01/2024"_s},
        {u"3"_s, {}, {}, {}, {}, {}, {}, {}},
        {u"4"_s, u"  x"_s, u"outro nome comprido "_s, u"0"_s, u"-7"_s, u"0,0001"_s, u"31/12/9999"_s, u"29/02/2000 00:00:01"_s},
    };
    FbTransacao t = con.Transacao();
    FbComando consulta = t.Preparar(QStringLiteral("SELECT ID, TXT, VTXT, GRANDE, DINHEIRO, QUATRO, DATA, MOMENTO FROM VALORES ORDER BY ID"));
    std::vector<FbLinha> copias;
    int n = 0;
    // Proxima() moves to the next row and returns false past the last one, so it must be called
    // before the first Linha(). push_back copies the row for the comparison after the loop.
    for (FbCursor cursor = consulta.Abrir(); cursor.Proxima(); ++n) {
        // Keeps n within the four entries of esperadas if the query returns too many rows.
        ASSERT_LT(n, 4);
        SCOPED_TRACE(n);
        const FbLinha& l = cursor.Linha();
        for (int i = 0; i < l.count(); ++i)
            EXPECT_EQ(l[i], esperadas[n][i]) << "column " << i;
        EXPECT_EQ(l.nulo(1), n == 2);
        copias.push_back(l);
    }
    EXPECT_EQ(n, 4);
    // Done after the cursor has passed the last row: copies that still shared the cursor's storage
    // would show later values here.
    for (std::size_t r = 0; r < copias.size(); ++r)
        for (int i = 0; i < copias[r].count(); ++i)
            EXPECT_EQ(copias[r][i], esperadas[r][i]) << "a copy keeps its values after later rows: row " << r << ", column " << i;
}

TEST_F(BancoTemporario, ContarLinhasContaOQueAConsultaDevolveria)
{
    FbConexao con(Parametros());
    con.Executar(QStringLiteral("DELETE FROM ITENS"));
    con.ExecutarLote(QStringLiteral("INSERT INTO ITENS (ID, NOME) VALUES (?, ?)"),
                     {{qint64(1), QStringLiteral("A")}, {qint64(2), QStringLiteral("B")}, {qint64(3), QStringLiteral("A")}});
    FbTransacao t = con.TransacaoDeLeitura();
    struct Caso {
        QString sql;
        FbParametros parametros;
    };
    // The expected counts are 3, 2, 2 and 0. The grouped query counts groups, not table rows: ids
    // 2 and 3 give one group for "B" and one for "A". The trailing "--" comment would swallow
    // anything added on the same line.
    for (const Caso& c : {Caso{u"SELECT * FROM ITENS ORDER BY ID"_s, {}},
                          Caso{u"SELECT DISTINCT NOME FROM ITENS ORDER BY 1 -- comentário no fim"_s, {}},
                          Caso{u"SELECT NOME, COUNT(*) FROM ITENS WHERE ID > ? GROUP BY 1"_s, {qint64(1)}},
                          Caso{u"SELECT * FROM ITENS WHERE 1 = 0"_s, {}}}) {
        SCOPED_TRACE(c.sql.toStdString());
        // The expected number comes from running the same query in the same transaction and
        // counting its rows, so both sides see the same data.
        EXPECT_EQ(t.ContarLinhas(c.sql, c.parametros), static_cast<qint64>(t.Preparar(c.sql).Consultar(c.parametros).size()));
    }
}
