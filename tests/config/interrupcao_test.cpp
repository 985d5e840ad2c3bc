// The stop request by signal: the first signal is only noted (the program stops at its next safe
// point), and the handler gives way so that a second signal ends the program at once.

#include "config/interrupcao.h"

#include <gtest/gtest.h>

#include <csignal>

namespace tcero {
namespace {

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

} // namespace
} // namespace tcero
