// The whole monthly run over a scaled sample, beside floors measured in the same run over the very
// statements the run sends for its files:
//   motor    the engine evaluates each statement without sending rows (SELECT COUNT(*) FROM (...));
//   isql-fb  isql-fb executes the statements and prints every row to /dev/null;
//   camada   our database layer fetches every row into rows of text (FbLinha), without formatting;
// and beside them the write floor of the run's preparations, through isql-fb and in-process through
// our database layer: in one transaction, committed, the month's balances written again (per entity
// the program's DELETE and an INSERT of every row the run stored) and the journal renumbered by the
// run's one engine statement; the renumbering is also timed alone, against the run's.
// The run itself is the headless command (`vorb-tcero gerar`) in a child process, so its time and
// peak memory are its own. Before the timed runs, one run inside this program records the
// statements of every file (the SQL log), the statements prepared per file, how long each
// preparation takes (balances, renumbering, working tables) and each file; beside the balances,
// their floor: the engine's one grouped pass over the month's journal rows of each entity, fetched.
//
// Usage: bench_remessa VORB_TCERO PASTA_DA_AMOSTRA...   (folders made by scripts/create-sample;
// scripts/bench-remessa builds fresh samples and calls this program, embedded and through a server).
//   TCERO_BENCH_REPETICOES  timed repetitions of the run and of each floor (default 3; medians)
//   TCERO_BENCH_SERVIDOR    "host/port" of a Firebird server: the run, the recording and every
//                           floor reach the sample through it (default: the embedded engine)

#include "cli/ApresentadorTerminal.h"
#include "composicao/ModulosDados.h"
#include "config/ambiente.h"
#include "db/FbConexao.h"
#include "db/TDM.h"
#include "errors/apresentador.h"
#include "files/accounting/sequencia_sagres.h"
#include "files/arquivos.h"
#include "generator/TdmGerador.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUsuario = u"NVXVORB8"_s;
const QString kSenha = u"tiwd"_s;

// The month of the run (March 2024), as the headless command gives it: every entity, no filter.
const QString kMes = u"03"_s;
const QString kInicioDoMes = u"01.03.2024"_s;
const QString kFimDoMes = u"31.03.2024"_s;

/// Wall and CPU seconds (user + system, the embedded engine included) and peak resident memory.
struct Medida {
    double parede = 0;
    double cpu = 0;
    double picoMB = 0;
};

double Segundos(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double CpuPropria()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return Segundos(r.ru_utime) + Segundos(r.ru_stime);
}

/// The median of each measure over the repetitions.
Medida Mediana(std::vector<Medida> m)
{
    const auto meio = [&](auto campo) {
        std::vector<double> v;
        for (const Medida& x : m)
            v.push_back(x.*campo);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {meio(&Medida::parede), meio(&Medida::cpu), meio(&Medida::picoMB)};
}

int Repeticoes()
{
    const int n = qEnvironmentVariableIntValue("TCERO_BENCH_REPETICOES");
    return n > 0 ? n : 3;
}

/// Runs a program with its standard output (and input) redirected, in folder `pasta`; its
/// resources come from wait4, so they are the child's alone. Exits the benchmark when it fails.
Medida ExecutarFilho(const QStringList& argumentos, const QString& pasta, const QString& saida, const QString& entrada = {},
                     int maiorCodigo = 1)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : argumentos)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray cwd = QFile::encodeName(pasta);
    const QByteArray out = QFile::encodeName(saida);
    const QByteArray in = QFile::encodeName(entrada.isEmpty() ? u"/dev/null"_s : entrada);

    QElapsedTimer relogio;
    relogio.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdOut = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdIn = ::open(in.constData(), O_RDONLY);
        if (fdOut < 0 || fdIn < 0 || ::chdir(cwd.constData()) != 0)
            _exit(127);
        ::dup2(fdOut, 1);
        ::dup2(fdIn, 0);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage r{};
    if (pid < 0 || wait4(pid, &status, 0, &r) != pid) {
        std::fprintf(stderr, "falha ao executar %s\n", qPrintable(argumentos.front()));
        std::exit(1);
    }
    const double parede = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
    // The run ends with 1 when the sample's data has problems (logged), as the sample has; isql-fb
    // with -b ends with 1 at the first statement that fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > maiorCodigo) {
        std::fprintf(stderr, "%s terminou com %d (saída em %s)\n", qPrintable(argumentos.front()), status, qPrintable(saida));
        std::exit(1);
    }
    return {parede, Segundos(r.ru_utime) + Segundos(r.ru_stime), static_cast<double>(r.ru_maxrss) / 1024.0};
}

