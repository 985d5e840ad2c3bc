// The generation over the scaled sample month, each beside a floor measured in the same run:
//   - the six budget files, beside fetching their result sets through the database layer;
//   - LancContabil (renumbering the journal, then writing every entry), beside fetching the
//     month's journal rows with the entry columns once; with the number of queries it ran;
//   - the recomputation of March's stored balances of every entity (CALCULA_BALANCETE), beside
//     the two UNION queries of each entity alone, fetched and not written;
//   - the check of the month's submission ("verificar"), beside the run that wrote its files.
//   TCERO_BENCH_ESCALA  scale of the sample (default 40: about 110 000 commitment, liquidation
//                       and payment rows and 146 000 journal rows in March 2024). Building the
//                       sample takes one to two minutes.

#include "accounts/TPCASP.h"
#include "accounts/TPCASPDataVORB.h"
#include "accounts/mascara.h"
#include "balance/TDmBalanceteAUDESP.h"
#include "config/ambiente.h"
#include "db/ConexaoGerenciada.h"
#include "db/TCadCli.h"
#include "files/accounting/lanc_contabil.h"
#include "files/accounting/sequencia_sagres.h"
#include "files/arquivos.h"
#include "files/budget/empenhos.h"
#include "files/budget/liquidacoes_pagamentos.h"
#include "generator/TdmGerador.h"
#include "verification/verificacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    std::unique_ptr<ConexaoGerenciada> catalogo;
    std::shared_ptr<IPCASP> pcasp;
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
        catalogo = std::make_unique<ConexaoGerenciada>(QStringLiteral("ConexaoPCASP"));
        catalogo->Params() = conexao->Params();
        catalogo->Params().local = dir.filePath(QStringLiteral("VORB_8/TABDEF/TCE_PCASP.FDB"));
        catalogo->Params().aparaChar = false;
        pcasp = std::make_shared<TPCASP>(QStringLiteral("RO"), -1, std::make_shared<TPCASPDataVORB>(*conexao, *catalogo),
                                         QStringLiteral("2024"));
    }

    /// A run of March over every entity that generates the given files.
    std::unique_ptr<TdmGerador> Gerador(const std::vector<DefinicaoArquivo>& arquivos) const
    {
        auto g = std::make_unique<TdmGerador>(*conexao);
        g->DefinirPCASP(pcasp);
        g->FiltroTela.DtIni = QStringLiteral("01.03.2024");
        g->FiltroTela.DtFim = QStringLiteral("31.03.2024");
        g->FiltroTela.Mes = QStringLiteral("03");
        g->FiltroTela.Mexer = QStringLiteral("2024");
        g->FiltroTela.EdCaminho = saida;
        for (const DefinicaoArquivo& a : arquivos)
            g->mtbGerarArquivos.push_back({a.tipo, QStringLiteral("S")});
        return g;
    }
};

/// The six budget files.
std::vector<DefinicaoArquivo> ArquivosOrcamentarios()
{
    return {ArquivoEmpenhos(), ArquivoEstornoEmpenho(), ArquivoLiquidacao(), ArquivoEstornoLiquidacao(), ArquivoPgtoDoEmpenho(),
            ArquivoEstornoPgtoDoEmpenho()};
}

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
    const std::vector<DefinicaoArquivo> arquivos = ArquivosOrcamentarios();
    auto g = amostra.Gerador(arquivos);
    std::int64_t linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (const DefinicaoArquivo& a : arquivos) {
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
    const std::vector<DefinicaoArquivo> arquivos = ArquivosOrcamentarios();
    std::int64_t registros = 0;
    for (auto _ : state) {
        auto g = amostra.Gerador(arquivos);
        g->CriaCDSErros();
        g->GeraArquivos(arquivos);
        registros = 0;
        for (const LinhaStatus& l : g->mtbGerando())
            registros += l.REGISTRO.trimmed().toLongLong();
    }
    state.counters["registros_ok"] = static_cast<double>(registros);
    state.counters["pico_MB"] = PicoMemoriaMB();
}

