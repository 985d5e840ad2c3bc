// The generator window: opening without remembered choices, remembered folders, the automatic
// folder per keystroke, the accent-insensitive search, the entity fields, the run with nothing
// checked, "Imprimir Erros" after runs with and without problems, the print preview and the SQL
// tab of the debug marker.

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "config/caminhos.h"
#include "db/TDM.h"
#include "db/concorrencia.h"
#include "ui/entities/TFrmPesquisaEmpresa.h"
#include "ui/entities/TfrmOpenDiretorio.h"
#include "files/arquivos.h"
#include "ui/JanelaDeTeste.h"
#include "ui/common/componentes.h"
#include "ui/generator/TFrmGerador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// GoogleTest builds a new fixture object for each test, so settings, folders and messages written
// through it by one test are not carried over in the object to the next. Tests open windows as
// locals of the test body, so those windows are destroyed before the fixture and its environment.
class Gerador : public ::testing::Test {
protected:
    // Shared by the helpers and the test bodies: it gives the root folder of the automatic paths,
    // the raw settings text, the database and the recorder whose queued answers stand in for a
    // user at the message boxes.
    teste::JanelaDeTeste ambiente;

    // Waits until the window is really on screen, because the tests go on to check visibility,
    // send mouse and key events and set focus. The check is an EXPECT since GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::unique_ptr<TFrmGerador> Abrir()
    {
        auto janela = std::make_unique<TFrmGerador>();
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        return janela;
    }

    // Sets every file box, so kinds absent from the list are unticked and not merely left alone.
    // The kind is the object name without its first two characters, and the comparison is
    // case-sensitive, so a misspelt kind leaves everything unticked.
    static void Marcar(TFrmGerador& j, const QStringList& tipos)
    {
        for (QCheckBox* c : j.CaixasArquivo())
            c->setChecked(tipos.contains(c->objectName().mid(2)));
    }
};

// The boxes drawn in the search's colour (what the screen shows, past the end of the caption);
// every other box is drawn in the window's colour.
QStringList Destacadas(const TFrmGerador& j)
{
    QStringList r;
    for (QCheckBox* c : j.CaixasSelecao()) {
        if (c->text().isEmpty())
            continue;  // a group's box: its indicator only
        // Samples the background two pixels from the right edge at half height: a box of 120 by 20
        // is read at (118, 10). Rendering the widget itself tests the colour actually painted and
        // not just a stored property.
        const QColor pintada = c->grab().toImage().pixelColor(c->width() - 2, c->height() / 2);
        if (pintada == QColor(209, 202, 163)) {
            r << c->text();
        } else {
            // A box in any third colour fails the calling test here, so each call also verifies
            // that the boxes left out of the result have their normal background.
            EXPECT_EQ(pintada, QColor(236, 233, 216)) << c->objectName().toStdString();
        }
    }
    return r;
}

} // namespace

