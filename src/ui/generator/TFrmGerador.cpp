/*
 * Builds the generator window in code and drives a run from it. The first showing loads the saved
 * choices; after that, changes of month or entity refresh the dates and the automatic folder.
 * BtnGerarClick settles the output folder, copies the fields into FiltroTela and runs GeraArquivos
 * on the window's own thread, whose callbacks move the bars and let events through so that the
 * cancel button works. A run that finishes or is interrupted leaves its folder, month, code and
 * kinds in the FUltima... fields, and verification and comparison work from those and not from the
 * screen.
 */
#include "ui/generator/TFrmGerador.h"

#include "config/caminhos.h"
#include "db/TDM.h"
#include "ui/entities/TFrmPesquisaEmpresa.h"
#include "ui/entities/TfrmOpenDiretorio.h"
#include "ui/entities/regras_diretorio.h"
#include "errors/TceroError.h"
#include "traducao/AppException.h"
#include "files/arquivos.h"
#include "format/mensagens.h"
#include "generator/regras_gerador.h"
#include "generator/remessas_anteriores.h"
#include "report/RenderizadorRelatorioErros.h"
#include "ui/common/TDMImg.h"
#include "ui/common/TFrmFundo.h"
#include "ui/common/componentes.h"
#include "verification/pasta_da_remessa.h"
#include "verification/relatorio_verificacao.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <future>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

const QColor kCorJanela(236, 233, 216);
// Also paints the check boxes that match the search, so the counter and its hits have the same
// colour.
const QColor kCorContador(209, 202, 163);
const QColor kCorAbaEscolhida(255, 255, 255);
const QColor kCorAba(221, 221, 221);
const char* const kTag = "Tag";

// A widget without the property gives 0, because an invalid QVariant converts to 0. The module
// groups use 10 to 13, so such a widget matches none of them in MarcarParcial.
int TagDe(const QObject* o)
{
    return o->property(kTag).toInt();
}

void PintarFundo(QWidget* w, const QColor& cor)
{
    // The colour is the window role's: a check box would otherwise fill with its button colour.
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
}

QLabel* BarraDeTitulo(const QString& texto, QWidget* pai)
{
    auto* titulo = new QLabel(texto, pai);
    titulo->setMinimumHeight(28);
    titulo->setStyleSheet(u"QLabel { background: #2f4f4f; color: white; font-weight: bold; font-size: 11pt; }"_s);
    return titulo;
}

} // namespace

/// The status grid over mtbGerando: STATUS (icon), ELEMENTO, REGISTROS, ARQUIVO.
class TModeloStatus final : public QAbstractTableModel {
public:
    explicit TModeloStatus(QObject* pai) : QAbstractTableModel(pai) {}

    void Definir(const std::vector<LinhaStatus>& linhas)
    {
        // The progress callbacks come here at each step, mostly to refresh the grid. A model reset
        // makes the view drop its selection, so it happens only when the lines really differ.
        if (linhas == FLinhas)
            return;
        // The lines may change only between these two calls; otherwise the view would go on using
        // indexes and a row count of the old vector.
        beginResetModel();
        FLinhas = linhas;
        endResetModel();
    }
    const std::vector<LinhaStatus>& linhas() const { return FLinhas; }

    // A table has no child rows, so a valid parent gives 0, as Qt expects of a flat model.
    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : static_cast<int>(FLinhas.size()); }
    int columnCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        // The bound is checked before the vector is indexed, since operator[] does not check it.
        if (!i.isValid() || i.row() >= rowCount({}))
            return {};
        const LinhaStatus& l = FLinhas[static_cast<std::size_t>(i.row())];
        if (papel == Qt::DisplayRole) {
            switch (i.column()) {
            case 1: return l.ELEMENTO;
            case 2: return l.REGISTRO;
            case 3: return l.ARQUIVO;
            default: return {};
            }
        }
        // The status code travels under UserRole and column 0 has no display text; TDelegadoStatus
        // reads it from here to choose the icon.
        if (papel == Qt::UserRole && i.column() == 0)
            return l.STATUS;
        if (papel == Qt::TextAlignmentRole && i.column() == 2)
            return int(Qt::AlignCenter);
        return {};
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole)
            return QAbstractTableModel::headerData(secao, o, papel);
        static const QStringList titulos{u"STATUS"_s, u"ELEMENTO"_s, u"REGISTROS"_s, u"ARQUIVO"_s};
        // QStringList::value returns an empty string for a section outside 0 to 3 where indexing
        // would fail.
        return titulos.value(secao);
    }

private:
    std::vector<LinhaStatus> FLinhas;
};

namespace {

/// GridArquivosDrawColumnCell: the STATUS cell shows the icon of its code (0 to 3) 10 pixels from
/// its left edge and 1 pixel from its top; other codes draw nothing.
class TDelegadoStatus final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override
    {
        if (i.column() != 0) {
            QStyledItemDelegate::paint(p, opcao, i);
            return;
        }
        // The cell is filled with the base colour even when its row is selected, so the icon keeps
        // the same background.
        p->fillRect(opcao.rect, opcao.palette.base());
        const int codigo = i.data(Qt::UserRole).toInt();
        // The code is the index in this list, and the test below keeps an unknown code or a short
        // list from reading outside it.
        const QList<QPixmap>& icones = DMImg().ImgStatus;
        if (codigo >= 0 && codigo < icones.size())
            p->drawPixmap(opcao.rect.left() + 10, opcao.rect.top() + 1, icones[codigo]);
    }
};

} // namespace

TFrmGerador::TFrmGerador(QWidget* parent) : QWidget(parent)
{
    // Tested before anything is built: the generator takes the first connection by reference to
    // its member a few lines below, and later methods use DM() without asking again.
    if (!dmFD() || !DM())
        throw TceroError(u"A janela do gerador precisa das conexões com a base de dados."_s);
    setObjectName(u"FrmGerador"_s);
    setWindowTitle(u"Gerador de Arquivos XML"_s);
    dmGerador = std::make_unique<TdmGerador>(dmFD()->FDCnx, ArquivosDaRemessa());
    // Must exist before CriarPaginaGerar, which hands it to the grid. The window is its parent and
    // deletes it.
    FModelo = new TModeloStatus(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CriarAbas());
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(u"PageControl"_s);
    tsGerar = CriarPaginaGerar();
    tsSelecionarArquivos = CriarPaginaSelecao();
    tsSQL = CriarPaginaSql();
    // On a small screen (1024x768, or a scaled display) a page keeps its layout and scrolls inside
    // the window instead of being cut at its right or bottom edge.
    for (QWidget* pagina : {tsGerar, tsSelecionarArquivos, tsSQL}) {
        auto* rolagem = new QScrollArea(PageControl);
        rolagem->setObjectName(pagina->objectName() + u"Rolagem"_s);
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setWidget(pagina);
        // The order of the loop gives the pages the indexes 0, 1 and 2 that the Click methods pass
        // to setCurrentIndex; setWidget has already made the scroll area the owner of the page.
        PageControl->addWidget(rolagem);
    }
    layout->addWidget(PageControl, 1);
    resize(1000, 680);

    // Ctrl+Tab and Ctrl+Shift+Tab go through the tabs, as in any tabbed window.
    auto* proxima = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    proxima->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(proxima, &QShortcut::activated, this, [this] { AlternarAba(1); });
    // With Shift held, Qt reports the Tab key as Backtab, so the sequence must name that key.
    auto* anterior = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    anterior->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(anterior, &QShortcut::activated, this, [this] { AlternarAba(-1); });
}

void TFrmGerador::AlternarAba(int passo)
{
    // The "SQL" tab takes part only when its button is shown (debug mode).
    const int abas = PnSql2->isVisibleTo(this) ? 3 : 2;
    // The remainder of a negative number is negative in C++, hence the second addition. From tab 0
    // with step -1 and two tabs: -1 % 2 is -1, plus 2 is 1, so it wraps to the last tab. With
    // three tabs the same step gives 2.
    const int proxima = ((PageControl->currentIndex() + passo) % abas + abas) % abas;
    // The order must follow the page indexes. Going through the Click methods keeps the
    // highlighted tab in step with the page shown.
    const std::function<void()> clicar[] = {[this] { PnGerarClick(); }, [this] { PnSelecionarClick(); }, [this] { PnSqlClick(); }};
    clicar[proxima]();
}

TFrmGerador::~TFrmGerador() = default;

