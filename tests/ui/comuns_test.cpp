// The pieces every window uses: backdrops and FormBackShowModal, the wait window behind the core's
// wait port, the Qt presenter's boxes (titles, icons, buttons in Portuguese, default buttons, line
// breaks) and Qt's Brazilian Portuguese texts.

#include "cli/ApresentadorTerminal.h"
#include "errors/TceroError.h"
#include "errors/aguarde.h"
#include "ui/JanelaDeTeste.h"
#include "ui/common/ApresentadorQt.h"
#include "ui/common/TFrmAguarde.h"
#include "ui/common/TFrmFundo.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// A dialog that, once shown, looks at the backdrops and ends with `resultado` (or opens one more
/// dialog through a backdrop first).
class DialogoDeTeste : public QDialog {
public:
    // Without `aoMostrar` the dialog simply ends with `resultado` as soon as its event loop runs.
    explicit DialogoDeTeste(int resultado, std::function<void()> aoMostrar = {}) : FResultado(resultado), FAoMostrar(std::move(aoMostrar)) {}
    ~DialogoDeTeste() override { ++destruidos; }
    // Shared by all instances and never reset by the class, so a test that counts must zero it
    // first.
    static inline int destruidos = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // Deferred to the event loop, because done() inside showEvent would come before exec()
        // starts waiting. The dialog as context drops the call if it is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // The callback may open further modal dialogs; done() waits until they have all
            // returned, so inner dialogs finish before outer ones.
            if (FAoMostrar)
                FAoMostrar();
            done(FResultado);
        });
    }

private:
    int FResultado;
    std::function<void()> FAoMostrar;
};

/// A dialog whose display fails.
class DialogoQueFalha : public QDialog {
public:
    // Throws before anything is shown, so the backdrop is the only thing left to undo.
    int exec() override { throw TceroError(u"falha ao mostrar"_s); }
};

} // namespace

