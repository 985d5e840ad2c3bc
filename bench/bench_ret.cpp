// Throughput of Ret for the field types the submission files use most.

#include "format/ret.h"

#include <benchmark/benchmark.h>

namespace {

// The caller builds the inputs once and passes them by reference, so the timed loop holds only the
// call to Ret and the release of its result.
void ExecutaRet(benchmark::State& state, const QString& tipo, const QString& campo, int tamanho)
{
    for (auto _ : state) {
        QString r = tcero::Ret(tipo, campo, tamanho);
        // Without this, the unused result could let the compiler drop work being timed.
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Ret_N(benchmark::State& state)
{
    ExecutaRet(state, QStringLiteral("N"), QStringLiteral("12.345.678/0001-90"), 14);
}

void BM_Ret_D(benchmark::State& state)
{
    ExecutaRet(state, QStringLiteral("D"), QStringLiteral("31/01/2021"), 10);
}

void BM_Ret_V(benchmark::State& state)
{
    ExecutaRet(state, QStringLiteral("V"), QStringLiteral("1.234,56"), 16);
}

} // namespace

BENCHMARK(BM_Ret_N);
BENCHMARK(BM_Ret_D);
BENCHMARK(BM_Ret_V);
