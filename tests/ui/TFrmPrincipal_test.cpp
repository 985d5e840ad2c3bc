// The main window: one generator at a time, "Sair" with and without a working window, the title
// from "talvora", the rounded panel buttons and their hover colours, the navigation groups and
// the status bar; "Entidades" opens what the entities window registers.

#include "app/TFrmPrincipal.h"
#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "config/caminhos.h"
#include "ui/common/componentes.h"
#include "ui/generator/TFrmGerador.h"
#include "support/ApresentadorGravador.h"
#include "ui/JanelaDeTeste.h"

#include <QDialog>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// Member order matters here. `ambiente` is declared before `janela`, so the test environment
// exists before the window is constructed and is destroyed after it. Both are built anew for each
// test, so no window state passes from one test to the next.
class Principal : public ::testing::Test {
protected:
    teste::JanelaDeTeste ambiente;
    TFrmPrincipal janela;

    void SetUp() override
    {
        // The tests read isVisible(), focus and positions, which mean little before the window is
        // on screen. If it is not exposed in time, the ASSERT makes gtest skip the test body.
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    }
    // The point is in the widget's own coordinates. QTest delivers the press and release before it
    // returns, so the lines after a call can check the result at once.
    void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

} // namespace

TEST_F(Principal, GerarArquivosDuasVezesDeixaUmSoGerador)
{
    EXPECT_TRUE(janela.PCenter->isVisible());
    Clicar(janela.PnGerar);
    // A QPointer turns null when its object is destroyed. That is how the check after the second
    // click tells a freed generator from one that is only hidden; a raw pointer would dangle
    // there.
    QPointer<TFrmGerador> primeiro = janela.Gerador();
    ASSERT_NE(primeiro, nullptr);
    EXPECT_TRUE(janela.JanelaGerador()->isMaximized());
    EXPECT_FALSE(janela.PCenter->isVisible());

    Clicar(janela.PnGerar);
    EXPECT_TRUE(primeiro.isNull()) << "the first generator is freed";
    EXPECT_EQ(janela.MdiArea->subWindowList().size(), 1);
    EXPECT_NE(janela.Gerador(), nullptr);
    EXPECT_FALSE(janela.PCenter->isVisible());
}

// The navigation panels by keyboard: the focus shows, Enter or Space opens what a click opens, and a
// disabled panel (while a run goes on) has a grey caption.
TEST_F(Principal, PaineisPeloTecladoEDesabilitadosEmCinza)
{
    // focusWidget() names the child that would get the keyboard even if the window is not active,
    // whereas the hasFocus() below also needs an active window.
    EXPECT_EQ(janela.focusWidget(), janela.PnGerar) << "the keyboard starts at Gerar Arquivos";
    janela.PnGerar->setFocus();
    ASSERT_TRUE(janela.PnGerar->hasFocus());
    QTest::keyClick(janela.PnGerar, Qt::Key_Space);
    ASSERT_NE(janela.Gerador(), nullptr);
    // Closes the generator opened by Space. Without this the check after Enter would pass on the
    // window that was already there.
    Clicar(janela.SbSair);
    ASSERT_EQ(janela.Gerador(), nullptr);
    janela.PnGerar->setFocus();
    QTest::keyClick(janela.PnGerar, Qt::Key_Return);
    EXPECT_NE(janela.Gerador(), nullptr);

    // The two colour groups are read from the palette directly, so the panel need not be disabled
    // first. Only the difference is checked, not particular colours.
    const QColor habilitado = janela.PnGerar->rotulo()->palette().color(QPalette::Active, QPalette::WindowText);
    const QColor desabilitado = janela.PnGerar->rotulo()->palette().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_NE(habilitado, desabilitado);
    // The callback is what the generator uses to report the start and end of a run. Calling it by
    // hand locks and unlocks the navigation without generating anything; an unset one would throw
    // when called, hence the ASSERT.
    ASSERT_TRUE(janela.Gerador()->OnExecucao);
    janela.Gerador()->OnExecucao(true);
    EXPECT_FALSE(janela.PnGerar->isEnabled());
    EXPECT_FALSE(janela.SbSair->isEnabled());
    janela.Gerador()->OnExecucao(false);
    EXPECT_TRUE(janela.PnGerar->isEnabled());
}