TEST(Fundo, ResultadoDoDialogoVoltaEOFundoEhLiberado)
{
    // These checks run while the dialog is up, the only time backdrop 1 exists. A failed ASSERT
    // leaves just this lambda, so the dialog still closes.
    auto dialogo = std::make_unique<DialogoDeTeste>(1, [] {
        TFrmFundoBase* fundo = FrmFundo(1);
        ASSERT_NE(fundo, nullptr);
        EXPECT_TRUE(fundo->isVisible());
        EXPECT_EQ(fundo->palette().color(QPalette::Window), QColor(83, 83, 83));
        // About 0.784; the tolerance allows for the platform rounding the opacity.
        EXPECT_NEAR(fundo->windowOpacity(), 200.0 / 255.0, 0.01);
        EXPECT_TRUE(fundo->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(fundo->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        EXPECT_EQ(fundo->Timer1.interval(), 100);
    });
    EXPECT_EQ(FormBackShowModal(dialogo), 1);
    ASSERT_NE(dialogo, nullptr) << "a dialog with a result is left to its caller";
    EXPECT_EQ(FrmFundo(1), nullptr);
}

TEST(Fundo, DialogoSemResultadoEhLiberadoPeloFundo)
{
    // Dialogs destroyed by earlier tests in the same process are in the count.
    DialogoDeTeste::destruidos = 0;
    auto dialogo = std::make_unique<DialogoDeTeste>(0);
    // FormBackShowModal takes the pointer by reference: for result 0 it destroys the dialog,
    // leaves the pointer null and returns 2 instead.
    EXPECT_EQ(FormBackShowModal(dialogo), 2) << "the backdrop closes as cancelled";
    EXPECT_EQ(dialogo, nullptr);
    EXPECT_EQ(DialogoDeTeste::destruidos, 1);
    EXPECT_EQ(FrmFundo(1), nullptr);
}

TEST(Fundo, CincoFundosAninhadosEOSextoDevolveZero)
{
    std::vector<int> resultados;
    int sexto = -1;
    // A std::function, since the lambda has to call itself by name.
    std::function<void(int)> abrir = [&](int nivel) {
        // `nivel` is copied because each nested call has its own; the rest is shared by reference.
        // The result is 10 plus the level, so level 3 ends with 13.
        auto d = std::make_unique<DialogoDeTeste>(10 + nivel, [&, nivel] {
            // The outer backdrops must still be there while the inner ones are open.
            for (int n = 1; n <= nivel; ++n) {
                EXPECT_NE(FrmFundo(n), nullptr) << n;
            }
            // The two deepest backdrops tick every 50 ms, against 100 ms for the first.
            if (nivel == 4 || nivel == 5) {
                EXPECT_EQ(FrmFundo(nivel)->Timer1.interval(), 50);
            }
            if (nivel < 5) {
                abrir(nivel + 1);
            } else {
                // All five backdrops are taken at this point, so the call returns 0 at once and
                // the dialog stays with its owner.
                auto extra = std::make_unique<DialogoDeTeste>(1);
                sexto = FormBackShowModal(extra);
                EXPECT_NE(extra, nullptr) << "nothing shown, nothing freed";
            }
        });
        // Reached only after the nested levels have returned, so level 5 stores its 15 first and
        // level 1 its 11 last.
        resultados.push_back(FormBackShowModal(d));
    };
    abrir(1);
    EXPECT_EQ(sexto, 0);
    EXPECT_EQ(resultados, (std::vector<int>{15, 14, 13, 12, 11}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(FrmFundo(n), nullptr);
}

TEST(Fundo, ErroAoMostrarOsDialogoChegaAoChamadorDepoisDeLiberarOFundo)
{
    auto dialogo = std::make_unique<DialogoQueFalha>();
    try {
        FormBackShowModal(dialogo);
        FAIL() << "the error must reach the caller";
    } catch (const TceroError& e) {
        EXPECT_EQ(e.mensagem(), u"falha ao mostrar"_s);
        // Checked inside the handler: the backdrop has to be gone by the time the caller sees the
        // error.
        EXPECT_EQ(FrmFundo(1), nullptr);
    }
}

TEST(Aguarde, JanelaDoGuardaApareceEDesapareceMesmoComErro)
{
    teste::GravadorInstalado reserva;
    InstalarApresentador(std::make_unique<ApresentadorQt>());
    // Looks through the live top-level widgets on each call, so it can be asked again once the
    // window should be gone.
    const auto janelas = [] {
        QList<TFrmAguarde*> r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<TFrmAguarde*>(w))
                r << a;
        return r;
    };
    try {
        // The guard's lifetime is the window's: building it shows the window, and leaving the
        // block by the throw below destroys it.
        Aguarde aguarde;
        ASSERT_EQ(janelas().size(), 1);
        TFrmAguarde* janela = janelas().front();
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(janela->size(), QSize(317, 51));
        EXPECT_EQ(janela->windowTitle(), u"Aguarde..."_s);
        EXPECT_TRUE(janela->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(janela->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_NEAR(janela->windowOpacity(), 220.0 / 255.0, 0.01);
        EXPECT_EQ(janela->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
        EXPECT_EQ(janela->lblAguarde->text(), u"Aguarde um Momento..."_s);
        EXPECT_LE(janela->progresso->height(), 8);
        aguarde.Rotulo(u"Renumerando os lançamentos..."_s);
        // The label and progress go through the guard, not the window, which proves that the
        // core's port reaches the widgets. Progresso takes the step first and the total second: 3
        // of 12.
        aguarde.Progresso(3, 12);
        EXPECT_EQ(janela->lblAguarde->text(), u"Renumerando os lançamentos..."_s);
        EXPECT_EQ(janela->progresso->maximum(), 12);
        EXPECT_EQ(janela->progresso->value(), 3);
        throw TceroError(u"falhou"_s);
    } catch (const TceroError&) {
    }
    // Has to stand outside the try block, since the guard is destroyed while the exception
    // unwinds.
    EXPECT_TRUE(janelas().isEmpty()) << "freed also when the operation fails";
}

TEST(Aguarde, NoComandoSemJanelaEhUmaLinhaPorRotulo)
{
    QString texto;
    QTextStream erro(&texto);
    // The presenter writes to `erro`, which writes into `texto`; both are declared first so that
    // they outlive it.
    InstalarApresentador(std::make_unique<ApresentadorTerminal>(erro));
    {
        Aguarde aguarde;
        aguarde.Rotulo(u"Recalculando os saldos do mês..."_s);
        aguarde.Progresso(1, 5);
        // The same label again writes nothing, and neither does progress. Opening the guard writes
        // the default label and the first Rotulo the second line, so two lines are expected in
        // all.
        aguarde.Rotulo(u"Recalculando os saldos do mês..."_s);
    }
    // Removed before the local stream goes out of scope.
    InstalarApresentador(nullptr);
    EXPECT_EQ(texto, u"Aguarde... Aguarde um Momento...\nAguarde... Recalculando os saldos do mês...\n"_s);
}

TEST(Apresentador, CaixasComTitulosIconesBotoesEmPortuguesEPadrao)
{
    struct Caso {
        Mensagem m;
        QMessageBox::Icon icone;
        QStringList botoes;
        QString padrao;
    };
    // A lone carriage return, for the line break check at the end.
    const QChar cr(13);
    const std::vector<Caso> casos{
        {{u"Atenção"_s, u"Deseja sair do Sistema?"_s, TMsgDlgType::mtCustom, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo},
         QMessageBox::NoIcon, {u"&Sim"_s, u"&Não"_s}, u"&Não"_s},
        {{u"Concluído."_s, u"Arquivos Gerados Com Sucesso!"_s, TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK},
         QMessageBox::Information, {u"OK"_s}, u"OK"_s},
        {{u"Aviso"_s, u"Arquivos Gerados Com Erro, Clique em Imprimir Erros para Conferir!"_s, TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK},
         QMessageBox::Warning, {u"OK"_s}, u"OK"_s},
        {{u"Erro"_s, u"Ocorreram Problemas..."_s, TMsgDlgType::mtError, TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel},
         QMessageBox::Critical, {u"OK"_s, u"Cancelar"_s}, u"OK"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.m.texto.toStdString());
        auto caixa = CriarCaixaMensagem(c.m, nullptr);
        EXPECT_EQ(caixa->windowTitle(), c.m.titulo);
        EXPECT_EQ(caixa->icon(), c.icone);
        QStringList textos;
        for (QAbstractButton* b : caixa->buttons())
            textos << b->text();
        // Looks for each caption at any position, because the platform decides the button order;
        // the count below then rules out extra buttons.
        for (const QString& esperado : c.botoes)
            EXPECT_TRUE(textos.contains(esperado)) << textos.join(u'|').toStdString();
        EXPECT_EQ(textos.size(), c.botoes.size());
        caixa->show();
        ASSERT_NE(caixa->defaultButton(), nullptr);
        EXPECT_EQ(caixa->defaultButton()->text(), c.padrao);
        // Clicking stands in for the user, since RespostaDaCaixa reads the answer from the button
        // that was pressed.
        caixa->defaultButton()->click();
        const TModalResult esperado = c.padrao == u"&Não"_s ? TModalResult::mrNo : TModalResult::mrOk;
        EXPECT_EQ(RespostaDaCaixa(*caixa), esperado);
    }
    // One lone CR and one CR LF pair: each must become a single line break, giving three lines and
    // no blank one between them.
    const auto caixa = CriarCaixaMensagem({u"Atenção"_s, u"linha 1"_s + cr + u"linha 2\r\nlinha 3"_s}, nullptr);
    EXPECT_EQ(caixa->text(), u"linha 1\nlinha 2\nlinha 3"_s);
}

TEST(Traducoes, TextosDoQtEmPortuguesDoBrasil)
{
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({u"mes"_s, u"Mês."_s, u"MM"_s});
    // The help text is built without parsing any arguments. Its headings come from Qt itself, so
    // they show whether Qt's own texts are translated.
    const QString ajuda = p.helpText();
    EXPECT_TRUE(ajuda.startsWith(u"Uso: "_s)) << ajuda.toStdString();
    EXPECT_TRUE(ajuda.contains(u"Opções:"_s)) << ajuda.toStdString();
    EXPECT_FALSE(ajuda.contains(u"Usage:"_s));
    // A default QLocale follows the program-wide setting, which also governs how dates and numbers
    // are written.
    EXPECT_EQ(QLocale().name(), u"pt_BR"_s);
}