TEST_F(Gerador, SemSecaoTceroxmlAbreEmJaneiroNaPastaAutomaticaDa999)
{
    // The whole test rests on there being no remembered choices; with the section present, the
    // values below would not be the defaults.
    ASSERT_FALSE(ambiente.ini().contains("TCEROXML"));
    auto j = Abrir();
    EXPECT_EQ(j->CbMes->count(), 12);
    EXPECT_EQ(j->CbMes->currentText(), u"01 - JANEIRO"_s);
    EXPECT_EQ(j->CbMes->itemText(2), u"03 - MARÇO"_s);
    EXPECT_EQ(j->CbMes->itemText(11), u"12 - DEZEMBRO"_s);
    EXPECT_EQ(j->Mexer, u"2024"_s);
    EXPECT_EQ(j->DtIni, u"01.01.2024"_s);
    EXPECT_EQ(j->DtFim, u"31.01.2024"_s);
    EXPECT_TRUE(j->edEmpresa->text().isEmpty());
    EXPECT_TRUE(j->EdCodAudesp->text().isEmpty());
    EXPECT_TRUE(j->edDoc->text().isEmpty());
    for (QCheckBox* c : {j->CkGrupoContabil, j->CkGrupoOrcamento, j->CkGrupoContratos, j->CkGrupoObras})
        EXPECT_TRUE(c->isChecked());
    EXPECT_TRUE(j->ckPastas->isChecked());
    // The automatic path is the root, the entity code in three digits, then year and month. With
    // the entity field empty the code part becomes 999, and January 2024 gives 202401.
    const QString pasta = ambiente.raiz() + u"999/202401/"_s;
    EXPECT_EQ(j->edCaminho->text(), pasta);
    // The data module holds the same path as the field, so both must change together.
    EXPECT_EQ(DM()->VarLocalArquivos, pasta);
    EXPECT_FALSE(QFileInfo::exists(ambiente.raiz() + u"999"_s)) << "choosing creates no folder";
    for (QCheckBox* c : j->CaixasSelecao())
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(j->CaixasArquivo().size(), 13u);
    EXPECT_FALSE(j->btnLog->isEnabled());
    EXPECT_FALSE(j->PnSql2->isVisible()) << "no debug marker";

    // The combo index counts from zero, so index 1 is February: both the end date and the month
    // part of the folder must follow the selection.
    j->CbMes->setCurrentIndex(1);
    EXPECT_EQ(j->DtFim, u"29.02.2024"_s) << "leap year";
    EXPECT_EQ(j->edCaminho->text(), ambiente.raiz() + u"999/202402/"_s);
}

TEST_F(Gerador, PastaDigitadaSemPastasAutomaticasVoltaNaProximaAbertura)
{
    const QByteArray antes = ambiente.ini();
    // Guards the later prefix comparison: with an empty settings file, startsWith would succeed
    // whatever had been written.
    ASSERT_TRUE(antes.contains("[VORB]"));
    const QString escolhida = ambiente.base.pasta() + u"minha pasta/"_s;
    {
        auto j = Abrir();
        j->ckPastas->click();
        EXPECT_FALSE(j->ckPastas->isChecked());
        j->edCaminho->setText(escolhida);
        j->edEmpresa->setText(u"7"_s);
        // With automatic folders on, entity 7 and index 4 would have produced 007/202405; the
        // typed path must survive both changes.
        j->CbMes->setCurrentIndex(4);
        EXPECT_EQ(j->edCaminho->text(), escolhida) << "a typed folder stays while automatic folders are off";
        j->close();
    }
    const QByteArray depois = ambiente.ini();
    // Trimming removes the line breaks at the ends, so only real content is compared. The old text
    // must still come first, with the new section after it.
    EXPECT_TRUE(depois.startsWith(antes.trimmed())) << "the rest of the file is kept";
    const TIniFile ini(ArquivoVorbIni());
    // The empty default makes a missing key fail the comparison instead of passing for a saved
    // value.
    EXPECT_EQ(ini.ReadString(u"TCEROXML"_s, u"PASTAAUTOMATICA"_s, {}), u"N"_s);
    EXPECT_EQ(ini.ReadString(u"TCEROXML"_s, u"LOCAL"_s, {}), escolhida);
    EXPECT_EQ(ini.ReadString(u"TCEROXML"_s, u"EMPRESA"_s, {}), u"7"_s);
    EXPECT_EQ(ini.ReadString(u"TCEROXML"_s, u"CKGRUPOOBRAS"_s, {}), u"True"_s);

    auto j = Abrir();
    EXPECT_FALSE(j->ckPastas->isChecked());
    EXPECT_EQ(j->edCaminho->text(), escolhida);
    EXPECT_EQ(j->edEmpresa->text(), u"7"_s);
    {
        j->close();
        auto k = Abrir();
        k->edEmpresa->setText(u"2"_s);
        // Setting the text from code does not move the focus, so the handler for leaving the field
        // is called directly to run the entity lookup before closing.
        k->edEmpresaExit();
        k->close();
    }
    // The new window is opened first and only then does the assignment destroy the old one, which
    // was already closed above.
    j = Abrir();
    EXPECT_EQ(j->lblNome->text(), u"CÂMARA MUNICIPAL"_s) << "the entity's name comes back with its code";
    j->edEmpresa->setText(u"7"_s);

    // The expected path ends in 202401 although an earlier window was left on index 4: the month
    // is not remembered between openings, while the entity and folder are.
    j->ckPastas->click();
    EXPECT_EQ(j->edCaminho->text(), ambiente.raiz() + u"007/202401/"_s) << "ticking the box computes the folder again";
    j->close();
    EXPECT_EQ(TIniFile(ArquivoVorbIni()).ReadString(u"TCEROXML"_s, u"PASTAAUTOMATICA"_s, {}), u"S"_s);
}

