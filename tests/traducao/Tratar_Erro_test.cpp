/*
 * Checks Tratar_Erro, which takes a database error text, picks messages by the words found in it
 * and shows them. Two of its rules, the discount detail and the locked database, depend on data
 * from an installed reader; LeitorFalso supplies fixed answers, no answer or an exception. Several
 * rules can act on one text, so the tests check the number and order of the messages and the
 * fallback to the general message when no rule settles the text. Table tests create a new recorder
 * per case, and the fixture removes the reader after each test.
 */
#include "traducao/Tratar_Erro.h"

#include "config/ambiente.h"
#include "support/ApresentadorGravador.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tcero {
namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

const QString kDetalhe = U8(
    "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme parametrizado, o sistema "
    "está controlando o saldo financeiro do desconto pelo Detalhamento da Ficha de Receita. \r\rVerifique se existe "
    "Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre "
    "independente do Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r");
// Prefix of the fallback message; the error text follows it in its original letter case.
const QString kGeral = U8("Ocorreram Problemas...\r");

// Port double: answers fixed values, nothing (std::nullopt) or throws.
struct LeitorFalso final : ILeitorSuporteErro {
    // First the revenue setting ("receita"), then the account one ("conta"), as the case names in
    // the discount test show.
    std::optional<std::pair<QString, QString>> parametros;
    // The lock flag ("S" when locked), the user who locked the database and the message that user
    // left.
    std::optional<std::tuple<QString, QString, QString>> bloqueio;
    // Takes precedence over the values: a reader that throws ignores the answers it was given.
    bool lanca = false;
    std::optional<std::pair<QString, QString>> ParametrosDetalhe() override
    {
        if (lanca)
            throw std::runtime_error("connection refused");
        return parametros;
    }
    std::optional<std::tuple<QString, QString, QString>> Bloqueio() override
    {
        if (lanca)
            throw std::runtime_error("connection refused");
        return bloqueio;
    }
};

class TratarErro : public testing::Test {
protected:
    // The reader would otherwise stay installed for the next test, and
    // DetalheSemConexaoNemOutraRegraCaiNaMensagemGeral counts on starting with none.
    void TearDown() override { DefinirLeitorSuporteErro(nullptr); }
    LeitorFalso& Instala()
    {
        auto l = std::make_unique<LeitorFalso>();
        // Taken before the pointer moves: the object itself stays where it is, so a test can still
        // change its answers after giving up ownership. The reference is good while this reader
        // stays installed.
        LeitorFalso& ref = *l;
        DefinirLeitorSuporteErro(std::move(l));
        return ref;
    }
    // Texts shown, after checking every message is an OK box.
    std::vector<QString> Textos() const
    {
        std::vector<QString> t;
        for (const Mensagem& m : g->mensagens) {
            // An EXPECT, because a failed ASSERT returns without a value and does not compile in a
            // function that returns one.
            EXPECT_EQ(m.botoes, TMsgDlgButtons(TMsgDlgBtn::mbOK));
            t.push_back(m.texto);
        }
        return t;
    }
    teste::GravadorInstalado g;
};

TEST_F(TratarErro, ChaveEstrangeiraMostraQuebraNomeEAspasDeFechamento)
{
    const QString msg = QStringLiteral(
        "violation of FOREIGN KEY constraint \"FK_EMPENHO_CADCLI\" on table \"EMPENHO\"\nForeign key references are present");
    EXPECT_TRUE(Tratar_Erro(msg));
    ASSERT_EQ(g->mensagens.size(), 1u);
    EXPECT_EQ(g->mensagens[0].titulo, U8("Erro"));
    EXPECT_EQ(g->mensagens[0].tipo, TMsgDlgType::mtError);
    // The constraint name runs from "FK_" up to and including the closing quote, which is why the
    // expected text ends in one.
    EXPECT_EQ(g->mensagens[0].texto,
              U8("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\r"
                 "A Operação será cancelada.\r\r Erro de chave estrangeira:\nFK_EMPENHO_CADCLI\""));
}

TEST_F(TratarErro, ChaveEstrangeiraEPrimariaMostramDuasMensagensNaOrdem)
{
    const QString msg = QStringLiteral("fk_itens \"x\" and pk_itens");
    EXPECT_TRUE(Tratar_Erro(msg));
    // The foreign-key message keeps the original letter case and stops at the first quote after
    // the name; the primary-key message carries the whole text in upper case.
    EXPECT_EQ(Textos(), (std::vector<QString>{
        U8("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\r"
           "A Operação será cancelada.\r\r Erro de chave estrangeira:\nfk_itens \""),
        U8("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"
           "FK_ITENS \"X\" AND PK_ITENS")}));
}

