/*
 * Paints and drives small pieces of interface that other windows reuse. TPainelBotao turns mouse
 * and key events into optional callbacks and keeps a rounded mask in step with its size;
 * TGrupoNavegacao lets its header's checked state decide whether the items show; TLetreiro moves
 * its text by a timer that changes an offset and asks for a repaint. TDelegadoZebrado and
 * EstiloTitulosGrade give grids their row colours and title look.
 */
#include "ui/common/componentes.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

TPainelBotao::TPainelBotao(const QString& nome, const QString& caption, QWidget* parent)
    : QFrame(parent), FCaption(new QLabel(caption, this))
{
    setObjectName(nome);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    FCaption->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(FCaption);
}

void TPainelBotao::setCor(const QColor& cor)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, cor);
    setPalette(p);
}

QColor TPainelBotao::cor() const
{
    return palette().color(QPalette::Window);
}

void TPainelBotao::setCorTexto(const QColor& cor)
{
    QPalette p = FCaption->palette();
    // Three colour groups are set so that enabling or disabling the panel switches the caption's
    // colour without another call here.
    p.setColor(QPalette::Active, QPalette::WindowText, cor);
    p.setColor(QPalette::Inactive, QPalette::WindowText, cor);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 150, 150));
    FCaption->setPalette(p);
}

void TPainelBotao::keyPressEvent(QKeyEvent* e)
{
    const int tecla = e->key();
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Space) && e->modifiers() == Qt::NoModifier) {
        if (isEnabled() && OnClick)
            OnClick();
        // Accepted even with no OnClick set, so the key does not go on to the parent widget.
        e->accept();
        return;
    }
    QFrame::keyPressEvent(e);
}

void TPainelBotao::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (!hasFocus())
        return;
    QPainter pintor(this);
    QPen caneta(palette().color(QPalette::WindowText));
    caneta.setStyle(Qt::DotLine);
    pintor.setPen(caneta);
    // drawRect paints one pixel beyond the rectangle's width and height, so -3 leaves the same 2
    // pixel margin as on the left and top: at a width of 100 the lines fall on columns 2 and 97.
    pintor.drawRect(rect().adjusted(2, 2, -3, -3));
}

void TPainelBotao::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    // The frame exists only in paintEvent, so a focus change has to ask for a repaint.
    update();
}

void TPainelBotao::focusOutEvent(QFocusEvent* e)
{
    QFrame::focusOutEvent(e);
    update();
}

void TPainelBotao::Arredondar(double raio)
{
    FRaio = raio;
    AplicarMascara();
}

void TPainelBotao::AplicarMascara()
{
    if (FRaio <= 0)
        return;
    QPainterPath caminho;
    caminho.addRoundedRect(QRectF(0, 0, width(), height()), FRaio, FRaio);
    setMask(QRegion(caminho.toFillPolygon().toPolygon()));
}

void TPainelBotao::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    // The mask is in widget pixels and does not stretch; without a new one a grown panel would
    // stay clipped to its old size.
    AplicarMascara();
}

void TPainelBotao::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    // The release must fall inside the panel, so dragging off it before letting go cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled() && OnClick)
        OnClick();
}

void TPainelBotao::enterEvent(QEnterEvent* e)
{
    QFrame::enterEvent(e);
    if (OnMouseEnter)
        OnMouseEnter();
}

void TPainelBotao::leaveEvent(QEvent* e)
{
    QFrame::leaveEvent(e);
    if (OnMouseLeave)
        OnMouseLeave();
}

TGrupoNavegacao::TGrupoNavegacao(const QString& nome, const QString& caption, bool aberto, QWidget* parent)
    : QWidget(parent), FCabecalho(new QToolButton(this)), FItens(new QWidget(this)), FLayoutItens(new QVBoxLayout(FItens))
{
    setObjectName(nome);
    FCabecalho->setText(caption);
    FCabecalho->setCheckable(true);
    FCabecalho->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FCabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FCabecalho->setMinimumHeight(26);
    // The focus shows as a light frame: the style sheet would otherwise hide it.
    FCabecalho->setStyleSheet(u"QToolButton { font-weight: bold; color: white; background: #2f4f4f; border: 1px solid #2f4f4f; "
                              "padding: 3px; text-align: left; }"
                              "QToolButton:focus { border: 1px dotted white; }"_s);
    FLayoutItens->setContentsMargins(8, 8, 8, 8);
    FLayoutItens->setSpacing(6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FCabecalho);
    layout->addWidget(FItens);
    QObject::connect(FCabecalho, &QToolButton::toggled, this, [this](bool a) { setAberto(a); });
    // setAberto also changes the checked state, which fires toggled and calls it again; that ends
    // there, because setChecked emits nothing when the state is unchanged. The direct call still
    // matters for a closed group, whose header starts unchecked and would emit no signal.
    setAberto(aberto);
}

void TGrupoNavegacao::adicionar(QWidget* item)
{
    FLayoutItens->addWidget(item);
}

bool TGrupoNavegacao::aberto() const
{
    return FCabecalho->isChecked();
}

void TGrupoNavegacao::setAberto(bool aberto)
{
    FCabecalho->setChecked(aberto);
    FCabecalho->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
    FItens->setVisible(aberto);
}

TLetreiro::TLetreiro(const QString& texto, QWidget* parent) : QWidget(parent), FTexto(texto)
{
    setObjectName(u"Letreiro"_s);
    FTimer.setInterval(60);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
        FDeslocamento += 2;
        update();
    });
    FTimer.start();
}

QSize TLetreiro::sizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(FTexto) + 60, QFontMetrics(font()).height() + 4};
}

void TLetreiro::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int largura = width();
    const int larguraTexto = QFontMetrics(font()).horizontalAdvance(FTexto);
    const int ciclo = largura + larguraTexto;
    // Starts readable at the left edge, scrolls left and comes back in from the right.
    int x = ciclo > 0 ? 4 - (FDeslocamento % ciclo) : 4;
    // With a width of 200 and a text of 100 the cycle is 300: at offset 104 x is -100, and at 106
    // it is -102, fully off the left edge, so 300 is added and the text reappears at 198.
    if (x + larguraTexto < 0)
        x += ciclo;
    p.drawText(QRect(x, 0, larguraTexto + 4, height()), Qt::AlignVCenter | Qt::AlignLeft, FTexto);
}

// --- entity grids ----------------------------------------------------------------------------

QColor TDelegadoZebrado::Fundo(int linha, bool selecionada)
{
    if (selecionada)
        return QColor(255, 182, 108);
    return (linha + 1) % 2 == 1 ? QColor(218, 218, 197) : QColor(249, 249, 247);
}

void TDelegadoZebrado::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const
{
    QStyleOptionViewItem o(opcao);
    initStyleOption(&o, i);
    const QColor fundo = Fundo(i.row(), o.state & (QStyle::State_Selected | QStyle::State_HasFocus));
    p->fillRect(o.rect, fundo);
    // Without these flags the base class draws neither its own highlight nor a focus rectangle
    // over the colour filled above.
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.backgroundBrush = fundo;
    o.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(p, o, i);
}

QString EstiloTitulosGrade()
{
    // The header's own background too, so the strip to the right of the last column matches.
    const QString gradiente = u"qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(64,128,128), stop:1 rgb(83,166,167))"_s;
    return u"QHeaderView { background: "_s + gradiente + u"; }"_s
        + u" QHeaderView::section { color: white; padding: 3px; border: 1px solid #3f7f7f; background: "_s + gradiente + u"; }"_s;
}

} // namespace tcero
