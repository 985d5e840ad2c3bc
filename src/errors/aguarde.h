#pragma once
// The wait window shown around long database operations (renumbering the journal, rebuilding the
// reconciliation tables, recomputing balances). The core asks the installed presenter for one,
// sets its label and progress, and the window disappears when the guard goes out of scope, also
// when the operation fails. Without a front end that shows one, nothing is shown.

#include "errors/apresentador.h"

#include <QString>
#include <memory>

namespace tcero {

/// Guard of one wait window. Default label "Aguarde um Momento...".
class Aguarde {
public:
    explicit Aguarde(const QString& rotulo = QStringLiteral("Aguarde um Momento..."));
    ~Aguarde();
    Aguarde(const Aguarde&) = delete;
    Aguarde& operator=(const Aguarde&) = delete;

    /// Replaces the label (lblAguarde).
    void Rotulo(const QString& texto);
    /// Moves the progress bar: posicao of maximo (maximo 0: no bar).
    void Progresso(int posicao, int maximo);

private:
    std::unique_ptr<IJanelaAguarde> FJanela;
};

} // namespace tcero