QWidget* TFrmGerador::CriarAbas()
{
    auto* barra = new QWidget(this);
    PintarFundo(barra, kCorAba.darker(115));
    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(3);
    // Makes one tab panel in the unselected colour; DestacarAba later paints the chosen one. The
    // panel starts as a child of the bar, and the caller puts it in a layout.
    const auto aba = [this, barra](const QString& nome, const QString& caption) {
        auto* painel = new TPainelBotao(nome, caption, barra);
        painel->setMinimumSize(150, 28);
        painel->setCor(kCorAba);
        QFont f = painel->rotulo()->font();
        f.setBold(true);
        painel->rotulo()->setFont(f);
        return painel;
    };
    PnGerar = aba(u"PnGerar"_s, u"Gerar Arquivos"_s);
    PnSelecionar = aba(u"PnSelecionar"_s, u"Selecionar Arquivos"_s);
    // A container for the SQL tab alone: FormShow shows or hides it as a whole, and AlternarAba
    // asks it, not the tab, how many tabs take part.
    PnSql2 = new QWidget(barra);
    PnSql2->setObjectName(u"PnSql2"_s);
    auto* layoutSql = new QHBoxLayout(PnSql2);
    layoutSql->setContentsMargins(0, 0, 0, 0);
    PnSql = aba(u"PnSql"_s, u"SQL"_s);
    PnSql->setParent(PnSql2);
    PnSql->setMinimumWidth(80);
    layoutSql->addWidget(PnSql);
    PnGerar->OnClick = [this] { PnGerarClick(); };
    PnSelecionar->OnClick = [this] { PnSelecionarClick(); };
    PnSql->OnClick = [this] { PnSqlClick(); };
    layout->addWidget(PnGerar);
    layout->addWidget(PnSelecionar);
    layout->addWidget(PnSql2);
    layout->addStretch(1);
    return barra;
}

QWidget* TFrmGerador::CriarPaginaGerar()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(u"tsGerar"_s);
    PintarFundo(pagina, kCorJanela);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(BarraDeTitulo(u"  Gerador de Arquivos XML"_s, pagina));

    auto* topo = new QHBoxLayout();
    topo->setContentsMargins(8, 4, 8, 0);

    // Month.
    auto* gbMes = new QGroupBox(u" &Mês de Referência "_s, pagina);
    auto* layoutMes = new QVBoxLayout(gbMes);
    CbMes = new QComboBox(gbMes);
    CbMes->setObjectName(u"CbMes"_s);
    CbMes->addItems(MesesDeReferencia());
    CbMes->setCurrentIndex(0);
    CbMes->setMinimumWidth(150);
    layoutMes->addWidget(CbMes);
    layoutMes->addStretch(1);
    // Connected after the items and the first index are set, so filling the list does not call
    // PreencheDatas. That method also returns while the window has not been shown.
    QObject::connect(CbMes, &QComboBox::currentIndexChanged, this, [this] { PreencheDatas(); });
    topo->addWidget(gbMes);

    // Output folder.
    auto* gbPasta = new QGroupBox(u" Salvar &Arquivos em: "_s, pagina);
    auto* layoutPasta = new QGridLayout(gbPasta);
    edCaminho = new QLineEdit(gbPasta);
    edCaminho->setObjectName(u"edCaminho"_s);
    edCaminho->setMinimumWidth(200);
    btnAbrir = new QToolButton(gbPasta);
    btnAbrir->setObjectName(u"btnAbrir"_s);
    btnAbrir->setIcon(DMImg().Img16x16.value(15));
    btnAbrir->setToolTip(u"Escolher a pasta"_s);
    ckPastas = new QCheckBox(u"&Pastas Automáticas?"_s, gbPasta);
    ckPastas->setObjectName(u"ckPastas"_s);
    ckPastas->setChecked(true);
    layoutPasta->addWidget(edCaminho, 0, 0);
    layoutPasta->addWidget(btnAbrir, 0, 1);
    layoutPasta->addWidget(ckPastas, 1, 0, 1, 2);
    QObject::connect(btnAbrir, &QToolButton::clicked, this, [this] { btnAbrirClick(); });
    // Checking the box brings the automatic folder back into the field. Unchecking it leaves the
    // text as it is, because GetPasta then writes nothing there.
    QObject::connect(ckPastas, &QCheckBox::toggled, this, [this] { GetPasta(); });
    topo->addWidget(gbPasta, 1);

    // Entity.
    auto* gbEntidade = new QGroupBox(u" &Entidade Contábil: "_s, pagina);
    auto* layoutEnt = new QGridLayout(gbEntidade);
    edEmpresa = new QLineEdit(gbEntidade);
    edEmpresa->setObjectName(u"edEmpresa"_s);
    edEmpresa->setMaximumWidth(70);
    // Limits what is typed to at most nine digits, and an empty field is allowed.
    // QLineEdit::setText does not go through the validator, so a value loaded from the parameters
    // can still be something else; this is why the readers of this field check that the conversion
    // succeeded.
    edEmpresa->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), edEmpresa));
    btnEntidade = new QToolButton(gbEntidade);
    btnEntidade->setObjectName(u"btnEntidade"_s);
    btnEntidade->setIcon(DMImg().Img16x16.value(15));
    btnEntidade->setToolTip(u"Pesquisar entidade"_s);
    lblNome = new QLabel(gbEntidade);
    lblNome->setObjectName(u"lblNome"_s);
    lblNome->setMinimumWidth(160);
    QFont negrito = lblNome->font();
    negrito.setBold(true);
    lblNome->setFont(negrito);
    auto* rotuloCodigo = new QLabel(u"Código &TCE RO:"_s, gbEntidade);
    EdCodAudesp = new QLineEdit(gbEntidade);
    EdCodAudesp->setObjectName(u"EdCodAudesp"_s);
    EdCodAudesp->setMaximumWidth(90);
    lblDoc = new QLabel(u"CNPJ:"_s, gbEntidade);
    lblDoc->setObjectName(u"lblDoc"_s);
    edDoc = new QLineEdit(gbEntidade);
    edDoc->setObjectName(u"edDoc"_s);
    // Hidden, but in use: edDoc carries the entity's CGC from the query or the saved parameters to
    // FiltroTela and back to the parameters.
    lblDoc->hide();
    edDoc->hide();
    layoutEnt->addWidget(edEmpresa, 0, 0);
    layoutEnt->addWidget(btnEntidade, 0, 1);
    layoutEnt->addWidget(lblNome, 0, 2, 1, 3);
    rotuloCodigo->setBuddy(EdCodAudesp);
    layoutEnt->addWidget(rotuloCodigo, 1, 0, 1, 2);
    layoutEnt->addWidget(EdCodAudesp, 1, 2);
    layoutEnt->addWidget(lblDoc, 1, 3);
    layoutEnt->addWidget(edDoc, 1, 4);
    layoutEnt->setColumnStretch(4, 1);
    QObject::connect(btnEntidade, &QToolButton::clicked, this, [this] { btnEntidadeClick(); });
    // Fires for each digit and for setText, so the folder follows the code at once. It costs no
    // query, unlike the lookup of the name below.
    QObject::connect(edEmpresa, &QLineEdit::textChanged, this, [this] { GetPasta(); });
    // Narrow fields on a small screen: the whole folder and the entity's name in their tooltips.
    QObject::connect(edCaminho, &QLineEdit::textChanged, edCaminho, [this](const QString& t) { edCaminho->setToolTip(t); });
    // A folder typed by hand is the user's too: the automatic folder no longer replaces it.
    QObject::connect(edCaminho, &QLineEdit::textEdited, ckPastas, [this] { ckPastas->setChecked(false); });
    // Fires on Enter or when the field loses the focus, so the database is asked about a finished
    // code and not about each digit. It does not fire for setText, so code that fills the field
    // must set the name itself.
    QObject::connect(edEmpresa, &QLineEdit::editingFinished, this, [this] { edEmpresaExit(); });
    topo->addWidget(gbEntidade, 1);
    layout->addLayout(topo);

    // The export options stay hidden; their switches are remembered and passed to the run.
    gbOpcoes = new QGroupBox(u" Opções da Exportação: "_s, pagina);
    gbOpcoes->setObjectName(u"gbOpcoes"_s);
    auto* layoutOpcoes = new QHBoxLayout(gbOpcoes);
    CkGrupoContabil = new QCheckBox(u"Contábil"_s, gbOpcoes);
    CkGrupoOrcamento = new QCheckBox(u"Orçamentário"_s, gbOpcoes);
    CkGrupoContratos = new QCheckBox(u"Contratos"_s, gbOpcoes);
    CkGrupoObras = new QCheckBox(u"Obras"_s, gbOpcoes);
    for (auto [caixa, nome] : {std::pair{CkGrupoContabil, u"CkGrupoContabil"_s}, std::pair{CkGrupoOrcamento, u"CkGrupoOrcamento"_s},
                               std::pair{CkGrupoContratos, u"CkGrupoContratos"_s}, std::pair{CkGrupoObras, u"CkGrupoObras"_s}}) {
        caixa->setObjectName(nome);
        caixa->setChecked(true);
        layoutOpcoes->addWidget(caixa);
    }
    gbOpcoes->hide();
    layout->addWidget(gbOpcoes);

    lblStatus = new QLabel(pagina);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setContentsMargins(10, 4, 10, 0);
    QFont fonteStatus = lblStatus->font();
    fonteStatus.setBold(true);
    fonteStatus.setPointSizeF(fonteStatus.pointSizeF() * 1.15);
    lblStatus->setFont(fonteStatus);
    lblStatus->setMinimumHeight(22);
    layout->addWidget(lblStatus);

    GridArquivos = new QTableView(pagina);
    GridArquivos->setObjectName(u"GridArquivos"_s);
    GridArquivos->setModel(FModelo);
    // Only the STATUS column gets the icon painter; the others keep the default drawing. The grid
    // owns the delegate, as a view does not take ownership by itself.
    GridArquivos->setItemDelegateForColumn(0, new TDelegadoStatus(GridArquivos));
    GridArquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control (the arrows move inside it).
    GridArquivos->setTabKeyNavigation(false);
    GridArquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridArquivos->setSelectionMode(QAbstractItemView::SingleSelection);
    GridArquivos->verticalHeader()->hide();
    GridArquivos->verticalHeader()->setDefaultSectionSize(21);
    // ARQUIVO takes the room left, so a narrow screen shows every column without scrolling sideways.
    GridArquivos->horizontalHeader()->setStretchLastSection(true);
    const int larguras[] = {53, 257, 119, 396};
    GridArquivos->horizontalHeader()->setDefaultSectionSize(larguras[3]);
    // Only the first three widths are set here. The fourth is the default section size above, and
    // the last column stretches anyway.
    for (int c = 0; c < 3; ++c)
        GridArquivos->setColumnWidth(c, larguras[c]);
    auto* linhaGrade = new QHBoxLayout();
    linhaGrade->setContentsMargins(8, 4, 8, 0);
    linhaGrade->addWidget(GridArquivos, 1);
    layout->addLayout(linhaGrade, 1);
    layout->addWidget(CriarLegenda());

    const auto barra = [pagina](const QString& nome) {
        auto* b = new QProgressBar(pagina);
        b->setObjectName(nome);
        b->setRange(0, 100);
        b->setValue(0);
        b->setTextVisible(true);
        b->setFormat(u"%p%"_s);
        b->setAlignment(Qt::AlignCenter);
        b->setStyleSheet(u"QProgressBar { border: 1px solid #7a7a7a; background: white; height: 16px; }"
                         "QProgressBar::chunk { background: #2eb82e; }"_s);
        return b;
    };
    // GParte is moved by ProgressBar1 and GTodos by ProgressBar2. Their 0 to 100 range is only the
    // resting state, since the callbacks set other maximums during a run.
    GParte = barra(u"GParte"_s);
    GTodos = barra(u"GTodos"_s);
    auto* barras = new QVBoxLayout();
    barras->setContentsMargins(8, 4, 8, 0);
    barras->addWidget(GParte);
    barras->addWidget(GTodos);
    layout->addLayout(barras);

    auto* botoes = new QHBoxLayout();
    botoes->setContentsMargins(8, 6, 8, 0);
    btnLog = new QPushButton(DMImg().ImgGeral26x26.value(1), u"&Imprimir Erros"_s, pagina);
    btnLog->setObjectName(u"btnLog"_s);
    btnLog->setIconSize(QSize(26, 26));
    // This button and the next two work on the result of a run, so they start disabled.
    // BtnGerarClick enables them according to how the run ended.
    btnLog->setEnabled(false);
    btnVerificar = new QPushButton(DMImg().ImgGeral26x26.value(1), u"&Verificar Remessa"_s, pagina);
    btnVerificar->setObjectName(u"btnVerificar"_s);
    btnVerificar->setIconSize(QSize(26, 26));
    btnVerificar->setToolTip(u"Confere os arquivos da última geração com o layout, entre si e com a base de dados."_s);
    btnVerificar->setEnabled(false);
    btnComparar = new QPushButton(DMImg().ImgGeral26x26.value(1), u"C&omparar"_s, pagina);
    btnComparar->setObjectName(u"btnComparar"_s);
    btnComparar->setIconSize(QSize(26, 26));
    btnComparar->setToolTip(u"Compara os arquivos da última geração com a remessa anterior do mês (guardada em \"anteriores\") "
                            u"ou com outra pasta."_s);
    btnComparar->setEnabled(false);
    lblSequencia_Condia_TCE = new QLabel(pagina);
    lblSequencia_Condia_TCE->setObjectName(u"lblSequencia_Condia_TCE"_s);
    BtnGerar = new QPushButton(DMImg().ImgGeral26x26.value(0), u"&Gerar Arquivos"_s, pagina);
    BtnGerar->setObjectName(u"BtnGerar"_s);
    BtnGerar->setIconSize(QSize(26, 26));
    BtnCancelar = new QPushButton(DMImg().ImgGeral26x26.value(2), u"&Cancelar"_s, pagina);
    BtnCancelar->setObjectName(u"BtnCancelar"_s);
    BtnCancelar->setIconSize(QSize(26, 26));
    botoes->addWidget(btnLog);
    botoes->addWidget(btnVerificar);
    botoes->addWidget(btnComparar);
    botoes->addWidget(lblSequencia_Condia_TCE, 1);
    botoes->addWidget(BtnGerar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    QObject::connect(btnLog, &QPushButton::clicked, this, [this] { btnLogClick(); });
    QObject::connect(btnVerificar, &QPushButton::clicked, this, [this] { btnVerificarClick(); });
    QObject::connect(btnComparar, &QPushButton::clicked, this, [this] { btnCompararClick(); });
    QObject::connect(BtnGerar, &QPushButton::clicked, this, [this] { BtnGerarClick(); });
    QObject::connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });

    // The controls that Executando disables during a run or a comparison. BtnCancelar is left out
    // on purpose of use: it must answer while the rest is blocked. A new input whose change could
    // disturb a run belongs in this list.
    FEntradas = {CbMes, edCaminho, btnAbrir, ckPastas, edEmpresa, btnEntidade, EdCodAudesp, BtnGerar, btnLog, btnVerificar, btnComparar};
    return pagina;
}

