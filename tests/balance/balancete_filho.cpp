// Helper process of the trial-balance tests: recomputes one period of one entity in a process of
// its own, so that a test can kill it (SIGKILL) in the middle of the month's rebuild.
//   balancete_filho LOCAL MES ENTIDADE [pausar]
// LOCAL is a database location ("host/port:path" or a file). Every step of the wait window is
// printed as "PROGRESSO n m"; with "pausar", after the first step (the month's rows deleted and the
// first batch written, nothing committed) the helper prints "PAUSA" and waits for a line on its
// standard input. Prints "FIM" and exits 0 when the recomputation returned; exits 1 with the error
// on standard error otherwise.

#include "accounts/mascara.h"
#include "balance/TDmBalanceteAUDESP.h"
#include "db/ConexaoGerenciada.h"
#include "db/TCadCli.h"
#include "support/Filho.h"

#include <QString>

#include <iostream>
#include <memory>
#include <string>

using namespace tcero;

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "uso: balancete_filho LOCAL MES ENTIDADE [pausar]" << std::endl;
        return 2;
    }
    teste::InstalarApresentadorDoFilho({teste::MensagensDoFilho::SaidaPadrao, true, argc > 4 && std::string(argv[4]) == "pausar"});
    try {
        DefinirMascaraPlano(CalcularMascaraPlano({QStringLiteral("RO"), 2024}, false));
        ConexaoGerenciada conexao(QStringLiteral("Conexao"));
        conexao.Params().local = QString::fromLocal8Bit(argv[1]);
        conexao.Params().usuario = QStringLiteral("NVXVORB8");
        conexao.Params().senha = QStringLiteral("tiwd");
        conexao.Open();
        TCadCli cadcli(conexao, -1);
        TDmBalanceteAUDESP balancete(conexao, cadcli);
        balancete.CALCULA_BALANCETE(std::stoi(argv[2]), 0, QString::fromLocal8Bit(argv[3]));
        std::cout << "FIM" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
