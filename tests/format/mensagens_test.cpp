/*
 * Checks what the message helpers hand to the installed presenter: title, text, icon and buttons.
 * A test creates a GravadorInstalado before it calls a helper, then inspects g->mensagens, where
 * the messages stand in call order. Answers for uniPERGUNTA travel the other way: they have to be
 * placed in g->respostas before the questions are asked.
 */
#include "format/mensagens.h"
#include "format/ret.h"
#include "support/ApresentadorGravador.h"

#include <gtest/gtest.h>

namespace tcero {
namespace {

TEST(Mensagens, TextoVazioNaoMostraNada)
{
    teste::GravadorInstalado g;
    uniMENSAGEM(QString(), TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
    uniShowMessage(QString(), TMsgDlgType::mtWarning);
    EXPECT_TRUE(g->mensagens.empty());
}

TEST(Mensagens, uniMENSAGEMMostraTituloIconeBotoesETextoExatos)
{
    teste::GravadorInstalado g;
    const QString texto = QStringLiteral("Arquivo gerado.") + Pulo() + QStringLiteral("Deseja abrir a pasta?");
    uniMENSAGEM(texto, TMsgDlgType::mtWarning, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo);

    ASSERT_EQ(g->mensagens.size(), 1u);
    const Mensagem& m = g->mensagens.front();
    EXPECT_EQ(m.titulo, QStringLiteral("Aviso"));
    EXPECT_EQ(m.texto, texto);
    // One carriage return shows that Pulo() contributes CR; a break made of a line feed alone
    // would give 0 here.
    EXPECT_EQ(m.texto.count(QChar(13)), 1);
    EXPECT_EQ(m.tipo, TMsgDlgType::mtWarning);
    EXPECT_EQ(m.botoes, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo);
}

TEST(Mensagens, uniShowMessageMostraSoOBotaoOK)
{
    teste::GravadorInstalado g;
    uniShowMessage(QStringLiteral("Falha ao gravar"), TMsgDlgType::mtError);

    ASSERT_EQ(g->mensagens.size(), 1u);
    EXPECT_EQ(g->mensagens.front().titulo, QStringLiteral("Erro"));
    EXPECT_EQ(g->mensagens.front().texto, QStringLiteral("Falha ao gravar"));
    EXPECT_EQ(g->mensagens.front().tipo, TMsgDlgType::mtError);
    EXPECT_EQ(g->mensagens.front().botoes, TMsgDlgButtons(TMsgDlgBtn::mbOK));
}

TEST(Mensagens, uniPERGUNTADevolveABotaoEscolhido)
{
    teste::GravadorInstalado g;
    // Two different answers, so the test can tell that they are consumed in order: the first
    // question gets mrNo, the second mrYes.
    g->respostas = {TModalResult::mrNo, TModalResult::mrYes};
    const TMsgDlgButtons simNao = TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo;

    EXPECT_EQ(uniPERGUNTA(QStringLiteral("Continuar?"), TMsgDlgType::mtConfirmation, simNao), TModalResult::mrNo);
    // An empty question is still shown, unlike an empty uniMENSAGEM, because the caller needs an
    // answer; it is recorded with an empty text.
    EXPECT_EQ(uniPERGUNTA(QString(), TMsgDlgType::mtConfirmation, simNao), TModalResult::mrYes);

    ASSERT_EQ(g->mensagens.size(), 2u);
    EXPECT_EQ(g->mensagens[0].titulo, QStringLiteral("Confirmação"));
    EXPECT_EQ(g->mensagens[0].texto, QStringLiteral("Continuar?"));
    EXPECT_EQ(g->mensagens[0].botoes, simNao);
    EXPECT_TRUE(g->mensagens[1].texto.isEmpty());
}

TEST(Mensagens, TituloDeCadaTipo)
{
    const struct {
        TMsgDlgType tipo;
        QString titulo;
    } casos[] = {
        {TMsgDlgType::mtWarning, QStringLiteral("Aviso")},
        {TMsgDlgType::mtError, QStringLiteral("Erro")},
        {TMsgDlgType::mtInformation, QStringLiteral("Informação")},
        {TMsgDlgType::mtConfirmation, QStringLiteral("Confirmação")},
        {TMsgDlgType::mtCustom, QStringLiteral("VORB")},
    };
    teste::GravadorInstalado g;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo.toStdString());
        EXPECT_EQ(TituloDoTipo(c.tipo), c.titulo);
        uniShowMessage(QStringLiteral("x"), c.tipo);
        // The recorder is shared by the cases, so back() is the message of the current one;
        // calling back() on an empty list would be undefined, hence the fatal check.
        ASSERT_FALSE(g->mensagens.empty());
        EXPECT_EQ(g->mensagens.back().titulo, c.titulo);
        EXPECT_EQ(g->mensagens.back().tipo, c.tipo);
    }
}

} // namespace
} // namespace tcero
