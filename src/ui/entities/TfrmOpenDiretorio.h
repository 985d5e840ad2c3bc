#pragma once
// "Selecione o Diretório": a folder tree over the workstation's file system with "Nova Pasta",
// "Deletar Pasta", "Selecionar" and "Sair". The status bar shows the selected folder followed by
// the separator; "Selecionar" puts it into DiretorioSelecionado when it exists. Both buttons close
// the dialog with the cancel result; the caller looks only at DiretorioSelecionado.

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeView;

namespace tcero {

class TfrmOpenDiretorio : public QDialog {
public:
    explicit TfrmOpenDiretorio(QWidget* parent = nullptr);

    /// The chosen folder, read by the caller after the dialog closed ("" after "Sair").
    QString DiretorioSelecionado;

    /// The status text: the dialog's working value.
    QString TextoStatus() const;
    /// Selects the folder's node in the tree (the change handler then sets the status text).
    void SelecionarPasta(const QString& pasta);

    void RzShellTree1Change();
    void BitNovaPastaClick();
    void BitDeletePastaClick();
    void BitOkClick();
    void BitCancelarClick();

    QTreeView* RzShellTree1;
    QFileSystemModel* Modelo;
    QPushButton* BitNovaPasta;
    QPushButton* BitDeletePasta;
    QPushButton* BitOk;
    QPushButton* BitCancelar;
    QStatusBar* RzStatusBar1;

private:
    QLabel* FStatus;
};

} // namespace tcero
