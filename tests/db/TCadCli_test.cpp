// The client parameters (CADCLI), the multi-database filter, the suite's parameter reader
// TDM::RETORNA_PARAMETRO and the database reader of the error translation, against fresh
// year databases.

#include "db/LeitorSuporteErroBanco.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "errors/TceroError.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

using namespace tcero;

namespace {

/// One CADCLI row with every column the parameters read; tests change what they need.
struct LinhaCadCli {
    // Null unless a test sets it, meaning a row that belongs to no numbered client database.
    FbValor db;
    // FbValor and not QString, so that a test can also store null here and in the other two
    // switches.
    FbValor semxml = QStringLiteral("S");
    FbValor controleReserva = QStringLiteral("S");
    FbValor pcasp = QStringLiteral("S");
    QString clnt1 = QStringLiteral("PREFEITURA MUNICIPAL DE ARIQUEMES");
};

void InserirCadCli(FbConexao& banco, const LinhaCadCli& l = {})
{
    // The five values follow the order of the question marks, which is not the order of the
    // struct's members: clnt1 comes second. The fixed values, such as CHAVE-123 and the two lock
    // dates, are repeated in the expectations of many tests and have to change together with them.
    banco.Executar(QStringLiteral("INSERT INTO CADCLI (DB, EMPRESA, EST, MEXER, CGC, CLNT1, CID, ENDERE, CIDADE_IBGE, SEMXML, "
                                  "CICLO_PPA, CONTROLE_RESERVA, PCASP, CHAVE, TRAVA, TRAVADIARIO) VALUES "
                                  "(?, 1, 'RO', 2024, '04.104.816/0001-16', ?, 'ARIQUEMES', 'AV. TANCREDO NEVES, 2166', "
                                  "'1100023', ?, 2022, ?, ?, 'CHAVE-123', '2024-01-31', '2024-03-31')"),
                   {l.db, l.clnt1, l.semxml, l.controleReserva, l.pcasp});
}

// Has to ask through the module's own connection: USER_SESSION variables belong to one connection,
// and another would not show what TDM has set.
QString Contexto(TDM& dm)
{
    return dm.Conexao.Banco()
        .Consultar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE"))
        .front()[0];
}

// Gives each test its own year database and a recorder for the messages that would be shown. Tests
// normally insert rows first and build TDM afterwards, because its parameters are loaded from
// CADCLI at construction.
class CadCliTeste : public ::testing::Test {
protected:
    // A connection apart from the module's. Changes made through it reach the module the way
    // another program's would, and reads show what is really stored.
    FbConexao Ano() const { return base.Ano(); }
    /// Inserts the CADCLI row through a connection closed right after.
    void Cadastrar(const LinhaCadCli& l = {}) const
    {
        FbConexao banco = base.Ano();
        InserirCadCli(banco, l);
    }
    /// One column of the only (or the DB = db) CADCLI row, read directly.
    FbLinha Linha(const QString& colunas, std::optional<int> db = std::nullopt) const
    {
        // Goes round TCadCli, so a check does not depend on the code under test. At least one row
        // has to match, since front() is taken without a test.
        FbConexao banco = base.Ano();
        if (db)
            return banco.Consultar(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM CADCLI WHERE DB = ?"),
                                   FbParametros{qint64(*db)})
                .front();
        return banco.Consultar(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM CADCLI")).front();
    }

    teste::GravadorInstalado gravador;
    teste::BaseDeTeste base;
};

} // namespace

// --- loading -------------------------------------------------------------------------------------

TEST_F(CadCliTeste, CarregaOsParametrosDaLinhaDeCadCli)
{
    {
        // The block closes this connection before TDM is built, with the rows already stored.
        FbConexao banco = Ano();
        InserirCadCli(banco);
        // EmpresaTipo comes from this table, through the company number 1 that InserirCadCli also
        // writes.
        banco.Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 3)"));
    }
    TDM dm;
    TCadCli& c = *dm.CadCli;
    // Some names differ from their columns: Exercicio is read from MEXER and CNPJ from CGC. Dates
    // stored as 2024-01-31 come back as 31/01/2024.
    EXPECT_EQ(c.Exercicio(), u"2024");
    EXPECT_EQ(c.Estado(), u"RO");
    EXPECT_EQ(c.CNPJ(), u"04.104.816/0001-16");
    EXPECT_EQ(c.CLNT1(), u"PREFEITURA MUNICIPAL DE ARIQUEMES");
    EXPECT_EQ(c.CICLO_PPA(), 2022);
    EXPECT_EQ(c.CIDADE(), u"ARIQUEMES");
    EXPECT_EQ(c.ENDERECO(), u"AV. TANCREDO NEVES, 2166");
    EXPECT_EQ(c.Cidade_IBGE(), u"1100023");
    EXPECT_EQ(c.Empresa(), u"1");
    EXPECT_EQ(c.EmpresaTipo(), u"3");
    EXPECT_EQ(c.CHAVE(), u"CHAVE-123");
    EXPECT_EQ(c.TRAVA(), u"31/01/2024");
    EXPECT_EQ(c.TRAVADIARIO(), u"31/03/2024");
    EXPECT_EQ(c.GetCampo(QStringLiteral("clnt1")), u"PREFEITURA MUNICIPAL DE ARIQUEMES");
    // Loading a complete row must not show the user a message.
    EXPECT_TRUE(gravador->mensagens.empty());
}

