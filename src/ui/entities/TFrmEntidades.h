#pragma once
// "Entidades": the court code ("Código TCE RO") and the court type ("Especificação", picked from
// the fixed list) of every accounting entity of TABEMPRESA. A change is saved as soon as the cell
// is left or a type is picked (entities/entidades_tce.h: the lock dates are kept whatever
// happens); the grid is read again after every save. Rows cannot be added. "&OK" saves the cell
// being edited, "&Voltar" (Esc) closes.

#include "db/FbConexao.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace tcero {

class TModeloEntidades;

class TFrmEntidades : public QDialog {
public:
    explicit TFrmEntidades(QWidget* parent = nullptr);
    ~TFrmEntidades() override;

    /// Grid columns.
    enum Coluna { colEmpresa = 0, colNome = 1, colCodigoTce = 2, colEspecificacao = 3 };

    /// The rows listed now (cdsEntidade): every column of TABEMPRESA plus TIPO_TCENOME.
    const std::vector<FbLinha>& cdsEntidade() const;

    /// Reads the entities again and goes to the first row.
    void FormShow();
    /// Saves the cell being edited (when there is one) and reads the grid again.
    void btnOKClick();
    void btncancelarClick();
    /// The type chosen for the current row: blank clears it; saved at once, then the grid is read
    /// again. Throws ConversionError for a text that does not start with two digits.
    void cdsEntidadeTIPO_TCENOMESetText(const QString& texto);
    /// The court code typed for the current row: checked (a clear message when it is not a whole
    /// number), saved, then the grid is read again.
    void cdsEntidadeCODAUDESPSetText(const QString& texto);

    QLabel* PnTitulo;
    QTableView* DBGrid1;
    QPushButton* btnOK;
    QPushButton* btncancelar;
    QPushButton* spHelp;

protected:
    void showEvent(QShowEvent* e) override;

private:
    /// Reads the entities again, staying on the entity and column of the current cell.
    void Reabrir();
    /// Runs a handler the way the program runs event handlers: what it raises is shown.
    template <class F>
    void Tratado(F&& f);
    /// Saves what was typed or picked in a cell of that row, then reads the grid again. True when
    /// stored. Throws what the save's checks throw (a type text without its code).
    bool Gravar(int linha, int coluna, const QString& texto);

    TModeloEntidades* FModelo;
};

} // namespace tcero
