// Helper process of the renumbering tests: renumbers the journal of a period in a database of its
// own process, so that a test can kill it (SIGKILL) in the middle or run two renumberings at once.
//   renumeracao_filho LOCAL INI FIM [pausar]
// LOCAL is a database location ("host/port:path" or a file). Every step of the wait window is
// printed as "PROGRESSO n m"; with "pausar", after the first step the helper prints "PAUSA" and
// waits for a line on its standard input. When it has to wait for another renumbering it prints
// "AGUARDANDO" (once). Prints "FIM" and exits 0 when the renumbering committed; exits 1 with the
// error on standard error otherwise.

#include "db/concorrencia.h"
#include "errors/apresentador.h"
#include "files/accounting/sequencia_sagres.h"
#include "db/FbConexao.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace tcero;

namespace {

class JanelaNoTerminal final : public IJanelaAguarde {
public:
    explicit JanelaNoTerminal(bool& pausar) : FPausar(pausar) {}
    void Rotulo(const QString& texto) override
    {
        if (texto != kAguardandoOutraEstacao || FAguardou)
            return;
        FAguardou = true;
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
        std::getline(std::cin, linha);
    }

private:
    bool& FPausar;
    bool FAguardou = false;
};

class ApresentadorFilho final : public IApresentador {
public:
    explicit ApresentadorFilho(bool pausar) : FPausar(pausar) {}
    TModalResult Apresentar(const Mensagem&) override { return TModalResult::mrOk; }
    void SolicitarEncerramento() override {}
    std::unique_ptr<IJanelaAguarde> CriarAguarde() override { return std::make_unique<JanelaNoTerminal>(FPausar); }

private:
    bool FPausar;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "uso: renumeracao_filho LOCAL INI FIM [pausar]" << std::endl;
        return 2;
    }
    InstalarApresentador(std::make_unique<ApresentadorFilho>(argc > 4 && std::string(argv[4]) == "pausar"));
    try {
        ParametrosConexao p;
        p.local = QString::fromLocal8Bit(argv[1]);
        p.usuario = QStringLiteral("NVXVORB8");
        p.senha = QStringLiteral("tiwd");
        FbConexao banco(p);
        AcertaSequenciaSAGRES(banco, QString::fromLatin1(argv[2]), QString::fromLatin1(argv[3]), QString());
        std::cout << "FIM" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