struct CasoChave {
    const char* nome;
    FbValor valor;
    bool esperado;
};

class ChavesBooleanas : public CadCliTeste, public ::testing::WithParamInterface<CasoChave> {};

TEST_P(ChavesBooleanas, VerdadeirasSoComSMaiusculo)
{
    {
        FbConexao banco = Ano();
        // The same value goes into three switches, so one case covers three accessors. Designated
        // initializers have to follow the order in which the members are declared.
        InserirCadCli(banco, {.db = {}, .semxml = GetParam().valor, .controleReserva = GetParam().valor, .pcasp = GetParam().valor});
    }
    TDM dm;
    EXPECT_EQ(dm.CadCli->SEMXML(), GetParam().esperado);
    EXPECT_EQ(dm.CadCli->CONTROLE_RESERVA(), GetParam().esperado);
    EXPECT_EQ(dm.CadCli->PCASP(), GetParam().esperado);
}

// Only a capital S counts as true; lower case, N and null are false. The lambda turns nome into
// part of the test name, so each has to be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Valores, ChavesBooleanas,
                         ::testing::Values(CasoChave{"S", QStringLiteral("S"), true}, CasoChave{"s", QStringLiteral("s"), false},
                                           CasoChave{"N", QStringLiteral("N"), false}, CasoChave{"nulo", FbValor{}, false}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// drop holds the clauses that follow ALTER TABLE CADCLI, so one case can remove several columns.
struct CasoColunasAusentes {
    const char* nome;
    const char* drop;
};

class BaseAntiga : public CadCliTeste, public ::testing::WithParamInterface<CasoColunasAusentes> {};

TEST_P(BaseAntiga, ColunasAusentesSaoCriadasEOsParametrosCarregam)
{
    {
        FbConexao banco = Ano();
        // Turns the fresh table into one that lacks columns. It runs before TDM exists, because
        // building TDM is what must add them again.
        banco.Executar(QStringLiteral("ALTER TABLE CADCLI ") + QString::fromLatin1(GetParam().drop));
        banco.Executar(QStringLiteral("INSERT INTO CADCLI (EST, MEXER, CLNT1) VALUES ('RO', 2023, 'PREFEITURA')"));
    }
    TDM dm;
    EXPECT_EQ(dm.CadCli->Exercicio(), u"2023");
    EXPECT_EQ(dm.CadCli->Estado(), u"RO");
    EXPECT_EQ(dm.CadCli->CLNT1(), u"PREFEITURA");
    // The columns have just been created and the row has no value in them, so they read as false
    // or 0.
    EXPECT_FALSE(dm.CadCli->SEMXML());
    EXPECT_EQ(dm.CadCli->CICLO_PPA(), 0);
    EXPECT_FALSE(dm.CadCli->PCASP());

    // Asks the system catalogue on a separate connection, which shows that the columns were really
    // added and not merely tolerated as missing. Three are expected in each case, including those
    // where one was dropped.
    const auto campos = Ano().Consultar(QStringLiteral(
        "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CADCLI' "
        "AND RDB$FIELD_NAME IN ('SEMXML', 'CICLO_PPA', 'PCASP') ORDER BY 1"));
    ASSERT_EQ(campos.size(), 3u);
    EXPECT_EQ(campos[0][0], u"CICLO_PPA");
    EXPECT_EQ(campos[1][0], u"PCASP");
    EXPECT_EQ(campos[2][0], u"SEMXML");
}

INSTANTIATE_TEST_SUITE_P(Colunas, BaseAntiga,
                         ::testing::Values(CasoColunasAusentes{"Todas", "DROP SEMXML, DROP CICLO_PPA, DROP PCASP"},
                                           CasoColunasAusentes{"SoPCASP", "DROP PCASP"},
                                           CasoColunasAusentes{"SoCICLO_PPA", "DROP CICLO_PPA"}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// --- structure and filter ------------------------------------------------------------------------

struct CasoEstrutura {
    int nroscript;
    bool estrutura;
};

class Estrutura : public CadCliTeste, public ::testing::WithParamInterface<CasoEstrutura> {};

// The structure depends on the script number alone, with the limit at 15344: 15343 is still false.
// The filter is a separate matter and stays empty here even with the new structure, because no
// client database has been chosen and DB() is -1.
TEST_P(Estrutura, PeloNumeroDoScriptEFiltroVazioSemDB)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco);
        banco.Executar(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (?)"), FbParametros{qint64(GetParam().nroscript)});
    }
    TDM dm;
    EXPECT_EQ(dm.CadCli->EstruturaDB(), GetParam().estrutura);
    EXPECT_EQ(dm.CadCli->DB(), -1);
    EXPECT_EQ(dm.CadCli->FiltraDB(QStringLiteral("A"), QStringLiteral("AND")), u"");
    EXPECT_EQ(dm.CadCli->FiltraDB(QString(), QStringLiteral("WHERE")), u"");
}

INSTANTIATE_TEST_SUITE_P(Scripts, Estrutura,
                         ::testing::Values(CasoEstrutura{15343, false}, CasoEstrutura{15344, true}, CasoEstrutura{20000, true}),
                         [](const auto& caso) { return std::to_string(caso.param.nroscript); });

// An empty VERSAO answers false, but that answer is not kept: once a row appears, the next call
// finds it without a refresh. Compare the following test, where a number that was read is kept.
TEST_F(CadCliTeste, VersaoVaziaMantemFalsoEConsultaDeNovo)
{
    Cadastrar();
    TDM dm;
    EXPECT_FALSE(dm.CadCli->EstruturaDB());
    Ano().Executar(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15344)"));
    EXPECT_TRUE(dm.CadCli->EstruturaDB());
}

TEST_F(CadCliTeste, NumeroDoScriptLidoFicaGuardadoAteRefreshNegativo)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco);
        banco.Executar(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15343)"));
    }
    TDM dm;
    EXPECT_FALSE(dm.CadCli->EstruturaDB());
    // Changed behind the module's back. The next call still answers from the 15343 already read,
    // and refreshConnection(-1) makes it read again.
    Ano().Executar(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 15344"));
    EXPECT_FALSE(dm.CadCli->EstruturaDB());
    dm.CadCli->refreshConnection(-1);
    EXPECT_TRUE(dm.CadCli->EstruturaDB());
}

