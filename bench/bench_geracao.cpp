// The six budget files over the scaled sample month, beside a floor: fetching the same result
// sets through the database layer, without formatting or writing anything.
//   TCERO_BENCH_ESCALA  scale of the sample (default 40: about 110 000 commitment, liquidation
//                       and payment rows in March 2024). Building the sample takes about a minute.

#include "config/ambiente.h"
#include "db/ConexaoGerenciada.h"
#include "generator/TdmGerador.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <stdexcept>

using namespace tcero;

namespace {

/// The scaled sample, created once for the whole program.
struct Amostra {
    QTemporaryDir dir;
    std::unique_ptr<ConexaoGerenciada> conexao;
    QString saida;

    Amostra()
    {
        const QByteArray escala = qEnvironmentVariableIsEmpty("TCERO_BENCH_ESCALA") ? QByteArray("40") : qgetenv("TCERO_BENCH_ESCALA");
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(QStringLiteral("bash"), {QStringLiteral(TCERO_SOURCE_DIR "/scripts/create-sample"), dir.path(), QString::fromLatin1(escala)});
        if (!script.waitForFinished(-1) || script.exitCode() != 0)
            throw std::runtime_error("create-sample falhou");
        DefinirPastaPrograma(dir.path());
        conexao = std::make_unique<ConexaoGerenciada>(QStringLiteral("qryAux"));
        conexao->Params().local = dir.filePath(QStringLiteral("VORB_8/ARQ2024/VORB2024.FDB"));
        conexao->Params().usuario = QStringLiteral("NVXVORB8");
        conexao->Params().senha = QStringLiteral("tiwd");
        saida = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
        QDir().mkpath(saida);
    }

    std::unique_ptr<TdmGerador> Gerador() const
    {
        auto g = std::make_unique<TdmGerador>(*conexao);
        g->FiltroTela.DtIni = QStringLiteral("01.03.2024");
        g->FiltroTela.DtFim = QStringLiteral("31.03.2024");
        g->FiltroTela.Mes = QStringLiteral("03");
        g->FiltroTela.Mexer = QStringLiteral("2024");
        g->FiltroTela.EdCaminho = saida;
        for (const DefinicaoArquivo& a : TdmGerador::Arquivos())
            g->mtbGerarArquivos.push_back({a.tipo, QStringLiteral("S")});
        return g;
    }
};

Amostra& AmostraEscalada()
{
    static Amostra amostra;
    return amostra;
}

double PicoMemoriaMB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

void BM_Geracao_PisoBusca(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    auto g = amostra.Gerador();
    std::int64_t linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (const DefinicaoArquivo& a : TdmGerador::Arquivos()) {
            const auto resultado = amostra.conexao->Banco().Consultar(a.sql(*g));
            linhas += static_cast<std::int64_t>(resultado.size());
            benchmark::DoNotOptimize(resultado.data());
        }
    }
    state.counters["linhas"] = static_cast<double>(linhas);
    state.counters["pico_MB"] = PicoMemoriaMB();
}

void BM_Geracao_SeisArquivos(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    std::int64_t registros = 0;
    for (auto _ : state) {
        auto g = amostra.Gerador();
        g->CriaCDSErros();
        g->GeraArquivos();
        registros = 0;
        for (const LinhaStatus& l : g->mtbGerando())
            registros += l.REGISTRO.trimmed().toLongLong();
    }
    state.counters["registros_ok"] = static_cast<double>(registros);
    state.counters["pico_MB"] = PicoMemoriaMB();
}

} // namespace

BENCHMARK(BM_Geracao_PisoBusca)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Geracao_SeisArquivos)->Unit(benchmark::kMillisecond)->Iterations(3);
