#pragma once
// The headless command's presenter: messages go to the error stream (carriage returns become
// line breaks), questions are answered with no choice, and a termination request is remembered
// so the command can end with the "run failed" exit code. A wait window is one line on the error
// stream per label ("Aguarde... " + label).

#include "errors/apresentador.h"

#include <QTextStream>

namespace tcero {

class ApresentadorTerminal final : public IApresentador {
public:
    explicit ApresentadorTerminal(QTextStream& erro) : FErro(erro) {}
    TModalResult Apresentar(const Mensagem& mensagem) override;
    void SolicitarEncerramento() override { FEncerrar = true; }
    std::unique_ptr<IJanelaAguarde> CriarAguarde() override;
    bool encerramentoSolicitado() const { return FEncerrar; }

private:
    QTextStream& FErro;
    bool FEncerrar = false;
};

/// A terminal presenter installed for the lifetime of a command and removed at its end.
class TerminalInstalado {
public:
    explicit TerminalInstalado(QTextStream& erro);
    ~TerminalInstalado();
    TerminalInstalado(const TerminalInstalado&) = delete;
    TerminalInstalado& operator=(const TerminalInstalado&) = delete;

    ApresentadorTerminal& apresentador() const { return *FApresentador; }

private:
    ApresentadorTerminal* FApresentador;   // owned by the installation
};

} // namespace tcero