struct CasoFiltro {
    const char* alias;
    const char* tipo;
    const char* esperado;
};

class FiltroComDB : public CadCliTeste, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltroComDB, TextoDoFiltro)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco, {.db = qint64(5)});
        // 15344 is the lowest number with the new structure. The filter tests set it together with
        // a DB number.
        banco.Executar(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15344)"));
    }
    TDM dm;
    // Chooses client database 5; before this call DB() would be -1 and the filter empty.
    dm.CadCli->refreshConnection(5);
    EXPECT_EQ(dm.CadCli->DB(), 5);
    EXPECT_EQ(dm.CadCli->FiltraDB(QString::fromUtf8(GetParam().alias), QString::fromUtf8(GetParam().tipo)),
              QString::fromUtf8(GetParam().esperado));
}

// Alias and connecting word are trimmed but keep their case: " b " and " and " give "  and b.DB =
// 5 ". Blank parts vanish together with their dot or word. The text begins and ends with a blank,
// so it can be placed between other pieces of SQL.
INSTANTIATE_TEST_SUITE_P(Casos, FiltroComDB,
                         ::testing::Values(CasoFiltro{"A", "AND", "  AND A.DB = 5 "}, CasoFiltro{"", "WHERE", "  WHERE DB = 5 "},
                                           CasoFiltro{" b ", " and ", "  and b.DB = 5 "}, CasoFiltro{"", "", " DB = 5 "},
                                           CasoFiltro{"CADCLI", "  ", " CADCLI.DB = 5 "}));

