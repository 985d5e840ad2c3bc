// The rules of the entities window without a window: the court's entity types and their texts
// (the grid's statement produces the same texts as the program), the check of a typed court code,
// and the save of an entity's court code and type against fresh year databases whose trigger
// refuses changes to a locked entity.

#include "db/ConexaoGerenciada.h"
#include "ui/entities/entidades_tce.h"
#include "errors/TceroError.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// Has to match the list's last text letter for letter, because the first test compares the two.
// The save tests also pass it as the picked text whose first two characters give 99.
const QString kOutras = u"99 - Outras Unidades que não se enquadrem em nenhuma das mencionadas anteriormente"_s;

} // namespace

// --- types ---------------------------------------------------------------------------------------

TEST(TiposTce, DezessetePelaOrdemDaListaComOCodigoEmDoisAlgarismos)
{
    const std::vector<TipoTce>& tipos = TiposTce();
    // An ASSERT, not an EXPECT: back() and tipos[1] below need a filled list, so a wrong size ends
    // the test here.
    ASSERT_EQ(tipos.size(), 17u);
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        SCOPED_TRACE(tipos[i].texto.toStdString());
        // Codes follow the position up to 16 and then jump: index 0 gives 1, index 15 gives 16,
        // index 16 gives 99.
        EXPECT_EQ(tipos[i].codigo, i < 16 ? static_cast<int>(i) + 1 : 99);
        // The code is padded with zeros to two digits, so 1 must open its text with "01 - " and 99
        // with "99 - ". Reading a code back from the first two characters depends on this width.
        EXPECT_TRUE(tipos[i].texto.startsWith(QStringLiteral("%1 - ").arg(tipos[i].codigo, 2, 10, QLatin1Char('0'))));
        EXPECT_EQ(TipoTceDoTexto(tipos[i].texto), tipos[i].codigo) << "picking a text stores its own code";
    }
    EXPECT_EQ(tipos.back().texto, kOutras);
    EXPECT_EQ(tipos[1].texto, u"02 - Câmara Municipal"_s);
}

