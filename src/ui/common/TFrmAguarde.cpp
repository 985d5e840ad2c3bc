/*
 * Builds and shows a frameless wait window for a caller that keeps the main thread busy. The
 * constructor lays out a label over a progress bar, centres the window on the primary screen and
 * paints it. Later calls change the label or the bar and end in Redesenhar, which brings the
 * change to the screen without waiting for control to return to the event loop.
 */
#include "ui/common/TFrmAguarde.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

TFrmAguarde::TFrmAguarde(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"FrmAguarde"_s);
    setWindowTitle(u"Aguarde..."_s);
    setFixedSize(317, 51);
    setWindowOpacity(220.0 / 255.0);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette cores = palette();
    cores.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(cores);

    lblAguarde = new QLabel(u"Aguarde um Momento..."_s, this);
    lblAguarde->setObjectName(u"lblAguarde"_s);
    lblAguarde->setAlignment(Qt::AlignCenter);
    QFont fonte = lblAguarde->font();
    fonte.setBold(true);
    lblAguarde->setFont(fonte);

    progresso = new QProgressBar(this);
    progresso->setObjectName(u"progresso"_s);
    progresso->setTextVisible(false);
    progresso->setFixedHeight(6);
    progresso->setRange(0, 100);
    progresso->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(lblAguarde, 1);
    layout->addWidget(progresso);

    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
    show();
    raise();
    Redesenhar();
}

void TFrmAguarde::Rotulo(const QString& texto)
{
    lblAguarde->setText(texto);
    Redesenhar();
}

void TFrmAguarde::Progresso(int posicao, int maximo)
{
    // A maximum of zero or less becomes 0 to 100 at position 0, because QProgressBar shows a 0 to
    // 0 range as a busy indicator. Positions are clamped: 7 of 5 shows as 5 of 5.
    progresso->setRange(0, maximo > 0 ? maximo : 100);
    progresso->setValue(maximo > 0 ? std::clamp(posicao, 0, maximo) : 0);
    Redesenhar();
}

void TFrmAguarde::Redesenhar()
{
    // The caller is busy on the main thread: paint now, without handing user input to anyone.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

} // namespace tcero
