/*
 * Builds the main window (banner, navigation bar, central area and status bar) and controls the
 * life of the generator window inside it. The welcome panel and the MDI area share one grid cell,
 * and hiding the panel reveals the generator. The generator reports the start and end of a run
 * through OnExecucao, which sets FExecutando; the buttons and the close handler consult that flag.
 * Closing during a run is therefore done in two steps: Encerrar asks the generator to cancel, and
 * EmExecucao closes the window once the end of the run is reported.
 */
#include "app/TFrmPrincipal.h"

#include "config/ambiente.h"
#include "ui/entities/TFrmEntidades.h"
#include "format/mensagens.h"
#include "ui/common/TDMImg.h"
#include "ui/common/componentes.h"
#include "ui/generator/TFrmGerador.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

const QColor kCorBotao(0, 168, 168);
const QColor kCorBotaoSobre(0, 155, 155);

// Holds the function that creates the entities dialog, so PnEntidadesClick depends on a
// replaceable factory instead of on TFrmEntidades itself. While it is empty, the click does
// nothing.
FabricaJanelaEntidades& fabricaEntidades()
{
    static FabricaJanelaEntidades fabrica;
    return fabrica;
}

/// The MDI frame of the generator window. Its close box only saves the window's choices and
/// minimises it inside the main window; the main window frees it through Liberar().
class TFilhaMdi final : public QMdiSubWindow {
public:
    explicit TFilhaMdi(TFrmGerador* gerador) : FGerador(gerador) { setWidget(gerador); }

    /// Closes for good: the close handler runs, then the frame is freed.
    void Liberar()
    {
        // The flag must be set before close(), or closeEvent would take the minimising branch. The
        // object deletes itself, so it must come from new and the caller must not touch it
        // afterwards.
        FLiberando = true;
        close();
        delete this;
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (FLiberando) {
            QMdiSubWindow::closeEvent(e);
            return;
        }
        // FormClose runs here although the generator stays alive; ignoring the event is what keeps
        // the frame from closing, and it remains available in minimised form.
        FGerador->FormClose();
        e->ignore();
        showMinimized();
    }

private:
    TFrmGerador* FGerador;
    bool FLiberando = false;
};

/// The banner picture: a gradient with the product's name.
class TBanner final : public QWidget {
public:
    explicit TBanner(QWidget* parent) : QWidget(parent) { setMinimumHeight(58); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0, 96, 100));
        g.setColorAt(1, QColor(0, 168, 168));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        f.setBold(true);
        p.setFont(f);
        // The two texts split the height: the title sits on the bottom of the upper half and the
        // subtitle hangs from the top of the lower half. At the minimum height of 58 the dividing
        // line is at 29, with 6 pixels kept free at the top and bottom.
        p.drawText(rect().adjusted(18, 6, -10, -height() / 2), Qt::AlignLeft | Qt::AlignBottom, u"VORB 8.0"_s);
        QFont f2 = font();
        f2.setPointSizeF(f2.pointSizeF() * 1.05);
        p.setFont(f2);
        p.drawText(rect().adjusted(18, height() / 2, -10, -6), Qt::AlignLeft | Qt::AlignTop,
                   u"Módulo TCE-RO  ·  Remessa mensal em XML (IN 72/2021)"_s);
    }
};

} // namespace

void DefinirJanelaEntidades(FabricaJanelaEntidades fabrica)
{
    fabricaEntidades() = std::move(fabrica);
}

void RegistrarJanelaEntidades()
{
    DefinirJanelaEntidades([](QWidget* dono) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmEntidades>(dono); });
}

TFrmPrincipal::TFrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(u"FrmPrincipal"_s);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The banner must be created before the navigation bar, because CriarNavegacao puts SbSair,
    // created here, at the end of the tab order.
    layout->addWidget(CriarBanner());
    auto* corpo = new QHBoxLayout();
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    corpo->addWidget(CriarNavegacao());
    corpo->addWidget(CriarCentro(), 1);
    layout->addLayout(corpo, 1);
    setCentralWidget(central);
    CriarBarraDeStatus();
    resize(1024, 700);
    FormCreate();
}

TFrmPrincipal::~TFrmPrincipal()
{
    // The cast holds because PnGerarClick stores only TFilhaMdi frames here. Freeing the frame
    // now, in the destructor body, lets the generator go while the members and the MDI area still
    // exist.
    if (FJanelaGerador)
        static_cast<TFilhaMdi*>(FJanelaGerador.data())->Liberar();
}