/// Floor of LancContabil: the month's journal rows of the file (its entry types, every entity)
/// with the entry columns and the account, fetched once through the database layer.
void BM_LancContabil_PisoBusca(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    auto g = amostra.Gerador({ArquivoLancContabil()});
    g->MovFiltro = MovFiltroDoMes(g->FiltroTela.Mes);
    const QString sql = ColunasLancContabil(*amostra.pcasp, QStringLiteral("(00)")).replace(QStringLiteral("SELECT DISTINCT"), QStringLiteral("SELECT"))
        + QStringLiteral("WHERE (CONDIA_TCE.DATAE >= '01.03.2024' AND CONDIA_TCE.DATAE <= '31.03.2024') ") + g->MovFiltro;
    std::int64_t linhas = 0;
    for (auto _ : state) {
        const auto resultado = amostra.conexao->Banco().Consultar(sql);
        linhas = static_cast<std::int64_t>(resultado.size());
        benchmark::DoNotOptimize(resultado.data());
    }
    state.counters["linhas"] = static_cast<double>(linhas);
    state.counters["pico_MB"] = PicoMemoriaMB();
}

/// LancContabil through the run: the renumbering of the month's journal, the group query, one
/// query per conta-corrente kind, formatting, the XML and its atomic write. Reports the records
/// (groups), the elements written, the statements prepared and their executions.
void BM_LancContabil(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    const std::vector<DefinicaoArquivo> arquivos{ArquivoLancContabil()};
    std::int64_t registros = 0, consultas = 0, execucoes = 0;
    for (auto _ : state) {
        auto g = amostra.Gerador(arquivos);
        FbConexao& banco = amostra.conexao->Banco();
        const std::int64_t preparados = banco.comandosPreparados();
        const std::int64_t executados = banco.execucoes();
        g->GeraArquivos(arquivos);
        consultas = banco.comandosPreparados() - preparados;
        execucoes = banco.execucoes() - executados;
        registros = g->mtbGerando().front().REGISTRO.trimmed().toLongLong();
    }
    QFile arquivo(amostra.saida + QStringLiteral("LancContabil.xml"));
    arquivo.open(QIODevice::ReadOnly);
    state.counters["registros"] = static_cast<double>(registros);
    state.counters["elementos"] = static_cast<double>(arquivo.readAll().count("<LancContabil>"));
    state.counters["consultas"] = static_cast<double>(consultas);
    state.counters["execucoes"] = static_cast<double>(execucoes);
    state.counters["pico_MB"] = PicoMemoriaMB();
}

/// The renumbering of the month's journal alone (part of BM_LancContabil).
void BM_LancContabil_Renumeracao(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    for (auto _ : state)
        AcertaSequenciaSAGRES(amostra.conexao->Banco(), QStringLiteral("01.03.2024"), QStringLiteral("31.03.2024"), QString());
    state.counters["pico_MB"] = PicoMemoriaMB();
}