TEST_F(CadCliTeste, RefreshComDBFiltraALinhaDaqueleBancoEMudaOContexto)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco, {.db = qint64(1), .clnt1 = QStringLiteral("CAMARA MUNICIPAL")});
        banco.Executar(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15344)"));
    }
    // Start-up refuses a database with several clients unless a DB is given; the second client
    // database comes afterwards.
    TDM dm;
    {
        FbConexao banco = Ano();
        InserirCadCli(banco, {.db = qint64(5), .pcasp = QStringLiteral("N"), .clnt1 = QStringLiteral("PREFEITURA DO BANCO 5")});
        // Writes each row's own number into CHAVE and EMPRESA (CHAVE-DB1 and 1, CHAVE-DB5 and 5),
        // so the values read later reveal which row they came from.
        banco.Executar(QStringLiteral("UPDATE CADCLI SET CHAVE = 'CHAVE-DB' || DB, EMPRESA = DB"));
    }
    EXPECT_EQ(Contexto(dm), u"-1");
    // One call has to move everything to client 5: the session variable, the parameters loaded at
    // start and the columns read on demand.
    dm.CadCli->refreshConnection(5);
    EXPECT_EQ(Contexto(dm), u"5");
    EXPECT_EQ(dm.CadCli->CLNT1(), u"PREFEITURA DO BANCO 5");
    EXPECT_FALSE(dm.CadCli->PCASP());
    EXPECT_EQ(dm.CadCli->GetCampo(QStringLiteral("CLNT1")), u"PREFEITURA DO BANCO 5");
    EXPECT_EQ(dm.CadCli->CHAVE(), u"CHAVE-DB5");
    EXPECT_EQ(dm.CadCli->Empresa(), u"5");
    // The free function takes no module as argument; it answers for the TDM that is alive at the
    // moment.
    EXPECT_EQ(FiltraDB(QStringLiteral("A"), QStringLiteral("AND")), u"  AND A.DB = 5 ");

    // The update has to carry the filter too. Without it, the row of client 1 checked below would
    // change as well.
    dm.CadCli->SetCampo(QStringLiteral("CLNT1"), QStringLiteral("ALTERADA"));
    EXPECT_EQ(Linha(QStringLiteral("CLNT1"), 5)[0], u"ALTERADA");
    EXPECT_EQ(Linha(QStringLiteral("CLNT1"), 1)[0], u"CAMARA MUNICIPAL");
}

TEST_F(CadCliTeste, FiltraDBDaUnidadeSemModuloEVazio)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco, {.db = qint64(5)});
        banco.Executar(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15344)"));
    }
    {
        TDM dm;
        dm.CadCli->refreshConnection(5);
        // An ASSERT, since the empty result after the block proves nothing unless the filter had
        // text while the module lived.
        ASSERT_EQ(FiltraDB(QString(), QStringLiteral("WHERE")), u"  WHERE DB = 5 ");
    }
    EXPECT_EQ(FiltraDB(QString(), QStringLiteral("WHERE")), u"");
}