TEST(TiposTce, TextoDeUmValorLido)
{
    // Values arrive as text, the way a row returns them. 17 and 98 are the two ends of the gap
    // between the listed codes, and like 0, negatives and letters they give an empty text instead
    // of an error.
    const struct {
        const char* valor;
        const char* texto;
    } casos[] = {
        {"1", "01 - Prefeitura Municipal"},
        {"16", "16 - Sociedade de Economia Mista Municipal"},
        {"99", "99 - Outras Unidades que não se enquadrem em nenhuma das mencionadas anteriormente"},
        {"", ""},
        {"0", ""},
        {"17", ""},
        {"98", ""},
        {"-1", ""},
        {"abc", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(TextoTipoTce(QString::fromUtf8(c.valor)), QString::fromUtf8(c.texto));
    }
}

TEST(TiposTce, TextoEscolhidoViraOCodigoDosDoisPrimeirosCaracteres)
{
    EXPECT_EQ(TipoTceDoTexto(kOutras), 99);
    // After trimming, the first two characters are "05", giving 5. The rest is not compared with
    // the list, and 42 in the next check shows that a code outside the list is not refused here
    // either.
    EXPECT_EQ(TipoTceDoTexto(u"  05 - qualquer coisa"_s), 5) << "trimmed first";
    EXPECT_EQ(TipoTceDoTexto(u"42"_s), 42) << "only the first two characters count";
    EXPECT_EQ(TipoTceDoTexto(QString()), std::nullopt);
    EXPECT_EQ(TipoTceDoTexto(u"   "_s), std::nullopt) << "a blank text clears the type";
    // Both leading characters must be digits from 0 to 9. "1 - Prefeitura" yields "1 " and "7" is
    // too short; "-1" and the Arabic-Indic digits are refused although they could be read as
    // numbers.
    for (const QString& invalido : {u"A1 - x"_s, u"1 - Prefeitura"_s, u"7"_s, u"-1"_s, u"٣٣ - x"_s}) {
        SCOPED_TRACE(invalido.toStdString());
        EXPECT_THROW(TipoTceDoTexto(invalido), ConversionError);
    }
}

// --- the court code ------------------------------------------------------------------------------

TEST(CodigoTce, NumeroInteiroOuNada)
{
    // The accepted text is normalised as a number: blanks around it and leading zeros go, so
    // "0815" is stored as "815". The upper limit is the largest signed 32-bit integer, and blank
    // input means null, not zero.
    const struct {
        const char* digitado;
        const char* gravado;  // nullptr: stored as null
    } aceitos[] = {
        {"1412", "1412"}, {" 1500 ", "1500"}, {"0815", "815"}, {"0", "0"}, {"2147483647", "2147483647"}, {"", nullptr}, {"   ", nullptr},
    };
    for (const auto& c : aceitos) {
        SCOPED_TRACE(c.digitado);
        const FbValor v = CodigoTceDigitado(QString::fromUtf8(c.digitado));
        if (c.gravado)
            EXPECT_EQ(std::get<QString>(v), QString::fromUtf8(c.gravado));
        else
            EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    }
    // Signs, separators and inner blanks are refused, as are full-width digits. 2147483648 is one
    // above the limit, and the eleven-digit value checks that a larger number does not wrap round
    // into the range.
    for (const char* recusado : {"12A", "abc", "-3", "+3", "1.5", "1,5", "1 2", "2147483648", "99999999999", "１２", "1412'; DROP TABLE X"}) {
        SCOPED_TRACE(recusado);
        try {
            CodigoTceDigitado(QString::fromUtf8(recusado));
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            // The message quotes the input exactly as typed, before any trimming, and separates
            // its lines with a lone \r.
            EXPECT_EQ(e.mensagem(), u"Código TCE RO inválido: \""_s + QString::fromUtf8(recusado)
                                        + u"\".\rO código deve ser um número inteiro, só com algarismos (de 0 a 2147483647).\rNada foi gravado."_s);
        }
    }
}

// --- against the database ------------------------------------------------------------------------

namespace {

/// Entity 1 without locks; entity 2 "D'ÁGUA" with both locks; the connection the save uses.
class Salvamento : public ::testing::Test {
protected:
    void SetUp() override
    {
        base.Ano().Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO_TCE) VALUES (1, 'PREFEITURA', '1412', 1)"_s);
        // The doubled apostrophe is SQL escaping; the stored name has a single one. Both locks are
        // set in the INSERT itself, so the row is locked from the start.
        base.Ano().Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO_TCE, TRAVA, TRAVADIARIO) "
                            "VALUES (2, 'SERVIÇO D''ÁGUA', '1413', 13, '2023-12-31', '2024-03-31')"_s);
        conexao.Params() = base.ParametrosAno();
    }

    /// "TRAVA|TRAVADIARIO|CODAUDESP|TIPO_TCE" ("-" for null).
    QString Estado(int empresa) const
    {
        // Reads through base and not through the connection under test. Firebird does not show
        // another transaction's uncommitted changes, so a save that was never committed would fail
        // these checks.
        const auto l = base.Ano().Consultar(u"SELECT TRAVA, TRAVADIARIO, CODAUDESP, TIPO_TCE FROM TABEMPRESA WHERE EMPRESA = ?"_s,
                                            FbParametros{qint64(empresa)});
        // A missing row gets its own word, so it can't be confused with a row whose four columns
        // are null, "-|-|-|-".
        if (l.empty())
            return u"ausente"_s;
        QStringList partes;
        for (int i = 0; i < 4; ++i)
            partes << (l[0].nulo(i) ? u"-"_s : l[0][i]);
        return partes.join(u'|');
    }
    FbLinha Linha(int empresa)
    {
        // Puts a filter into the grid's own statement, so the saves receive a row with the same
        // columns as the window's. This relies on the statement calling the table E, having no
        // WHERE and containing ORDER BY once, in capitals. The returned row is a snapshot that
        // later updates do not touch.
        return conexao.Banco().Consultar(SqlEntidades().replace(u"ORDER BY"_s, u"WHERE E.EMPRESA = ? ORDER BY"_s), FbParametros{qint64(empresa)})
            .at(0);
    }

    // Members are destroyed in reverse order: the connection goes before the database it uses, and
    // the message recorder goes last.
    teste::GravadorInstalado gravador;
    teste::BaseDeTeste base;
    ConexaoGerenciada conexao{u"Conexao"_s};
};

} // namespace

