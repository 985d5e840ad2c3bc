#pragma once
// What the window tests share: a fresh year database with a client (exercise 2024), entities of
// types 1, 2, 8 and 3, a workstation folder for the generated files, the message recorder and
// the data modules; and a way to act on a modal dialog once it is shown.

#include "composicao/ModulosDados.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tcero::teste {

class JanelaDeTeste {
public:
    JanelaDeTeste();
    ~JanelaDeTeste();

    /// VarLocalServidor: the root of the generated files ("<pasta>estacao/TCE_RO/").
    QString raiz() const;
    /// The configuration file as bytes.
    QByteArray ini() const;

    BaseDeTeste base;
    GravadorInstalado gravador;
    std::unique_ptr<ModulosDados> modulos;
};

/// Runs `acao` on the first visible modal widget of type T as soon as one is shown (polled from
/// the event loop of the dialog that opens it). Gives up after `limiteMs`.
template <class T>
void QuandoAparecer(std::function<void(T*)> acao, int limiteMs = 20000)
{
    auto* relogio = new QElapsedTimer();
    relogio->start();
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, relogio, acao, limiteMs] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* alvo = dynamic_cast<T*>(w); alvo && alvo->isVisible()) {
                timer->stop();
                timer->deleteLater();
                delete relogio;
                acao(alvo);
                return;
            }
        }
        if (relogio->elapsed() > limiteMs) {
            timer->stop();
            timer->deleteLater();
            delete relogio;
        }
    });
    timer->start();
}

} // namespace tcero::teste