// A 1024x768 screen (less a task bar), or 1366x768 at 125 %: the main window with the generator
// open must not need more room than that, or its right side (close box, "Cancelar") is cut.
TEST_F(Principal, CabeNumaTelaDe1024Por768ComOGeradorAberto)
{
    Clicar(janela.PnGerar);
    ASSERT_NE(janela.Gerador(), nullptr);
    // Takes the larger value in each dimension, because a window is bound both by what its layout
    // asks for and by a minimum set on it explicitly.
    const QSize minimo = janela.minimumSizeHint().expandedTo(janela.minimumSize());
    EXPECT_LE(minimo.width(), 1024) << minimo.width();
    // 728 is the 768 of the screen less 40 for the task bar.
    EXPECT_LE(minimo.height(), 728) << minimo.height();
    const QSize gerador = janela.Gerador()->minimumSizeHint();
    // Leaves 200 pixels of width and 100 of height to the parts of the main window around the
    // generator, which may therefore ask for at most 824 by 628.
    EXPECT_LE(gerador.width(), 1024 - 200) << gerador.width();
    EXPECT_LE(gerador.height(), 728 - 100) << gerador.height();

    // In that room every page keeps all its controls reachable: the page scrolls.
    janela.resize(1024, 728);
    // The handler is called directly, without a click. The pending events must then run so that
    // the page change and the new layout are in place before visibility is read.
    janela.Gerador()->PnGerarClick();
    QCoreApplication::processEvents();
    auto* rolagem = janela.Gerador()->findChild<QScrollArea*>(u"tsGerarRolagem"_s);
    ASSERT_NE(rolagem, nullptr);
    EXPECT_TRUE(rolagem->isVisible());
    EXPECT_EQ(rolagem->widget(), janela.Gerador()->tsGerar);
    EXPECT_FALSE(janela.Gerador()->GridArquivos->horizontalScrollBar()->isVisible()) << "the status grid's columns fit";
}

// Sair has two meanings, tested in sequence: with a generator open it closes that window without a
// question, and with none open it asks whether to leave the program. The second half relies on the
// first having closed the generator.
TEST_F(Principal, SairComGeradorFechaSemPerguntarESemGeradorPergunta)
{
    Clicar(janela.PnGerar);
    ASSERT_NE(janela.Gerador(), nullptr);
    Clicar(janela.SbSair);
    EXPECT_EQ(janela.Gerador(), nullptr);
    EXPECT_TRUE(janela.MdiArea->subWindowList().isEmpty());
    EXPECT_TRUE(janela.PCenter->isVisible());
    EXPECT_TRUE(ambiente.gravador->mensagens.empty()) << "no question while a working window is open";
    EXPECT_TRUE(ambiente.ini().contains("[TCEROXML]")) << "closing it ran its close handler";

    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    ambiente.gravador->respostas = {TModalResult::mrNo};
    Clicar(janela.SbSair);
    ASSERT_EQ(ambiente.gravador->mensagens.size(), 1u);
    // A reference into the recorder's list, so all its fields are read before the next click,
    // which may add another message.
    const Mensagem& m = ambiente.gravador->mensagens[0];
    EXPECT_EQ(m.titulo, u"Atenção"_s);
    EXPECT_EQ(m.texto, u"Deseja sair do Sistema?"_s);
    EXPECT_EQ(m.tipo, TMsgDlgType::mtCustom);
    EXPECT_EQ(m.botoes, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo);
    ASSERT_TRUE(m.padrao.has_value());
    EXPECT_EQ(*m.padrao, TMsgDlgBtn::mbNo);
    EXPECT_TRUE(janela.isVisible()) << "No keeps the program running";

    ambiente.gravador->respostas = {TModalResult::mrYes};
    Clicar(janela.SbSair);
    EXPECT_FALSE(janela.isVisible());
}