TEST_F(CadCliTeste, ContextoDoProgramaFicaComMenosUm)
{
    Cadastrar();
    TDM dm;
    EXPECT_EQ(Contexto(dm), u"-1");
    // Spoils the variable on the module's own connection, so that the following -1 can only come
    // from setContextoDB and not from start-up.
    dm.Conexao.Banco().Executar(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', 'X')"));
    dm.CadCli->setContextoDB();
    EXPECT_EQ(Contexto(dm), u"-1");
}

// --- single columns ------------------------------------------------------------------------------

TEST_F(CadCliTeste, GetCampoDeColunaInexistente)
{
    Cadastrar();
    TDM dm;
    try {
        dm.CadCli->GetCampo(QStringLiteral("XYZ"));
        FAIL() << "GetCampo devia falhar";
    } catch (const TceroError& e) {
        // The whole message is compared, including the column name as given and the \r\n between
        // its two lines.
        EXPECT_EQ(e.mensagem(), QStringLiteral("Campo: XYZ não encontrado na tabela cadcli.\r\n"
                                               "Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
}

TEST_F(CadCliTeste, SetCampoVazioGravaNulo)
{
    Cadastrar();
    TDM dm;
    // Makes sure there is a value to lose; otherwise the null below could have been there from the
    // start.
    ASSERT_FALSE(Linha(QStringLiteral("TRAVA")).nulo(0));
    // Empty text is stored as null and not as an empty string, which a date column could not hold.
    // The neighbouring lock date must stay.
    dm.CadCli->SetCampo(QStringLiteral("TRAVA"), QString());
    EXPECT_TRUE(Linha(QStringLiteral("TRAVA")).nulo(0));
    EXPECT_EQ(Linha(QStringLiteral("TRAVADIARIO"))[0], u"31/03/2024");
}

TEST_F(CadCliTeste, SetCampoGravaValorComAspasComoEsta)
{
    Cadastrar();
    TDM dm;
    // Pasted into the statement, this value would end its quotes and assign CHAVE as well. CHAVE
    // staying CHAVE-123 and the full text coming back show that it is taken as one value.
    const QString nome = QStringLiteral("PREFEITURA DE ALTA FLORESTA D'OESTE', CHAVE = 'X");
    dm.CadCli->SetCampo(QStringLiteral("CLNT1"), nome);
    const FbLinha l = Linha(QStringLiteral("CLNT1, CHAVE"));
    EXPECT_EQ(l[0], nome);
    EXPECT_EQ(l[1], u"CHAVE-123");
    EXPECT_EQ(dm.CadCli->GetCampo(QStringLiteral("CLNT1")), nome);
}

class NomeDeCampoInvalido : public CadCliTeste, public ::testing::WithParamInterface<const char*> {};

TEST_P(NomeDeCampoInvalido, FalhaSemAlterarNada)
{
    Cadastrar();
    TDM dm;
    // Both ways of writing are tried, the empty value that stores null and an ordinary one,
    // because each has to refuse the name before touching the row.
    EXPECT_THROW(dm.CadCli->SetCampo(QString::fromUtf8(GetParam()), QString()), TceroError);
    EXPECT_THROW(dm.CadCli->SetCampo(QString::fromUtf8(GetParam()), QStringLiteral("X")), TceroError);
    const FbLinha l = Linha(QStringLiteral("TRAVA, CLNT1, CHAVE"));
    EXPECT_EQ(l[0], u"31/01/2024");
    EXPECT_EQ(l[1], u"PREFEITURA MUNICIPAL DE ARIQUEMES");
    EXPECT_EQ(l[2], u"CHAVE-123");
}

// A column name has to be a plain identifier as it stands: nothing is trimmed ("CLNT1 "), it
// cannot start with a digit or be empty, and quotes, commas or semicolons are refused.
INSTANTIATE_TEST_SUITE_P(Nomes, NomeDeCampoInvalido,
                         ::testing::Values("TRAVA = NULL --", "TRAVA = NULL, CLNT1", "CLNT1 ", "1TRAVA", "", "TRAVA;", "\"TRAVA\""));

TEST_F(CadCliTeste, ConexaoFechadaLeituraVaziaEEscritaNada)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco);
        banco.Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 3)"));
    }
    TDM dm;
    // From here reads give empty text and writes do nothing, without an exception. Even the
    // unknown column XYZ gives empty text, although it throws on an open connection.
    dm.Conexao.Close();
    TCadCli& c = *dm.CadCli;
    EXPECT_EQ(c.Empresa(), u"");
    EXPECT_EQ(c.EmpresaTipo(), u"");
    EXPECT_EQ(c.CHAVE(), u"");
    EXPECT_EQ(c.TRAVA(), u"");
    EXPECT_EQ(c.TRAVADIARIO(), u"");
    EXPECT_EQ(c.GetCampo(QStringLiteral("CLNT1")), u"");
    EXPECT_EQ(c.GetCampo(QStringLiteral("XYZ")), u"");
    EXPECT_FALSE(c.EstruturaDB());
    EXPECT_EQ(c.FiltraDB(QStringLiteral("A"), QStringLiteral("AND")), u"");
    c.SetCampo(QStringLiteral("CLNT1"), QStringLiteral("NOVO"));
    c.SetCampo(QStringLiteral("TRAVA"), QString());
    c.setTRAVADIARIO(QString());
    c.setContextoDB();
    // Must not reopen the connection, which the next check confirms.
    c.refreshConnection(-1);
    EXPECT_FALSE(dm.Conexao.Connected());
    // Parameters loaded before stay.
    EXPECT_EQ(c.Exercicio(), u"2024");

    // Read on a separate connection: the three writes above left the stored row as it was.
    const FbLinha l = Linha(QStringLiteral("CLNT1, TRAVA, TRAVADIARIO"));
    EXPECT_EQ(l[0], u"PREFEITURA MUNICIPAL DE ARIQUEMES");
    EXPECT_EQ(l[1], u"31/01/2024");
    EXPECT_EQ(l[2], u"31/03/2024");
}