TEST_F(Salvamento, AConsultaDaGradeDaOsMesmosTextosQueOPrograma)
{
    // The two rows from SetUp must go, because the loop below expects entity numbers to run from 1
    // without gaps.
    base.Ano().Executar(u"DELETE FROM TABEMPRESA"_s);
    std::vector<FbParametros> linhas;
    qint64 empresa = 0;
    for (const TipoTce& t : TiposTce())
        linhas.push_back({++empresa, u"E"_s, qint64(t.codigo)});
    // These five rows become entities 18 to 22, after the 17 listed types. That is why the text
    // must be empty from index 17 onwards.
    for (const FbValor& fora : {FbValor{}, FbValor{qint64(0)}, FbValor{qint64(17)}, FbValor{qint64(42)}, FbValor{qint64(-5)}})
        linhas.push_back({++empresa, u"E"_s, fora});
    base.Ano().ExecutarLote(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO_TCE) VALUES (?, ?, ?)"_s, linhas);

    const auto lidas = conexao.Banco().Consultar(SqlEntidades());
    ASSERT_EQ(lidas.size(), linhas.size());
    for (std::size_t i = 0; i < lidas.size(); ++i) {
        SCOPED_TRACE(lidas[i][u"TIPO_TCE"_s].toStdString());
        EXPECT_EQ(lidas[i][u"EMPRESA"_s].toInt(), static_cast<int>(i) + 1) << "ordered by entity";
        EXPECT_EQ(lidas[i][u"TIPO_TCENOME"_s], TextoTipoTce(lidas[i][u"TIPO_TCE"_s]));
        EXPECT_EQ(lidas[i][u"TIPO_TCENOME"_s].isEmpty(), i >= TiposTce().size());
    }
    EXPECT_TRUE(lidas[0].temColuna(u"CODLO_TCE"_s)) << "every column of TABEMPRESA";
    EXPECT_TRUE(lidas[0].temColuna(u"TRAVADIARIO"_s));
}

TEST_F(Salvamento, EntidadeTravadaComApostrofoNoNomeGravaEMantemAsTravas)
{
    // Each save gets a freshly read row, since a save is refused when the column's stored value no
    // longer matches the one in the row passed in.
    EXPECT_TRUE(GravarTipoTce(conexao, Linha(2), kOutras));
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|1413|99"_s);
    EXPECT_TRUE(GravarCodigoTce(conexao, Linha(2), u" 02024 "_s));
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|2024|99"_s);
    EXPECT_TRUE(GravarTipoTce(conexao, Linha(2), QString()));
    EXPECT_TRUE(GravarCodigoTce(conexao, Linha(2), QString()));
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|-|-"_s);
    // Entity 1 must be untouched by the four saves on entity 2.
    EXPECT_EQ(Estado(1), u"-|-|1412|1"_s);
    EXPECT_TRUE(gravador->mensagens.empty());

    // False is also what a refused save returns; the empty message list checked below tells the
    // two cases apart.
    EXPECT_FALSE(GravarTipoTce(conexao, Linha(1), u"01 - Prefeitura Municipal"_s)) << "the same type: nothing to store";
    EXPECT_FALSE(GravarCodigoTce(conexao, Linha(1), u"01412"_s)) << "the same number";
    EXPECT_TRUE(gravador->mensagens.empty());
}

TEST_F(Salvamento, CodigoComLetrasMostraAMensagemENaoGrava)
{
    const FbLinha linha = Linha(2);
    EXPECT_FALSE(GravarCodigoTce(conexao, linha, u"14A3"_s));
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_EQ(gravador->mensagens[0].tipo, TMsgDlgType::mtWarning);
    EXPECT_TRUE(gravador->mensagens[0].texto.startsWith(u"Código TCE RO inválido: \"14A3\"."_s));
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|1413|13"_s);
    // Unlike the court code, whose error becomes a warning, an unreadable type text reaches the
    // caller as an exception.
    EXPECT_THROW(GravarTipoTce(conexao, linha, u"Outras"_s), ConversionError);
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|1413|13"_s);
}

