#pragma once
// The window's presenter: message boxes as Qt dialogs with the documented titles, icons, buttons
// and default buttons (carriage returns shown as line breaks), the wait window TFrmAguarde and the
// input box.

#include "errors/apresentador.h"

class QMessageBox;
class QWidget;

namespace tcero {

class ApresentadorQt final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& mensagem) override;
    /// Closes the application as soon as control returns to the event loop.
    void SolicitarEncerramento() override;
    std::unique_ptr<IJanelaAguarde> CriarAguarde() override;
    std::optional<QString> InputQuery(const QString& titulo, const QString& prompt, const QString& padrao) override;

    /// Whether termination was requested (start-up checks it before entering the event loop).
    bool encerramentoSolicitado() const { return FEncerrar; }

private:
    bool FEncerrar = false;
};

/// The message box the presenter shows for `mensagem`, not yet executed (tests look at it).
/// The box maps its buttons back through RespostaDaCaixa.
std::unique_ptr<QMessageBox> CriarCaixaMensagem(const Mensagem& mensagem, QWidget* pai);

/// The answer of a box made by CriarCaixaMensagem after it closed.
TModalResult RespostaDaCaixa(const QMessageBox& caixa);

} // namespace tcero
