/*
 * Gives a helper process a presenter that needs no user: messages are answered OK at once, and
 * progress becomes lines of text that the driving test waits for. InstalarApresentadorDoFilho
 * hands the chosen behaviour to the presenter, which creates a wait window on request if progress
 * is on. A pause blocks the helper inside Progresso until its standard input yields a line, which
 * gives the driver a fixed point at which to kill it or let it go on.
 */
#include "support/Filho.h"

#include "config/ambiente.h"
#include "db/concorrencia.h"

#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace tcero::teste {

namespace {

class JanelaNoTerminal final : public IJanelaAguarde {
public:
    // Holds a reference to the presenter's own flag, so the pause happens once even if several
    // windows are created. The presenter must therefore outlive its windows.
    explicit JanelaNoTerminal(bool& pausar) : FPausar(pausar) {}
    void Rotulo(const QString& texto) override
    {
        if (texto != kAguardandoOutraEstacao || FAguardou)
            return;
        FAguardou = true;
        // std::endl flushes, which matters because output to a pipe is buffered and the driver
        // would otherwise not see the line in time.
        std::cout << "AGUARDANDO" << std::endl;
    }
    void Progresso(int posicao, int maximo) override
    {
        std::cout << "PROGRESSO " << posicao << ' ' << maximo << std::endl;
        if (!FPausar)
            return;
        FPausar = false;
        std::cout << "PAUSA" << std::endl;
        std::string linha;
        // End of input also returns from here, so a driver that closes the pipe does not leave the
        // helper blocked.
        std::getline(std::cin, linha);
    }

private:
    bool& FPausar;
    bool FAguardou = false;
};

class ApresentadorDoFilho final : public IApresentador {
public:
    explicit ApresentadorDoFilho(ComportamentoDoFilho c) : FComportamento(c) {}
    TModalResult Apresentar(const Mensagem& m) override
    {
        if (FComportamento.mensagens == MensagensDoFilho::SaidaPadrao)
            std::cout << "MENSAGEM " << m.texto.toStdString() << std::endl;
        else if (FComportamento.mensagens == MensagensDoFilho::ErroPadrao)
            QTextStream(stderr) << m.titulo << ": " << TextoExibido(m.texto) << Qt::endl;
        return TModalResult::mrOk;
    }
    void SolicitarEncerramento() override
    {
        if (FComportamento.mensagens == MensagensDoFilho::ErroPadrao)
            QTextStream(stderr) << "encerramento solicitado" << Qt::endl;
    }
    std::unique_ptr<IJanelaAguarde> CriarAguarde() override
    {
        if (!FComportamento.progresso)
            return nullptr;
        return std::make_unique<JanelaNoTerminal>(FComportamento.pausar);
    }

private:
    ComportamentoDoFilho FComportamento;
};

} // namespace

void InstalarApresentadorDoFilho(ComportamentoDoFilho comportamento)
{
    InstalarApresentador(std::make_unique<ApresentadorDoFilho>(comportamento));
}

void Marcar(const char* marca)
{
    std::fputs(marca, stdout);
    std::fputc('\n', stdout);
    // Without the flush, a mark could sit in the buffer and be lost when the process is killed.
    std::fflush(stdout);
}

QString DefinirPastaDoPrograma(const char* argumento)
{
    QString pasta = QString::fromLocal8Bit(argumento);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    DefinirPastaPrograma(pasta);
    return pasta;
}

} // namespace tcero::teste
