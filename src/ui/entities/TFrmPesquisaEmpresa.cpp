/*
 * Reads the accounting entities from the database into a read-only grid and lets the caller take
 * fields of the current row once the dialog has closed. The first showing restores the check box
 * from the parameter file and builds a statement from it; a click on the box builds another, and
 * both go through Abrir, which runs it and hands the rows to the model. The model holds the one
 * copy of the rows, so the grid, Campo and cdsLocEmpresa agree. The state of the box is written
 * back when the dialog is destroyed.
 */
#include "ui/entities/TFrmPesquisaEmpresa.h"

#include "db/TDM.h"
#include "ui/entities/pesquisa_empresa.h"
#include "traducao/AppException.h"
#include "ui/common/componentes.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

/// cdsLocEmpresa as the grid shows it: EMPRESA, NOME, "Código TCE RO".
class TModeloEmpresas final : public QAbstractTableModel {
public:
    explicit TModeloEmpresas(QObject* pai) : QAbstractTableModel(pai) {}

    // The reset makes attached views drop their indexes, the current row included, so whoever
    // calls this has to select a row again.
    void Definir(std::vector<FbLinha> linhas)
    {
        beginResetModel();
        FLinhas = std::move(linhas);
        endResetModel();
    }
    const std::vector<FbLinha>& linhas() const { return FLinhas; }

    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : static_cast<int>(FLinhas.size()); }
    int columnCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid() || papel != Qt::DisplayRole)
            return {};
        // Cells are looked up by field name, so the statement must return these three fields.
        // Their order must match the titles in headerData: column 2 reads CODAUDESP and stands
        // under "Código TCE RO".
        static const QStringList colunas{u"EMPRESA"_s, u"NOME"_s, u"CODAUDESP"_s};
        return FLinhas[static_cast<std::size_t>(i.row())][colunas[i.column()]];
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal)
            return QAbstractTableModel::headerData(secao, o, papel);
        if (papel == Qt::DisplayRole) {
            static const QStringList titulos{u"EMPRESA"_s, u"NOME"_s, u"Código TCE RO"_s};
            return titulos.value(secao);
        }
        if (papel == Qt::TextAlignmentRole && secao == 2)
            return int(Qt::AlignCenter);
        if (papel == Qt::FontRole && secao == 2) {
            QFont f;
            f.setBold(true);
            f.setUnderline(true);
            return f;
        }
        return {};
    }

private:
    std::vector<FbLinha> FLinhas;
};

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget* parent) : QDialog(parent), FModelo(new TModeloEmpresas(this))
{
    setObjectName(u"FrmPesquisaEmpresa"_s);
    setWindowTitle(u"Pesquisa de Empresas"_s);
    setFixedSize(575, 265);

    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(u"gridpesquisa"_s);
    gridpesquisa->setModel(FModelo);
    gridpesquisa->setItemDelegate(new TDelegadoZebrado(gridpesquisa));  // the selected row in orange
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->verticalHeader()->hide();
    gridpesquisa->verticalHeader()->setDefaultSectionSize(20);
    gridpesquisa->setColumnWidth(0, 70);
    gridpesquisa->setColumnWidth(1, 346);
    gridpesquisa->setColumnWidth(2, 105);
    // No font in the style sheet: it would override the court-code title's bold underlined font.
    gridpesquisa->horizontalHeader()->setStyleSheet(EstiloTitulosGrade());
    QObject::connect(gridpesquisa, &QTableView::doubleClicked, this, [this] { gridpesquisaDblClick(); });

    RzCheckBox1 = new QCheckBox(u"&Mostrar Todas Entidades"_s, this);
    RzCheckBox1->setObjectName(u"RzCheckBox1"_s);
    // The signal is clicked, not toggled: setChecked in FormShow does not emit it, so restoring
    // the remembered state does not run a second query. Exceptions are caught here because Qt does
    // not support them leaving a slot.
    QObject::connect(RzCheckBox1, &QCheckBox::clicked, this, [this] {
        try {
            RzCheckBox1Click();
        } catch (...) {
            TratarExcecaoAtual();
        }
    });
    btnOk = new QPushButton(u"&Ok"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnOk->setDefault(true);
    BitBtn1 = new QPushButton(u"&Voltar"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Esc closes through QDialog::reject with 0, so a caller should test for 1 and not merely for
    // "not 2".
    QObject::connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { done(2); });

    auto* rodape = new QHBoxLayout();
    rodape->addWidget(RzCheckBox1);
    rodape->addStretch(1);
    rodape->addWidget(btnOk);
    rodape->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(gridpesquisa, 1);
    auto* margem = new QHBoxLayout();
    margem->setContentsMargins(8, 0, 8, 0);
    margem->addLayout(rodape);
    layout->addLayout(margem);
}

// The child widgets are deleted by the QWidget base after this body, so FormDestroy can still read
// the check box.
TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    FormDestroy();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (FMostrado)
        return;
    // Set before the load, so a failed load is not repeated at the next show event; a later show
    // also keeps the row the user had chosen.
    FMostrado = true;
    try {
        FormShow();
    } catch (...) {
        TratarExcecaoAtual();
    }
}

void TFrmPesquisaEmpresa::FormShow()
{
    RzCheckBox1->setChecked(LerMostraEmp(ArquivoParametrosPesquisa()));
    Abrir(SqlEmpresasAoMostrar(RzCheckBox1->isChecked()));
}

void TFrmPesquisaEmpresa::RzCheckBox1Click()
{
    // Opening and toggling have separate statement builders, so a change to the filter may be
    // needed in both.
    Abrir(SqlEmpresasAoAlternar(RzCheckBox1->isChecked()));
}

void TFrmPesquisaEmpresa::Abrir(const QString& comando)
{
    FComando = comando;
    // Emptied before the query: if Consultar throws, the grid is left blank instead of showing
    // rows that belong to the former statement.
    FModelo->Definir({});
    FModelo->Definir(DM()->Conexao.Banco().Consultar(comando));
    // selectRow also makes row 0 the current one, so Campo answers even when the user presses Ok
    // without touching the grid.
    if (FModelo->rowCount({}) > 0)
        gridpesquisa->selectRow(0);
}

void TFrmPesquisaEmpresa::gridpesquisaDblClick()
{
    // Going through the button gives a double-click the same path and result as Ok.
    btnOk->click();
}

QString TFrmPesquisaEmpresa::Campo(const QString& nome) const
{
    // Works from the current index, and the lookup is in the whole row read, so fields without a
    // grid column can be asked for too.
    const QModelIndex atual = gridpesquisa->currentIndex();
    if (!atual.isValid() || atual.row() >= static_cast<int>(FModelo->linhas().size()))
        return {};
    return FModelo->linhas()[static_cast<std::size_t>(atual.row())][nome];
}

// The reference points into the model, and the next Abrir replaces its contents; copy what must
// outlive a click on the check box.
const std::vector<FbLinha>& TFrmPesquisaEmpresa::cdsLocEmpresa() const
{
    return FModelo->linhas();
}

void TFrmPesquisaEmpresa::FormDestroy()
{
    // The dialog was never shown: nothing was read, nothing to remember.
    if (!FMostrado)
        return;
    // Called from the destructor, where an escaping exception would end the program, so a failed
    // write is reported here.
    try {
        GravarMostraEmp(ArquivoParametrosPesquisa(), RzCheckBox1->isChecked());
    } catch (...) {
        TratarExcecaoAtual();
    }
}

} // namespace tcero