TEST_F(Gerador, CodigoDaEntidadeRecalculaAPastaACadaTecla)
{
    auto j = Abrir();
    j->edEmpresa->setFocus();
    // Real key events are used so that the field's input filter takes part. The text goes 1, 12,
    // 12 again after the refused letter, then empty after two backspaces, giving folders 001, 012,
    // 012 and 999.
    QTest::keyClick(j->edEmpresa, Qt::Key_1);
    EXPECT_EQ(j->edCaminho->text(), ambiente.raiz() + u"001/202401/"_s);
    EXPECT_FALSE(QFileInfo::exists(ambiente.raiz() + u"001"_s)) << "typing creates no folder";
    QTest::keyClick(j->edEmpresa, Qt::Key_2);
    EXPECT_EQ(j->edCaminho->text(), ambiente.raiz() + u"012/202401/"_s);
    QTest::keyClick(j->edEmpresa, Qt::Key_A);
    EXPECT_EQ(j->edEmpresa->text(), u"12"_s) << "the entity code takes digits only";
    QTest::keyClick(j->edEmpresa, Qt::Key_Backspace);
    QTest::keyClick(j->edEmpresa, Qt::Key_Backspace);
    EXPECT_EQ(j->edCaminho->text(), ambiente.raiz() + u"999/202401/"_s);
}

TEST_F(Gerador, SairDoCampoDaEntidadeTrazNomeCnpjECodigo)
{
    auto j = Abrir();
    j->edEmpresa->setText(u"2"_s);
    j->edEmpresaExit();
    EXPECT_EQ(j->lblNome->text(), u"CÂMARA MUNICIPAL"_s);
    EXPECT_EQ(j->edDoc->text(), u"14.268.017/0001-52"_s);
    EXPECT_EQ(j->EdCodAudesp->text(), u"1413"_s);
    // Starting from the filled fields of entity 2 makes the clearing visible: a code that finds
    // nothing must not leave the previous entity's name, document or code behind.
    j->edEmpresa->setText(u"99"_s);
    j->edEmpresaExit();
    EXPECT_TRUE(j->lblNome->text().isEmpty());
    EXPECT_TRUE(j->edDoc->text().isEmpty());
    EXPECT_TRUE(j->EdCodAudesp->text().isEmpty());
}

TEST_F(Gerador, PesquisaLiquidacaoDestacaDuasCaixas)
{
    auto j = Abrir();
    j->PnSelecionarClick();
    EXPECT_EQ(j->PnSelecionar->cor(), QColor(255, 255, 255));
    EXPECT_EQ(j->PnGerar->cor(), QColor(221, 221, 221));
    EXPECT_FALSE(j->lblContador->isVisible());
    // Typed without accents, the word is found in both captions, and the result keeps the order in
    // which the window lists its boxes.
    QTest::keyClicks(j->EdPesquisa, u"liquidacao"_s);
    EXPECT_EQ(Destacadas(*j), (QStringList{u"Liquidacao || Liquidação"_s, u"EstornoLiquidacao || Estorno da Liquidação"_s}));
    EXPECT_TRUE(j->lblContador->isVisible());
    EXPECT_EQ(j->lblContador->text(), u"2 Ocorrências"_s);

    // Upper case matches too, and the search takes the whole phrase: "Estorno da Liquidação"
    // contains "estorno da" but not "estorno de", so it is not the one counted. The label keeps
    // its plural even for one.
    j->EdPesquisa->setText(u"ESTORNO DE"_s);
    EXPECT_EQ(j->lblContador->text(), u"1 Ocorrências"_s);
    j->EdPesquisa->setText(u"contábil"_s);
    EXPECT_EQ(Destacadas(*j), (QStringList{u"LancContabil || Lançamento Contábil"_s})) << "accents removed on both sides";

    // Clearing must undo everything: the colours return to normal, and the counter is hidden and
    // also reset to 0, so no old count remains in it.
    j->EdPesquisa->clear();
    EXPECT_TRUE(Destacadas(*j).isEmpty());
    EXPECT_FALSE(j->lblContador->isVisible());
    EXPECT_EQ(j->lblContador->text(), u"0"_s);
}

