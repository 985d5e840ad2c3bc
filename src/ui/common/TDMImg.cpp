/*
 * Paints small icons in code and keeps them in icon lists. Desenhar supplies a transparent square
 * pixmap, Disco puts a coloured disc on it, and the symbols use coordinates from 0 to 1 so that
 * they scale with the side. The constructor fills the lists and registers the object as the shared
 * instance, which DMImg creates on demand. QPixmap needs the application object, so that must
 * exist first.
 */
#include "ui/common/TDMImg.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace tcero {

namespace {

TDMImg*& instancia()
{
    static TDMImg* img = nullptr;
    return img;
}

QPixmap Desenhar(int lado, const std::function<void(QPainter&, double)>& pintar)
{
    QPixmap pixmap(lado, lado);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    pintar(p, lado);
    return pixmap;
}

/// A filled disc with a white symbol drawn by `simbolo` in a 0..1 box.
QPixmap Disco(int lado, QColor cor, const std::function<void(QPainter&)>& simbolo)
{
    return Desenhar(lado, [&](QPainter& p, double l) {
        p.setPen(QPen(cor.darker(130), l / 16.0));
        p.setBrush(cor);
        // The inset leaves room for the outline: at side 16 the disc starts at 0.96 and the pen is
        // 1 wide, so the paint begins at 0.46.
        p.drawEllipse(QRectF(l * 0.06, l * 0.06, l * 0.88, l * 0.88));
        // Scaling comes after the disc, which is measured in pixels; from here on pen widths are
        // fractions of the side too.
        p.scale(l, l);
        simbolo(p);
    });
}

// The width is a fraction of the side: 0.13 on an 18-pixel icon gives 2.34 pixels.
QPen Traco(double largura)
{
    QPen pen(Qt::white, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

QPixmap StatusProblemas(int lado)
{
    return Disco(lado, QColor(205, 35, 35), [](QPainter& p) {
        p.setPen(Traco(0.13));
        p.drawLine(QPointF(0.33, 0.33), QPointF(0.67, 0.67));
        p.drawLine(QPointF(0.67, 0.33), QPointF(0.33, 0.67));
    });
}

QPixmap StatusGerado(int lado)
{
    return Disco(lado, QColor(40, 160, 60), [](QPainter& p) {
        p.setPen(Traco(0.13));
        // drawPath also fills open paths, so the disc's brush is removed to leave only the stroke.
        p.setBrush(Qt::NoBrush);
        QPainterPath v;
        v.moveTo(0.28, 0.52);
        v.lineTo(0.44, 0.68);
        v.lineTo(0.73, 0.34);
        p.drawPath(v);
    });
}

QPixmap StatusPreenchendo(int lado)
{
    return Disco(lado, QColor(235, 160, 20), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (double x : {0.30, 0.50, 0.70})
            p.drawEllipse(QPointF(x, 0.5), 0.075, 0.075);
    });
}

QPixmap StatusSemInformacao(int lado)
{
    return Disco(lado, QColor(130, 140, 150), [](QPainter& p) {
        p.setPen(Traco(0.13));
        p.drawLine(QPointF(0.3, 0.5), QPointF(0.7, 0.5));
    });
}

QPixmap Lupa(int lado)
{
    return Desenhar(lado, [](QPainter& p, double l) {
        p.scale(l, l);
        p.setPen(QPen(QColor(40, 70, 110), 0.12, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(QColor(200, 225, 245));
        p.drawEllipse(QRectF(0.12, 0.10, 0.52, 0.52));
        p.setPen(QPen(QColor(40, 70, 110), 0.16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.58, 0.58), QPointF(0.86, 0.86));
    });
}

QPixmap Impressora(int lado)
{
    return Desenhar(lado, [](QPainter& p, double l) {
        p.scale(l, l);
        p.setPen(QPen(QColor(60, 60, 60), 0.05));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.28, 0.10, 0.44, 0.30));
        p.setBrush(QColor(120, 130, 140));
        // Painted between the two sheets: it covers the upper one from 0.36 down, and the lower
        // one then overlaps it from 0.58.
        p.drawRoundedRect(QRectF(0.10, 0.36, 0.80, 0.34), 0.06, 0.06);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.28, 0.58, 0.44, 0.32));
        p.setPen(QPen(QColor(90, 90, 90), 0.04));
        p.drawLine(QPointF(0.34, 0.70), QPointF(0.66, 0.70));
        p.drawLine(QPointF(0.34, 0.80), QPointF(0.60, 0.80));
    });
}

QPixmap Engrenagem(int lado)
{
    return Disco(lado, QColor(0, 140, 140), [](QPainter& p) {
        p.setPen(Traco(0.10));
        p.setBrush(Qt::NoBrush);
        QPainterPath seta;
        seta.moveTo(0.32, 0.30);
        seta.lineTo(0.32, 0.70);
        seta.lineTo(0.70, 0.50);
        seta.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(seta);
    });
}

QPixmap Cancelar(int lado)
{
    // Shares the red cross, so changing the problem icon changes this one as well.
    return StatusProblemas(lado);
}

QPixmap Sair(int lado)
{
    return Desenhar(lado, [](QPainter& p, double l) {
        p.scale(l, l);
        p.setPen(QPen(QColor(230, 80, 60), 0.10, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. From 120 the arc
        // sweeps 300 degrees to 60, leaving a gap at the top for the vertical line.
        p.drawArc(QRectF(0.18, 0.20, 0.64, 0.64), 120 * 16, 300 * 16);
        p.drawLine(QPointF(0.5, 0.10), QPointF(0.5, 0.48));
    });
}

} // namespace

TDMImg::TDMImg()
{
    // Positions 0 to 14 hold empty icons so that the magnifier can sit at index 15.
    for (int i = 0; i < 16; ++i)
        Img16x16.push_back(QIcon());
    Img16x16[15] = QIcon(Lupa(16));
    ImgGeral26x26 = {QIcon(Engrenagem(26)), QIcon(Impressora(26)), QIcon(Cancelar(26)), QIcon(Sair(26))};
    ImgStatus = {StatusProblemas(18), StatusGerado(18), StatusPreenchendo(18), StatusSemInformacao(18)};
    instancia() = this;
}

TDMImg::~TDMImg()
{
    // Another object may have registered itself since; its registration must stay.
    if (instancia() == this)
        instancia() = nullptr;
}

TDMImg& DMImg()
{
    // Pixmaps must not outlive the application object: the stand-in is kept until the process ends
    // and never destroyed.
    if (!instancia())
        new TDMImg();
    // The constructor has already registered the new object, so the pointer is set although the
    // result of new is not kept.
    return *instancia();
}

} // namespace tcero
