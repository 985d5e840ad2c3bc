#pragma once
// "Pesquisa de Empresas": the list of accounting entities to pick the one to generate. By default
// it shows the entity types 1, 2 and 8; "Mostrar Todas Entidades" widens it (and is remembered in
// "TCEPIPARAM.ini" of the year's working folder). OK (or a double-click) closes with result 1,
// "Voltar" with 2.

#include "db/FbConexao.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QPushButton;
class QTableView;

namespace tcero {

class TModeloEmpresas;

class TFrmPesquisaEmpresa : public QDialog {
public:
    explicit TFrmPesquisaEmpresa(QWidget* parent = nullptr);
    ~TFrmPesquisaEmpresa() override;

    /// Field of the current row of the list (cdsLocEmpresa): EMPRESA, NOME, CODAUDESP, CGC, ...;
    /// empty when no row is current.
    QString Campo(const QString& nome) const;
    /// The rows listed now.
    const std::vector<FbLinha>& cdsLocEmpresa() const;
    /// The statement the list was last opened with.
    const QString& ComandoAtual() const { return FComando; }

    /// Not used by the program; kept for callers that filter the list.
    QString FILTRO;

    void FormShow();
    void RzCheckBox1Click();
    void gridpesquisaDblClick();

    QTableView* gridpesquisa;
    QCheckBox* RzCheckBox1;
    QPushButton* btnOk;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Abrir(const QString& comando);
    void FormDestroy();

    TModeloEmpresas* FModelo;
    QString FComando;
    bool FMostrado = false;
};

} // namespace tcero
