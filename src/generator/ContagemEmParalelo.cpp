/*
 * Runs row counts on a worker thread with its own connection and hands each to whoever asks by
 * position. FTrava guards FQuantidades, FProntas and FParar; FProntas tells waiters how far the
 * worker has come.
 */
#include "generator/ContagemEmParalelo.h"

#include <exception>

namespace tcero {

ContagemEmParalelo::ContagemEmParalelo(const ParametrosConexao& parametros, std::vector<QString> comandos)
    : FBanco(parametros), FComandos(std::move(comandos)), FQuantidades(FComandos.size())
{
    // Started last, when every member the thread uses exists.
    FThread = std::thread([this] { Contar(); });
}

ContagemEmParalelo::~ContagemEmParalelo()
{
    Parar();
    FThread.join();
}

void ContagemEmParalelo::Parar()
{
    {
        std::lock_guard<std::mutex> trava(FTrava);
        FParar = true;
    }
    // Called outside the lock, so the worker can take FTrava once its statement is cancelled.
    FBanco.CancelarOperacao();
}

void ContagemEmParalelo::Contar()
{
    std::optional<FbTransacao> leitura;
    try {
        leitura.emplace(FBanco.TransacaoDeLeitura());
    } catch (const std::exception&) {
        // Every statement is then counted by the run itself.
    }
    for (std::size_t i = 0; i < FComandos.size(); ++i) {
        {
            std::lock_guard<std::mutex> trava(FTrava);
            if (FParar)
                break;
        }
        std::optional<qint64> quantidade;
        if (leitura) {
            try {
                quantidade = leitura->ContarLinhas(FComandos[i]);
            } catch (const std::exception&) {
                // This one is counted by the run itself; the others still here.
            }
        }
        std::lock_guard<std::mutex> trava(FTrava);
        // A count that ends after a stop is discarded: the caller gets nothing.
        FQuantidades[i] = FParar ? std::nullopt : quantidade;
        FProntas = i + 1;
        FPronta.notify_all();
    }
    std::lock_guard<std::mutex> trava(FTrava);
    // After an early break this releases waiters of uncounted statements, whose entries are still
    // empty.
    FProntas = FComandos.size();
    FPronta.notify_all();
}

std::optional<qint64> ContagemEmParalelo::Quantidade(std::size_t indice)
{
    std::unique_lock<std::mutex> trava(FTrava);
    FPronta.wait(trava, [&] { return FProntas > indice; });
    return indice < FQuantidades.size() ? FQuantidades[indice] : std::nullopt;
}

} // namespace tcero
