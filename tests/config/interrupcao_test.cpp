// The stop request by signal: the first signal is only noted (the program stops at its next safe
// point), and the handler gives way so that a second signal ends the program at once.

#include "config/interrupcao.h"

#include <gtest/gtest.h>

#include <csignal>

#ifdef Q_OS_WIN
#include <QThread>
#include <windows.h>
#endif

namespace tcero {
namespace {

#ifdef Q_OS_WIN

// The console's Ctrl+Break reaches the program as a stop request (a second one would end it, as
// the system's default handler does).
TEST(Interrupcao, CtrlBreakDoConsoleEAnotado)
{
    InstalarPedidoDeInterrupcao();
    InstalarPedidoDeInterrupcao();  // again, as after the database client's first attachment
    if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0))
        GTEST_SKIP() << "o processo não tem console para receber o Ctrl+Break";
    // The system runs the handler on a thread of its own.
    for (int i = 0; i < 500 && !InterrupcaoPedida(); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(InterrupcaoPedida());
}

#else

bool TratadorPadrao(int sinal)
{
    struct sigaction atual {};
    sigaction(sinal, nullptr, &atual);
    return atual.sa_handler == SIG_DFL;
}

TEST(Interrupcao, PrimeiroSinalEAnotadoEOSegundoSegueOPadrao)
{
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sinal);
        InstalarPedidoDeInterrupcao();
        EXPECT_FALSE(TratadorPadrao(sinal));
        ASSERT_EQ(std::raise(sinal), 0);  // handled: the test goes on
        EXPECT_TRUE(InterrupcaoPedida());
        EXPECT_TRUE(TratadorPadrao(sinal)) << "a second signal would end the program";
    }
}

#endif

} // namespace
} // namespace tcero