// Closing the child window by its close box differs from Sair: the same window object stays,
// minimized, while its choices are written to the ini file. The pointer comparison shows that it
// was not replaced by a new one.
TEST_F(Principal, FecharOGeradorPelaCaixaSoMinimizaEGuardaAsEscolhas)
{
    Clicar(janela.PnGerar);
    QMdiSubWindow* filha = janela.JanelaGerador();
    ASSERT_NE(filha, nullptr);
    filha->close();
    EXPECT_EQ(janela.JanelaGerador(), filha) << "not destroyed";
    EXPECT_TRUE(filha->isMinimized());
    EXPECT_EQ(TIniFile(ArquivoVorbIni()).ReadString(u"TCEROXML"_s, u"PASTAAUTOMATICA"_s, {}), u"S"_s);
}

// Alt+F4 (or the close box) during a run: the person is told a run is going and may cancel it;
// "No" keeps everything running, "Yes" stops the run and the program closes once it has ended.
TEST_F(Principal, FecharDuranteUmaGeracaoPerguntaEOfereceCancelar)
{
    // This test scripts its answers and counts its messages on a recorder of its own, not on the
    // one in `ambiente`.
    teste::GravadorInstalado gravador;
    Clicar(janela.PnGerar);
    TFrmGerador* gerador = janela.Gerador();
    ASSERT_NE(gerador, nullptr);
    gerador->OnExecucao(true);  // what the generator says when its run starts

    gravador->respostas = {TModalResult::mrNo};
    janela.close();
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_TRUE(gravador->mensagens[0].texto.startsWith(u"Uma geração está em andamento."_s)) << gravador->mensagens[0].texto.toStdString();
    EXPECT_TRUE(janela.isVisible());
    // Parar() reads the stop request of the data module: still false after "No", true after "Yes".
    // This shows that the answer reaches the run and not just the window.
    EXPECT_FALSE(gerador->dmGerador->Parar());

    gravador->respostas = {TModalResult::mrYes};
    // This close() is turned down for the moment, although the answer was "Yes". The window goes
    // only after OnExecucao(false) reports the end of the run, so the order of the next steps
    // matters.
    janela.close();
    EXPECT_TRUE(janela.isVisible()) << "the run ends first";
    EXPECT_TRUE(gerador->dmGerador->Parar()) << "Cancel was pressed for the person";
    gerador->OnExecucao(false);  // the run ended
    // Lets the event loop run, so that a close posted for later can take effect before visibility
    // is checked.
    QTest::qWait(50);
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(Principal, TituloVemDoTalvoraComAVersaoDoPrograma)
{
    EXPECT_EQ(janela.windowTitle(), u"VORB 8.0 - MÓDULO TCE-RO   Versão : "_s + TFrmPrincipal::GetBuildInfo())
        << "no talvora in the program folder: the program's own name and version";
    EXPECT_EQ(TFrmPrincipal::GetBuildInfo(), QStringLiteral(TCERO_VERSION));
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s).match(TFrmPrincipal::GetBuildInfo()).hasMatch());

#ifdef Q_OS_WIN
    const QString talvora = PastaPrograma() + u"talvora.exe"_s;
#else
    const QString talvora = PastaPrograma() + u"talvora"_s;
#endif
    // An empty file is enough, since the title uses its modification time. It is opened a second
    // time because setFileTime() works only on an open file.
    QFile f(talvora);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Day 5, month 3, hour 7 minute 9 style values would need padding: here 5, 3, 7 and 9 must
    // come out as 05/03 and 07:09, and the differing day and month show that the day comes first.
    const QDateTime quando(QDate(2021, 3, 5), QTime(14, 7, 9));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(TFrmPrincipal::TituloJanela(PastaPrograma()),
              u"VORB 8.0 - MÓDULO TCE-RO - Atualizado dia 05/03/2021 14:07:09   Versão : "_s + TFrmPrincipal::GetBuildInfo());
    // `janela` was constructed before the file existed, so a second window is needed to see the
    // date in a title. It is never shown: the title is set during construction.
    TFrmPrincipal outra;
    EXPECT_TRUE(outra.windowTitle().startsWith(u"VORB 8.0 - MÓDULO TCE-RO - Atualizado dia "_s));
}

