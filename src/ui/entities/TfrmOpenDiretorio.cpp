/*
 * Lets the user browse the folders of the workstation and choose, create or delete one. The text
 * of the status label is the working value: a change of selection rewrites it through
 * RzShellTree1Change, and the button handlers read it through TextoStatus instead of asking the
 * tree. The rules on paths and the work on disk are left to free functions, whose results are
 * turned into messages here. DiretorioSelecionado is set by a successful BitOkClick and emptied by
 * BitCancelarClick, in both cases before the dialog closes.
 */
#include "ui/entities/TfrmOpenDiretorio.h"

#include "config/ambiente.h"
#include "ui/entities/regras_diretorio.h"
#include "format/mensagens.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {
// Neither QDialog::Accepted (1) nor Rejected (0), so a test for Accepted would miss a folder that
// was chosen.
constexpr int kCancelado = 2;
} // namespace

TfrmOpenDiretorio::TfrmOpenDiretorio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmOpenDiretorio"_s);
    setWindowTitle(u"Selecione o Diretório"_s);
    setFixedSize(452, 389);

    BitNovaPasta = new QPushButton(u"&Nova Pasta"_s, this);
    BitNovaPasta->setObjectName(u"BitNovaPasta"_s);
    BitDeletePasta = new QPushButton(u"&Deletar Pasta"_s, this);
    BitDeletePasta->setObjectName(u"BitDeletePasta"_s);
    auto* topo = new QHBoxLayout();
    topo->setContentsMargins(6, 6, 6, 0);
    topo->addWidget(BitNovaPasta);
    topo->addWidget(BitDeletePasta);
    topo->addStretch(1);

    Modelo = new QFileSystemModel(this);
    // Only folders and drives are listed, so files never become the current node.
    Modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    Modelo->setRootPath(QString());
    RzShellTree1 = new QTreeView(this);
    RzShellTree1->setObjectName(u"RzShellTree1"_s);
    RzShellTree1->setModel(Modelo);
    RzShellTree1->setIndentation(19);
    RzShellTree1->setFrameShape(QFrame::StyledPanel);
    RzShellTree1->setHeaderHidden(true);
    // Column 0 is the name; the rest (size, type, date) are of no use for picking a folder.
    for (int c = 1; c < Modelo->columnCount(); ++c)
        RzShellTree1->hideColumn(c);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would stay on the old one. The handler writes to FStatus, so nothing may change the
    // selection until that label exists.
    QObject::connect(RzShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { RzShellTree1Change(); });

    BitOk = new QPushButton(u"&Selecionar"_s, this);
    BitOk->setObjectName(u"BitOk"_s);
    BitCancelar = new QPushButton(u"Sai&r"_s, this);
    BitCancelar->setObjectName(u"BitCancelar"_s);
    // Enter chooses the folder, whatever has the focus; the other buttons act only when pressed.
    for (QPushButton* botao : {BitNovaPasta, BitDeletePasta, BitCancelar})
        botao->setAutoDefault(false);
    BitOk->setAutoDefault(true);
    BitOk->setDefault(true);
    auto* baixo = new QHBoxLayout();
    baixo->setContentsMargins(6, 0, 6, 0);
    baixo->addStretch(1);
    baixo->addWidget(BitOk);
    baixo->addWidget(BitCancelar);

    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName(u"RzStatusBar1"_s);
    RzStatusBar1->setSizeGripEnabled(false);
    FStatus = new QLabel(RzStatusBar1);
    RzStatusBar1->addWidget(FStatus, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(topo);
    layout->addWidget(RzShellTree1, 1);
    layout->addLayout(baixo);
    layout->addWidget(RzStatusBar1);

    QObject::connect(BitNovaPasta, &QPushButton::clicked, this, [this] { BitNovaPastaClick(); });
    QObject::connect(BitDeletePasta, &QPushButton::clicked, this, [this] { BitDeletePastaClick(); });
    QObject::connect(BitOk, &QPushButton::clicked, this, [this] { BitOkClick(); });
    QObject::connect(BitCancelar, &QPushButton::clicked, this, [this] { BitCancelarClick(); });

    // Comes last because it runs the change handler, which needs the model, the tree and the
    // status label.
    SelecionarPasta(QDir::homePath());
}