// --- RETORNA_PARAMETRO ---------------------------------------------------------------------------

TEST_F(CadCliTeste, RetornaParametroDeConfigVorb)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco);
        // The blanks on both sides have to be gone from the result. In the next row the doubled
        // quote is SQL for the module name TCE'RO.
        banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'RECEITA_DETALHE', '  ME  ')"));
        banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('TCE''RO', 'P', 'ASPAS')"));
        banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'VAZIO', NULL)"));
    }
    TDM dm;
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("RECEITA_DETALHE")), u"ME");
    // A parameter that has no row and one whose value is null both give empty text, so the caller
    // cannot tell them apart.
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("CTA_PAG_DESCO")), u"");
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("VAZIO")), u"");
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("TCE'RO"), QStringLiteral("P")), u"ASPAS");
    // A quote in the module does not end the text: no row matches it.
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("X' OR '1' = '1"), QStringLiteral("RECEITA_DETALHE")), u"");
    // The same rule for the second argument.
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("X' OR '1' = '1")), u"");
}

TEST_F(CadCliTeste, RetornaParametroComTextoMaiorQueAColuna)
{
    Cadastrar();
    Ano().Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'P', 'X')"));
    TDM dm;
    // Firebird reports an error when a value is longer than the column it is compared with. A name
    // that cannot fit cannot match either, so the answer has to be empty text, here for the module
    // and next for the parameter.
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("MODULO_COM_MAIS_DE_VINTE_LETRAS"), QStringLiteral("P")), u"");
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("PARAMETRO_COM_MAIS_DE_QUINZE")), u"");
    // The connection still works after the two oversized names, and a normal name is found.
    EXPECT_EQ(dm.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("P")), u"X");
}

// --- database reader of the error translation ----------------------------------------------------