TEST_F(Gerador, CaixasDeGrupoEMarcarTodos)
{
    auto j = Abrir();
    // All boxes start ticked, so this click unticks one group. Membership is read from the Tag
    // property, where 13 marks the boxes this group box controls; the others must stay ticked.
    j->ckTodosOrc->click();
    for (QCheckBox* c : j->CaixasArquivo()) {
        const bool orcamento = c->property("Tag").toInt() == 13;
        EXPECT_EQ(c->isChecked(), !orcamento) << c->objectName().toStdString();
    }
    // One group is already unticked here, and the click must leave every box unticked, not invert
    // each one.
    j->CkTodos->click();
    for (QCheckBox* c : j->CaixasSelecao())
        EXPECT_FALSE(c->isChecked());
    j->ckTodosObras->click();
    // Copies the state of the boxes into the table that the run reads. Unticked kinds keep their
    // row and differ only in the Gerar flag, so two ticked boxes still give 13 rows and a progress
    // maximum of 13.
    j->ArquivosSelecionados();
    ASSERT_EQ(j->dmGerador->mtbGerarArquivos.size(), 13u) << "one row per kind, checked or not";
    QStringList gerar;
    for (const SelecaoArquivo& s : j->dmGerador->mtbGerarArquivos)
        if (s.Gerar == u"S")
            gerar << s.Arquivo;
    EXPECT_EQ(gerar, (QStringList{u"RolObras"_s, u"AcompanhamentoObras"_s}));
    EXPECT_EQ(j->GTodos->maximum(), 13);
    QStringList conhecidos;
    for (const DefinicaoArquivo& a : ArquivosDaRemessa())
        conhecidos << a.tipo;
    // Each row must name a kind from the delivery's definitions or one of three kinds that are not
    // in that list; any other name fails here.
    for (const SelecaoArquivo& s : j->dmGerador->mtbGerarArquivos) {
        if (!conhecidos.contains(s.Arquivo)) {
            EXPECT_TRUE(s.Arquivo == u"LancContabil"_s || s.Arquivo == u"BalanceteVerificacao"_s || s.Arquivo == u"ConcBancaria"_s)
                << s.Arquivo.toStdString();
        }
    }
}

// A folder typed by hand is kept (the automatic folders are unticked); one that does not exist is
// offered to be created before the run, and refusing runs nothing.
TEST_F(Gerador, PastaDigitadaFicaEInexistenteEOferecidaAntesDeGerar)
{
    auto j = Abrir();
    ASSERT_TRUE(j->ckPastas->isChecked());
    const QString nova = ambiente.base.pasta() + u"nova/remessa/"_s;
    // Selecting everything first makes the typed text replace the automatic path. QLineEdit emits
    // textEdited for keystrokes but not for setText, so typing is what reproduces a change made by
    // hand.
    j->edCaminho->selectAll();
    QTest::keyClicks(j->edCaminho, nova);
    EXPECT_FALSE(j->ckPastas->isChecked());
    j->CbMes->setCurrentIndex(2);
    EXPECT_EQ(j->edCaminho->text(), nova) << "not replaced by the automatic folder";
    // With nothing ticked, the accepted run below needs no file data and still writes its log,
    // which is enough to show where it wrote.
    j->CkTodos->click();

    ambiente.gravador->respostas = {TModalResult::mrNo};
    QTest::mouseClick(j->BtnGerar, Qt::LeftButton);
    ASSERT_EQ(ambiente.gravador->mensagens.size(), 1u);
    EXPECT_EQ(ambiente.gravador->mensagens[0].tipo, TMsgDlgType::mtConfirmation);
    EXPECT_TRUE(ambiente.gravador->mensagens[0].texto.contains(nova)) << ambiente.gravador->mensagens[0].texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nova)) << "refused: nothing created, nothing run";

    ambiente.gravador->respostas = {TModalResult::mrYes};
    QTest::mouseClick(j->BtnGerar, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(nova).isDir());
    // The recorder keeps adding up across both clicks: the refused question, the accepted question
    // and the closing message make three, so the last is at index 2.
    ASSERT_EQ(ambiente.gravador->mensagens.size(), 3u);
    EXPECT_EQ(ambiente.gravador->mensagens[2].titulo, u"Concluído."_s);
    EXPECT_TRUE(QFileInfo::exists(nova + u"LOG_ERROS.XML"_s)) << "the run wrote there";
}

