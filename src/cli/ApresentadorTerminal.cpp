/*
 * Turns messages and wait labels into plain lines on the error stream, so nothing here waits for
 * input. TerminalInstalado gives ownership of the presenter to the installation and keeps a raw
 * pointer, usable until its destructor installs null.
 */
#include "cli/ApresentadorTerminal.h"

namespace tcero {

namespace {

/// The wait window on a terminal: its label as one line, written when it changes.
class AguardeTerminal final : public IJanelaAguarde {
public:
    explicit AguardeTerminal(QTextStream& erro) : FErro(erro) {}
    void Rotulo(const QString& texto) override
    {
        if (texto == FRotulo)
            return;
        FRotulo = texto;
        FErro << QStringLiteral("Aguarde... ") << texto << Qt::endl;
    }
    void Progresso(int, int) override {}

private:
    QTextStream& FErro;
    QString FRotulo;
};

} // namespace

std::unique_ptr<IJanelaAguarde> ApresentadorTerminal::CriarAguarde()
{
    return std::make_unique<AguardeTerminal>(FErro);
}

TModalResult ApresentadorTerminal::Apresentar(const Mensagem& mensagem)
{
    QString texto = mensagem.texto;
    texto.replace(QChar(13), QChar(10));
    FErro << mensagem.titulo << ": " << texto << Qt::endl;
    // Only a button set made of mbOK alone gets mrOk; mbOK together with another button counts as
    // a question and gets mrNone.
    return mensagem.botoes == TMsgDlgButtons(TMsgDlgBtn::mbOK) ? TModalResult::mrOk : TModalResult::mrNone;
}

TerminalInstalado::TerminalInstalado(QTextStream& erro)
{
    auto apresentador = std::make_unique<ApresentadorTerminal>(erro);
    FApresentador = apresentador.get();
    InstalarApresentador(std::move(apresentador));
}

TerminalInstalado::~TerminalInstalado()
{
    InstalarApresentador(nullptr);
}

} // namespace tcero