TEST_F(Salvamento, LinhaAlteradaOuExcluidaPorOutroUsuarioNaoGrava)
{
    const FbLinha lida = Linha(2);
    // The other user has to take the locks off first, as the trigger refuses changes to a locked
    // entity. The next statement changes the type and puts one lock back.
    base.Ano().Executar(u"UPDATE TABEMPRESA SET TRAVA = NULL, TRAVADIARIO = NULL WHERE EMPRESA = 2"_s);
    base.Ano().Executar(u"UPDATE TABEMPRESA SET TIPO_TCE = 7, TRAVA = '2023-12-31' WHERE EMPRESA = 2"_s);
    // The row passed in still says 13 while the table now says 7, so the save finds nothing to
    // update.
    EXPECT_FALSE(GravarTipoTce(conexao, lida, kOutras));
    EXPECT_EQ(Estado(2), u"31/12/2023|-|1413|7"_s) << "the other user's change stays";
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_EQ(gravador->mensagens[0].texto, u"Ocorreram Problemas...\rRegistro não encontrado ou alterado por outro usuário."_s);

    // The same outdated row works here because its court code, 1413, is still the stored one. The
    // comparison covers the column being written, not the type or the locks.
    EXPECT_TRUE(GravarCodigoTce(conexao, lida, u"1500"_s)) << "another column than the one the other user changed";
    EXPECT_EQ(Estado(2), u"31/12/2023|-|1500|7"_s);

    const FbLinha removida = Linha(1);
    base.Ano().Executar(u"DELETE FROM TABEMPRESA WHERE EMPRESA = 1"_s);
    EXPECT_FALSE(GravarCodigoTce(conexao, removida, u"1"_s));
    ASSERT_EQ(gravador->mensagens.size(), 2u);
    EXPECT_EQ(gravador->mensagens[1].texto, gravador->mensagens[0].texto);
    EXPECT_EQ(Estado(1), u"ausente"_s);
}

TEST_F(Salvamento, RecusaDoBancoPassaPorTratarErroEMantemTudo)
{
    base.Ano().Executar(u"ALTER TABLE TABEMPRESA ADD CONSTRAINT CK_TESTE_SEM_TIPO_16 CHECK (TIPO_TCE IS DISTINCT FROM 16)"_s);
    // 16 is a listed type, so the program's own checks let it through and the refusal comes from
    // the database.
    EXPECT_FALSE(GravarTipoTce(conexao, Linha(2), u"16 - Sociedade de Economia Mista Municipal"_s));
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|1413|13"_s);
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    const Mensagem& m = gravador->mensagens[0];
    EXPECT_EQ(m.titulo, u"Erro"_s);
    EXPECT_TRUE(m.texto.startsWith(u"Ocorreram Problemas...\r"_s)) << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains(u"CK_TESTE_SEM_TIPO_16"_s)) << "Firebird's own text: " << m.texto.toStdString();

    EXPECT_TRUE(GravarTipoTce(conexao, Linha(2), kOutras)) << "the row is not held by the refused save";
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|1413|99"_s);
}

TEST_F(Salvamento, FalhaForaDaLinhaMostraNaoFoiPossivelSalvar)
{
    ConexaoGerenciada ausente{u"Conexao"_s};
    ausente.Params() = base.ParametrosAno();
    // Only the path differs from the working parameters, so the failure comes from opening the
    // database, before any row is reached.
    ausente.Params().local = teste::LocalDoBanco(base.pasta() + u"NAO_EXISTE.FDB"_s);
    // The change carries the column, the value read and the new value: here the type goes from 13
    // to 99.
    EXPECT_EQ(SalvarRelacionamento(ausente, {2, u"SERVIÇO D'ÁGUA"_s, {{u"TIPO_TCE"_s, qint64(13), qint64(99)}}}),
              ResultadoSalvamento::Falhou);
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_EQ(gravador->mensagens[0].titulo, u"Erro"_s);
    EXPECT_EQ(gravador->mensagens[0].tipo, TMsgDlgType::mtError);
    EXPECT_TRUE(gravador->mensagens[0].texto.startsWith(u"Não Foi Possivel Salvar o Relacionamento:\r\n"_s));
    EXPECT_TRUE(gravador->mensagens[0].texto.contains(u"NAO_EXISTE.FDB"_s)) << gravador->mensagens[0].texto.toStdString();

    // Only the window's columns are written.
    EXPECT_EQ(SalvarRelacionamento(conexao, {2, u"SERVIÇO D'ÁGUA"_s, {{u"TRAVA"_s, FbValor{}, FbValor{}}}}), ResultadoSalvamento::Falhou);
    ASSERT_EQ(gravador->mensagens.size(), 2u);
    EXPECT_TRUE(gravador->mensagens[1].texto.startsWith(u"Não Foi Possivel Salvar o Relacionamento:\r\n"_s));
    EXPECT_EQ(Estado(2), u"31/12/2023|31/03/2024|1413|13"_s);
}
