/*
 * Shows the entities in a grid and saves an edit of the court code or type as soon as the cell is
 * committed. A committed editor calls the model's setData, which hands the text to OnEditar; the
 * window sets that callback to run Gravar, which writes to the database and then reads the rows
 * again through Reabrir. The model therefore never changes a row on its own: its contents come
 * from Definir, fed by the SqlEntidades query. Errors raised in the show, OK and edit paths end in
 * Tratado.
 */
#include "ui/entities/TFrmEntidades.h"

#include "db/TDM.h"
#include "ui/entities/entidades_tce.h"
#include "traducao/AppException.h"
#include "ui/common/componentes.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

/// cdsEntidade as the grid shows it: "Empresa", "Descrição da Unidade", "Código TCE RO" and
/// "Especificação"; the last two editable. An edit goes to OnEditar, which saves it.
class TModeloEntidades final : public QAbstractTableModel {
public:
    explicit TModeloEntidades(QObject* pai) : QAbstractTableModel(pai) {}

    // Returns whether the text was saved, which becomes the result of setData. While it is unset,
    // setData refuses each edit.
    std::function<bool(int linha, int coluna, const QString& texto)> OnEditar;

    /// The rows read now. The same entities in the same order are refreshed in place (an open
    /// editor and the current cell stay); otherwise the model is reset.
    void Definir(std::vector<FbLinha> linhas)
    {
        if (MesmasEntidades(linhas)) {
            FLinhas = std::move(linhas);
            // With no rows, index(0, 0) and the last-row index would both be invalid, so nothing
            // is signalled. Two empty lists count as the same entities and do reach this point.
            if (!FLinhas.empty())
                Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
            return;
        }
        // The swap has to sit between the begin and end calls. The reset makes views drop their
        // current cell, and Reabrir relies on that to know it must select one again.
        beginResetModel();
        FLinhas = std::move(linhas);
        endResetModel();
    }
    const std::vector<FbLinha>& linhas() const { return FLinhas; }

    // A table's cells have no children, so a valid parent yields 0 here and in columnCount.
    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : static_cast<int>(FLinhas.size()); }
    int columnCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid())
            return {};
        if (papel == Qt::DisplayRole || papel == Qt::EditRole)
            return FLinhas[static_cast<std::size_t>(i.row())][Campos()[i.column()]];
        if (papel == Qt::ToolTipRole && (i.column() == TFrmEntidades::colNome || i.column() == TFrmEntidades::colEspecificacao))
            return FLinhas[static_cast<std::size_t>(i.row())][Campos()[i.column()]];  // the whole text when the column cuts it
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alinhamento(i.column()));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // Campos, the titles and the col constants must keep the same column order: column 2 shows
        // CODAUDESP under "Código TCE RO", column 3 shows TIPO_TCENOME under "Especificação".
        if (i.column() == TFrmEntidades::colCodigoTce || i.column() == TFrmEntidades::colEspecificacao)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Does not touch FLinhas or emit dataChanged itself; the new value shows up once the save has
    // read the rows again and passed them to Definir.
    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override
    {
        if (!i.isValid() || papel != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable) || !OnEditar)
            return false;
        return OnEditar(i.row(), i.column(), valor.toString());
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal)
            return QAbstractTableModel::headerData(secao, o, papel);
        if (papel == Qt::DisplayRole) {
            static const QStringList titulos{u"Empresa"_s, u"Descrição da Unidade"_s, u"Código TCE RO"_s, u"Especificação"_s};
            return titulos.value(secao);
        }
        // Bold, underlined titles mark the two columns that flags makes editable, so both
        // conditions should change together.
        if (papel == Qt::FontRole && (secao == TFrmEntidades::colCodigoTce || secao == TFrmEntidades::colEspecificacao)) {
            QFont f;
            f.setBold(true);
            f.setUnderline(true);
            return f;
        }
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alinhamento(secao));
        return {};
    }

    // Shared by data and headerData, so a title lines up with the cells under it.
    static Qt::Alignment Alinhamento(int coluna)
    {
        // EMPRESA is a number (right, as numbers are); the court code is left-aligned and the
        // type right-aligned as the grid's columns set them.
        const Qt::Alignment horizontal = coluna == TFrmEntidades::colEmpresa || coluna == TFrmEntidades::colEspecificacao
            ? Qt::AlignRight
            : Qt::AlignLeft;
        return horizontal | Qt::AlignVCenter;
    }

