#pragma once
// The wait window shown around long database operations: borderless, always on top, 317 x 51
// pixels centred on the screen, 220/255 opaque, caption "Aguarde...", the label lblAguarde and a
// thin smooth progress bar along its bottom edge. It is shown at creation and disappears when
// destroyed (the core's Aguarde guard owns it).

#include "errors/apresentador.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tcero {

class TFrmAguarde final : public QWidget, public IJanelaAguarde {
public:
    explicit TFrmAguarde(QWidget* parent = nullptr);

    void Rotulo(const QString& texto) override;
    void Progresso(int posicao, int maximo) override;

    QLabel* lblAguarde;
    QProgressBar* progresso;

private:
    void Redesenhar();
};

} // namespace tcero
