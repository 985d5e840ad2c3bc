#pragma once
// The window's presenter: message boxes as Qt dialogs with the documented titles, icons and buttons.

#include "errors/apresentador.h"

namespace tcero {

class ApresentadorQt final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& mensagem) override;
    /// Closes the application as soon as control returns to the event loop.
    void SolicitarEncerramento() override;
};

} // namespace tcero
