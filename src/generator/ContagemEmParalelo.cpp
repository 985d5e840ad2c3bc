#include "generator/ContagemEmParalelo.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>

namespace tcero {

namespace {

constexpr std::size_t kNenhum = std::numeric_limits<std::size_t>::max();
/// How long the end of the counting waits for the thread after a stop, and again after closing
/// the count's connection; and how long a cancelled count may take to stop before the files after
/// it stop waiting for the thread (its server does not answer).
constexpr std::chrono::milliseconds kEsperaAoParar{1000};

} // namespace

/// What the thread and its owner share: it lives as long as either of them, so a thread left to end
/// by itself never reaches a destroyed owner.
struct ContagemEmParalelo::Estado {
    Estado(const ParametrosConexao& parametros, std::vector<QString> c)
        : banco(parametros), comandos(std::move(c)), quantidades(comandos.size())
    {
    }

    FbConexao banco;
    const std::vector<QString> comandos;
    std::mutex trava;  // guards everything below
    std::condition_variable mudou;
    std::vector<std::optional<qint64>> quantidades;
    std::size_t prontas = 0;         // statements done (counted, failed or given up), in order
    std::size_t contando = 0;        // the statement being counted now (the snapshot is the first's)
    std::size_t desistidas = 0;      // the statements before this one are no longer waited for
    std::chrono::steady_clock::time_point desistiuEm;  // when the last one was given up
    bool parar = false;
    bool terminou = false;
};

ContagemEmParalelo::ContagemEmParalelo(const ParametrosConexao& parametros, std::vector<QString> comandos)
    : FEstado(std::make_shared<Estado>(parametros, std::move(comandos)))
{
    FThread = std::thread(&ContagemEmParalelo::Contar, FEstado);
}

ContagemEmParalelo::~ContagemEmParalelo()
{
    Parar();
    if (!EsperarFim(kEsperaAoParar)) {
        // The cancelled statement still waits for its server: the connection is closed instead.
        FEstado->banco.Encerrar();
        if (!EsperarFim(kEsperaAoParar)) {
            FThread.detach();  // it ends by itself, with the state it shares
            return;
        }
    }
    FThread.join();
}

bool ContagemEmParalelo::EsperarFim(std::chrono::milliseconds espera)
{
    std::unique_lock<std::mutex> trava(FEstado->trava);
    return FEstado->mudou.wait_for(trava, espera, [&] { return FEstado->terminou; });
}

void ContagemEmParalelo::Parar()
{
    {
        std::lock_guard<std::mutex> trava(FEstado->trava);
        FEstado->parar = true;
    }
    FEstado->banco.CancelarOperacao();
}

void ContagemEmParalelo::Contar(const std::shared_ptr<Estado>& estado)
{
    Estado& e = *estado;
    {
        std::optional<FbTransacao> leitura;
        try {
            leitura.emplace(e.banco.TransacaoDeLeitura());
        } catch (const std::exception&) {
            // Every statement is then counted by the run itself.
        }
        for (std::size_t i = 0; i < e.comandos.size(); ++i) {
            {
                std::lock_guard<std::mutex> trava(e.trava);
                if (e.parar)
                    break;
                if (i < e.desistidas) {  // its file already counts it
                    e.prontas = i + 1;
                    e.mudou.notify_all();
                    continue;
                }
                e.contando = i;
            }
            std::optional<qint64> quantidade;
            if (leitura) {
                try {
                    quantidade = leitura->ContarLinhas(e.comandos[i]);
                } catch (const std::exception&) {
                    // This one is counted by the run itself; the others still here.
                }
            }
            std::lock_guard<std::mutex> trava(e.trava);
            e.contando = kNenhum;
            e.quantidades[i] = e.parar || i < e.desistidas ? std::nullopt : quantidade;
            e.prontas = i + 1;
            e.mudou.notify_all();
        }
        std::lock_guard<std::mutex> trava(e.trava);
        e.prontas = e.comandos.size();
        e.mudou.notify_all();
    }  // the snapshot ends here, before the thread reports its end
    std::lock_guard<std::mutex> trava(e.trava);
    e.terminou = true;
    e.mudou.notify_all();
}

std::optional<qint64> ContagemEmParalelo::Quantidade(std::size_t indice, const std::function<void()>& aguardando,
                                                     std::chrono::milliseconds espera)
{
    Estado& e = *FEstado;
    if (indice >= e.comandos.size())
        return std::nullopt;
    const auto limite = std::chrono::steady_clock::now() + espera;
    std::unique_lock<std::mutex> trava(e.trava);
    for (;;) {
        if (e.prontas > indice)
            return e.quantidades[indice];
        // Still on a count an earlier file gave up and cancelled a while ago: the count's server
        // does not answer.
        const auto agora = std::chrono::steady_clock::now();
        if (e.contando != kNenhum && e.contando < e.desistidas && agora - e.desistiuEm >= kEsperaAoParar) {
            e.desistidas = std::max(e.desistidas, indice + 1);
            return std::nullopt;
        }
        if (agora >= limite)
            break;
        e.mudou.wait_for(trava, std::min<std::chrono::steady_clock::duration>(kFatia, limite - agora));
        if (e.prontas > indice)
            return e.quantidades[indice];
        if (aguardando) {
            trava.unlock();
            try {
                aguardando();
            } catch (...) {
                Parar();
                throw;
            }
            trava.lock();
        }
    }
    // Given up: the file counts its own rows, and the count still running for it is cancelled.
    e.desistidas = std::max(e.desistidas, indice + 1);
    e.desistiuEm = std::chrono::steady_clock::now();
    const bool cancelar = e.contando != kNenhum && e.contando <= indice;
    trava.unlock();
    if (cancelar)
        e.banco.CancelarOperacao();
    return std::nullopt;
}

} // namespace tcero
