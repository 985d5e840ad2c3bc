// The look-up dialogs: the entity search with its two statements, the remembered "Mostrar Todas
// Entidades", double-click; the folder dialog's status text, new and deleted folders, its
// messages and its refusal of the separator alone.

#include "config/ambiente.h"
#include "config/caminhos.h"
#include "config/TIniFile.h"
#include "ui/entities/TFrmPesquisaEmpresa.h"
#include "ui/entities/TfrmOpenDiretorio.h"
#include "ui/entities/pesquisa_empresa.h"
#include "ui/entities/regras_diretorio.h"
#include "ui/JanelaDeTeste.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// Lists the entity codes of the loaded rows in their order, so the comparisons below check the
// sort order as well as which entities are present.
QStringList Empresas(const TFrmPesquisaEmpresa& d)
{
    QStringList r;
    for (const FbLinha& l : d.cdsLocEmpresa())
        r << l[u"EMPRESA"_s];
    return r;
}

class Pesquisa : public ::testing::Test {
protected:
    teste::JanelaDeTeste ambiente;
    QString arquivo() const { return ArquivoParametrosPesquisa(); }
};

} // namespace

TEST_F(Pesquisa, SemArquivoMostraTipos1_2e8EAlternarDeixaSo1e2)
{
    // The defaults apply only when no parameter file exists, so a leftover file would make the
    // rest of the test meaningless.
    ASSERT_FALSE(QFileInfo::exists(arquivo()));
    {
        // The inner block matters: the choice is written by the dialog's destructor, so the file
        // can be checked only after the closing brace.
        TFrmPesquisaEmpresa d;
        d.show();
        EXPECT_EQ(d.size(), QSize(575, 265));
        EXPECT_FALSE(d.RzCheckBox1->isChecked());
        // Entity 4 is left out by the type filter. After ticking and unticking the box only 1 and
        // 2 remain, so 3 and 5 are the rows of type 8 that the opening statement lets in.
        EXPECT_EQ(Empresas(d), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s}));
        EXPECT_TRUE(d.ComandoAtual().contains(u"where tipo in (1,2,8)"_s));

        d.RzCheckBox1->click();
        EXPECT_EQ(Empresas(d), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        d.RzCheckBox1->click();
        EXPECT_EQ(Empresas(d), (QStringList{u"1"_s, u"2"_s})) << "the toggle's filter drops type 8";
        // Campo() reads from the selected row. With the list down to 1 and 2, row 1 is entity 2.
        d.gridpesquisa->selectRow(1);
        EXPECT_EQ(d.Campo(u"CGC"_s), u"14.268.017/0001-52"_s);
        EXPECT_EQ(d.Campo(u"CODAUDESP"_s), u"1413"_s);
        EXPECT_EQ(d.gridpesquisa->model()->headerData(2, Qt::Horizontal).toString(), u"Código TCE RO"_s);
        EXPECT_EQ(d.gridpesquisa->columnWidth(1), 346);
        EXPECT_EQ(d.gridpesquisa->columnWidth(2), 105);
    }
    EXPECT_EQ(TIniFile(arquivo()).ReadString(u"PCEPI"_s, u"MOSTRA_EMP"_s, {}), u"0"_s) << "written when the dialog is freed";
}

