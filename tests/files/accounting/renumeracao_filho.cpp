// Helper process of the renumbering tests: renumbers the journal of a period in a database of its
// own process, so that a test can kill it (SIGKILL) in the middle or run two renumberings at once.
//   renumeracao_filho LOCAL INI FIM [pausar]
// LOCAL is a database location ("host/port:path" or a file). Every step of the wait window is
// printed as "PROGRESSO n m"; with "pausar", after the first step the helper prints "PAUSA" and
// waits for a line on its standard input. When it has to wait for another renumbering it prints
// "AGUARDANDO" (once). Prints "FIM" and exits 0 when the renumbering committed; exits 1 with the
// error on standard error otherwise.

#include "db/FbConexao.h"
#include "db/concorrencia.h"
#include "files/accounting/sequencia_sagres.h"
#include "support/Filho.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace tcero;

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "uso: renumeracao_filho LOCAL INI FIM [pausar]" << std::endl;
        return 2;
    }
    teste::InstalarApresentadorDoFilho({teste::MensagensDoFilho::Nenhuma, true, argc > 4 && std::string(argv[4]) == "pausar"});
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