namespace {

// Needs the CADCLI row to be there already, since the blocking data is written by an UPDATE. The
// values carry extra blanks to be trimmed, and the row of module OUTRO repeats a parameter name,
// so choosing by name alone could give X.
void InserirSuporte(FbConexao& banco)
{
    banco.Executar(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'MARIA', BLOQMSG = 'Fechamento do mês'"));
    banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'RECEITA_DETALHE', ' N ')"));
    banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'CTA_PAG_DESCO', 'S   ')"));
    banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('OUTRO', 'CTA_PAG_DESCO', 'X')"));
}

} // namespace

TEST_F(CadCliTeste, LeitorSuporteLeParametrosEBloqueio)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco);
        InserirSuporte(banco);
    }
    TDM dm;
    LeitorSuporteErroBanco leitor;
    const auto detalhe = leitor.ParametrosDetalhe();
    ASSERT_TRUE(detalhe.has_value());
    // The pair holds RECEITA_DETALHE first and CTA_PAG_DESCO second. S and not X shows that the
    // module was part of the search.
    EXPECT_EQ(detalhe->first, u"N");
    EXPECT_EQ(detalhe->second, u"S");
    const auto bloqueio = leitor.Bloqueio();
    // Stops here if nothing was returned, because the lines below dereference the optional. The
    // tuple follows BLOQBANCO, BLOQNOME, BLOQMSG.
    ASSERT_TRUE(bloqueio.has_value());
    EXPECT_EQ(std::get<0>(*bloqueio), u"S");
    EXPECT_EQ(std::get<1>(*bloqueio), u"MARIA");
    EXPECT_EQ(std::get<2>(*bloqueio), u"Fechamento do mês");
}

TEST_F(CadCliTeste, LeitorSuporteSemLinhasDaVazio)
{
    Cadastrar();
    // No TDM is alive in this test, so the reader has to manage without one.
    LeitorSuporteErroBanco leitor;
    const auto detalhe = leitor.ParametrosDetalhe();
    // Finding no rows is still a successful reading: the result has a value that holds empty
    // texts. A reading that cannot be done throws instead, as the last test shows.
    ASSERT_TRUE(detalhe.has_value());
    EXPECT_EQ(detalhe->first, u"");
    EXPECT_EQ(detalhe->second, u"");
    const auto bloqueio = leitor.Bloqueio();
    ASSERT_TRUE(bloqueio.has_value());
    EXPECT_EQ(std::get<0>(*bloqueio), u"");
    EXPECT_EQ(std::get<1>(*bloqueio), u"");
    EXPECT_EQ(std::get<2>(*bloqueio), u"");
}

TEST_F(CadCliTeste, LeitorSuporteFiltraPeloBancoDoCliente)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco, {.db = qint64(5)});
        banco.Executar(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15344)"));
        // The two rows below share module and parameter and differ only in DB, which the primary
        // key does not allow.
        banco.Executar(QStringLiteral("ALTER TABLE CONFIG_VORB DROP CONSTRAINT PK_CONFIG_VORB"));
        banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR, DB) VALUES ('CONTAS', 'RECEITA_DETALHE', 'N', 1)"));
        banco.Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR, DB) VALUES ('CONTAS', 'RECEITA_DETALHE', 'ME', 5)"));
    }
    TDM dm;
    // Selects client 5, so the reader has to return its ME and not the N of client 1, which was
    // inserted first.
    dm.CadCli->refreshConnection(5);
    const auto detalhe = LeitorSuporteErroBanco().ParametrosDetalhe();
    ASSERT_TRUE(detalhe.has_value());
    EXPECT_EQ(detalhe->first, u"ME");
}

TEST_F(CadCliTeste, LeitorSuporteSemBancoDoAnoFalha)
{
    {
        FbConexao banco = Ano();
        InserirCadCli(banco);
        InserirSuporte(banco);
    }
    // Points the configuration to a year that has no database. The one prepared above is complete,
    // so a value returned here would come from the wrong year. The exception type is left open.
    base.DefinirChave(QStringLiteral("Ano"), QStringLiteral("2031"));
    LeitorSuporteErroBanco leitor;
    EXPECT_ANY_THROW(leitor.ParametrosDetalhe());
    EXPECT_ANY_THROW(leitor.Bloqueio());
}