QWidget* TFrmGerador::CriarLegenda()
{
    auto* legenda = new QWidget(this);
    legenda->setObjectName(u"Legenda"_s);
    auto* layout = new QHBoxLayout(legenda);
    layout->setContentsMargins(10, 2, 10, 0);
    // The numbers are the status codes, used as indexes into ImgStatus just as TDelegadoStatus
    // does, so legend and grid show the same icons. The order here is only the order on screen.
    const std::pair<int, QString> itens[] = {{1, u"Gerado com Sucesso"_s},
                                              {0, u"Dados incorretos no arquivo"_s},
                                              {2, u"Sendo Preenchido"_s},
                                              {3, u"Sem Informação"_s}};
    for (const auto& [codigo, texto] : itens) {
        auto* icone = new QLabel(legenda);
        // QList::value gives a null pixmap if the list is shorter than the code, so the label
        // stays without an icon.
        icone->setPixmap(DMImg().ImgStatus.value(codigo));
        auto* rotulo = new QLabel(texto, legenda);
        rotulo->setObjectName(u"Legenda%1"_s.arg(codigo));
        layout->addWidget(icone);
        layout->addWidget(rotulo);
        layout->addSpacing(18);
    }
    layout->addStretch(1);
    return legenda;
}

// Creates one file box and registers it in FCaixasArquivo. The object name is data:
// ArquivosSelecionados passes it to TipoDaCaixa to get the file kind, so renaming a box changes
// what is asked of the run. The order of creation becomes the order of the rows in
// mtbGerarArquivos.
QCheckBox* TFrmGerador::CaixaArquivo(const QString& nome, const QString& caption, int tag)
{
    auto* caixa = new QCheckBox(caption, this);
    caixa->setObjectName(nome);
    caixa->setProperty(kTag, tag);
    PintarFundo(caixa, kCorJanela);
    FCaixasArquivo.push_back(caixa);
    return caixa;
}