/// One statement of the run and the file it serves.
struct Comando {
    QString arquivo;
    QString sql;
};

/// What the recording run learned about each file.
struct Arquivo {
    QString tipo;
    int consultas = 0;        // statements prepared for the file on every connection of the run
    double preparacao = 0;    // seconds from the file's start to its first logged statement
    double total = 0;         // seconds of the whole file
    QString registros;        // the status grid's count
};

struct Gravacao {
    std::vector<Comando> comandos;
    std::vector<Arquivo> arquivos;
    std::map<QString, double> preparacoes;  // seconds of each file's preparation, by kind
};

qint64 Preparados(const std::vector<ConexaoGerenciada*>& conexoes)
{
    qint64 n = 0;
    for (ConexaoGerenciada* c : conexoes)
        if (c->Connected())
            n += c->Banco().comandosPreparados();
    return n;
}

/// A whole run of March 2024 inside this program, as the headless command does it, recording the
/// SQL log, the statements prepared and the time of each file.
Gravacao GravarExecucao(const QString& amostra)
{
    QTextStream erro(stderr);
    InstalarApresentador(std::make_unique<ApresentadorTerminal>(erro));
    Gravacao gravacao;
    {
        ModulosDados modulos;
        std::vector<ConexaoGerenciada*> conexoes{&modulos.dm().Conexao, &modulos.dm().ConexaoPCASP, &modulos.fd().FDCnx,
                                                 &modulos.fd().FDCnxPCasp};
        TdmGerador g(modulos.fd().FDCnx);
        g.FiltroTela.Mes = kMes;
        g.FiltroTela.Mexer = u"2024"_s;
        g.FiltroTela.DtIni = kInicioDoMes;
        g.FiltroTela.DtFim = kFimDoMes;
        g.FiltroTela.EdCaminho = amostra + u"/gravacao/"_s;
        QDir().mkpath(g.FiltroTela.EdCaminho);
        for (const DefinicaoArquivo& a : ArquivosDaRemessa())
            g.mtbGerarArquivos.push_back({a.tipo, u"S"_s});

        static const QRegularExpression kCabecalho(uR"(^--############ \((\w+)\.xml.*\) ############$)"_s);
        QString arquivoDoSql;
        int linhasAteOSql = -1;
        QElapsedTimer relogio;
        double inicioArquivo = 0;
        bool primeiroComando = true;
        qint64 preparados = 0;
        Arquivo atual;
        const auto agora = [&] { return static_cast<double>(relogio.nsecsElapsed()) / 1e9; };
        g.EventMemo = [&](const QString& linha) {
            if (const auto m = kCabecalho.match(linha); m.hasMatch()) {
                arquivoDoSql = m.captured(1);
                linhasAteOSql = 2;
                if (primeiroComando)
                    atual.preparacao = agora() - inicioArquivo;
                primeiroComando = false;
            } else if (linhasAteOSql > 0 && --linhasAteOSql == 0) {
                gravacao.comandos.push_back({arquivoDoSql, linha});
            }
        };
        g.OnProgresso2 = [&](bool, bool, int) {
            const qint64 agoraPreparados = Preparados(conexoes);
            atual.tipo = g.mtbGerando().back().ELEMENTO;
            atual.consultas = static_cast<int>(agoraPreparados - preparados);
            atual.total = agora() - inicioArquivo;
            gravacao.arquivos.push_back(atual);
            atual = {};
            preparados = agoraPreparados;
            inicioArquivo = agora();
            primeiroComando = true;
        };
        // Each preparation timed on its own: the run prepares every file before it reads any.
        std::vector<DefinicaoArquivo> arquivos = ArquivosDaRemessa();
        for (DefinicaoArquivo& a : arquivos) {
            if (!a.preparar)
                continue;
            a.preparar = [&, tipo = a.tipo, preparar = a.preparar](TdmGerador& gerador) {
                const double inicio = agora();
                const bool problemas = preparar(gerador);
                gravacao.preparacoes[tipo] += agora() - inicio;
                inicioArquivo = agora();  // the first file starts after the last preparation
                return problemas;
            };
        }
        g.CriaCDSErros();
        preparados = Preparados(conexoes);
        relogio.start();
        g.GeraArquivos(arquivos);
        for (std::size_t i = 0; i < g.mtbGerando().size() && i < gravacao.arquivos.size(); ++i)
            gravacao.arquivos[i].registros = g.mtbGerando()[i].REGISTRO.trimmed();
    }
    InstalarApresentador(nullptr);
    return gravacao;
}