QWidget* TFrmPrincipal::CriarBanner()
{
    auto* faixa = new QWidget(this);
    auto* layout = new QHBoxLayout(faixa);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TBanner(faixa), 1);

    auto* preta = new QWidget(faixa);
    preta->setObjectName(u"FaixaPreta"_s);
    preta->setAutoFillBackground(true);
    QPalette p = preta->palette();
    p.setColor(QPalette::Window, Qt::black);
    preta->setPalette(p);
    auto* layoutPreta = new QHBoxLayout(preta);
    layoutPreta->setContentsMargins(10, 4, 10, 4);
    SbSair = new QToolButton(preta);
    SbSair->setObjectName(u"SbSair"_s);
    SbSair->setText(u"&Sair"_s);
    SbSair->setIcon(DMImg().ImgGeral26x26.value(3));
    SbSair->setIconSize(QSize(26, 26));
    SbSair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SbSair->setAutoRaise(true);
    SbSair->setStyleSheet(u"QToolButton { color: white; font-weight: bold; border: 1px solid black; padding: 1px 7px; }"
                          "QToolButton:hover { background: #333333; }"
                          "QToolButton:focus { border: 1px dotted white; }"_s);
    QObject::connect(SbSair, &QToolButton::clicked, this, [this] { SbSairClick(); });
    layoutPreta->addWidget(SbSair);
    layout->addWidget(preta);
    return faixa;
}

QWidget* TFrmPrincipal::CriarNavegacao()
{
    auto* barra = new QWidget(this);
    barra->setObjectName(u"BarraNavegacao"_s);
    barra->setFixedWidth(200);
    barra->setAutoFillBackground(true);
    QPalette p = barra->palette();
    p.setColor(QPalette::Window, QColor(233, 240, 240));
    barra->setPalette(p);
    auto* layout = new QVBoxLayout(barra);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    const auto botao = [this](const QString& nome, const QString& caption) {
        auto* painel = new TPainelBotao(nome, caption, this);
        // The mark that ArredondarBordasBotoes looks for; a button without it keeps square
        // corners.
        painel->Tag = 20;
        painel->setMinimumHeight(34);
        painel->setCor(kCorBotao);
        painel->setCorTexto(Qt::white);
        QFont f = painel->rotulo()->font();
        f.setBold(true);
        painel->rotulo()->setFont(f);
        painel->OnMouseEnter = [this, painel] { EntrouDoBotao(painel); };
        painel->OnMouseLeave = [this, painel] { SaiuDoBotao(painel); };
        return painel;
    };
    PnGerar = botao(u"PnGerar"_s, u"Gerar Arquivos"_s);
    PnGerar->OnClick = [this] { PnGerarClick(); };
    PnEntidades = botao(u"PnEntidades"_s, u"Entidades"_s);
    PnEntidades->OnClick = [this] { PnEntidadesClick(); };

    GrupoGerador = new TGrupoNavegacao(u"GrupoGerador"_s, u"Gerador XML"_s, true, barra);
    GrupoGerador->adicionar(PnGerar);
    GrupoConfiguracoes = new TGrupoNavegacao(u"GrupoConfiguracoes"_s, u"Configurações"_s, false, barra);
    GrupoConfiguracoes->adicionar(PnEntidades);
    layout->addWidget(GrupoGerador);
    layout->addWidget(GrupoConfiguracoes);
    layout->addStretch(1);
    // Tab walks the bar as it reads: each group's header, then its buttons, then "Sair".
    const std::array<QWidget*, 5> ordem{GrupoGerador->cabecalho(), PnGerar, GrupoConfiguracoes->cabecalho(), PnEntidades, SbSair};
    // Each call places the second widget right after the first, so the pairs have to be linked
    // from front to back to form one chain.
    for (std::size_t i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    return barra;
}

QWidget* TFrmPrincipal::CriarCentro()
{
    auto* area = new QWidget(this);
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);
    MdiArea = new QMdiArea(area);
    MdiArea->setObjectName(u"MdiArea"_s);
    MdiArea->setBackground(QColor(171, 171, 171));
    PCenter = new QWidget(area);
    PCenter->setObjectName(u"PCenter"_s);
    PCenter->setAutoFillBackground(true);
    QPalette p = PCenter->palette();
    p.setColor(QPalette::Window, QColor(245, 248, 248));
    PCenter->setPalette(p);
    auto* layoutCentro = new QVBoxLayout(PCenter);
    auto* titulo = new QLabel(u"<div style='color:#006064; font-size:22pt; font-weight:bold'>VORB 8.0 · Módulo TCE-RO</div>"
                              "<div style='color:#444; font-size:11pt'>Remessa mensal ao Tribunal de Contas do Estado de Rondônia"
                              "<br>Clique em <b>Gerar Arquivos</b> para começar.</div>"_s,
                              PCenter);
    titulo->setAlignment(Qt::AlignCenter);
    layoutCentro->addWidget(titulo);
    // Both widgets occupy cell 0,0 on purpose: the welcome panel covers the MDI area until
    // PnGerarClick hides it, and SbSairClick shows and raises it again when the generator is
    // closed.
    grade->addWidget(MdiArea, 0, 0);
    grade->addWidget(PCenter, 0, 0);
    PCenter->raise();
    return area;
}