// The folder dialog opens where the field's folder is, or at what of it exists; a folder chosen
// there unticks the automatic folders.
TEST_F(Gerador, DialogoDePastasAbreNoQueExisteDaPastaDoCampo)
{
    auto j = Abrir();
    j->edEmpresa->setText(u"1"_s);
    // The field points to 001/202401, but only 001 is created, so the dialog has to climb one
    // level to find a folder that exists.
    ASSERT_TRUE(QDir().mkpath(ambiente.raiz() + u"001"_s));
    ASSERT_FALSE(QFileInfo::exists(j->edCaminho->text()));
    QString aberta;
    // Must be registered before the click, because the click does not return until the dialog has
    // been closed by this callback.
    teste::QuandoAparecer<TfrmOpenDiretorio>([&](TfrmOpenDiretorio* d) {
        aberta = d->TextoStatus();
        d->BitOk->click();
    });
    QTest::mouseClick(j->btnAbrir, Qt::LeftButton);
    EXPECT_EQ(aberta, QDir::toNativeSeparators(ambiente.raiz() + u"001"_s) + BarraDir());
    EXPECT_EQ(j->edCaminho->text(), aberta);
    EXPECT_FALSE(j->ckPastas->isChecked());
}

TEST_F(Gerador, ExecucaoSemNadaMarcadoTerminaComSucessoEGradeVazia)
{
    auto j = Abrir();
    j->CkTodos->click();
    j->edEmpresa->setText(u"3"_s);
    j->CbMes->setCurrentIndex(3);
    EXPECT_EQ(QDir(ambiente.raiz()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{}) << "choosing creates no folder";
    QTest::mouseClick(j->BtnGerar, Qt::LeftButton);
    EXPECT_EQ(j->edCaminho->text(), ambiente.raiz() + u"003/202404/"_s);
    EXPECT_TRUE(QFileInfo(j->edCaminho->text()).isDir()) << "the automatic folder is made when the run starts";
    EXPECT_EQ(j->GridArquivos->model()->rowCount(), 0);
    EXPECT_EQ(QDir(j->edCaminho->text()).entryList(QDir::Files), QStringList{u"LOG_ERROS.XML"_s}) << "only the run's (empty) log";
    // Exactly one message shows that an automatic folder is created without asking, unlike a
    // missing folder typed by hand.
    ASSERT_EQ(ambiente.gravador->mensagens.size(), 1u);
    const Mensagem& m = ambiente.gravador->mensagens[0];
    EXPECT_EQ(m.titulo, u"Concluído."_s);
    EXPECT_EQ(m.texto, u"Arquivos Gerados Com Sucesso!"_s);
    EXPECT_EQ(m.tipo, TMsgDlgType::mtInformation);
    // The log file exists but has no problems in it, so the button for printing errors stays
    // disabled.
    EXPECT_FALSE(j->btnLog->isEnabled());
    EXPECT_TRUE(j->BtnGerar->isEnabled());
    EXPECT_EQ(j->GTodos->value(), 0);
    EXPECT_TRUE(j->lblStatus->text().isEmpty());
}

TEST_F(Gerador, PesquisaDeEntidadePeloFundoPreencheOsCamposOuAvisa)
{
    auto j = Abrir();
    teste::QuandoAparecer<TFrmPesquisaEmpresa>([](TFrmPesquisaEmpresa* d) {
        // The row is found by its entity code, so the test does not depend on the order in which
        // the dialog lists the entities.
        const auto& linhas = d->cdsLocEmpresa();
        for (std::size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i][u"EMPRESA"_s] == u"2")
                d->gridpesquisa->selectRow(static_cast<int>(i));
        d->btnOk->click();
    });
    QTest::mouseClick(j->btnEntidade, Qt::LeftButton);
    EXPECT_EQ(j->edEmpresa->text(), u"2"_s);
    EXPECT_EQ(j->lblNome->text(), u"CÂMARA MUNICIPAL"_s);
    EXPECT_EQ(j->EdCodAudesp->text(), u"1413"_s);
    EXPECT_EQ(j->edDoc->text(), u"14.268.017/0001-52"_s);
    EXPECT_EQ(j->edCaminho->text(), ambiente.raiz() + u"002/202401/"_s);
    EXPECT_TRUE(ambiente.gravador->mensagens.empty());

    teste::QuandoAparecer<TFrmPesquisaEmpresa>([](TFrmPesquisaEmpresa* d) {
        const auto& linhas = d->cdsLocEmpresa();
        for (std::size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i][u"EMPRESA"_s] == u"5")
                d->gridpesquisa->selectRow(static_cast<int>(i));
        d->btnOk->click();
    });
    QTest::mouseClick(j->btnEntidade, Qt::LeftButton);
    EXPECT_EQ(j->edEmpresa->text(), u"5"_s);
    EXPECT_EQ(j->lblNome->text(), u"SERVIÇO DE ÁGUA"_s);
    // Unlike leaving the field with an unknown code, choosing an entity here does not clear this
    // field; the warning checked below tells the user to verify it.
    EXPECT_EQ(j->EdCodAudesp->text(), u"1413"_s) << "kept from the previous choice";
    ASSERT_EQ(ambiente.gravador->mensagens.size(), 1u);
    // The message separates its lines with a bare carriage return, and the comparison is exact, so
    // a newline in its place would fail.
    const QChar cr(13);
    EXPECT_EQ(ambiente.gravador->mensagens[0].texto,
              u"Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da \"Unidade Gestora\""_s + cr
                  + u"Estão Corretos e de Acordo Com os Códigos do TCE RO!"_s + cr + cr + u"Para isso Utilize o Menu:"_s + cr
                  + u"   >Configurações"_s + cr + u"   >    >Entidades"_s);
    EXPECT_EQ(ambiente.gravador->mensagens[0].tipo, TMsgDlgType::mtWarning);

    teste::QuandoAparecer<TFrmPesquisaEmpresa>([](TFrmPesquisaEmpresa* d) { d->BitBtn1->click(); });
    QTest::mouseClick(j->btnEntidade, Qt::LeftButton);
    EXPECT_EQ(j->edEmpresa->text(), u"5"_s) << "Voltar changes nothing";
}