/// The server the benchmark goes through ("" for the embedded engine).
QString Servidor()
{
    return qEnvironmentVariable("TCERO_BENCH_SERVIDOR");
}

/// The year database as the benchmark reaches it.
QString LocalDoAno(const QString& amostra)
{
    const QString arquivo = amostra + u"/VORB_8/ARQ2024/VORB2024.FDB"_s;
    return Servidor().isEmpty() ? arquivo : Servidor() + u':' + arquivo;
}

/// Points the sample's VORB.INI at the server (or back at the files).
void ConfigurarServidor(const QString& amostra)
{
    QFile ini(amostra + u"/VORB.INI"_s);
    if (!ini.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> linhas = ini.readAll().split('\n');
    ini.close();
    linhas.removeIf([](const QByteArray& l) { return l.startsWith("Servidor="); });
    if (!Servidor().isEmpty())
        for (qsizetype i = 0; i < linhas.size(); ++i)
            if (linhas[i].trimmed() == "[VORB]") {
                linhas.insert(i + 1, "Servidor=" + Servidor().toUtf8() + '\r');
                break;
            }
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write(linhas.join('\n'));
}

ParametrosConexao ParametrosDoAno(const QString& amostra)
{
    ParametrosConexao p;
    p.local = LocalDoAno(amostra);
    p.usuario = kUsuario;
    p.senha = kSenha;
    return p;
}

/// Runs `medir` once untimed (warm-up), then the repetitions; the medians.
template <typename F>
Medida MedirNoProcesso(F medir)
{
    medir();
    std::vector<Medida> medidas;
    for (int i = 0; i < Repeticoes(); ++i) {
        QElapsedTimer relogio;
        relogio.start();
        const double cpu = CpuPropria();
        medir();
        medidas.push_back({static_cast<double>(relogio.nsecsElapsed()) / 1e9, CpuPropria() - cpu, 0});
    }
    return Mediana(medidas);
}

/// Engine floor: every statement counted by the engine, rows not sent.
Medida PisoMotor(const QString& amostra, const std::vector<Comando>& comandos, std::map<QString, qint64>& linhas)
{
    FbConexao banco(ParametrosDoAno(amostra));
    return MedirNoProcesso([&] {
        FbTransacao t = banco.TransacaoDeLeitura();
        linhas.clear();
        for (const Comando& c : comandos)
            linhas[c.arquivo] += t.ContarLinhas(c.sql);
    });
}

/// Floor of our database layer: every row of every statement fetched into an FbLinha.
Medida PisoCamada(const QString& amostra, const std::vector<Comando>& comandos)
{
    FbConexao banco(ParametrosDoAno(amostra));
    return MedirNoProcesso([&] {
        FbTransacao t = banco.TransacaoDeLeitura();
        qint64 valores = 0;
        for (const Comando& c : comandos)
            for (FbCursor cursor = t.Preparar(c.sql).Abrir(); cursor.Proxima();)
                valores += cursor.Linha().count();
        if (valores < 0)
            std::abort();
    });
}

/// Floor of the balances: for every entity, the engine's one grouped pass over the month's journal
/// rows (the postings the month's balances sum), fetched through our database layer.
Medida PisoSaldos(const QString& amostra)
{
    FbConexao banco(ParametrosDoAno(amostra));
    std::vector<qint64> entidades;
    for (const FbLinha& l : banco.Consultar(u"SELECT EMPRESA FROM TABEMPRESA"_s))
        entidades.push_back(l[0].toLongLong());
    const QString sql = u"SELECT B.BALCO, UG, B.ISF, SUM(B.CREDI) CREDI, SUM(B.DEBIT) DEBIT FROM CONDIA_TCE B "_s
                        u"WHERE B.UG = ? AND B.DATAE >= '03/01/2024' AND B.DATAE <= '03/31/2024' AND IE < 32 GROUP BY 1, 2, 3"_s;
    return MedirNoProcesso([&] {
        FbTransacao t = banco.TransacaoDeLeitura();
        FbComando consulta = t.Preparar(sql);
        qint64 valores = 0;
        for (const qint64 ug : entidades)
            for (FbCursor cursor = consulta.Abrir({ug}); cursor.Proxima();)
                valores += cursor.Linha().count();
        if (valores < 0)
            std::abort();
    });
}

QString Isql()
{
    return QFileInfo::exists(u"/usr/bin/isql-fb"_s) ? u"/usr/bin/isql-fb"_s : u"/usr/bin/isql"_s;
}

/// Writes an isql-fb script that connects to the sample, starts `transacao`, runs `corpo` and
/// commits. The credentials go only into this file, readable by its owner alone.
void EscreverRoteiro(const QString& roteiro, const QString& amostra, const QString& transacao,
                     const std::function<void(QTextStream&)>& corpo)
{
    QFile f(roteiro);
    f.open(QIODevice::WriteOnly);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream s(&f);
    s << "SET NAMES WIN1252;\nCONNECT '" << ParametrosDoAno(amostra).local << "' USER '" << kUsuario << "' PASSWORD '" << kSenha
      << "';\n" << transacao << "\n";
    corpo(s);
    s << "COMMIT;\n";
}

/// One isql-fb session over `roteiro`, its output (errors merged) in `saida`: once untimed, then
/// the repetitions; the medians. A statement that fails stops the session (-b) and the benchmark.
Medida MedirIsql(const QString& roteiro, const QString& saida)
{
    const QStringList argumentos{Isql(), u"-q"_s, u"-b"_s, u"-m"_s, u"-i"_s, roteiro};
    const QString pasta = QFileInfo(roteiro).absolutePath();
    ExecutarFilho(argumentos, pasta, saida, {}, 0);
    std::vector<Medida> medidas;
    for (int i = 0; i < Repeticoes(); ++i)
        medidas.push_back(ExecutarFilho(argumentos, pasta, saida, {}, 0));
    return Mediana(medidas);
}

/// isql-fb floor: one session executes every statement, rows to /dev/null.
Medida PisoIsql(const QString& amostra, const std::vector<Comando>& comandos)
{
    QTemporaryDir pasta;
    const QString roteiro = pasta.filePath(u"comandos.sql"_s);
    EscreverRoteiro(roteiro, amostra, u"SET TRANSACTION READ ONLY;"_s, [&](QTextStream& s) {
        for (const Comando& c : comandos)
            s << c.sql << ";\n";
    });
    return MedirIsql(roteiro, u"/dev/null"_s);
}

// --- write floor: the preparations' writes --------------------------------------------------

/// The program's insert of a balance row, without its values.
const QString kInsertSaldo = u"INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "_s;

/// The month's balance rows the run stored for one entity, as the program's insert takes them and
/// as the literal values of a script.
struct SaldosDaEntidade {
    qint64 ug = 0;
    std::vector<FbParametros> linhas;  // MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL
    QStringList literais;              // the same, each row's "VALUES" list
};

/// A text value as an SQL literal (quotes doubled).
QString TextoLiteral(const FbLinha& l, int coluna)
{
    return l.nulo(coluna) ? u"NULL"_s : u'\'' + QString(l[coluna]).replace(u'\'', u"''"_s) + u'\'';
}

/// A value the engine gave as text in its own notation ("-12.3400"): the literal as it is.
QString NumeroLiteral(const FbLinha& l, int coluna)
{
    return l.nulo(coluna) ? u"NULL"_s : l[coluna];
}

/// The values as the program binds them: text, and money (Moeda).
FbValor ParametroTexto(const FbLinha& l, int coluna)
{
    return l.nulo(coluna) ? FbValor() : FbValor(l[coluna]);
}

FbValor ParametroMoeda(const FbLinha& l, int coluna)
{
    return l.nulo(coluna) ? FbValor() : FbValor(Moeda::DeTexto(l[coluna]));
}

/// An entity's daily-journal lock, which the renumbering lifts for its updates and puts back.
struct TravaDoDiario {
    qint64 empresa = 0;
    QString data;  // "yyyy-mm-dd", the engine's literal
};

/// What the run's preparations write: for every entity, in the order the run computes them
/// (TABEMPRESA by code, even one without rows: the DELETE still runs), the month's rows of
/// CONPLA_TCE_MES the balances stored; and the daily-journal locks the renumbering lifts.
struct Escritas {
    std::vector<SaldosDaEntidade> saldos;
    std::vector<TravaDoDiario> travas;
};

std::vector<SaldosDaEntidade> LerSaldosGravados(FbTransacao& t)
{
    std::vector<SaldosDaEntidade> entidades;
    std::map<qint64, std::size_t> posicao;
    for (const FbLinha& l : t.Consultar(u"SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"_s)) {
        posicao[l[0].toLongLong()] = entidades.size();
        entidades.push_back({l[0].toLongLong(), {}, {}});
    }
    const QString sql = u"SELECT UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL, CAST(SALDO_INICIAL AS VARCHAR(24)), "_s
                        u"CAST(CREDI AS VARCHAR(24)), CAST(DEBIT AS VARCHAR(24)), CAST(SALDO_FINAL AS VARCHAR(24)) "_s
                        u"FROM CONPLA_TCE_MES WHERE MES = ? ORDER BY UG, BALCO, ISF"_s;
    const qint64 mes = kMes.toLongLong();
    for (FbCursor cursor = t.Preparar(sql).Abrir({mes}); cursor.Proxima();) {
        const FbLinha& l = cursor.Linha();
        const auto it = posicao.find(l[0].toLongLong());
        if (it == posicao.end())
            continue;  // an entity the run does not compute
        SaldosDaEntidade& e = entidades[it->second];
        e.linhas.push_back({mes, e.ug, ParametroTexto(l, 1), ParametroTexto(l, 2), ParametroMoeda(l, 3), ParametroMoeda(l, 4),
                            ParametroMoeda(l, 5), ParametroMoeda(l, 6)});
        e.literais << QString::number(mes) + u", "_s + QString::number(e.ug) + u", "_s + TextoLiteral(l, 1) + u", "_s + TextoLiteral(l, 2)
                          + u", "_s + NumeroLiteral(l, 7) + u", "_s + NumeroLiteral(l, 8) + u", "_s + NumeroLiteral(l, 9) + u", "_s
                          + NumeroLiteral(l, 10);
    }
    return entidades;
}

std::vector<TravaDoDiario> LerTravasDoDiario(FbTransacao& t)
{
    std::vector<TravaDoDiario> travas;
    for (const FbLinha& l : t.Consultar(u"SELECT EMPRESA, CAST(TRAVADIARIO AS VARCHAR(10)) FROM TABEMPRESA WHERE TRAVADIARIO IS NOT NULL "_s
                                        u"ORDER BY EMPRESA"_s))
        travas.push_back({l[0].toLongLong(), l[1]});
    return travas;
}

/// Read after the recorded run (and the timed ones), which leave the month's balances and locks.
Escritas LerEscritasDaExecucao(const QString& amostra)
{
    FbConexao banco(ParametrosDoAno(amostra));
    FbTransacao t = banco.TransacaoDeLeitura();
    Escritas escritas;
    escritas.saldos = LerSaldosGravados(t);
    escritas.travas = LerTravasDoDiario(t);
    return escritas;
}

qint64 Linhas(const std::vector<SaldosDaEntidade>& entidades)
{
    qint64 n = 0;
    for (const SaldosDaEntidade& e : entidades)
        n += static_cast<qint64>(e.linhas.size());
    return n;
}

/// The run's renumbering of the month for every entity, as one self-contained statement (the base
/// read from the generator inside; nothing reserved).
QString SqlDaRenumeracao()
{
    return SqlNumeracaoNoMotor(SqlLinhasDaNumeracao(kInicioDoMes, kFimDoMes, QString(), false), true);
}

/// A transaction as the program's preparations take it: a snapshot that waits for locks as long.
const QString kTransacaoDeEscrita =
    u"SET TRANSACTION READ WRITE WAIT ISOLATION LEVEL SNAPSHOT LOCK TIMEOUT %1;"_s.arg(kEsperaMaximaPadrao);

/// What one renumbering reported: rows numbered and entries.
struct Numeradas {
    qint64 linhas = -1;
    qint64 lancamentos = -1;
};

void EscreverSaldos(QTextStream& s, const std::vector<SaldosDaEntidade>& entidades)
{
    for (const SaldosDaEntidade& e : entidades) {
        s << "DELETE FROM conpla_tce_mes where mes=" << kMes.toInt() << " and UG= " << e.ug << ";\n";
        for (const QString& valores : e.literais)
            s << kInsertSaldo << "VALUES (" << valores << ");\n";
    }
}

/// The entities held as the program holds them for the renumbering.
const QString kSegurarEntidades = u"SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA WHERE 1 = 1  ORDER BY EMPRESA WITH LOCK"_s;
const QString kTirarTrava = u"UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = ?"_s;
const QString kPorTrava = u"UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?"_s;

/// The renumbering's writes as the program does them: the entities held, the daily-journal locks
/// lifted (the journal's trigger refuses updates of locked rows), the one statement, the locks back.
void EscreverRenumeracao(QTextStream& s, const std::vector<TravaDoDiario>& travas)
{
    s << kSegurarEntidades << ";\n";
    for (const TravaDoDiario& trava : travas)
        s << QString(kTirarTrava).replace(u"?"_s, QString::number(trava.empresa)) << ";\n";
    // The block holds semicolons: isql-fb ends it at another terminator.
    s << "SET TERM ^ ;\n" << SqlDaRenumeracao() << "^\nSET TERM ; ^\n";
    for (const TravaDoDiario& trava : travas)
        s << "UPDATE TABEMPRESA SET TRAVADIARIO = '" << trava.data << "' WHERE EMPRESA = " << trava.empresa << ";\n";
}

/// The row (LINHAS, LANCAMENTOS) the renumbering printed into an isql-fb output; exits the
/// benchmark when there is none (a statement failed: the output shows why).
Numeradas NumeradasNaSaida(const QString& saida)
{
    QFile f(saida);
    f.open(QIODevice::ReadOnly);
    const QString texto = QString::fromLocal8Bit(f.readAll());
    static const QRegularExpression kLinha(uR"(^\s*(\d+)\s+(\d+)\s*$)"_s, QRegularExpression::MultilineOption);
    const qsizetype cabecalho = texto.lastIndexOf(u"LANCAMENTOS"_s);
    const auto m = kLinha.match(texto, std::max<qsizetype>(cabecalho, 0));
    if (cabecalho < 0 || !m.hasMatch()) {
        std::fprintf(stderr, "isql-fb nao concluiu a renumeracao (saida em %s)\n", qPrintable(saida));
        std::exit(1);
    }
    return {m.captured(1).toLongLong(), m.captured(2).toLongLong()};
}

/// A write floor: the whole (balances and renumbering, committed), the renumbering alone (its locks
/// and its statement), and what the renumbering reported.
struct PisoEscrita {
    Medida total, renumeracao;
    Numeradas numeradas;
};

/// isql-fb floors of the writes, each one session and one transaction, committed: the balances'
/// writes and the renumbering together, and the renumbering alone.
PisoEscrita PisoEscritaIsql(const QString& amostra, const Escritas& escritas)
{
    QTemporaryDir pasta;
    PisoEscrita piso;
    const QString escrita = pasta.filePath(u"escrita.sql"_s), renumeracao = pasta.filePath(u"renumeracao.sql"_s);
    EscreverRoteiro(escrita, amostra, kTransacaoDeEscrita, [&](QTextStream& s) {
        EscreverSaldos(s, escritas.saldos);
        EscreverRenumeracao(s, escritas.travas);
    });
    EscreverRoteiro(renumeracao, amostra, kTransacaoDeEscrita, [&](QTextStream& s) { EscreverRenumeracao(s, escritas.travas); });
    piso.total = MedirIsql(escrita, pasta.filePath(u"escrita.txt"_s));
    NumeradasNaSaida(pasta.filePath(u"escrita.txt"_s));
    piso.renumeracao = MedirIsql(renumeracao, pasta.filePath(u"renumeracao.txt"_s));
    piso.numeradas = NumeradasNaSaida(pasta.filePath(u"renumeracao.txt"_s));
    return piso;
}

void RegravarSaldos(FbTransacao& t, const std::vector<SaldosDaEntidade>& entidades)
{
    FbComando apagar = t.Preparar(u"DELETE FROM conpla_tce_mes where mes=? and UG= ?"_s);
    FbComando inserir = t.Preparar(kInsertSaldo + u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (const SaldosDaEntidade& e : entidades) {
        apagar.Executar({kMes.toLongLong(), e.ug});
        inserir.ExecutarLote(e.linhas);
    }
}

/// The renumbering as EscreverRenumeracao writes it, through our database layer.
Numeradas Renumerar(FbTransacao& t, const std::vector<TravaDoDiario>& travas)
{
    t.Consultar(kSegurarEntidades);
    for (const TravaDoDiario& trava : travas)
        t.Executar(kTirarTrava, {trava.empresa});
    const std::optional<FbLinha> r = t.Preparar(SqlDaRenumeracao()).Executar();
    if (!r) {
        std::fprintf(stderr, "a renumeracao nao devolveu o seu resumo\n");
        std::exit(1);
    }
    for (const TravaDoDiario& trava : travas)
        t.Executar(kPorTrava, {QDate::fromString(trava.data, Qt::ISODate), trava.empresa});
    return {(*r)[0].toLongLong(), (*r)[1].toLongLong()};
}

PisoEscrita PisoEscritaMotor(const QString& amostra, const Escritas& escritas)
{
    FbConexao banco(ParametrosDoAno(amostra));
    PisoEscrita piso;
    std::vector<Medida> renumeracoes;
    piso.total = MedirNoProcesso([&] {
        FbTransacao t = banco.Transacao(OpcoesTransacao{OpcoesTransacao::Isolamento::Instantaneo});
        RegravarSaldos(t, escritas.saldos);
        QElapsedTimer relogio;
        relogio.start();
        const double cpu = CpuPropria();
        piso.numeradas = Renumerar(t, escritas.travas);
        renumeracoes.push_back({static_cast<double>(relogio.nsecsElapsed()) / 1e9, CpuPropria() - cpu, 0});
        t.Commit();
    });
    renumeracoes.erase(renumeracoes.begin());  // the untimed first run
    piso.renumeracao = Mediana(renumeracoes);
    return piso;
}

/// The headless command over the sample (its executable copied beside VORB.INI, as installed).
Medida Execucao(const QString& amostra, const QString& executavel)
{
    const QString copia = amostra + u"/vorb-tcero"_s;
    // Given the copy itself (bench_remessa SAMPLE/vorb-tcero SAMPLE), there is nothing to copy.
    if (QFileInfo(copia).canonicalFilePath() != QFileInfo(executavel).canonicalFilePath()) {
        QFile::remove(copia);
        QFile::copy(executavel, copia);
    }
    const QString saida = amostra + u"/saida/"_s;
    QDir().mkpath(saida);
    const QStringList argumentos{copia, u"gerar"_s, u"--mes"_s, u"03"_s, u"--pasta"_s, saida};
    std::vector<Medida> medidas;
    for (int i = 0; i < Repeticoes(); ++i)
        medidas.push_back(ExecutarFilho(argumentos, amostra, amostra + u"/execucao.txt"_s));
    return Mediana(medidas);
}

struct Resultado {
    QString amostra;
    Medida execucao, motor, isql, camada, saldos;
    PisoEscrita escritaIsql, escritaMotor;
    std::size_t entidades = 0;  // entities whose balances the write floors write again
    qint64 saldosGravados = 0;  // the balance rows they insert
    double preparacao = 0;  // seconds of the recording run spent before the files' first statements
    Gravacao gravacao;
    std::map<QString, qint64> linhas;
};

void Imprimir(const Resultado& r)
{
    std::printf("\n== %s (%s)\n", qPrintable(r.amostra), Servidor().isEmpty() ? "Firebird embutido" : qPrintable(u"servidor "_s + Servidor()));
    std::printf("%-24s %9s %9s %9s\n", "", "parede s", "CPU s", "pico MB");
    const auto linha = [](const char* nome, const Medida& m) {
        std::printf("%-24s %9.2f %9.2f %9.1f\n", nome, m.parede, m.cpu, m.picoMB);
    };
    linha("execucao (vorb-tcero)", r.execucao);
    linha("piso motor (COUNT)", r.motor);
    linha("piso isql-fb", r.isql);
    linha("piso camada (FbLinha)", r.camada);
    linha("piso escrita isql-fb", r.escritaIsql.total);
    linha("piso escrita motor", r.escritaMotor.total);
    std::printf("razao execucao/motor    parede %.2f  CPU %.2f\n", r.execucao.parede / r.motor.parede, r.execucao.cpu / r.motor.cpu);
    std::printf("razao execucao/isql-fb  parede %.2f  CPU %.2f\n", r.execucao.parede / r.isql.parede, r.execucao.cpu / r.isql.cpu);
    std::printf("razao execucao/camada   parede %.2f  CPU %.2f\n", r.execucao.parede / r.camada.parede, r.execucao.cpu / r.camada.cpu);
    const auto razaoComEscrita = [&r](const char* nome, const Medida& leitura, const Medida& escrita) {
        std::printf("razao execucao/(%s leitura+escrita)  parede %.2f  CPU %.2f\n", nome,
                    r.execucao.parede / (leitura.parede + escrita.parede), r.execucao.cpu / (leitura.cpu + escrita.cpu));
    };
    razaoComEscrita("motor", r.motor, r.escritaMotor.total);
    razaoComEscrita("isql-fb", r.isql, r.escritaIsql.total);
    std::printf("piso escrita: saldos de %zu entidades (DELETE e %lld INSERT), renumeracao de %lld linhas em %lld lancamentos "
                "(isql-fb: %lld linhas, %lld lancamentos)\n",
                r.entidades, static_cast<long long>(r.saldosGravados), static_cast<long long>(r.escritaMotor.numeradas.linhas),
                static_cast<long long>(r.escritaMotor.numeradas.lancamentos), static_cast<long long>(r.escritaIsql.numeradas.linhas),
                static_cast<long long>(r.escritaIsql.numeradas.lancamentos));
    // The renumbering is the preparation of the accounting entries' file (its key, LancContabil).
    const auto renumeracao = r.gravacao.preparacoes.find(u"LancContabil"_s);
    if (renumeracao != r.gravacao.preparacoes.end()) {
        const double isql = r.escritaIsql.renumeracao.parede, motor = r.escritaMotor.renumeracao.parede;
        std::printf("piso da renumeracao (sozinha) isql-fb %.2f s, motor %.2f s; razao renumeracao/piso da renumeracao "
                    "isql-fb %.2f, motor %.2f\n",
                    isql, motor, renumeracao->second / isql, renumeracao->second / motor);
    }
    std::printf("preparacao na execucao gravada: %.2f s parede", r.preparacao);
    for (const auto& [tipo, segundos] : r.gravacao.preparacoes)
        std::printf("; %s %.2f s", qPrintable(tipo), segundos);
    std::printf("\n");
    const auto saldos = r.gravacao.preparacoes.find(u"BalanceteVerificacao"_s);
    if (saldos != r.gravacao.preparacoes.end())
        std::printf("piso dos saldos (uma passada agrupada do mes por entidade, buscada) %.2f s; razao saldos/piso %.2f\n",
                    r.saldos.parede, saldos->second / r.saldos.parede);
    std::printf("%-24s %10s %10s %9s %10s %9s\n", "arquivo", "registros", "linhas", "consultas", "preparo s", "total s");
    for (const Arquivo& a : r.gravacao.arquivos) {
        const auto it = r.linhas.find(a.tipo);
        std::printf("%-24s %10s %10lld %9d %10.2f %9.2f\n", qPrintable(a.tipo), qPrintable(a.registros),
                    it == r.linhas.end() ? 0LL : static_cast<long long>(it->second), a.consultas, a.preparacao, a.total);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each sample's table as soon as it is measured
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "Uso: bench_remessa VORB_TCERO PASTA_DA_AMOSTRA...\n");
        return 2;
    }
    const QString executavel = QFileInfo(args[1]).absoluteFilePath();
    std::vector<Resultado> resultados;
    for (const QString& pasta : args.mid(2)) {
        Resultado r;
        r.amostra = QFileInfo(pasta).absoluteFilePath();
        DefinirPastaPrograma(r.amostra);
        ConfigurarServidor(r.amostra);
        r.gravacao = GravarExecucao(r.amostra);
        for (const auto& [tipo, segundos] : r.gravacao.preparacoes)
            r.preparacao += segundos;
        r.execucao = Execucao(r.amostra, executavel);
        r.motor = PisoMotor(r.amostra, r.gravacao.comandos, r.linhas);
        r.camada = PisoCamada(r.amostra, r.gravacao.comandos);
        r.isql = PisoIsql(r.amostra, r.gravacao.comandos);
        r.saldos = PisoSaldos(r.amostra);
        // The writes last: they rewrite what the run left (the balances alike, the journal's
        // numbers anew from the generator), after every read floor has read it.
        const Escritas escritas = LerEscritasDaExecucao(r.amostra);
        r.entidades = escritas.saldos.size();
        r.saldosGravados = Linhas(escritas.saldos);
        r.escritaIsql = PisoEscritaIsql(r.amostra, escritas);
        r.escritaMotor = PisoEscritaMotor(r.amostra, escritas);
        Imprimir(r);
        resultados.push_back(std::move(r));
    }
    // Growth from the first sample to the last: time ~ scale^k, with the scale of the rows.
    if (resultados.size() >= 2) {
        const Resultado& a = resultados.front();
        const Resultado& b = resultados.back();
        const auto total = [](const Resultado& r) {
            qint64 n = 0;
            for (const auto& [arquivo, linhas] : r.linhas)
                n += linhas;
            return static_cast<double>(n);
        };
        const double fator = total(b) / total(a);
        std::printf("\ncrescimento %s -> %s: linhas x%.2f; expoente parede %.2f, CPU %.2f; pico %.1f MB -> %.1f MB\n",
                    qPrintable(QFileInfo(a.amostra).fileName()), qPrintable(QFileInfo(b.amostra).fileName()), fator,
                    std::log(b.execucao.parede / a.execucao.parede) / std::log(fator),
                    std::log(b.execucao.cpu / a.execucao.cpu) / std::log(fator), a.execucao.picoMB, b.execucao.picoMB);
    }
    return 0;
}