TEST_F(TratarErro, DeadlockEmQualquerCaixaMostraEEncerra)
{
    for (const char* m : {"deadlock\nupdate conflicts with concurrent update", "DeadLock"}) {
        SCOPED_TRACE(m);
        // Records this iteration's messages in place of the fixture's recorder, so the counts
        // start at zero for both texts.
        teste::GravadorInstalado local;
        EXPECT_TRUE(Tratar_Erro(U8(m)));
        ASSERT_EQ(local->mensagens.size(), 1u);
        EXPECT_EQ(local->mensagens[0].titulo, U8("Atenção"));
        EXPECT_EQ(local->mensagens[0].tipo, TMsgDlgType::mtWarning);
        EXPECT_EQ(local->mensagens[0].texto,
                  U8("Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre "
                     "em contato com seu representante ou suporte técnico, informando o problema abaixo.\r\r"
                     "Descrição do problema: \r") + U8(m));
        // A deadlock also asks for the program to end, once; the rules in the next test expect 0
        // here.
        EXPECT_EQ(local->encerramentos, 1);
    }
}

TEST_F(TratarErro, RegrasDeTextoSemConexao)
{
    struct Caso { const char* msg; const char* texto; };
    // The quoted error keeps its letter case in the check and general rows, is upper-cased in the
    // duplicate and unknown-column rows, and is left out of the required-field row.
    const Caso casos[] = {
        // The check text is taken from Msg itself (original case), to the end when no quote follows.
        {"Operation violates CHECK constraint valor_menor_anulado on view or table ANULA",
         "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma "
         "anulação! \rA Operação será cancelada.\r\r Checagem:\nvalor_menor_anulado on view or table ANULA"},
        {"attempt to store duplicate value in unique index \"idx_x\"",
         "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"
         "ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"IDX_X\""},
        {"Field 'NOME' must have a value",
         "Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"},
        {"Column unknown\nsemxml",
         "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\r"
         "Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:COLUMN UNKNOWN\nSEMXML"},
        {"arithmetic exception, numeric overflow", "Ocorreram Problemas...\rarithmetic exception, numeric overflow"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.msg);
        teste::GravadorInstalado local;
        EXPECT_TRUE(Tratar_Erro(U8(c.msg)));
        ASSERT_EQ(local->mensagens.size(), 1u);
        EXPECT_EQ(local->mensagens[0].titulo, U8("Erro"));
        EXPECT_EQ(local->mensagens[0].tipo, TMsgDlgType::mtError);
        EXPECT_EQ(local->mensagens[0].texto, U8(c.texto));
        EXPECT_EQ(local->encerramentos, 0);
    }
}