TEST_F(Gerador, CtrlTabPassaPelasAbasETabSaiDaGrade)
{
    auto j = Abrir();
    j->activateWindow();
    // QApplication::focusWidget returns null while no window of the program is active, and the key
    // events below need a real target. Hence an ASSERT that stops the test here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    j->CbMes->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(j->PageControl->currentIndex(), 1);
    EXPECT_EQ(j->PnSelecionar->cor(), QColor(255, 255, 255));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(j->PageControl->currentIndex(), 0) << "the SQL tab is hidden outside debug mode";
    // Qt reports Shift+Tab as Key_Backtab. Two tabs are reachable, so going back from index 0
    // wraps round to index 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(j->PageControl->currentIndex(), 1);

    // Tab leaves the status grid (it does not walk its cells).
    j->PnGerarClick();
    Marcar(*j, {u"Empenhos"_s});
    QTest::mouseClick(j->BtnGerar, Qt::LeftButton);
    ASSERT_EQ(j->GridArquivos->model()->rowCount(), 1);
    // A table view normally uses Tab to move from cell to cell, so a current cell is set first;
    // otherwise the loss of focus would prove less.
    j->GridArquivos->setCurrentIndex(j->GridArquivos->model()->index(0, 0));
    j->GridArquivos->setFocus();
    ASSERT_TRUE(j->GridArquivos->hasFocus());
    QTest::keyClick(j->GridArquivos, Qt::Key_Tab);
    EXPECT_FALSE(j->GridArquivos->hasFocus());
}