/// The entities of the sample, whose March balances the two benchmarks below compute.
std::vector<qint64> EntidadesDaAmostra(Amostra& amostra)
{
    std::vector<qint64> entidades;
    for (const FbLinha& l : amostra.conexao->Banco().Consultar(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA")))
        entidades.push_back(l[0].toLongLong());
    return entidades;
}

/// Floor of the recomputation: for every entity, the opening query and the movement query of
/// March (n + 1 members each), every row fetched into memory, nothing written.
void BM_Balancete_PisoUniao(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    DefinirMascaraPlano(CalcularMascaraPlano({QStringLiteral("RO"), 2024}, false));
    const PeriodoBalancete p = PeriodoDoBalancete(3, 2024);
    const QString abertura = SqlSaldosBalancete(GET_NIVEL(), QStringLiteral("B.DATAE<'") + p.INICIO + QStringLiteral("'"));
    const QString movimento = SqlSaldosBalancete(
        GET_NIVEL(), QStringLiteral("B.DATAE>='") + p.INICIO + QStringLiteral("' AND B.DATAE<='") + p.FIM + QStringLiteral("'"));
    const std::vector<qint64> entidades = EntidadesDaAmostra(amostra);
    std::int64_t linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        FbTransacao t = amostra.conexao->Banco().Transacao();
        for (const qint64 entidade : entidades) {
            const FbParametros porMembro(static_cast<std::size_t>(GET_NIVEL()) + 1, FbValor{entidade});
            for (const QString& sql : {abertura, movimento}) {
                const auto resultado = t.Consultar(sql, porMembro);
                linhas += static_cast<std::int64_t>(resultado.size());
                benchmark::DoNotOptimize(resultado.data());
            }
        }
        t.Commit();
    }
    state.counters["linhas"] = static_cast<double>(linhas);
    state.counters["entidades"] = static_cast<double>(entidades.size());
}

/// The recomputation of March for every entity: chart check, delete, both queries, the rows
/// matched in memory and written by one batched insert, one transaction per entity. Reports the
/// rows stored, the statements prepared and their executions.
void BM_Balancete_Recalculo(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    DefinirMascaraPlano(CalcularMascaraPlano({QStringLiteral("RO"), 2024}, false));
    TCadCli cadcli(*amostra.conexao, -1);
    TDmBalanceteAUDESP balancete(*amostra.conexao, cadcli);
    const std::vector<qint64> entidades = EntidadesDaAmostra(amostra);
    std::int64_t consultas = 0, execucoes = 0;
    for (auto _ : state) {
        FbConexao& banco = amostra.conexao->Banco();
        const std::int64_t preparados = banco.comandosPreparados();
        const std::int64_t executados = banco.execucoes();
        for (const qint64 entidade : entidades)
            balancete.CALCULA_BALANCETE(3, 0, QString::number(entidade));
        consultas = banco.comandosPreparados() - preparados;
        execucoes = banco.execucoes() - executados;
    }
    state.counters["linhas_gravadas"] =
        amostra.conexao->Banco().Consultar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE MES = 3")).front()[0].toDouble();
    state.counters["consultas"] = static_cast<double>(consultas);
    state.counters["execucoes"] = static_cast<double>(execucoes);
}

/// The records of the thirteen files in the folder (record elements counted in the bytes; the
/// status grid has no count for a file written with data problems).
std::int64_t RegistrosNaPasta(const QString& pasta)
{
    std::int64_t registros = 0;
    for (const DefinicaoArquivo& d : ArquivosDaRemessa()) {
        QFile f(pasta + d.tipo + QStringLiteral(".xml"));
        if (f.open(QIODevice::ReadOnly))
            registros += f.readAll().count(QByteArray("<") + d.elemento.toUtf8() + ">");
    }
    return registros;
}

/// The run of the whole month (every file of the run, every entity) into the sample's output
/// folder, with the trial-balance module the run's first file recomputes the balances through.
/// Returns the records written.
std::int64_t GerarMesInteiro(Amostra& amostra)
{
    DefinirMascaraPlano(CalcularMascaraPlano({QStringLiteral("RO"), 2024}, false));
    TCadCli cadcli(*amostra.conexao, -1);
    TDmBalanceteAUDESP balancete(*amostra.conexao, cadcli);
    const std::vector<DefinicaoArquivo>& arquivos = ArquivosDaRemessa();
    auto g = amostra.Gerador(arquivos);
    g->CriaCDSErros();
    g->GeraArquivos(arquivos);
    return RegistrosNaPasta(amostra.saida);
}

/// The run that writes the whole submission of the month (every file, every entity).
void BM_Remessa_Geracao(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    std::int64_t registros = 0;
    for (auto _ : state)
        registros = GerarMesInteiro(amostra);
    state.counters["registros"] = static_cast<double>(registros);
    state.counters["pico_MB"] = PicoMemoriaMB();
}

/// The check of the folder the run wrote: the database facts it reads and every rule over every
/// record of the thirteen files.
void BM_Remessa_Verificacao(benchmark::State& state)
{
    Amostra& amostra = AmostraEscalada();
    if (!QFileInfo::exists(amostra.saida + QStringLiteral("LancContabil.xml")))
        GerarMesInteiro(amostra);
    std::size_t achados = 0;
    for (auto _ : state) {
        const DadosDaBase base = LerDadosDaBase(amostra.conexao->Banco(), 2024, 3, QString());
        achados = VerificarRemessa({amostra.saida, 2024, 3}, base).size();
    }
    state.counters["achados"] = static_cast<double>(achados);
    state.counters["registros"] = static_cast<double>(RegistrosNaPasta(amostra.saida));
    state.counters["pico_MB"] = PicoMemoriaMB();
}

} // namespace

BENCHMARK(BM_Balancete_PisoUniao)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_Balancete_Recalculo)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_Remessa_Geracao)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Remessa_Verificacao)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Geracao_PisoBusca)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Geracao_SeisArquivos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LancContabil_PisoBusca)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LancContabil_Renumeracao)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LancContabil)->Unit(benchmark::kMillisecond)->Iterations(3);