TEST_F(TratarErro, DetalheDeDescontoConsultaOsParametros)
{
    const QString msg = QStringLiteral(
        "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table \"DESCON_DETALHE\" "
        "(FK_RECEIT_DESCON_DETALHE_DESCSUB_SUBORD)");
    // The FK_ in the constraint list always adds the foreign-key message after the detail one.
    struct Caso { const char* nome; std::optional<std::pair<QString, QString>> parametros; bool lanca; bool detalhe; };
    // The detail message comes for "N" in either setting or "ME" in the first one; blanks around
    // "ME" are ignored, but a lower-case "n" does not count. The last row would qualify by its
    // values, yet a failing read acts like no answer.
    const Caso casos[] = {
        {"receita N", std::pair{QStringLiteral("N"), QStringLiteral("S")}, false, true},
        {"receita ME com brancos", std::pair{QStringLiteral(" ME "), QStringLiteral("S")}, false, true},
        {"conta N", std::pair{QStringLiteral("S"), QStringLiteral("N")}, false, true},
        {"nenhum N", std::pair{QStringLiteral("S"), QStringLiteral("S")}, false, false},
        {"n minusculo", std::pair{QStringLiteral("n"), QStringLiteral("s")}, false, false},
        {"leitura vazia", std::nullopt, false, false},
        {"leitura falha", std::pair{QStringLiteral("N"), QStringLiteral("N")}, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::GravadorInstalado local;
        // Replaces the reader of the previous case, so no answer carries over.
        LeitorFalso& l = Instala();
        l.parametros = c.parametros;
        l.lanca = c.lanca;
        EXPECT_TRUE(Tratar_Erro(msg));
        // The foreign-key message accounts for one; the detail message, when due, comes before it.
        ASSERT_EQ(local->mensagens.size(), c.detalhe ? 2u : 1u);
        if (c.detalhe) {
            EXPECT_EQ(local->mensagens[0].titulo, U8("Atenção"));
            EXPECT_EQ(local->mensagens[0].tipo, TMsgDlgType::mtWarning);
            EXPECT_EQ(local->mensagens[0].texto, kDetalhe + msg);
        }
        // No quote follows the name in this text, so the name runs to the end and takes the
        // closing parenthesis along.
        EXPECT_TRUE(local->mensagens.back().texto.contains(U8("Erro de chave estrangeira:\nFK_RECEIT_DESCON_DETALHE_DESCSUB_SUBORD)")));
    }
}

TEST_F(TratarErro, DetalheSemConexaoNemOutraRegraCaiNaMensagemGeral)
{
    // Holds name pieces like those of the test above but no "FK_", so the foreign-key rule stays
    // out and, with no reader to ask, the general message is what remains.
    const QString msg = QStringLiteral("UNQ1_DESCON_DETALHE X_RECEIT_DESCON_DETALHE X_DESCSUB X_SUBORD");
    EXPECT_TRUE(Tratar_Erro(msg)); // no reader installed
    EXPECT_EQ(Textos(), std::vector<QString>{kGeral + msg});
    EXPECT_EQ(g->mensagens[0].tipo, TMsgDlgType::mtError);
}

TEST_F(TratarErro, BancoBloqueadoMostraQuemBloqueou)
{
    const QString bloqueado = U8("Operação não permitida, banco de dados bloqueado!");
    const QString catastrofica = U8("Falha catastrófica");
    struct Caso {
        const char* nome;
        QString msg;
        std::optional<std::tuple<QString, QString, QString>> bloqueio;
        bool lanca;
        QString esperado;
    };
    // Both phrases lead to the lock reading. "S" gives the lock message with user and reason; "N"
    // also settles the error, but shows its text alone, without the general prefix. No answer or a
    // failing read falls back to the general message.
    const Caso casos[] = {
        {"bloqueado S", bloqueado, std::tuple{QStringLiteral("S"), QStringLiteral("MARIA"), U8("Fechamento do mês")}, false,
         U8("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será "
            "cancelada.\r\rUsuário responsável pelo bloqueio: MARIA\rMensagem do usuário: Fechamento do mês\r\rErro:")
             + bloqueado},
        {"catastrofica N", catastrofica, std::tuple{QStringLiteral("N"), QString(), QString()}, false, catastrofica},
        {"leitura vazia", catastrofica, std::nullopt, false, kGeral + catastrofica},
        {"leitura falha", bloqueado, std::tuple{QStringLiteral("S"), QString(), QString()}, true, kGeral + bloqueado},
        // Upper-casing touches only a-z: an upper-case accented letter does not match the search text.
        {"acento maiusculo", U8("FALHA CATASTRÓFICA"), std::tuple{QStringLiteral("S"), QString(), QString()}, false,
         kGeral + U8("FALHA CATASTRÓFICA")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::GravadorInstalado local;
        LeitorFalso& l = Instala();
        l.bloqueio = c.bloqueio;
        l.lanca = c.lanca;
        EXPECT_TRUE(Tratar_Erro(c.msg));
        ASSERT_EQ(local->mensagens.size(), 1u);
        EXPECT_EQ(local->mensagens[0].titulo, U8("Erro"));
        EXPECT_EQ(local->mensagens[0].tipo, TMsgDlgType::mtError);
        EXPECT_EQ(local->mensagens[0].texto, c.esperado);
    }
}

TEST_F(TratarErro, FalhaNaLeituraDoBloqueioDesfazResultadoDeRegraAnterior)
{
    // A failing lock reading sets the result back to false, so the general message follows the FK one.
    Instala().lanca = true;
    // Meets two rules at once: the foreign-key one, which cuts its text at the quote, and the lock
    // reading, triggered by the rest.
    const QString msg = U8("FK_X\" Falha catastrófica");
    // The result is still true, because the general message shown at the end counts as handling
    // the error.
    EXPECT_TRUE(Tratar_Erro(msg));
    ASSERT_EQ(g->mensagens.size(), 2u);
    EXPECT_TRUE(g->mensagens[0].texto.endsWith(U8("Erro de chave estrangeira:\nFK_X\"")));
    EXPECT_EQ(g->mensagens[1].texto, kGeral + msg);
}

} // namespace
} // namespace tcero