QString TfrmOpenDiretorio::TextoStatus() const
{
    return FStatus->text();
}

// A folder the model cannot find gives an invalid index: the tree is left with no current node and
// the status is worked out from an empty path.
void TfrmOpenDiretorio::SelecionarPasta(const QString& pasta)
{
    const QModelIndex indice = Modelo->index(pasta);
    RzShellTree1->setCurrentIndex(indice);
    if (indice.isValid())
        RzShellTree1->scrollTo(indice);
    // Called directly because currentChanged is not emitted when the folder is already the current
    // one. Otherwise the handler runs twice, which does no harm as it just sets the label again.
    RzShellTree1Change();
}

void TfrmOpenDiretorio::RzShellTree1Change()
{
    const QModelIndex atual = RzShellTree1->currentIndex();
    // The model returns paths with "/", so they are turned into the platform's form first:
    // "C:/Dados" becomes "C:\Dados" on Windows.
    const QString caminho = atual.isValid() ? QDir::toNativeSeparators(Modelo->filePath(atual)) : QString();
    FStatus->setText(TextoStatusDiretorio(caminho, BarraDir()));
}

void TfrmOpenDiretorio::BitNovaPastaClick()
{
    // A cancelled name box creates nothing.
    const std::optional<QString> nome = Apresentador().InputQuery(u"Nova Pasta"_s, u"Digite o Nome:"_s, u"Nova Pasta"_s);
    if (!nome)
        return;
    // The new folder is made under the one in the status bar, and the selection stays on that
    // parent.
    if (!CriarNovaPasta(TextoStatus(), *nome))
        uniShowMessage(QString::fromUtf16(kMsgDiretorioExiste), TMsgDlgType::mtCustom);
    RzStatusBar1->repaint();
}

void TfrmOpenDiretorio::BitDeletePastaClick()
{
    // Taken once, so the question, the deletion and the move to the parent all use the same path
    // even if the selection changes meanwhile.
    const QString pasta = TextoStatus();
    // The question is asked only for an existing folder, with No as the default so that Enter
    // deletes nothing. For other paths DeletarPasta is called at once and its result supplies the
    // message.
    if (QFileInfo(pasta).isDir()) {
        const Mensagem pergunta{u"Deletar Pasta"_s, PerguntaExcluirPasta(pasta), TMsgDlgType::mtConfirmation,
                                TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo};
        if (Apresentador().Apresentar(pergunta) != TModalResult::mrYes)
            return;
    }
    // After a deletion, cleanPath removes the final separator before the parent is taken:
    // "/dados/x/" becomes "/dados/x", whose absolutePath is "/dados". With the separator left on,
    // absolutePath would give the deleted folder itself.
    const ResultadoExclusao resultado = DeletarPasta(pasta);
    if (resultado != ResultadoExclusao::Apagada) {
        uniShowMessage(MotivoPastaNaoExcluida(resultado, pasta), TMsgDlgType::mtCustom);
        return;
    }
    // The folder that held it becomes the selection (never a sibling, which a second click would
    // delete), and the focus goes back to the list.
    SelecionarPasta(QFileInfo(QDir::cleanPath(pasta)).absolutePath());
    RzShellTree1->setFocus();
}

void TfrmOpenDiretorio::BitOkClick()
{
    // A refused path leaves the dialog open, with DiretorioSelecionado untouched, so the user can
    // pick again.
    if (!DiretorioSelecionavel(TextoStatus(), BarraDir())) {
        uniShowMessage(QString::fromUtf16(kMsgDiretorioInvalido), TMsgDlgType::mtCustom);
        return;
    }
    DiretorioSelecionado = TextoStatus();
    done(kCancelado);
}

void TfrmOpenDiretorio::BitCancelarClick()
{
    // Emptied so that a choice made in an earlier showing of the same dialog is not taken for a
    // new one.
    DiretorioSelecionado.clear();
    done(kCancelado);
}

} // namespace tcero