QWidget* TFrmGerador::CriarPaginaSelecao()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(u"tsSelecionarArquivos"_s);
    PintarFundo(pagina, kCorJanela);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(BarraDeTitulo(u"  Selecione os Arquivos a serem Gerados"_s, pagina));

    auto* pesquisa = new QHBoxLayout();
    pesquisa->setContentsMargins(10, 6, 10, 0);
    auto* rotuloPesquisa = new QLabel(u"Pes&quisar Arquivo: "_s, pagina);
    pesquisa->addWidget(rotuloPesquisa);
    EdPesquisa = new QLineEdit(pagina);
    EdPesquisa->setObjectName(u"EdPesquisa"_s);
    rotuloPesquisa->setBuddy(EdPesquisa);
    EdPesquisa->setMaximumWidth(320);
    lblContador = new QLabel(u"0"_s, pagina);
    lblContador->setObjectName(u"lblContador"_s);
    lblContador->setAutoFillBackground(true);
    QPalette pc = lblContador->palette();
    pc.setColor(QPalette::Window, kCorContador);
    lblContador->setPalette(pc);
    lblContador->setContentsMargins(6, 2, 6, 2);
    lblContador->hide();
    pesquisa->addWidget(EdPesquisa);
    pesquisa->addWidget(lblContador);
    pesquisa->addStretch(1);
    layout->addLayout(pesquisa);
    QObject::connect(EdPesquisa, &QLineEdit::textChanged, this, [this] { EdPesquisaChange(); });

    CkTodos = new QCheckBox(u"Marcar/&Desmarcar Todos"_s, pagina);
    CkTodos->setObjectName(u"CkTodos"_s);
    // Not one of the module tags 10 to 13. This box is also absent from CaixasSelecao, so neither
    // MarcarParcial nor MarcarGeral changes it.
    CkTodos->setProperty(kTag, 2);
    CkTodos->setContentsMargins(10, 0, 0, 0);
    auto* linhaTodos = new QHBoxLayout();
    linhaTodos->setContentsMargins(10, 4, 10, 0);
    linhaTodos->addWidget(CkTodos);
    layout->addLayout(linhaTodos);
    QObject::connect(CkTodos, &QCheckBox::toggled, this, [this] { CkTodosClick(); });

    struct Caixa {
        const char16_t* nome;
        const char16_t* caption;
    };
    const auto grupo = [this, pagina](const QString& titulo, const QString& nomeTodos, int tag, std::initializer_list<Caixa> caixas,
                                      QCheckBox*& todos) {
        auto* quadro = new QGroupBox(pagina);
        auto* layoutGrupo = new QVBoxLayout(quadro);
        auto* cabecalho = new QHBoxLayout();
        todos = new QCheckBox(quadro);
        todos->setObjectName(nomeTodos);
        todos->setProperty(kTag, tag);
        PintarFundo(todos, kCorJanela);
        auto* rotulo = new QLabel(titulo, quadro);
        QFont f = rotulo->font();
        f.setBold(true);
        rotulo->setFont(f);
        cabecalho->addWidget(todos);
        cabecalho->addWidget(rotulo, 1);
        layoutGrupo->addLayout(cabecalho);
        for (const Caixa& c : caixas) {
            // CaixaArquivo makes the box a child of the window; the next line moves it into the
            // frame, so that it is shown and deleted with it.
            QCheckBox* caixa = CaixaArquivo(QString::fromUtf16(c.nome), QString::fromUtf16(c.caption), tag);
            caixa->setParent(quadro);
            layoutGrupo->addWidget(caixa);
        }
        layoutGrupo->addStretch(1);
        QCheckBox* caixaTodos = todos;
        // The link goes one way: the heading box sets its files, but clearing one file leaves the
        // heading as it was. The heading carries the same tag, so MarcarParcial reaches it too,
        // and setting it to the state it already has emits nothing, which ends the chain.
        QObject::connect(todos, &QCheckBox::toggled, this, [this, tag, caixaTodos] { MarcarParcial(tag, caixaTodos->isChecked()); });
        return quadro;
    };

    auto* grade = new QGridLayout();
    grade->setContentsMargins(10, 6, 10, 0);
    grade->addWidget(grupo(u"  Módulo Contábil"_s, u"ckTodosContabil"_s, 10,
                           {{u"CkLancContabil", u"LancContabil || Lançamento Contábil"},
                            {u"ckBalanceteVerificacao", u"BalanceteVerificacao || Balancete de Verificação"},
                            {u"ckConcBancaria", u"ConcBancaria || Conciliação Bancária"}},
                           ckTodosContabil),
                     0, 0);
    // Six boxes make this the tallest group, so it spans rows 0 and 1 of the right column, beside
    // Contábil and Contratos.
    grade->addWidget(grupo(u"  Módulo Orçamento"_s, u"ckTodosOrc"_s, 13,
                           {{u"ckEmpenhos", u"Empenhos || Empenhos"},
                            {u"ckEstornoEmpenho", u"EstornoEmpenho || Estorno de Empenho"},
                            {u"ckLiquidacao", u"Liquidacao || Liquidação"},
                            {u"ckEstornoLiquidacao", u"EstornoLiquidacao || Estorno da Liquidação"},
                            {u"ckPgtoDoEmpenho", u"PgtoDoEmpenho || Pagamento do Empenho"},
                            {u"ckEstornoPgtoDoEmpenho", u"EstornoPgtoDoEmpenho || Estorno do Pagamento do Empenho"}},
                           ckTodosOrc),
                     0, 1, 2, 1);
    grade->addWidget(grupo(u"  Módulo Contratos"_s, u"ckTodosContratos"_s, 11,
                           {{u"ckRolContratos", u"RolContratos || Rol de Contratos"},
                            {u"ckAcompanhamentoContratos", u"AcompanhamentoContratos || Acompanhamento Contratual"}},
                           ckTodosContratos),
                     1, 0);
    grade->addWidget(grupo(u"  Módulo Obras"_s, u"ckTodosObras"_s, 12,
                           {{u"ckRolObras", u"Obras || Rol de Obras"}, {u"ckAcompanhamentoObras", u"AcompanhamentoObras || Acompanhamento de Obras"}},
                           ckTodosObras),
                     2, 0);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    layout->addLayout(grade);
    layout->addStretch(1);
    return pagina;
}

QWidget* TFrmGerador::CriarPaginaSql()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(u"tsSQL"_s);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    MemoSql = new QPlainTextEdit(pagina);
    MemoSql->setObjectName(u"MemoSql"_s);
    // Only a log: during a run EventMemo appends each text it receives, and nothing here clears it
    // between runs.
    MemoSql->setReadOnly(true);
    MemoSql->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(u"Monospace"_s);
    mono.setStyleHint(QFont::TypeWriter);
    MemoSql->setFont(mono);
    layout->addWidget(MemoSql);
    return pagina;
}

// The four module boxes come first, then the file boxes. This is the common list for marking,
// searching and disabling; ArquivosSelecionados uses FCaixasArquivo instead, because a module box
// is not a file.
std::vector<QCheckBox*> TFrmGerador::CaixasSelecao() const
{
    std::vector<QCheckBox*> caixas{ckTodosContabil, ckTodosOrc, ckTodosContratos, ckTodosObras};
    caixas.insert(caixas.end(), FCaixasArquivo.begin(), FCaixasArquivo.end());
    return caixas;
}

void TFrmGerador::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the window reappears, for instance after being hidden.
    // Loading again would overwrite what the user has entered since.
    if (FMostrado)
        return;
    // Set before FormShow, because PreencheDatas and GetPasta return at once while it is false and
    // the first loading would leave the dates and the folder empty.
    FMostrado = true;
    try {
        FormShow();
    } catch (...) {
        // Qt does not support exceptions that leave an event handler, so they are handled here,
        // inside the catch where the current exception is still available.
        TratarExcecaoAtual();
    }
}

void TFrmGerador::closeEvent(QCloseEvent* e)
{
    FormClose();
    QWidget::closeEvent(e);
}

// The order matters: Mexer feeds the dates, the dates give Mes, and LoadParams fills the entity.
// All three go into the automatic folder, so GetPasta comes last.
void TFrmGerador::FormShow()
{
    const bool depuracao = ModoDepuracao();
    PnSql2->setVisible(depuracao);
    lblSequencia_Condia_TCE->setVisible(depuracao);

    const auto clientes = DM()->Conexao.Banco().Consultar(u"SELECT * FROM CADCLI"_s);
    // An empty CADCLI leaves Mexer empty instead of reading a row that is not there.
    Mexer = clientes.empty() ? QString() : clientes.front()[u"MEXER"_s];

    PageControl->setCurrentIndex(0);
    CkTodos->setChecked(true);
    MarcarGeral(true);
    DestacarAba(PnGerar);

    PreencheDatas();
    LoadParams();
    GetPasta();
}

void TFrmGerador::FormClose()
{
    // A window that was never shown has not loaded its fields, and saving them would replace the
    // stored choices with the initial ones.
    if (!FMostrado)
        return;
    try {
        SaveParams();
    } catch (...) {
        // A failure to save is reported but does not stop the closing: closeEvent goes on to the
        // base class.
        TratarExcecaoAtual();
    }
}

void TFrmGerador::DestacarAba(TPainelBotao* escolhida)
{
    // Repaints all three tabs, so the previous one loses its highlight without anyone having to
    // remember which it was.
    for (TPainelBotao* aba : {PnGerar, PnSelecionar, PnSql})
        aba->setCor(aba == escolhida ? kCorAbaEscolhida : kCorAba);
}

void TFrmGerador::PnGerarClick()
{
    PageControl->setCurrentIndex(0);
    DestacarAba(PnGerar);
}

void TFrmGerador::PnSelecionarClick()
{
    PageControl->setCurrentIndex(1);
    DestacarAba(PnSelecionar);
}

void TFrmGerador::PnSqlClick()
{
    PageControl->setCurrentIndex(2);
    DestacarAba(PnSql);
}

void TFrmGerador::PreencheDatas()
{
    if (!FMostrado)
        return;
    // The qualified name is needed: inside the class, the plain name finds this method and not the
    // free function that does the calculation.
    const std::optional<DatasDoMes> datas = tcero::PreencheDatas(CbMes->currentText(), Mexer);
    // Without a result the four values stay as they were, so they always belong together to one
    // month.
    if (!datas)
        return;
    DtIni = datas->DtIni;
    UltimoDia = datas->UltimoDia;
    DtFim = datas->DtFim;
    Mes = datas->Mes;
    // The folder depends on Mes, so it is worked out again after each change of month.
    GetPasta();
}