TEST_F(Pesquisa, MostraEmpMenosUmAbreComACaixaMarcadaETodas)
{
    // -1 stands for a ticked box and 0 for an unticked one. The file is written before the dialog
    // is constructed, since the dialog takes its opening state from it.
    TIniFile(arquivo()).WriteString(u"PCEPI"_s, u"MOSTRA_EMP"_s, u"-1"_s);
    {
        TFrmPesquisaEmpresa d;
        d.show();
        EXPECT_TRUE(d.RzCheckBox1->isChecked());
        EXPECT_EQ(Empresas(d), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        d.RzCheckBox1->click();
    }
    EXPECT_EQ(TIniFile(arquivo()).ReadString(u"PCEPI"_s, u"MOSTRA_EMP"_s, {}), u"0"_s);
    {
        // The earlier dialog is already gone, so its destructor cannot overwrite this value.
        // Ticking the box below then replaces the unreadable text with -1.
        TIniFile(arquivo()).WriteString(u"PCEPI"_s, u"MOSTRA_EMP"_s, u"lixo"_s);
        TFrmPesquisaEmpresa d;
        d.show();
        EXPECT_FALSE(d.RzCheckBox1->isChecked()) << "an unreadable value counts as false";
        d.RzCheckBox1->click();
    }
    EXPECT_EQ(TIniFile(arquivo()).ReadString(u"PCEPI"_s, u"MOSTRA_EMP"_s, {}), u"-1"_s);
}

TEST_F(Pesquisa, DuploCliqueFechaComOkNaLinhaEscolhida)
{
    TFrmPesquisaEmpresa d;
    // Has to be set up before exec(), which does not return until the dialog closes. The action
    // runs from inside that modal loop.
    teste::QuandoAparecer<TFrmPesquisaEmpresa>([](TFrmPesquisaEmpresa* p) {
        // Third row, second column. The box is unticked, so the list is 1, 2, 3, 5 and row 2 is
        // entity 3.
        const QModelIndex celula = p->gridpesquisa->model()->index(2, 1);
        const QRect r = p->gridpesquisa->visualRect(celula);
        // Item views take mouse input on their viewport, and visualRect() gives viewport
        // coordinates, so events sent to the table itself would miss the cell.
        QTest::mouseClick(p->gridpesquisa->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(p->gridpesquisa->viewport(), Qt::LeftButton, {}, r.center());
        if (p->isVisible())
            p->done(0);  // the double-click did not close it: fail below rather than hang
    });
    // 1 is the accepted result. The fallback done(0) above would make this 0 and fail the test.
    // The chosen row can still be read after the dialog has closed.
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(d.Campo(u"EMPRESA"_s), u"3"_s);
    EXPECT_EQ(d.Campo(u"NOME"_s), u"INSTITUTO DE PREVIDÊNCIA"_s);
}

TEST(Diretorio, TextoDeStatusComSeparadorFinal)
{
    // Both separators are passed in explicitly, so the rules for Windows and for other systems are
    // tested on either platform.
    for (const QChar barra : {QChar(u'\\'), QChar(u'/')}) {
        EXPECT_EQ(TextoStatusDiretorio(u"C:\\Dados"_s, barra), u"C:\\Dados"_s + barra);
        // A path that already ends in a backslash or a slash is left alone, even when `barra` is
        // the other one; nothing is doubled.
        EXPECT_EQ(TextoStatusDiretorio(u"C:\\"_s, barra), u"C:\\"_s);
        EXPECT_EQ(TextoStatusDiretorio(u"/home/x/"_s, barra), u"/home/x/"_s);
        EXPECT_EQ(TextoStatusDiretorio(QString(), barra), QString(barra)) << "a node without a path";
        // The status text of a node without a path is just the separator, and this rule keeps it
        // from being chosen as a folder.
        EXPECT_FALSE(DiretorioSelecionavel(QString(barra), barra));
    }
}

// The search climbs from the path in the field to the nearest folder that exists. 999/202401 lacks
// both levels and ends at TCE_RO, and a file gives the folder that holds it. Blank text, or a
// relative path of which nothing exists, gives an empty string. Results carry no final separator.
TEST(Diretorio, AbreNaPastaDoCampoOuNoQueDelaJaExiste)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(u"TCE_RO/001"_s));
    const QString raiz = tmp.path() + u"/TCE_RO"_s;
    QFile arquivo(raiz + u"/nota.txt"_s);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    const struct {
        QString campo;
        QString esperado;
    } casos[] = {
        {raiz + u"/001/"_s, raiz + u"/001"_s},
        {raiz + u"/001/202404/"_s, raiz + u"/001"_s},  // an automatic folder not made yet
        {raiz + u"/999/202401/"_s, raiz},
        {raiz + u"/nota.txt"_s, raiz},
        {u"  "_s, QString()},
        {u"nada/por/aqui"_s, QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PastaExistenteMaisProxima(c.campo), c.esperado) << c.campo.toStdString();
}

// One dialog goes through the whole sequence, so the steps depend on each other: folders made
// early are used later, and the expected message counts are running totals. A step added in
// between that shows a message shifts the counts and indexes after it.
TEST(Diretorio, NovaPastaDeletarSelecionarESair)
{
    teste::GravadorInstalado gravador;
    QTemporaryDir tmp;
    // The temporary path in native form with a final separator, which is the form the status text
    // and DiretorioSelecionado use.
    const QString raiz = QDir::toNativeSeparators(tmp.path()) + BarraDir();
    TfrmOpenDiretorio d;
    d.show();
    EXPECT_EQ(d.size(), QSize(452, 389));
    EXPECT_EQ(d.RzShellTree1->indentation(), 19);
    d.SelecionarPasta(tmp.path());
    EXPECT_EQ(d.TextoStatus(), raiz);

    // Enter in the folder list chooses the folder: "Selecionar" is the default button.
    EXPECT_TRUE(d.BitOk->isDefault());
    // In a QDialog an autoDefault button takes over Enter while it has the focus. With that off on
    // the other three, Enter keeps going to "Selecionar".
    for (const QPushButton* b : {d.BitNovaPasta, d.BitDeletePasta, d.BitCancelar})
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();

    // A cancelled name box creates nothing.
    d.BitNovaPasta->click();
    ASSERT_EQ(gravador->perguntasTexto.size(), 1u);
    EXPECT_EQ(gravador->perguntasTexto[0].titulo, u"Nova Pasta"_s);
    EXPECT_EQ(gravador->perguntasTexto[0].texto, u"Digite o Nome:"_s);
    EXPECT_FALSE(QFileInfo::exists(raiz + u"Nova Pasta"_s));
    EXPECT_TRUE(gravador->mensagens.empty());

    // Two answers for two clicks: the first creates the folder, the second gives the same name and
    // meets the folder just made.
    gravador->textos = {u"Nova Pasta"_s, u"Nova Pasta"_s};
    d.BitNovaPasta->click();
    EXPECT_TRUE(QFileInfo(raiz + u"Nova Pasta"_s).isDir());
    EXPECT_TRUE(gravador->mensagens.empty());
    d.BitNovaPasta->click();
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_EQ(gravador->mensagens[0].texto, u"Diretório Já Existe!"_s);
    EXPECT_EQ(gravador->mensagens[0].tipo, TMsgDlgType::mtCustom) << "no icon";

    gravador->textos = {u"Remessas"_s};
    d.BitNovaPasta->click();
    const QString remessas = raiz + u"Remessas"_s + BarraDir();
    EXPECT_TRUE(QFileInfo(remessas).isDir());
    EXPECT_EQ(gravador->mensagens.size(), 1u);

    // "Deletar Pasta" asks first (No is the preset answer); "Não" deletes nothing.
    d.SelecionarPasta(tmp.path() + u"/Remessas"_s);
    EXPECT_EQ(d.TextoStatus(), remessas);
    gravador->respostas = {TModalResult::mrNo};
    d.BitDeletePasta->click();
    ASSERT_EQ(gravador->mensagens.size(), 2u);
    EXPECT_EQ(gravador->mensagens[1].tipo, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(gravador->mensagens[1].padrao, TMsgDlgBtn::mbNo);
    EXPECT_TRUE(gravador->mensagens[1].texto.contains(remessas));
    EXPECT_TRUE(QFileInfo(remessas).isDir());

    // A folder with a file in it is not deleted, and the user is told why.
    QFile arquivo(remessas + u".oculto"_s);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    gravador->respostas = {TModalResult::mrYes};
    d.BitDeletePasta->click();
    // Two messages were added, the question at index 2 and the refusal at index 3, so the count
    // goes from 2 to 4.
    ASSERT_EQ(gravador->mensagens.size(), 4u);
    EXPECT_TRUE(gravador->mensagens[3].texto.contains(u"não está vazia"_s)) << gravador->mensagens[3].texto.toStdString();
    EXPECT_TRUE(QFileInfo(remessas).isDir());

    // An empty one is deleted after "Sim"; the folder that held it is selected then, not a sibling.
    ASSERT_TRUE(QFile::remove(remessas + u".oculto"_s));
    gravador->respostas = {TModalResult::mrYes};
    d.BitDeletePasta->click();
    EXPECT_FALSE(QFileInfo::exists(remessas));
    EXPECT_EQ(gravador->mensagens.size(), 5u) << "only the question";
    EXPECT_EQ(d.TextoStatus(), raiz);
    EXPECT_TRUE(QFileInfo(raiz + u"Nova Pasta"_s).isDir());

    // A folder removed behind the dialog's back cannot be chosen.
    ASSERT_TRUE(QDir().mkdir(raiz + u"Sumira"_s));
    d.SelecionarPasta(tmp.path() + u"/Sumira"_s);
    // Removed after it was selected, so the dialog still holds the path and has to look at the
    // disk again when "Selecionar" is pressed.
    ASSERT_TRUE(QDir().rmdir(raiz + u"Sumira"_s));
    d.BitOk->click();
    ASSERT_EQ(gravador->mensagens.size(), 6u);
    EXPECT_EQ(gravador->mensagens[5].texto, u"Diretório Selecionado Não Existe ou Caminho Inválido!"_s);
    // A refused choice leaves the dialog open, so another folder can be picked.
    EXPECT_TRUE(d.isVisible());

    d.SelecionarPasta(QDir::rootPath());
    EXPECT_EQ(d.TextoStatus(), QDir::toNativeSeparators(QDir::rootPath()));
#ifndef Q_OS_WIN
    // Outside Windows the root path is the separator itself, the one text that may not be chosen.
    // A Windows root carries a drive letter, so this case does not arise there.
    d.BitOk->click();
    ASSERT_EQ(gravador->mensagens.size(), 7u) << "the separator alone is refused";
    EXPECT_EQ(gravador->mensagens[6].texto, u"Diretório Selecionado Não Existe ou Caminho Inválido!"_s);
    EXPECT_TRUE(d.DiretorioSelecionado.isEmpty());
#endif

    d.SelecionarPasta(tmp.path() + u"/Nova Pasta"_s);
    d.BitOk->click();
    EXPECT_EQ(d.DiretorioSelecionado, raiz + u"Nova Pasta"_s + BarraDir());
    // Since the result is 2 for both buttons, a caller tells a choice from a cancel by whether
    // DiretorioSelecionado is empty.
    EXPECT_EQ(d.result(), 2) << "both buttons end with the cancel result";
    EXPECT_FALSE(d.isVisible());

    // Shown again with the previous choice still stored, so the check shows that "Cancelar" clears
    // it.
    d.show();
    d.BitCancelar->click();
    EXPECT_TRUE(d.DiretorioSelecionado.isEmpty());
    EXPECT_EQ(d.result(), 2);
}