TEST_F(Gerador, ModoDepuracaoMostraAAbaSqlQueRecebeAsConsultas)
{
    // Only the existence of the file matters, so it is left empty. It must be there before the
    // window is opened, since the visibility of the SQL tab is checked right after opening.
    QFile marcador(PastaPrograma() + u"tce_debug.config"_s);
    ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
    marcador.close();
    auto j = Abrir();
    EXPECT_TRUE(j->PnSql2->isVisible());
    EXPECT_TRUE(j->lblSequencia_Condia_TCE->isVisible());
    Marcar(*j, {u"Empenhos"_s});
    j->BtnGerarClick();
    EXPECT_TRUE(j->MemoSql->toPlainText().contains(u"--############ (Empenhos.xml) ############"_s));
    // The memo already received the queries while its tab was in the background; turning to the
    // tab is needed only for it to become visible.
    j->PnSqlClick();
    EXPECT_TRUE(j->MemoSql->isVisible());
}

TEST_F(Gerador, CancelarEnquantoEsperaOutraEstacaoNaoMudaNadaEDizQueNadaFoiGravado)
{
    // Another workstation holds entity 1, whose balances the run computes first.
    FbConexao outra = ambiente.base.Ano();
    // Declared after its connection and so destroyed before it. In Firebird, WITH LOCK holds the
    // selected row until this transaction ends, which keeps the run waiting.
    FbTransacao presa = outra.Transacao();
    presa.Consultar(u"SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = 1 WITH LOCK"_s);
    // A stored balance of 5 serves as the witness: if the cancelled run had deleted or
    // recalculated it, the sum read at the end would differ.
    ambiente.base.Ano().Executar(u"INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_FINAL) VALUES (1, 1, '111', '-', 5)"_s);

    auto j = Abrir();
    Marcar(*j, {u"BalanceteVerificacao"_s});
    bool cancelado = false;
    QTimer vigia;
    // The click on the generate button does not return until the run ends, so the cancel has to
    // come from a timer that fires while the run is waiting. It acts only when an open wait window
    // shows the waiting text as its latest label, and the flag limits it to one click.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (const auto& a : ambiente.gravador->aguardes) {
            if (!cancelado && a->aberta && !a->rotulos.empty() && a->rotulos.back() == kAguardandoOutraEstacao) {
                cancelado = true;
                QTest::mouseClick(j->BtnCancelar, Qt::LeftButton);
            }
        }
    });
    vigia.start(20);
    QTest::mouseClick(j->BtnGerar, Qt::LeftButton);
    vigia.stop();

    EXPECT_TRUE(cancelado) << "the wait window told that another workstation is generating";
    // The stop says that nothing was written, so the folder is not taken for this run's.
    ASSERT_EQ(ambiente.gravador->mensagens.size(), 1u);
    EXPECT_EQ(ambiente.gravador->mensagens[0].titulo, u"Geração Interrompida"_s);
    EXPECT_TRUE(ambiente.gravador->mensagens[0].texto.contains(u"Nenhum arquivo foi gravado nesta geração."_s));
    EXPECT_TRUE(j->BtnGerar->isEnabled());
    EXPECT_EQ(j->GridArquivos->model()->rowCount(), 0) << "no file was started";
    // Ends the other workstation's transaction and frees the row, which was held throughout the
    // run so that the wait could end only by cancelling.
    presa.Rollback();
    EXPECT_EQ(ambiente.base.Ano().Consultar(u"SELECT COUNT(*), SUM(SALDO_FINAL) FROM CONPLA_TCE_MES"_s).front()[1], u"5"_s)
        << "the stored balances as they were";
}