void TFrmGerador::GetPasta()
{
    if (!FMostrado || !DM())
        return;
    TDM& dm = *DM();
    // The shared VarLocalArquivos is updated whether or not the box is checked; the box decides
    // only if the field shows it. No folder is created here, which matters because this runs at
    // each digit of the entity code.
    dm.VarLocalArquivos = PastaAutomatica(dm.VarLocalServidor, edEmpresa->text(), Mexer, Mes);
    // QLineEdit::setText does not emit textEdited, so writing the automatic folder does not count
    // as typing and the box stays checked.
    if (ckPastas->isChecked())
        edCaminho->setText(dm.VarLocalArquivos);
}

void TFrmGerador::LoadParams()
{
    const ParametrosTCEROXML p = tcero::LoadParams(ArquivoVorbIni());
    // Triggers GetPasta through textChanged while the box may still be checked, which puts the
    // automatic folder in the field for a moment. The end of this method corrects that when the
    // user keeps an own folder.
    edEmpresa->setText(p.EMPRESA);
    edDoc->setText(p.CGC);
    EdCodAudesp->setText(p.CODAUDESP);
    // Called by hand because setText does not emit editingFinished, so edEmpresaExit does not run
    // here.
    MostrarNomeDaEntidade();
    CkGrupoContabil->setChecked(p.CkGrupoContabil);
    CkGrupoOrcamento->setChecked(p.CkGrupoOrcamento);
    CkGrupoContratos->setChecked(p.CkGrupoContratos);
    CkGrupoObras->setChecked(p.CkGrupoObras);
    // Set before the saved folder is written: with the box off, the GetPasta that ends FormShow
    // leaves the field alone. With the box on, LOCAL is ignored and the folder is worked out
    // again.
    ckPastas->setChecked(p.PastasAutomaticas);
    if (!p.PastasAutomaticas)
        edCaminho->setText(p.LOCAL);
}

void TFrmGerador::MostrarNomeDaEntidade()
{
    // Only the name: the CNPJ and court code the person saved stay as they were.
    bool ok = false;
    const qlonglong codigo = edEmpresa->text().trimmed().toLongLong(&ok);
    QString nome;
    // An empty or non-numeric code gives ok false, skips the query and clears the label. The same
    // happens for a code that is not in the table.
    if (ok && DM()) {
        try {
            const auto linhas = DM()->Conexao.Banco().Consultar(u"SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"_s, FbParametros{codigo});
            if (!linhas.empty())
                nome = linhas.front()[0];
        } catch (const DatabaseError&) {
            // The window opens anyway; the connection's failure is told by the run that needs it.
        }
    }
    lblNome->setText(nome);
    lblNome->setToolTip(nome);
}

void TFrmGerador::SaveParams()
{
    ParametrosTCEROXML p;
    p.EMPRESA = edEmpresa->text();
    p.CGC = edDoc->text();
    p.CODAUDESP = EdCodAudesp->text();
    p.CkGrupoContabil = CkGrupoContabil->isChecked();
    p.CkGrupoOrcamento = CkGrupoOrcamento->isChecked();
    p.CkGrupoContratos = CkGrupoContratos->isChecked();
    p.CkGrupoObras = CkGrupoObras->isChecked();
    p.PastasAutomaticas = ckPastas->isChecked();
    // The folder is stored in automatic mode too, but LoadParams uses it only when the box was
    // saved unchecked.
    p.LOCAL = edCaminho->text();
    tcero::SaveParams(ArquivoVorbIni(), p);
}

void TFrmGerador::btnAbrirClick()
{
    auto dialogo = std::make_unique<TfrmOpenDiretorio>();
    // The dialog opens at the folder in the field, or at what of it exists already.
    if (const QString atual = PastaExistenteMaisProxima(edCaminho->text()); !atual.isEmpty())
        dialogo->SelecionarPasta(atual);
    // The dialog is passed as the unique_ptr itself, so the line below tests the pointer again
    // before it reads the choice.
    FormBackShowModal(dialogo);
    if (dialogo && !dialogo->DiretorioSelecionado.isEmpty() && QFileInfo(dialogo->DiretorioSelecionado).isDir()) {
        // A folder chosen by hand is the user's: the automatic folder no longer replaces it when the
        // month or the entity changes.
        ckPastas->setChecked(false);
        edCaminho->setText(dialogo->DiretorioSelecionado);
    }
}

void TFrmGerador::btnEntidadeClick()
{
    auto dialogo = std::make_unique<TFrmPesquisaEmpresa>(this);
    // The result 1 means that an entity was chosen; with another result the fields stay as they
    // are.
    if (FormBackShowModal(dialogo) == 1 && dialogo) {
        edEmpresa->setText(dialogo->Campo(u"EMPRESA"_s));
        // The name comes straight from the chosen row, so it needs no second query.
        lblNome->setText(dialogo->Campo(u"NOME"_s));
        lblNome->setToolTip(lblNome->text());
        if (!dialogo->Campo(u"CODAUDESP"_s).isEmpty()) {
            edDoc->setText(dialogo->Campo(u"CGC"_s));
            EdCodAudesp->setText(dialogo->Campo(u"CODAUDESP"_s));
        } else {
            const QChar cr(13);
            uniMENSAGEM(u"Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da \"Unidade Gestora\""_s + cr
                            + u"Estão Corretos e de Acordo Com os Códigos do TCE RO!"_s + cr + cr + u"Para isso Utilize o Menu:"_s + cr
                            + u"   >Configurações"_s + cr + u"   >    >Entidades"_s,
                        TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK);
        }
    }
    edEmpresa->setFocus();
}

void TFrmGerador::edEmpresaExit()
{
    const QString empresa = edEmpresa->text().trimmed();
    // Leaving an empty field changes nothing, so the name and the codes already there remain.
    if (empresa.isEmpty())
        return;
    bool ok = false;
    const qlonglong codigo = empresa.toLongLong(&ok);
    std::vector<FbLinha> linhas;
    // The code goes in as a parameter, not as part of the statement. Text that is not a number
    // skips the query and counts as an entity not found.
    if (ok)
        linhas = DM()->Conexao.Banco().Consultar(u"SELECT NOME, CGC, CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"_s, FbParametros{codigo});
    // Without a row each field becomes an empty string. A wrong code therefore clears the name,
    // the CGC and the court code, so those of the previous entity do not stay beside it.
    const auto campo = [&](const QString& nome) { return linhas.empty() ? QString() : linhas.front()[nome]; };
    lblNome->setText(campo(u"NOME"_s));
    lblNome->setToolTip(lblNome->text());
    edDoc->setText(campo(u"CGC"_s));
    EdCodAudesp->setText(campo(u"CODAUDESP"_s));
}

void TFrmGerador::CkTodosClick()
{
    MarcarGeral(CkTodos->isChecked());
}

void TFrmGerador::MarcarGeral(bool marcar)
{
    // Sets the boxes one by one even though a module box that changes already sets its files
    // through MarcarParcial. The files then have the right state and emit nothing, and those whose
    // module box did not change are still reached.
    for (QCheckBox* caixa : CaixasSelecao())
        caixa->setChecked(marcar);
}

// For tag 10 and false, for example, it clears the three Contábil files and their heading box and
// leaves the other ten files alone.
void TFrmGerador::MarcarParcial(int tag, bool marcar)
{
    for (QCheckBox* caixa : CaixasSelecao())
        if (TagDe(caixa) == tag)
            caixa->setChecked(marcar);
}

void TFrmGerador::EdPesquisaChange()
{
    const QString texto = EdPesquisa->text();
    // Changes only the window colour, which is enough because PintarFundo made these boxes fill
    // their background with that role. Checked states are not touched by a search.
    const auto colorir = [](QCheckBox* caixa, const QColor& cor) {
        QPalette p = caixa->palette();
        p.setColor(QPalette::Window, cor);
        caixa->setPalette(p);
    };
    if (texto.trimmed().isEmpty()) {
        // An empty search, or one of spaces alone, puts the normal colour back on the boxes and
        // hides the counter.
        for (QCheckBox* caixa : CaixasSelecao())
            colorir(caixa, kCorJanela);
        lblContador->setText(u"0"_s);
        lblContador->hide();
        return;
    }
    lblContador->show();
    int ocorrencias = 0;
    for (QCheckBox* caixa : CaixasSelecao()) {
        const bool casa = CasaComPesquisa(caixa->text(), texto);
        // Boxes that do not match are repainted too, which removes the highlight left by the
        // previous text.
        colorir(caixa, casa ? kCorContador : kCorJanela);
        ocorrencias += casa ? 1 : 0;
    }
    lblContador->setText(TextoContador(ocorrencias));
}