void TFrmPrincipal::CriarBarraDeStatus()
{
    QStatusBar* barra = statusBar();
    const auto painel = [barra](const QString& nome, const QString& texto, int largura) {
        auto* rotulo = new QLabel(texto, barra);
        rotulo->setObjectName(nome);
        rotulo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A width of 0 means no minimum, so the label takes the size of its text, as Layout does.
        if (largura > 0)
            rotulo->setMinimumWidth(largura);
        return rotulo;
    };
    Letreiro = new TLetreiro(u"Norvaxel SC Dira. - Software"_s, barra);
    Relogio = painel(u"Relogio"_s, QString(), 140);
    Exerc = painel(u"Exerc"_s, QString(), 60);
    vrs = painel(u"vrs"_s, QString(), 60);
    CLI = painel(u"CLI"_s, QString(), 160);
    Layout = painel(u"Layout"_s, u"   Layout Versão 2021"_s, 0);
    barra->addWidget(Letreiro, 1);
    for (QLabel* rotulo : {Relogio, Exerc, vrs, CLI, Layout})
        barra->addWidget(rotulo);
    const auto atualizar = [this] { Relogio->setText(QDateTime::currentDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s)); };
    // Called once by hand so the clock is not blank until the first tick. With a tick every 100
    // ms, the shown second changes with little delay.
    atualizar();
    FRelogio.setInterval(100);
    QObject::connect(&FRelogio, &QTimer::timeout, this, atualizar);
    FRelogio.start();
}

QString TFrmPrincipal::GetBuildInfo()
{
    QStringList partes = QStringLiteral(TCERO_VERSION).split(u'.');
    while (partes.size() < 4)
        partes << u"0"_s;
    for (QString& parte : partes)
        parte = QString::number(parte.toUInt());
    return partes.mid(0, 4).join(u'.');
}

QString TFrmPrincipal::TituloJanela(const QString& pastaPrograma)
{
#ifdef Q_OS_WIN
    // The name is appended directly, so pastaPrograma must already end with a separator. The date
    // in the title is that of this neighbouring executable, while the version is this program's
    // own.
    const QString P = pastaPrograma + u"talvora.exe"_s;
#else
    const QString P = pastaPrograma + u"talvora"_s;
#endif
    const QFileInfo info(P);
    // Without the suite's main program beside it, the title still names this one and its version.
    if (!info.exists())
        return u"VORB 8.0 - MÓDULO TCE-RO   Versão : "_s + GetBuildInfo();
    return u"VORB 8.0 - MÓDULO TCE-RO - Atualizado dia "_s + info.lastModified().toString(u"dd/MM/yyyy hh:mm:ss"_s) + u"   "_s
        + u"Versão : "_s + GetBuildInfo();
}

void TFrmPrincipal::FormCreate()
{
    setWindowTitle(TituloJanela(PastaPrograma()));
}

void TFrmPrincipal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Runs on every show event, not just the first. Focus is set only when no widget in the window
    // holds it, so showing the window again does not move the user's place.
    ArredondarBordasBotoes();
    // The keyboard starts at the first action, so Enter opens the generator.
    if (!focusWidget())
        PnGerar->setFocus(Qt::OtherFocusReason);
}

void TFrmPrincipal::ArredondarBordasBotoes()
{
    // The search is recursive, so it also reaches buttons nested inside the navigation groups.
    for (TPainelBotao* painel : findChildren<TPainelBotao*>()) {
        if (painel->Tag == 20)
            painel->Arredondar(3);
    }
}

void TFrmPrincipal::EntrouDoBotao(TPainelBotao* painel)
{
    painel->setCor(kCorBotaoSobre);
}

void TFrmPrincipal::SaiuDoBotao(TPainelBotao* painel)
{
    painel->setCor(kCorBotao);
}