private:
    static const QStringList& Campos()
    {
        static const QStringList campos{u"EMPRESA"_s, u"NOME"_s, u"CODAUDESP"_s, u"TIPO_TCENOME"_s};
        return campos;
    }
    // Compares EMPRESA position by position. Entities 1, 2 against 2, 1 differ and cause a reset,
    // while a changed name, code or type in the same sequence still counts as the same.
    bool MesmasEntidades(const std::vector<FbLinha>& novas) const
    {
        if (novas.size() != FLinhas.size())
            return false;
        for (std::size_t i = 0; i < novas.size(); ++i) {
            if (novas[i][u"EMPRESA"_s] != FLinhas[i][u"EMPRESA"_s])
                return false;
        }
        return true;
    }

    std::vector<FbLinha> FLinhas;
};

namespace {

/// The "Especificação" cell: a pick list of the court's types (a blank first item clears the
/// type); picking one saves it at once.
class TDelegadoEspecificacao final : public TDelegadoZebrado {
public:
    using TDelegadoZebrado::TDelegadoZebrado;

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* lista = new QComboBox(pai);
        lista->setObjectName(u"ListaEspecificacao"_s);
        // The blank item shifts the types by one: the first entry of TiposTce is at list index 1.
        lista->addItem(QString());
        for (const TipoTce& t : TiposTce())
            lista->addItem(t.texto);
        lista->setMaxVisibleItems(18);
        lista->view()->setMinimumWidth(lista->view()->sizeHintForColumn(0) + 24);
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so
        // filling the list in setEditorData saves nothing. The commit goes first because closing
        // gives up the editor whose text it reads. The casts are needed because createEditor is
        // const and the signals are not.
        QObject::connect(lista, &QComboBox::activated, this, [this, lista] {
            Q_EMIT const_cast<TDelegadoEspecificacao*>(this)->commitData(lista);
            Q_EMIT const_cast<TDelegadoEspecificacao*>(this)->closeEditor(lista);
        });
        return lista;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        auto* lista = static_cast<QComboBox*>(editor);
        // findText gives -1 for a text that is not among the court's types; max turns that into 0,
        // the blank item.
        lista->setCurrentIndex(std::max(0, lista->findText(i.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& i) const override
    {
        modelo->setData(i, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

} // namespace

TFrmEntidades::TFrmEntidades(QWidget* parent) : QDialog(parent), FModelo(new TModeloEntidades(this))
{
    setObjectName(u"FrmEntidades"_s);
    setWindowTitle(u"Entidades"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(1022, 563);

    PnTitulo = new QLabel(u"  Entidades"_s, this);
    PnTitulo->setObjectName(u"PnTitulo"_s);
    PnTitulo->setFixedHeight(41);
    QFont fonteTitulo = PnTitulo->font();
    fonteTitulo.setPointSize(15);
    fonteTitulo.setBold(true);
    PnTitulo->setFont(fonteTitulo);
    PnTitulo->setStyleSheet(u"QLabel#PnTitulo { color: rgb(144,238,144);"
                            " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(64,128,128), stop:1 rgb(83,166,167)); }"_s);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(FModelo);
    DBGrid1->setItemDelegate(new TDelegadoZebrado(DBGrid1));
    DBGrid1->setItemDelegateForColumn(colEspecificacao, new TDelegadoEspecificacao(DBGrid1));
    DBGrid1->setFrameShape(QFrame::NoFrame);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setStyleSheet(EstiloTitulosGrade());
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    // The widths add up to 964 of the window's 1022 pixels, leaving 58 for the vertical scroll
    // bar.
    const int larguras[] = {62, 412, 112, 378};
    for (int c = 0; c < 4; ++c)
        DBGrid1->setColumnWidth(c, larguras[c]);
    // If Gravar throws, gravado keeps its false, so the view is told the edit was not accepted and
    // the exception does not travel up through Qt's delegate code.
    FModelo->OnEditar = [this](int linha, int coluna, const QString& texto) {
        bool gravado = false;
        Tratado([&] { gravado = Gravar(linha, coluna, texto); });
        return gravado;
    };

    btnOK = new QPushButton(u"&OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btncancelar = new QPushButton(u"&Voltar"_s, this);
    btncancelar->setObjectName(u"btncancelar"_s);
    spHelp = new QPushButton(u"Ajuda"_s, this);
    spHelp->setObjectName(u"spHelp"_s);
    spHelp->setVisible(false);
    for (QPushButton* b : {btnOK, btncancelar, spHelp}) {
        // In a QDialog an auto-default button would react to Enter, which here belongs to the grid
        // and its editors.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { Tratado([this] { btnOKClick(); }); });
    QObject::connect(btncancelar, &QPushButton::clicked, this, [this] { btncancelarClick(); });

    auto* rodape = new QHBoxLayout();
    rodape->setContentsMargins(8, 6, 8, 6);
    rodape->setSpacing(8); // its own: a nested layout would take the window's spacing of 0
    rodape->addWidget(spHelp);
    rodape->addStretch(1);
    rodape->addWidget(btnOK);
    rodape->addWidget(btncancelar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnTitulo);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
}

TFrmEntidades::~TFrmEntidades() = default;

// The handler takes no argument, so it has to be called inside the catch, while the exception is
// still current. A caller that needs the outcome must have f record it, as OnEditar does with
// gravado.
template <class F>
void TFrmEntidades::Tratado(F&& f)
{
    try {
        f();
    } catch (...) {
        TratarExcecaoAtual();
    }
}

void TFrmEntidades::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window. Handling it would move the window back to the centre and reload the grid.
    if (e->spontaneous())
        return;
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // The frame geometry includes the title bar, and move also positions the frame, so the
        // whole window is centred in the area left free by task bars.
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
    Tratado([this] { FormShow(); });
}

void TFrmEntidades::FormShow()
{
    // Emptying the model first makes the next call a reset instead of a refresh in place, so a
    // window shown again starts on the first row. If the query throws, the grid stays empty.
    FModelo->Definir({});
    FModelo->Definir(DM()->Conexao.Banco().Consultar(SqlEntidades()));
    if (FModelo->rowCount({}) > 0)
        DBGrid1->setCurrentIndex(FModelo->index(0, colEmpresa));
}

// Reads the rows again and keeps the user on the same entity and column, even if its row number
// changed. If the entity is gone, the first row is selected in the same column.
void TFrmEntidades::Reabrir()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    // The key is copied before Definir, since a reset invalidates the index and replaces the row
    // it came from.
    const QString empresa = atual.isValid() ? FModelo->linhas().at(static_cast<std::size_t>(atual.row()))[u"EMPRESA"_s] : QString();
    const int coluna = atual.isValid() ? atual.column() : colEmpresa;
    FModelo->Definir(DM()->Conexao.Banco().Consultar(SqlEntidades()));
    if (DBGrid1->currentIndex().isValid())
        return;  // refreshed in place: still on the same cell
    for (int i = 0; i < FModelo->rowCount({}); ++i) {
        if (FModelo->linhas()[static_cast<std::size_t>(i)][u"EMPRESA"_s] == empresa) {
            DBGrid1->setCurrentIndex(FModelo->index(i, coluna));
            return;
        }
    }
    if (FModelo->rowCount({}) > 0)
        DBGrid1->setCurrentIndex(FModelo->index(0, coluna));
}

const std::vector<FbLinha>& TFrmEntidades::cdsEntidade() const
{
    return FModelo->linhas();
}

// Commits an editor still open on the current cell and reads the rows again; the window stays
// open, and btncancelar is the button that closes it.
void TFrmEntidades::btnOKClick()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    // indexWidget also returns the open editor of a cell, and null when the cell is not being
    // edited.
    if (QWidget* editor = atual.isValid() ? DBGrid1->indexWidget(atual) : nullptr) {
        QAbstractItemDelegate* delegado = DBGrid1->itemDelegateForIndex(atual);
        Q_EMIT delegado->commitData(editor);
        Q_EMIT delegado->closeEditor(editor);
    }
    Reabrir();
}

void TFrmEntidades::btncancelarClick()
{
    reject();
}

// Any column other than colCodigoTce is saved as the type, so callers must pass one of the two
// editable columns. setData ensures this through flags. A row outside the model makes at() throw.
bool TFrmEntidades::Gravar(int linha, int coluna, const QString& texto)
{
    // A copy, so the values handed to the save do not depend on the model's rows, which are
    // replaced on each new reading.
    const FbLinha registro = FModelo->linhas().at(static_cast<std::size_t>(linha));
    ConexaoGerenciada& conexao = DM()->Conexao;
    const bool gravado = coluna == colCodigoTce ? GravarCodigoTce(conexao, registro, texto) : GravarTipoTce(conexao, registro, texto);
    // Read again whatever happened: the grid shows what the database holds.
    Reabrir();
    return gravado;
}

// Saves for the current row, whichever column the cursor is in, and does nothing without a current
// cell. It bypasses setData and Tratado, so an exception reaches the caller and the result of
// Gravar is dropped.
void TFrmEntidades::cdsEntidadeTIPO_TCENOMESetText(const QString& texto)
{
    if (const QModelIndex atual = DBGrid1->currentIndex(); atual.isValid())
        Gravar(atual.row(), colEspecificacao, texto);
}

void TFrmEntidades::cdsEntidadeCODAUDESPSetText(const QString& texto)
{
    if (const QModelIndex atual = DBGrid1->currentIndex(); atual.isValid())
        Gravar(atual.row(), colCodigoTce, texto);
}

} // namespace tcero