// Turns the check boxes into the list of work for the run and resets the bars. The list is rebuilt
// from nothing, so a second run does not inherit rows from the first.
void TFrmGerador::ArquivosSelecionados()
{
    dmGerador->mtbGerarArquivos.clear();
    // Unchecked files get a row too, marked "N". The thirteen boxes therefore give thirteen rows,
    // and GTodos starts with a maximum of 13 however few files are marked.
    for (QCheckBox* caixa : FCaixasArquivo)
        dmGerador->mtbGerarArquivos.push_back({TipoDaCaixa(caixa->objectName()), caixa->isChecked() ? u"S"_s : u"N"_s});
    GParte->setRange(0, 100);
    GParte->setValue(0);
    GTodos->setRange(0, static_cast<int>(dmGerador->mtbGerarArquivos.size()));
    GTodos->setValue(0);
    lblStatus->clear();
    // Paints at once, since the run that follows holds this thread and a queued update would wait
    // for the next event processing.
    repaint();
}

// Returns true when the run may go on with the folder. It may ask the user and create the folder,
// so it belongs before the controls are disabled and before FiltroTela is filled from the field.
bool TFrmGerador::PastaDeSaidaPronta()
{
    // Shows the message and always returns false, so that a caller can write "success or
    // naoCriada(...)": the message then appears only on failure and the whole expression is the
    // result.
    const auto naoCriada = [](const QString& pasta) {
        uniMENSAGEM(u"Não foi possível criar a pasta %1: verifique o caminho e a permissão de gravação."_s.arg(pasta), TMsgDlgType::mtError,
                    TMsgDlgBtn::mbOK);
        return false;
    };
    if (ckPastas->isChecked()) {
        // The automatic folder is made only now that a run starts, not while month and entity are chosen.
        GetPasta();
        const QString automatica = CriarPastaAutomatica(DM()->VarLocalServidor, edEmpresa->text(), Mexer, Mes);
        // The disk is asked after the attempt, so a folder that already existed passes just like a
        // new one.
        return QFileInfo(automatica).isDir() || naoCriada(automatica);
    }
    const QString pasta = edCaminho->text().trimmed();
    if (pasta.isEmpty() || QFileInfo(pasta).isDir())
        return true;
    // A folder typed by hand that does not exist: offered to be created before anything runs.
    const Mensagem pergunta{u"Salvar Arquivos em"_s, u"A pasta %1 não existe. Criar a pasta e gerar os arquivos nela?"_s.arg(pasta),
                            TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes};
    // Anything other than a clear yes, such as closing the question, ends the attempt with nothing
    // created.
    if (Apresentador().Apresentar(pergunta) != TModalResult::mrYes)
        return false;
    // mkpath creates the missing parents as well, and also returns true if the folder has appeared
    // in the meantime.
    return QDir().mkpath(pasta) || naoCriada(pasta);
}

// Asks before a run replaces files of another month or entity in the same folder. True means go
// on: no folder, nothing foreign in it, or the user agreed. It changes nothing itself.
bool TFrmGerador::PodeSubstituirOutraRemessa()
{
    const QString pasta = ckPastas->isChecked() ? PastaAutomatica(DM()->VarLocalServidor, edEmpresa->text(), Mexer, Mes) : edCaminho->text().trimmed();
    if (pasta.isEmpty())
        return true;
    const QStringList partes = DtFim.split(u'.');  // dd.mm.yyyy
    // Turned around to compare with the files: "31.03.2025" splits into three parts and becomes
    // "2025-03-31". A DtFim of another shape is passed on unchanged.
    const QString mesAno = partes.size() == 3 ? partes[2] + u'-' + partes[1] + u'-' + partes[0] : DtFim;
    std::vector<QString> tipos;
    // The folder is searched for all kinds a submission can have, not only the marked ones, so a
    // file outside this run's selection is noticed too.
    for (const DefinicaoArquivo& a : ArquivosDaRemessa())
        tipos.push_back(a.tipo);
    const std::optional<QString> outra =
        OutraRemessaNaPasta(pasta, mesAno, CnpjsDaGeracao(DM()->Conexao.Banco(), EdCodAudesp->text()), tipos);
    // No value means that nothing of another submission was found; otherwise the text describes it
    // and opens the question.
    if (!outra)
        return true;
    const Mensagem pergunta{u"Salvar Arquivos em"_s, *outra + u"\r\rSubstituir os arquivos dessa remessa pelos de %1?"_s.arg(CbMes->currentText()),
                            TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo};
    return Apresentador().Apresentar(pergunta) == TModalResult::mrYes;
}

// Takes a copy of the screen for the run. The run and the steps after it read FiltroTela, so a
// later edit of a field does not change which folder or entity they mean.
void TFrmGerador::PreencherVariaveisDM()
{
    TFiltroTela& f = dmGerador->FiltroTela;
    f.CbMes = CbMes->currentText();
    // The first two characters of the month text serve as its number: a text that begins with "03"
    // gives "03", which BtnGerarClick later converts to 3 for the verification.
    f.Mes = f.CbMes.left(2);
    f.CkGrupoContabil = CkGrupoContabil->isChecked();
    f.CkGrupoOrcamento = CkGrupoOrcamento->isChecked();
    f.CkGrupoContratos = CkGrupoContratos->isChecked();
    f.CkGrupoObras = CkGrupoObras->isChecked();
    f.EdDoc = edDoc->text();
    f.EdCodAudesp = EdCodAudesp->text();
    f.EdEmpresa = edEmpresa->text();
    f.EdCaminho = edCaminho->text();
    f.DtIni = DtIni;
    f.DtFim = DtFim;
    f.Mexer = Mexer;
}

// Blocks or frees the inputs around a run or a comparison. Freeing enables all of them, including
// btnLog, btnVerificar and btnComparar, which may have been off before; a caller must save their
// states first and put them back afterwards.
void TFrmGerador::Executando(bool executando)
{
    // ProcessarEventos lets clicks in while a run is under way, and BtnGerarClick uses this flag
    // to refuse a second run inside the first.
    FExecutando = executando;
    for (QWidget* w : FEntradas)
        w->setEnabled(!executando);
    for (QCheckBox* caixa : CaixasSelecao())
        caixa->setEnabled(!executando);
    CkTodos->setEnabled(!executando);
    // The callback is optional, and calling an empty std::function would throw.
    if (OnExecucao)
        OnExecucao(executando);
}

