#include "config/interrupcao.h"

#include <QtGlobal>

#include <atomic>
#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <initializer_list>
#endif

namespace tcero {

namespace {

#ifdef Q_OS_WIN

std::atomic<bool> gPedida{false};

/// Runs on a thread of its own that the console starts. The first Ctrl+C or Ctrl+Break is a
/// request to stop; a second one is left to the system, which ends the program at once. Closing
/// the console window, logging off or shutting down ends the program when this returns, so the
/// run is given the few seconds the system allows to stop after its current file.
BOOL WINAPI AoEventoDoConsole(DWORD evento)
{
    switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return gPedida.exchange(true) ? FALSE : TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        gPedida = true;
        Sleep(4000);
        return TRUE;
    default:
        return FALSE;
    }
}

#else

volatile std::sig_atomic_t gPedida = 0;

extern "C" void AoReceberSinal(int)
{
    gPedida = 1;
}

#endif

} // namespace

void InstalarPedidoDeInterrupcao()
{
#ifdef Q_OS_WIN
    // Removed first so the handler is the newest, called before any the database client added.
    SetConsoleCtrlHandler(AoEventoDoConsole, FALSE);
    SetConsoleCtrlHandler(AoEventoDoConsole, TRUE);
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