TFrmGerador* TFrmPrincipal::Gerador() const
{
    // The cast relies on TFilhaMdi's constructor, which sets a TFrmGerador as the frame's widget.
    // The result is null when no generator window exists, and callers must test for it.
    return FJanelaGerador ? static_cast<TFrmGerador*>(FJanelaGerador->widget()) : nullptr;
}

void TFrmPrincipal::FecharGerador()
{
    if (FJanelaGerador)
        static_cast<TFilhaMdi*>(FJanelaGerador.data())->Liberar();
}

void TFrmPrincipal::PnGerarClick()
{
    if (FExecutando)
        return;
    // A generator that is already showing is freed and replaced, so the click gives a new window
    // instead of bringing the old one forward.
    if (FJanelaGerador && FJanelaGerador->isVisible())
        FecharGerador();
    // Painting is suspended until the new frame is maximised, so the steps in between are not
    // drawn.
    setUpdatesEnabled(false);
    auto* gerador = new TFrmGerador();
    gerador->OnExecucao = [this](bool executando) { EmExecucao(executando); };
    auto* janela = new TFilhaMdi(gerador);
    // Liberar deletes the frame itself right after close(), so closing must not schedule a
    // deletion of its own.
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    MdiArea->addSubWindow(janela);
    FJanelaGerador = janela;
    PCenter->hide();
    janela->showMaximized();
    setUpdatesEnabled(true);
}

void TFrmPrincipal::PnEntidadesClick()
{
    if (FExecutando || !fabricaEntidades())
        return;
    // The dialog lives only for this call: exec() blocks until it is closed, then the pointer
    // frees it. A factory may also return null, in which case nothing opens.
    std::unique_ptr<QDialog> entidades = fabricaEntidades()(this);
    if (entidades)
        entidades->exec();
}

void TFrmPrincipal::SbSairClick()
{
    if (FExecutando)
        return;
    // Works in two stages: with the generator showing, the first click only closes it and returns
    // to the welcome panel. The question about leaving the program appears when no generator is
    // visible.
    if (FJanelaGerador && FJanelaGerador->isVisible()) {
        FecharGerador();
        PCenter->show();
        PCenter->raise();
        PnGerar->setFocus(Qt::OtherFocusReason);
        return;
    }
    Mensagem pergunta{u"Atenção"_s, u"Deseja sair do Sistema?"_s, TMsgDlgType::mtCustom, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo,
                      TMsgDlgBtn::mbNo};
    if (Apresentador().Apresentar(pergunta) == TModalResult::mrYes) {
        FExecutando = false;
        close();
    }
}

void TFrmPrincipal::EmExecucao(bool executando)
{
    FExecutando = executando;
    for (QWidget* w : std::initializer_list<QWidget*>{PnGerar, PnEntidades, SbSair})
        w->setEnabled(!executando);
    // The close is posted to the event loop instead of called directly, so the generator code that
    // reported the end of the run returns first. By then FExecutando is false and closeEvent lets
    // the window close.
    if (!executando && FEncerrarAoTerminar)
        QTimer::singleShot(0, this, [this] { close(); });
}

void TFrmPrincipal::Encerrar()
{
    // Set before anything else, because it makes closeEvent skip its question and EmExecucao close
    // the window at the end of the run. When a run is active this method only requests the
    // cancellation and returns with the window still open.
    FEncerrarAoTerminar = true;
    if (!FExecutando) {
        close();
        return;
    }
    if (TFrmGerador* gerador = Gerador())
        gerador->BtnCancelarClick();
}

void TFrmPrincipal::closeEvent(QCloseEvent* e)
{
    // The run in progress lives in the generator window: the person is told and may cancel it;
    // the program then closes once the run has ended (after the file being written).
    if (FExecutando) {
        // Refused whatever the answer will be, since the window cannot close during a run. If a
        // shutdown is already pending, the person is not asked again.
        e->ignore();
        if (FEncerrarAoTerminar)
            return;
        const Mensagem pergunta{u"Gerar Arquivos"_s,
                                u"Uma geração está em andamento. Cancelar a geração e fechar o programa?\r\rOs arquivos já concluídos "
                                u"ficam na pasta; o arquivo que está sendo gravado termina antes."_s,
                                TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo};
        // Encerrar tests FExecutando again, so if the run ended while the question was open the
        // window closes at once; otherwise it closes through EmExecucao. Answering no leaves the
        // run untouched.
        if (Apresentador().Apresentar(pergunta) == TModalResult::mrYes)
            Encerrar();
        return;
    }
    QMainWindow::closeEvent(e);
}

} // namespace tcero