TEST_F(Principal, BotoesArredondadosComCoresAoPassarOMouse)
{
    for (TPainelBotao* painel : {janela.PnGerar, janela.PnEntidades}) {
        SCOPED_TRACE(painel->objectName().toStdString());
        EXPECT_EQ(painel->Tag, 20);
        EXPECT_GT(painel->raio(), 0) << "rounded at show";
        EXPECT_EQ(painel->cor(), QColor(0, 168, 168));
        // A made-up enter event, so the hover does not depend on where the real pointer is.
        // sendEvent() handles it before returning, and the colour can be read on the next line.
        QEnterEvent entrada(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(painel, &entrada);
        EXPECT_EQ(painel->cor(), QColor(0, 155, 155));
        QEvent saida(QEvent::Leave);
        QApplication::sendEvent(painel, &saida);
        EXPECT_EQ(painel->cor(), QColor(0, 168, 168));
    }
    // A widget without a mask returns an empty region, which contains no point at all. Without
    // this check the corner test below would pass on a panel that was never rounded.
    EXPECT_FALSE(janela.PnGerar->mask().isEmpty());
    EXPECT_FALSE(janela.PnGerar->mask().contains(QPoint(0, 0))) << "the corner is cut";
    EXPECT_TRUE(janela.PnGerar->mask().contains(janela.PnGerar->rect().center()));
}

TEST_F(Principal, NavegacaoEBarraDeStatus)
{
    EXPECT_EQ(janela.GrupoGerador->cabecalho()->text(), u"Gerador XML"_s);
    EXPECT_TRUE(janela.GrupoGerador->aberto());
    EXPECT_EQ(janela.GrupoConfiguracoes->cabecalho()->text(), u"Configurações"_s);
    EXPECT_FALSE(janela.GrupoConfiguracoes->aberto());
    EXPECT_TRUE(janela.PnGerar->isVisible());
    EXPECT_FALSE(janela.PnEntidades->isVisible());
    // Clicking the header toggles the group, and a panel inside counts as visible only while its
    // group is open.
    janela.GrupoConfiguracoes->cabecalho()->click();
    EXPECT_TRUE(janela.PnEntidades->isVisible());
    EXPECT_EQ(janela.PnGerar->caption(), u"Gerar Arquivos"_s);
    EXPECT_EQ(janela.PnEntidades->caption(), u"Entidades"_s);

    EXPECT_EQ(janela.Letreiro->texto(), u"Norvaxel SC Dira. - Software"_s);
    EXPECT_EQ(janela.Layout->text(), u"   Layout Versão 2021"_s);
    for (QLabel* vazio : {janela.Exerc, janela.vrs, janela.CLI})
        EXPECT_TRUE(vazio->text().isEmpty()) << vazio->objectName().toStdString();
    const QRegularExpression relogio(u"^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$"_s);
    EXPECT_TRUE(relogio.match(janela.Relogio->text()).hasMatch()) << janela.Relogio->text().toStdString();
    const QString antes = janela.Relogio->text();
    // The text changes once a second, so 1100 ms spans at least one change wherever in the second
    // the wait starts: from 10:00:05.95 it ends at 10:00:07.05.
    QTest::qWait(1100);
    EXPECT_NE(janela.Relogio->text(), antes) << "the clock runs";
}

TEST_F(Principal, EntidadesAbreAJanelaRegistradaESemElaNadaAcontece)
{
    // PnEntidades sits in a group that starts closed, so the group is opened before the panel is
    // clicked.
    janela.GrupoConfiguracoes->setAberto(true);
    Clicar(janela.PnEntidades);
    EXPECT_TRUE(ambiente.gravador->mensagens.empty());

    int abertas = 0;
    // The registered function builds the dialog and hands over its ownership. It captures the
    // local `abertas` by reference, so it must not stay registered after this test.
    DefinirJanelaEntidades([&abertas](QWidget* dono) {
        auto d = std::make_unique<QDialog>(dono);
        // The click blocks while the modal dialog is open, so the dialog has to close itself. The
        // zero timer fires once its event loop runs. The raw pointer is captured because `d` is
        // moved out on return, and as the timer's context the dialog cancels the call if it is
        // destroyed first.
        QTimer::singleShot(0, d.get(), [p = d.get(), &abertas] {
            ++abertas;
            p->accept();
        });
        return d;
    });
    Clicar(janela.PnEntidades);
    // Unregisters the function before `abertas` goes out of scope, and leaves nothing registered
    // for the tests that follow.
    DefinirJanelaEntidades({});
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(janela.Gerador(), nullptr) << "the entities window is modal and changes nothing";
}
