#include "config/interrupcao.h"

#include <csignal>
#include <initializer_list>

namespace tcero {

namespace {

volatile std::sig_atomic_t gPedida = 0;

extern "C" void AoReceberSinal(int)
{
    gPedida = 1;
}

} // namespace

void InstalarPedidoDeInterrupcao()
{
#ifdef Q_OS_WIN
    std::signal(SIGINT, AoReceberSinal);
    std::signal(SIGTERM, AoReceberSinal);
#else
    struct sigaction acao {};
    acao.sa_handler = AoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESETHAND;  // the second signal takes its default course: the program ends
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sinal, &acao, nullptr);
#endif
}

bool InterrupcaoPedida()
{
    return gPedida != 0;
}

} // namespace tcero