namespace {

// The type of a stored exception can be learned only by throwing it again. The pointer must not be
// null, as rethrowing a null one is undefined; the caller tests that first.
bool EhAbortoSilencioso(const std::exception_ptr& erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const AbortoSilencioso&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void TFrmGerador::BtnGerarClick()
{
    // The tests run from left to right and stop at the first refusal: the folder is settled before
    // it is searched for another submission. Nothing has been disabled yet, so a refusal needs no
    // restoring.
    if (FExecutando || !PastaDeSaidaPronta() || !PodeSubstituirOutraRemessa())
        return;
    // Kept because Executando(false) enables these three buttons regardless; a failed run must
    // give them back as they were.
    const bool logHabilitado = btnLog->isEnabled();
    const bool verificarHabilitado = btnVerificar->isEnabled();
    const bool compararHabilitado = btnComparar->isEnabled();
    Executando(true);
    // Clears a cancel left from an earlier run, which would otherwise mark this one as
    // interrupted.
    dmGerador->setParar(false);
    // Taken before the first file is written, so the message of an interrupted run can tell this
    // run's files from older ones.
    const QDateTime inicio = QDateTime::currentDateTime();
    // The failure is held here instead of being shown at once, so that the controls are restored
    // before a message box opens.
    std::exception_ptr erro;
    // Gets a value only when GeraArquivos returns normally. It is read far below, where both
    // failure and interruption have already left the method.
    std::optional<bool> comErro;
    // Tells the catch below whether there is a log to save: a failure before CriaCDSErros ends has
    // none.
    bool logIniciado = false;
    try {
        // The run's log lives beside its files: the folder is known first.
        PreencherVariaveisDM();
        dmGerador->CriaCDSErros();
        logIniciado = true;
        // The callbacks are set again for each run and use this window directly, since
        // GeraArquivos calls back while this method waits for it.
        dmGerador->OnProgresso1 = [this](bool a, bool i, int t) { ProgressBar1(a, i, t); };
        dmGerador->OnProgresso2 = [this](bool a, bool i, int t) { ProgressBar2(a, i, t); };
        // Gives the window a chance to repaint and to receive a click on cancel while the run
        // waits.
        dmGerador->OnAguardando = [this] { ProcessarEventos(); };
        dmGerador->EventLabel = [this](const QString& v) { lblSequencia_Condia_TCE->setText(v); };
        dmGerador->EventMemo = [this](const QString& v) { MemoSql->appendPlainText(v); };
        // Reset before the run, because the value read afterwards must be about this run and not
        // the previous one.
        dmGerador->FiltroTela.ComErro = false;
        ArquivosSelecionados();
        dmGerador->GeraArquivos();
        AtualizarGrade();
        comErro = dmGerador->FiltroTela.ComErro;
        dmGerador->SalvaCDSErros();
    } catch (...) {
        // Stored before the second attempt to save the log. If that also fails, its exception is
        // dropped and the user is told of the first one, which is the cause.
        erro = std::current_exception();
        // What the run found before it stopped stays in its log.
        if (logIniciado) {
            try {
                dmGerador->SalvaCDSErros();
            } catch (...) {
            }
        }
    }
    // Shows the last lines also after a failure, when the refresh inside the try was not reached.
    AtualizarGrade();
    // Step 6 runs however the run ended; the controls come back before any message is shown.
    GParte->setValue(0);
    GTodos->setValue(0);
    lblStatus->clear();
    Executando(false);
    // Back to the states from before the run. The branches below change them again only where this
    // run gives a reason.
    btnLog->setEnabled(logHabilitado);
    btnVerificar->setEnabled(verificarHabilitado);
    btnComparar->setEnabled(compararHabilitado);
    repaint();

    // "Cancelar" ends the file in progress and then the run (silently, by AbortoSilencioso).
    const bool interrompida = dmGerador->Parar() && (!erro || EhAbortoSilencioso(erro));
    // The earlier submission of the folder stays where the run put it: say where.
    const QString anterior = dmGerador->RemessaAnterior().isEmpty()
        ? QString()
        : u"\r\rA remessa anterior desta pasta foi guardada em %1."_s.arg(QDir::toNativeSeparators(dmGerador->RemessaAnterior()));
    // A silent abort after cancel is not an error and goes on below. A real failure is reported
    // even if cancel was pressed, and so is a silent abort that nobody asked for through the
    // button.
    if (erro && !interrompida) {
        try {
            std::rethrow_exception(erro);
        } catch (...) {
            TratarExcecaoAtual();
        }
        // The text was made to follow another message, so mid(2) removes its two leading line
        // breaks when it stands alone.
        if (!anterior.isEmpty())
            Apresentador().Apresentar(Mensagem{u"Gerar Arquivos"_s, anterior.mid(2), TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK});
        // The FUltima... fields are not touched on this path, so verification and comparison still
        // refer to the run before this one, if there was one.
        return;
    }
    // Taken from FiltroTela, that is from the start of the run. Mexer gives the year, and a text
    // that is not a number would give 0.
    FUltimaRemessa = ParametrosVerificacao{dmGerador->FiltroTela.EdCaminho, Mexer.toInt(), dmGerador->FiltroTela.Mes.toInt()};
    FCodigoTceUltimaRemessa = dmGerador->FiltroTela.EdCodAudesp.trimmed();
    // Rebuilt from the lines of the grid, so a later comparison looks at the kinds this run dealt
    // with and not at the boxes marked by then.
    FTiposUltimaRemessa.clear();
    for (const LinhaStatus& l : dmGerador->mtbGerando())
        FTiposUltimaRemessa << l.ELEMENTO;
    // Enabled after an interrupted run too, because its folder may hold files worth checking.
    btnVerificar->setEnabled(true);
    btnComparar->setEnabled(true);
    if (interrompida) {
        // Say what the folder holds now, so it is not sent as it is.
        btnLog->setEnabled(dmGerador->FiltroTela.ComErro);
        const QString pasta = dmGerador->FiltroTela.EdCaminho;
        Apresentador().Apresentar(Mensagem{u"Geração Interrompida"_s,
                                           TextoGeracaoInterrompida(pasta, ArquivosDaRemessaNaPasta(pasta), inicio) + anterior,
                                           TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK});
        // Leaves before the automatic checks: an unfinished set of files would only produce
        // findings about what was not written.
        return;
    }
    // Both return ready text, empty when there is nothing to say, and report their own standard
    // exceptions as text. The successful run is therefore still announced if a check fails.
    const QString verificacao = AvisoDaVerificacao() + AvisoDaComparacao();
    // comErro has a value here: without an exception the line that sets it was reached, and the
    // paths with an exception have returned above.
    if (*comErro) {
        btnLog->setEnabled(true);
        uniMENSAGEM(u"Arquivos Gerados Com Erro, Clique em Imprimir Erros para Conferir!"_s + verificacao, TMsgDlgType::mtWarning,
                    TMsgDlgBtn::mbOK);
    } else {
        btnLog->setEnabled(false);
        Apresentador().Apresentar(Mensagem{u"Concluído."_s, u"Arquivos Gerados Com Sucesso!"_s + verificacao,
                                           verificacao.isEmpty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK});
    }
}

// Verifies the whole folder but counts only findings on files of this run. After a run of Empenhos
// alone, a finding on Liquidacao.xml is not counted here, although the verification button would
// list it.
QString TFrmGerador::AvisoDaVerificacao()
{
    try {
        // Only the files this run wrote: a run of a few files does not report the others missing.
        QStringList gerados;
        for (const LinhaStatus& l : dmGerador->mtbGerando())
            gerados << l.ELEMENTO + u".xml"_s;
        const std::vector<Achado> todos = VerificarRemessaGerada();
        const auto achados = std::count_if(todos.begin(), todos.end(), [&](const Achado& a) { return gerados.contains(a.arquivo); });
        if (achados == 0)
            return {};
        return u"\r\rA verificação da remessa encontrou %1 problema(s): clique em Verificar Remessa para conferir antes de enviar."_s.arg(
            achados);
    } catch (const std::exception& e) {
        return u"\r\rNão foi possível verificar a remessa: "_s + QString::fromUtf8(e.what());
    }
}

// Shared by the automatic notice and the button, so both judge the same folder by the same data.
// The database is read again at each call, so corrections made there since the run are taken into
// account.
std::vector<Achado> TFrmGerador::VerificarRemessaGerada()
{
    // Protects the dereference below: before the first completed or interrupted run there is no
    // folder to verify.
    if (!FUltimaRemessa)
        throw TceroError(u"Gere os arquivos antes de verificar a remessa."_s);
    const DadosDaBase base = LerDadosDaBase(dmGerador->Banco(), FUltimaRemessa->ano, FUltimaRemessa->mes, FCodigoTceUltimaRemessa);
    return VerificarRemessa(*FUltimaRemessa, base);
}

void TFrmGerador::btnVerificarClick()
{
    try {
        const std::vector<Achado> achados = VerificarRemessaGerada();
        if (achados.empty()) {
            Apresentador().Apresentar(Mensagem{u"Verificar Remessa"_s, u"Nenhum problema encontrado na remessa de "_s + CbMes->currentText() + u"."_s,
                                               TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK});
            return;
        }
        // The findings are put in the form of the error report, so the same preview serves both.
        const DadosRelatorioErros dados = RelatorioDaVerificacao(achados, CabecalhoDoRelatorio(dmGerador->Banco(), Mexer));
        CriarVisualizacaoErros(dados)->exec();
    } catch (...) {
        TratarExcecaoAtual();
    }
}

// Reads two folders on another thread and waits for the result while the window stays alive. It
// throws when there has been no run or when the folders have no kind in common, both before the
// controls are disabled. An exception from the reading reaches the caller only after they are
// enabled again.
std::vector<ComparacaoArquivo> TFrmGerador::CompararRemessaGerada(const QString& pastaAnterior)
{
    if (!FUltimaRemessa)
        throw TceroError(u"Gere os arquivos antes de comparar a remessa."_s);
    // A large month takes seconds to read twice: the reading runs aside while the window repaints,
    // its inputs disabled as during a run.
    // The kinds the earlier submission has too: a file the earlier run did not write has nothing
    // to be compared with.
    const QString depois = FUltimaRemessa->pasta;
    QStringList tipos;
    for (const QString& tipo : FTiposUltimaRemessa)
        if (QFileInfo::exists(QDir(pastaAnterior).filePath(tipo + u".xml"_s)))
            tipos << tipo;
    if (tipos.isEmpty())
        throw FileSystemError(u"A pasta %1 não tem nenhum dos arquivos da última geração para comparar."_s.arg(
            QDir::toNativeSeparators(pastaAnterior)));
    const QString status = lblStatus->text();
    lblStatus->setText(u"Comparando com a remessa anterior..."_s);
    // Only this button is saved: a comparison needs a finished run, after which the verification
    // and comparison buttons are meant to be on, as Executando(false) leaves them.
    const bool logHabilitado = btnLog->isEnabled();
    Executando(true);
    // The lambda holds its own copies of the paths and the kinds and uses no member, so the thread
    // touches neither the window nor the caller's variables.
    auto leitura = std::async(std::launch::async, [=] { return CompararRemessas(pastaAnterior, depois, tipos); });
    // Wakes up about every 30 milliseconds to handle events, which is often enough to repaint
    // without keeping the processor busy.
    while (leitura.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready)
        ProcessarEventos();
    // Before get(), which throws again whatever the reading threw; in the other order the window
    // would stay disabled after a failure.
    Executando(false);
    btnLog->setEnabled(logHabilitado);
    lblStatus->setText(status);
    return leitura.get();
}

// Gives the sentence added to the final message. It is empty when the run moved no earlier
// submission aside; otherwise it says where that went and, for the same month, how many records
// changed.
QString TFrmGerador::AvisoDaComparacao()
{
    const QString anterior = dmGerador->RemessaAnterior();
    if (anterior.isEmpty() || !FUltimaRemessa)
        return {};
    const QString onde = QDir::toNativeSeparators(anterior);
    try {
        // Only a submission of the same month says what the new run changed.
        const QString mesAno = QDate(FUltimaRemessa->ano, FUltimaRemessa->mes, 1).addMonths(1).addDays(-1).toString(u"yyyy-MM-dd"_s);
        // The date above is the last day of the month, found by going one month on and one day
        // back: February 2025 gives 2025-03-01 and then "2025-02-28". December passes into the
        // next year and comes back to the 31st.
        std::vector<QString> tipos(FTiposUltimaRemessa.begin(), FTiposUltimaRemessa.end());
        // An empty list of CNPJs is passed, unlike in PodeSubstituirOutraRemessa. When another
        // submission is found its records are not compared, as the differences would say nothing
        // about this run.
        if (OutraRemessaNaPasta(anterior, mesAno, {}, tipos))
            return u"\r\rA remessa de outro mês que estava na pasta foi guardada em %1."_s.arg(onde);
        const int diferentes = RegistrosDiferentes(CompararRemessaGerada(anterior));
        if (diferentes == 0)
            return u"\r\rNenhum registro mudou desde a geração anterior deste mês (guardada em %1)."_s.arg(onde);
        const QString quantos = diferentes == 1 ? u"1 registro mudou"_s : u"%1 registros mudaram"_s.arg(diferentes);
        return u"\r\r%1 desde a geração anterior deste mês (guardada em %2): clique em Comparar para ver o que mudou."_s.arg(quantos, onde);
    } catch (const std::exception& e) {
        return u"\r\rNão foi possível comparar com a geração anterior (guardada em %1): %2"_s.arg(onde, QString::fromUtf8(e.what()));
    }
}

// Returns the folder to compare with, or an empty string when the user gives up. FUltimaRemessa
// must have a value; btnCompararClick makes sure of it before calling.
QString TFrmGerador::EscolherRemessaParaComparar()
{
    const QString pasta = FUltimaRemessa->pasta;
    if (const QString recente = RemessaMaisRecente(pasta); !recente.isEmpty()) {
        const Mensagem pergunta{u"Comparar"_s,
                                u"Comparar os arquivos gerados com a remessa anterior guardada em %1?\r\r"
                                u"Escolha \"Não\" para indicar outra pasta."_s.arg(QDir::toNativeSeparators(recente)),
                                TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel,
                                TMsgDlgBtn::mbYes};
        const TModalResult resposta = Apresentador().Apresentar(pergunta);
        if (resposta == TModalResult::mrYes)
            return recente;
        // Only an explicit "Não" leads to the folder dialog. Cancel, or closing the question, ends
        // the whole operation.
        if (resposta != TModalResult::mrNo)
            return {};
    }
    auto dialogo = std::make_unique<TfrmOpenDiretorio>();
    // Opens at the folder of the last run, a starting point from which other folders are near.
    dialogo->SelecionarPasta(pasta);
    FormBackShowModal(dialogo);
    if (!dialogo || dialogo->DiretorioSelecionado.isEmpty())
        return {};
    const QString escolhida = dialogo->DiretorioSelecionado;
    // Compared as absolute paths, so "C:\a\" and "C:\a" count as the same folder. Comparing a
    // folder with itself would find no difference and look like a good result.
    if (QDir(escolhida).absolutePath() == QDir(pasta).absolutePath()) {
        Apresentador().Apresentar(Mensagem{u"Comparar"_s, u"Escolha a pasta de outra remessa: esta é a da última geração."_s,
                                           TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK});
        return {};
    }
    return escolhida;
}

void TFrmGerador::btnCompararClick()
{
    try {
        if (!FUltimaRemessa)
            throw TceroError(u"Gere os arquivos antes de comparar a remessa."_s);
        const QString anterior = EscolherRemessaParaComparar();
        // The user gave up or has already been told why the choice was refused, so there is
        // nothing more to show.
        if (anterior.isEmpty())
            return;
        const std::vector<ComparacaoArquivo> arquivos = CompararRemessaGerada(anterior);
        CriarVisualizacaoErros(RelatorioDaComparacao(arquivos, anterior, FUltimaRemessa->pasta))->exec();
    } catch (...) {
        TratarExcecaoAtual();
    }
}

// Only raises a flag. The run is further up the same call stack and can react once this click has
// returned; BtnGerarClick then reads the flag to tell an interruption from an error.
void TFrmGerador::BtnCancelarClick()
{
    dmGerador->setParar(true);
    ProcessarEventos();
}

// The report is made from the errors the generator holds at the time of the click.
void TFrmGerador::btnLogClick()
{
    try {
        const DadosRelatorioErros dados = dmGerador->ImprimirErros();
        std::unique_ptr<QPrintPreviewDialog> visualizacao = CriarVisualizacaoErros(dados);
        visualizacao->exec();
    } catch (...) {
        TratarExcecaoAtual();
    }
}

// Prepares the preview shared by errors, verification and comparison, and leaves exec to the
// caller, who owns the dialog. The report is drawn only when the dialog asks for it, and again for
// each new preview or printing, so the connection keeps a copy of dados that does not depend on
// the caller's object.
std::unique_ptr<QPrintPreviewDialog> TFrmGerador::CriarVisualizacaoErros(const DadosRelatorioErros& dados)
{
    auto impressora = std::make_shared<QPrinter>(QPrinter::HighResolution);
    impressora->setPageSize(QPageSize(QPageSize::A4));
    impressora->setPageOrientation(QPageLayout::Portrait);
    impressora->setDocName(dados.titulo);
    // The dialog gets a plain pointer and does not own the printer, hence the shared_ptr kept in
    // the connection below.
    auto visualizacao = std::make_unique<QPrintPreviewDialog>(impressora.get(), this);
    visualizacao->setObjectName(u"VisualizacaoErros"_s);
    visualizacao->setWindowTitle(dados.titulo);
    visualizacao->resize(900, 700);
    // At the page's width the report's text is legible; the whole page at once made it a few
    // pixels tall on a 1024x768 screen.
    if (auto* pagina = visualizacao->findChild<QPrintPreviewWidget*>())
        pagina->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The printer lives as long as the connection, that is as long as the dialog that prints on it.
    QObject::connect(visualizacao.get(), &QPrintPreviewDialog::paintRequested, visualizacao.get(),
                     [dados, impressora](QPrinter* p) { RenderizarRelatorioErros(dados, *p); });
    return visualizacao;
}

// Has three modes, and pInc wins over pAddTotal. A call with total 40 starts at 0 of 40; adding a
// total of 10 makes the maximum 50; twenty single steps then show 40%.
void TFrmGerador::Progresso(QProgressBar* barra, bool pAddTotal, bool pInc, int pTotal)
{
    // Held at the maximum because QProgressBar ignores a value outside its range, and the bar
    // should stay full if more steps come than were announced.
    if (pInc)
        barra->setValue(std::min(barra->value() + 1, barra->maximum()));
    else if (pAddTotal)
        barra->setMaximum(barra->maximum() + pTotal);
    else {
        // A range of 0 to 0 would turn the bar into Qt's moving busy indicator, so an empty total
        // counts as 1.
        barra->setRange(0, std::max(pTotal, 1));
        barra->setValue(0);
    }
    // Painted directly, so the bar moves even before events are processed.
    barra->repaint();
}

// Called from inside the run for the file in progress. It brings the bar, the status text and the
// grid up to date and only then lets events in, which is when a click on cancel is received.
void TFrmGerador::ProgressBar1(bool pAddTotal, bool pInc, int pTotal)
{
    Progresso(GParte, pAddTotal, pInc, pTotal);
    lblStatus->setText(dmGerador->FiltroTela.LblStatusCaption);
    AtualizarGrade();
    ProcessarEventos();
}

// The same for the run as a whole, on the other bar. Both read the same caption, so the latest
// call decides the text.
void TFrmGerador::ProgressBar2(bool pAddTotal, bool pInc, int pTotal)
{
    Progresso(GTodos, pAddTotal, pInc, pTotal);
    lblStatus->setText(dmGerador->FiltroTela.LblStatusCaption);
    AtualizarGrade();
    ProcessarEventos();
}

void TFrmGerador::AtualizarGrade()
{
    // Cheap to call often, since the model ignores lines equal to those it has.
    FModelo->Definir(dmGerador->mtbGerando());
}

// Handles waiting events in the middle of a run, so other slots of this window can start inside
// the caller. Executando(true) must come first: the disabled inputs and FExecutando keep a second
// run or a changed field out.
void TFrmGerador::ProcessarEventos()
{
    QCoreApplication::processEvents();
}

} // namespace tcero
