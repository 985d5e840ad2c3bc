/*
 * Generates the monthly XML files of one entity or of all, for one or several months, and reports
 * progress, results and an exit code on the terminal. ExecutarGerar reads the options and installs
 * the terminal presenter; Gerar then opens the data modules once, and GerarMes runs a new
 * TdmGerador on them for each month. In a single-month run exceptions travel up to ExecutarGerar,
 * while in a range GerarMesDoIntervalo turns them into that month's result so the next can start.
 * Stop signals are polled in the generator's callbacks and again between months.
 */
#include "cli/ComandoGerar.h"

#include "cli/ApresentadorTerminal.h"
#include "cli/argumentos.h"
#include "composicao/ModulosDados.h"
#include "config/ambiente.h"
#include "config/interrupcao.h"
#include "db/FbConexao.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "errors/TceroError.h"
#include "traducao/AppException.h"
#include "files/arquivos.h"
#include "format/datas.h"
#include "format/ret.h"
#include "generator/TdmGerador.h"
#include "report/RenderizadorRelatorioErros.h"
#include "verification/pasta_da_remessa.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
// The Windows runtime has this function under an underscored name; the alias lets SaidaEhTerminal
// use one spelling.
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// Filled by LerOpcoes. At most one of empresa and codigoTce has a value; with neither, the run
// covers all entities.
struct Opcoes {
    QStringList meses;           // "01".."12", in calendar order; more than one: a range
    std::optional<QString> empresa;
    std::optional<QString> codigoTce;
    // Empty for the automatic folder; otherwise absolute and ending in a separator.
    QString pasta;
    QStringList arquivos;        // empty: every file
    QString relatorioPdf;
    bool substituir = false;     // write over another month's or other entities' submission
};

// Both the help text and the check of --arquivos take the types from the table the generator is
// built with, so a type added there is accepted here too.
QStringList TiposConhecidos()
{
    QStringList tipos;
    for (const DefinicaoArquivo& a : ArquivosDaRemessa())
        tipos << a.tipo;
    return tipos;
}

void Configurar(QCommandLineParser& p)
{
    p.setApplicationDescription(QStringLiteral(
        "Gera os arquivos XML da remessa mensal do TCE-RO a partir da base de dados configurada no VORB.INI\n"
        "da pasta do programa (instalado pelo pacote Debian: ~/.config/vorb-tcero/ ou /etc/vorb-tcero/), como a\n"
        "janela \"Gerar Arquivos\".\n\n"
        "Códigos de saída: 0 arquivos gerados sem problemas; 1 arquivos gerados com problemas nos dados\n"
        "(veja o LOG_ERROS.XML da pasta de saída); 2 argumentos inválidos (nada é gravado); 3 falha na geração.\n"
        "Com vários meses em --mes, o código é o do pior mês.\n\n"
        "Várias estações podem gerar ao mesmo tempo pelo mesmo servidor: quem encontra os dados de uma entidade\n"
        "em uso por outra estação espera por ela (\"Aguardando outra estação terminar ...\"), até o tempo da chave\n"
        "EsperaMaxima da seção [TCERO_BD] do VORB.INI (padrão: 120 segundos)."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("gerar"), QStringLiteral("Gera os arquivos."));
    p.addOption({QStringLiteral("mes"),
                 QStringLiteral("Mês de referência, 01 a 12 (obrigatório); vários meses em seguida: um intervalo (01-12) ou uma "
                                "lista (01,03,04), gerados em ordem, cada um na sua pasta (com --pasta: DIR/MM/)."),
                 QStringLiteral("MM")});
    p.addOption({QStringLiteral("empresa"), QStringLiteral("Código da entidade na suíte (TABEMPRESA.EMPRESA)."), QStringLiteral("N")});
    p.addOption({QStringLiteral("codigo-tce"), QStringLiteral("Código TCE RO da entidade. Sem entidade: todas as entidades."),
                 QStringLiteral("C")});
    p.addOption({QStringLiteral("pasta"), QStringLiteral("Pasta de saída (existente). Sem ela: pasta automática da entidade e do mês."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("arquivos"), QStringLiteral("Arquivos a gerar, separados por vírgula: %1. Padrão: todos.")
                                                 .arg(TiposConhecidos().join(QStringLiteral(", "))),
                 QStringLiteral("K1,K2")});
    p.addOption({QStringLiteral("substituir"),
                  QStringLiteral("Grava mesmo numa pasta que tem a remessa de outro mês ou de outras entidades (sem esta opção, "
                                 "a geração recusa essa pasta com o código 2).")});
    p.addOption({QStringLiteral("relatorio-erros"),
                 QStringLiteral("Grava o relatório de erros neste arquivo PDF. Com vários meses: um arquivo por mês, com o mês no "
                                "nome (ARQ_01.pdf, ARQ_02.pdf, ...)."),
                 QStringLiteral("ARQ.pdf")});
}

// The result is absolute and ends in a separator, which PastaDoMes relies on when it appends the
// month: "DIR/" and "03" give "DIR/03/". The folder itself must exist already; only the month
// folders under it are created.
QString LerPasta(const QCommandLineParser& p)
{
    const QString pasta = p.value(u"pasta"_s);
    if (pasta.trimmed().isEmpty())
        throw ArgumentoInvalido{u"Informe a pasta de saída em --pasta."_s};
    if (!QFileInfo(pasta).isDir())
        throw ArgumentoInvalido{u"Pasta de saída não encontrada: %1"_s.arg(pasta)};
    ExigirPastaGravavel(pasta, u"de saída"_s);
    QString absoluta = QDir::toNativeSeparators(QFileInfo(pasta).absoluteFilePath());
    // A root such as "/" already ends in the separator and must not get a second one.
    if (!absoluta.endsWith(BarraDir()))
        absoluta += BarraDir();
    return absoluta;
}

QStringList LerArquivos(const QCommandLineParser& p)
{
    const QStringList conhecidos = TiposConhecidos();
    QStringList tipos;
    // Splitting an empty text still gives one empty item, so --arquivos with no value is refused
    // in the same way as "K1,,K2".
    for (const QString& k : p.value(u"arquivos"_s).split(QLatin1Char(','))) {
        const QString tipo = k.trimmed();
        if (tipo.isEmpty())
            throw ArgumentoInvalido{u"Lista de arquivos com item vazio em --arquivos. Tipos: %1."_s.arg(conhecidos.join(u", "_s))};
        // The match is exact, including upper and lower case; only blanks around the item are
        // forgiven.
        if (!conhecidos.contains(tipo))
            throw ArgumentoInvalido{u"Tipo de arquivo desconhecido: \"%1\". Tipos: %2."_s.arg(tipo, conhecidos.join(u", "_s))};
        // A repeated type stays in the list twice without effect, since GerarMes just asks whether
        // the list contains a type.
        tipos << tipo;
    }
    return tipos;
}

/// The report's file: a name in a folder that exists and takes new files, not a folder itself.
QString LerRelatorio(const QCommandLineParser& p)
{
    const QString arquivo = p.value(u"relatorio-erros"_s);
    if (arquivo.trimmed().isEmpty())
        throw ArgumentoInvalido{u"Informe o nome do arquivo PDF em --relatorio-erros."_s};
    const QFileInfo info(arquivo);
    if (info.isDir())
        throw ArgumentoInvalido{u"O relatório de erros deve ser um arquivo, não uma pasta: %1"_s.arg(arquivo)};
    // The report is written at the end of a month, so its folder is tested now, before the long
    // work.
    ExigirPastaGravavel(info.absolutePath(), u"do relatório de erros"_s);
    return info.absoluteFilePath();
}

/// Every check that needs neither the disk written nor the database: exit 2 leaves no trace.
Opcoes LerOpcoes(const QCommandLineParser& p)
{
    // The word "gerar" is counted among the positional arguments, so one is the normal number and
    // the message starts from the second.
    if (const QStringList palavras = p.positionalArguments(); palavras.size() > 1)
        throw ArgumentoInvalido{u"Argumento inesperado: \"%1\" (veja vorb-tcero gerar --help)."_s.arg(palavras.mid(1).join(u' '))};
    Opcoes o;
    o.meses = LerMeses(p);
    if (p.isSet(u"empresa"_s) && p.isSet(u"codigo-tce"_s))
        throw ArgumentoInvalido{u"Informe --empresa ou --codigo-tce, não os dois."_s};
    if (p.isSet(u"empresa"_s))
        o.empresa = LerEmpresa(p);
    if (p.isSet(u"codigo-tce"_s))
        o.codigoTce = LerCodigoTce(p);
    if (p.isSet(u"pasta"_s))
        o.pasta = LerPasta(p);
    if (p.isSet(u"arquivos"_s))
        o.arquivos = LerArquivos(p);
    if (p.isSet(u"relatorio-erros"_s))
        o.relatorioPdf = LerRelatorio(p);
    o.substituir = p.isSet(u"substituir"_s);
    return o;
}

/// One progress bar per file on the terminal.
class BarraTerminal {
public:
    /// On a terminal the bar is redrawn as records are written; otherwise only the final line of
    /// each file is printed.
    BarraTerminal(QTextStream& saida, const TdmGerador& g, bool interativo) : FSaida(saida), FGerador(g), FInterativo(interativo) {}

    // The flags choose between three uses: incrementar counts one record and ignores total,
    // adicionar raises the expected total, and neither starts a new count. incrementar wins when
    // both are set. For example, a start with 200 and an addition of 50 expect 250 records, and 25
    // increments then make 10%.
    void Progresso1(bool adicionar, bool incrementar, int total)
    {
        if (incrementar)
            ++FPosicao;
        else if (adicionar)
            FTotal += total;
        else {
            FTotal = total;
            FPosicao = 0;
        }
        // With no expected records the bar stays at 0% instead of dividing by zero.
        const int pct = FTotal > 0 ? static_cast<int>(100LL * FPosicao / FTotal) : 0;
        // Increments that do not change the whole percent draw nothing: with 50000 records the bar
        // is redrawn once per 500. A new start or an added total is drawn even at the same
        // percent.
        if (FInterativo && (pct != FUltimoPct || !incrementar)) {
            FUltimoPct = pct;
            Desenhar(pct);
        }
    }

    void ArquivoConcluido()
    {
        // Draws 100% whatever was counted, so a file with a total of 0 also ends with a full bar.
        Desenhar(100);
        FSaida << Qt::endl;
        FSaida.flush();
        FTotal = FPosicao = 0;
        // No real percent is -1, so the first increment of the next file is drawn even at 0%.
        FUltimoPct = -1;
    }

private:
    void Desenhar(int pct)
    {
        constexpr int largura = 30;
        // Rounds down, so 45% fills 13 of the 30 places and 99% fills 29; the bar looks full only
        // at 100%.
        const int cheios = pct * largura / 100;
        // The carriage return makes each bar overwrite the last one on a terminal. Without a
        // terminal it is left out, so redirected output holds plain lines.
        FSaida << (FInterativo ? "\r" : "") << '[' << QString(cheios, QLatin1Char('#')) << QString(largura - cheios, QLatin1Char('.')) << "] "
               << QStringLiteral("%1%").arg(pct, 3) << ' ' << FGerador.FiltroTela.LblStatusCaption << Qt::flush;
    }

    QTextStream& FSaida;
    // Held by reference because the caption is read at each drawing; the generator must outlive
    // the bar, and GerarMes declares it first for that reason.
    const TdmGerador& FGerador;
    bool FInterativo;
    qint64 FTotal = 0;
    qint64 FPosicao = 0;
    int FUltimoPct = -1;
};

bool SaidaEhTerminal(const QTextStream& saida)
{
    // A stream over a string has no device, and an unopened file has the handle -1; both count as
    // no terminal.
    const auto* arquivo = qobject_cast<const QFile*>(saida.device());
    return arquivo && arquivo->handle() >= 0 && isatty(arquivo->handle());
}

QString Legenda(int status)
{
    switch (status) {
    case 0: return QStringLiteral("Dados incorretos no arquivo");
    case 1: return QStringLiteral("Gerado com Sucesso");
    case 2: return QStringLiteral("Sendo Preenchido");
    case 3: return QStringLiteral("Sem Informação");
    default: return {};
    }
}

void ImprimirGrade(QTextStream& saida, const std::vector<LinhaStatus>& grade)
{
    // leftJustified pads but does not cut: a text longer than its column pushes the later ones to
    // the right and stays whole.
    const auto coluna = [](const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' ')); };
    saida << Qt::endl
          << coluna(QStringLiteral("STATUS"), 32) << coluna(QStringLiteral("ELEMENTO"), 25) << coluna(QStringLiteral("REGISTROS"), 11)
          << QStringLiteral("ARQUIVO") << Qt::endl;
    for (const LinhaStatus& l : grade)
        saida << coluna(QStringLiteral("%1 %2").arg(l.STATUS).arg(Legenda(l.STATUS)), 32) << coluna(l.ELEMENTO, 25)
              << coluna(l.REGISTRO.trimmed(), 11) << l.ARQUIVO.trimmed() << Qt::endl;
}

/// What the whole submission shares, whatever the months: the entity and the exercise.
struct Remessa {
    Entidade entidade;
    QString Mexer;
};

Remessa LerRemessa(const Opcoes& o, TDM& dm)
{
    Remessa r{LocalizarEntidade(o.empresa, o.codigoTce, dm.Conexao.Banco()), dm.CadCli->Exercicio()};
    // The year is joined into the filter dates and converted with toInt for each month, so
    // anything but four digits stops the whole run here, before a month starts.
    if (!SoDigitos(r.Mexer) || r.Mexer.size() != 4)
        throw TceroError(QStringLiteral("Exercício inválido em CADCLI (MEXER): \"%1\".").arg(r.Mexer));
    return r;
}

/// How one month of the run ended, for its summary line and the final table.
struct ResultadoMes {
    // NaoGerado is the starting state and remains on the months that a stopped range never
    // reached.
    enum Situacao { NaoGerado, Concluido, Falhou, Interrompido, Recusado };
    QString mes;
    QString pasta;
    Situacao situacao = NaoGerado;
    // Starts as failure, so a month counts as successful only once a result has been assigned.
    int codigo = kSaidaFalha;
    int gravados = 0;
    int comProblemas = 0;
    qint64 milissegundos = 0;
};

/// Fills the file counts from the status grid. A run that failed inside GeraArquivos did not
/// write the file of its last row when that row shows the error; a stop ends after a whole file.
void ContarArquivos(const std::vector<LinhaStatus>& grade, bool falhouNumArquivo, ResultadoMes& r)
{
    // Rows still at status 2 are unfinished and are left out; rows without information (3) do
    // count. Statuses 1, 3, 0, 2 give 3 written and 1 with problems.
    r.gravados = static_cast<int>(std::count_if(grade.begin(), grade.end(), [](const LinhaStatus& l) { return l.STATUS != 2; }));
    r.comProblemas = static_cast<int>(std::count_if(grade.begin(), grade.end(), [](const LinhaStatus& l) { return l.STATUS == 0; }));
    // With statuses 1, 3, 0 and a failure in the last file, the counts 3 and 1 become 2 and 0.
    if (falhouNumArquivo && !grade.empty() && grade.back().STATUS == 0) {
        --r.gravados;
        --r.comProblemas;
    }
}

/// One month: a fresh run on the modules the process keeps, into `pasta` (the automatic folder
/// when empty), its own error log there, the report in `relatorioPdf` when given. Returns the
/// month's exit code; throws what the run throws (its grid and log are kept first). `resultado`
/// holds the counts also when it throws.
int GerarMes(ModulosDados& modulos, const Remessa& remessa, const Opcoes& o, const QString& mes, const QString& pasta,
             const QString& relatorioPdf, QTextStream& saida, QTextStream& erro, ApresentadorTerminal& apresentador,
             ResultadoMes& resultado)
{
    TDM& dm = modulos.dm();
    const QString& Mexer = remessa.Mexer;
    // The year matters for February: the last day is 29 in 2024 and 28 in 2023.
    const int ultimoDia = retorna_ultimo_dia_mes(static_cast<std::uint16_t>(mes.toInt()), static_cast<std::uint16_t>(Mexer.toInt()));

    TdmGerador g(modulos.fd().FDCnx, ArquivosDaRemessa());
    g.FiltroTela.Mes = mes;
    g.FiltroTela.Mexer = Mexer;
    // Both limits are written as day.month.year; month 02 of 2024 gives 01.02.2024 and 29.02.2024.
    g.FiltroTela.DtIni = QStringLiteral("01.") + mes + QLatin1Char('.') + Mexer;
    g.FiltroTela.DtFim = QStringLiteral("%1.").arg(ultimoDia, 2, 10, QLatin1Char('0')) + mes + QLatin1Char('.') + Mexer;
    g.FiltroTela.EdEmpresa = remessa.entidade.empresa;
    g.FiltroTela.EdCodAudesp = remessa.entidade.codAudesp;
    g.FiltroTela.EdDoc = remessa.entidade.cgc;
    g.FiltroTela.EdCaminho = pasta.isEmpty() ? CriarPastaAutomatica(dm.VarLocalServidor, remessa.entidade.empresa, Mexer, mes) : pasta;
    // Kept before the checks below can throw, so the final table names the folder of a refused or
    // failed month too.
    resultado.pasta = g.FiltroTela.EdCaminho;
    // The data module outlives the month, so its folder has to be set again each time; otherwise
    // it would still name the previous month's.
    dm.VarLocalArquivos = g.FiltroTela.EdCaminho;
    if (!QFileInfo(g.FiltroTela.EdCaminho).isDir())
        throw FileSystemError(QStringLiteral("Não é possível criar o diretório: ") + g.FiltroTela.EdCaminho);

    // Each known type gets a row, marked "S" or "N", instead of only the chosen ones; an empty
    // list of choices marks them all "S".
    for (const DefinicaoArquivo& a : ArquivosDaRemessa())
        g.mtbGerarArquivos.push_back({a.tipo, o.arquivos.isEmpty() || o.arquivos.contains(a.tipo) ? QStringLiteral("S") : QStringLiteral("N")});

    BarraTerminal barra(saida, g, SaidaEhTerminal(saida));
    // A signal stops the run as Cancel does: the file being written is finished, no other starts.
    const auto atenderInterrupcao = [&] {
        if (InterrupcaoPedida())
            g.setParar(true);
    };
    // The callbacks hold references to locals of this function, which is enough because the
    // generator itself ends with it. The signal is polled before the bar is drawn, at each
    // progress call.
    g.OnProgresso1 = [&](bool adicionar, bool incrementar, int total) {
        atenderInterrupcao();
        barra.Progresso1(adicionar, incrementar, total);
    };
    g.OnProgresso2 = [&](bool, bool, int) {
        atenderInterrupcao();
        barra.ArquivoConcluido();
    };
    // Record progress stands still during a wait for another workstation, so the signal is polled
    // from here as well.
    g.OnAguardando = atenderInterrupcao;

    // Another month's (or other entities') submission is never replaced without being asked for.
    if (!o.substituir) {
        // All known types are looked for, not just those in --arquivos: a run that writes one file
        // is also refused in a folder holding another month's files.
        std::vector<QString> tipos;
        for (const DefinicaoArquivo& a : ArquivosDaRemessa())
            tipos.push_back(a.tipo);
        // Year, month and last day joined by hyphens, such as "2024-02-29".
        const QString mesAno = Mexer + QLatin1Char('-') + mes + QLatin1Char('-') + QStringLiteral("%1").arg(ultimoDia, 2, 10, QLatin1Char('0'));
        // This has to stay ahead of CriaCDSErros and GeraArquivos, as the message promises that
        // nothing was written. The exception ends a single-month run with code 2, but in a range
        // it refuses just this month.
        if (const std::optional<QString> outra =
                OutraRemessaNaPasta(g.FiltroTela.EdCaminho, mesAno, CnpjsDaGeracao(dm.Conexao.Banco(), remessa.entidade.codAudesp), tipos))
            throw ArgumentoInvalido{*outra + QStringLiteral(" Nada foi gravado: use --substituir para gravar assim mesmo, ou escolha "
                                                            "outra pasta em --pasta.")};
    }
    saida << QStringLiteral("Gerando %1/%2 em %3").arg(mes, Mexer, g.FiltroTela.EdCaminho) << Qt::endl;
    g.CriaCDSErros();
    // An empty RemessaAnterior means there was no earlier submission to keep; it is read after
    // CriaCDSErros for this reason.
    if (!g.RemessaAnterior().isEmpty())
        saida << QStringLiteral("A remessa anterior desta pasta foi guardada em %1").arg(QDir::toNativeSeparators(g.RemessaAnterior()))
              << Qt::endl;
    // Cleared before the run because its value afterwards decides between codes 0 and 1.
    g.FiltroTela.ComErro = false;
    try {
        g.GeraArquivos();
    } catch (...) {
        // The counts must be taken before the exception leaves, since the caller reads resultado
        // after catching it. With a stop pending, the last row counts as a whole file.
        ContarArquivos(g.mtbGerando(), !InterrupcaoPedida(), resultado);
        // The problems found before the run stopped stay in the run's log.
        try {
            // A log that cannot be saved must not hide why the run failed, so its own exception is
            // dropped here.
            g.SalvaCDSErros();
        } catch (const std::exception&) {
        }
        ImprimirGrade(saida, g.mtbGerando());
        if (InterrupcaoPedida())
            erro << QStringLiteral("Geração interrompida a pedido (sinal recebido): os arquivos já concluídos foram mantidos.")
                 << Qt::endl;
        // The inner handler has ended by now, so this passes on the exception of GeraArquivos with
        // its type intact, and the callers' handlers can still tell the kinds apart.
        throw;
    }
    ContarArquivos(g.mtbGerando(), false, resultado);
    g.SalvaCDSErros();
    ImprimirGrade(saida, g.mtbGerando());

    saida << Qt::endl << QStringLiteral("Arquivos: %1").arg(g.FiltroTela.EdCaminho) << Qt::endl
          << QStringLiteral("Registro de erros: %1").arg(g.CaminhoLogDaExecucao()) << Qt::endl;
    if (g.FiltroTela.ComErro)
        erro << QStringLiteral("Arquivos Gerados Com Erro: veja o registro de erros.") << Qt::endl;
    // The report depends only on a path being given, so a month without errors gets one too.
    if (!relatorioPdf.isEmpty()) {
        GravarRelatorioErrosPdf(g.ImprimirErros(), relatorioPdf);
        saida << QStringLiteral("Relatório de erros: %1").arg(relatorioPdf) << Qt::endl;
    }
    // A request to close outranks the state of the files: the month ends with 3 even when they
    // were all generated, and a range then shows it as failed.
    if (apresentador.encerramentoSolicitado())
        return kSaidaFalha;
    if (g.FiltroTela.ComErro)
        return kSaidaComProblemas;
    saida << QStringLiteral("Arquivos Gerados Com Sucesso!") << Qt::endl;
    return kSaidaOk;
}

/// A month's folder in a run of several months: DIR/MM/ under --pasta; empty (the automatic
/// folder) without --pasta.
QString PastaDoMes(const Opcoes& o, const QString& mes)
{
    return o.pasta.isEmpty() ? QString() : o.pasta + mes + BarraDir();
}

/// Creates the month's folder under --pasta when missing. Throws FileSystemError.
void CriarPastaDoMes(const QString& pasta)
{
    // mkpath also succeeds when the folder is already there, so a repeated run passes.
    if (!pasta.isEmpty() && !QDir().mkpath(pasta))
        throw FileSystemError(QStringLiteral("Não é possível criar o diretório: ") + pasta);
}

/// A month's report in a run of several months: the month before the extension ("erros.pdf" ->
/// "erros_03.pdf"), so no month writes over another's.
QString RelatorioDoMes(const QString& relatorioPdf, const QString& mes)
{
    if (relatorioPdf.isEmpty())
        return {};
    const QFileInfo info(relatorioPdf);
    // Without an extension no dot is added: "erros" becomes "erros_03". Only the last suffix is
    // split off, so "a.b.pdf" becomes "a.b_03.pdf".
    const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_') + mes + sufixo;
}

// Minutes and seconds with the fraction dropped; minutes are not carried into hours, so 3725900 ms
// reads "62:05".
QString Duracao(qint64 milissegundos)
{
    const qint64 segundos = milissegundos / 1000;
    return QStringLiteral("%1:%2").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

QString TextoSituacao(const ResultadoMes& r)
{
    switch (r.situacao) {
    case ResultadoMes::NaoGerado: return QStringLiteral("Não gerado");
    case ResultadoMes::Interrompido: return QStringLiteral("Interrompido");
    case ResultadoMes::Falhou: return QStringLiteral("Falhou");
    case ResultadoMes::Recusado: return QStringLiteral("Recusado");
    case ResultadoMes::Concluido: break;
    }
    // GerarMesDoIntervalo has already changed a finished month with the failure code to Falhou, so
    // a code other than success here means problems in the data.
    return r.codigo == kSaidaOk ? QStringLiteral("Sem problemas") : QStringLiteral("Com problemas nos dados");
}

void ImprimirResumoDoMes(QTextStream& saida, const ResultadoMes& r, const QString& Mexer)
{
    // The three texts are filled in one call; each later call fills the lowest place left, so the
    // numbers must follow in the order of %4 to %6.
    saida << Qt::endl
          << QStringLiteral("Mês %1/%2: %3; %4 arquivo(s) gravado(s), %5 com problemas, tempo %6.")
                 .arg(r.mes, Mexer, TextoSituacao(r))
                 .arg(r.gravados)
                 .arg(r.comProblemas)
                 .arg(Duracao(r.milissegundos))
          << Qt::endl;
}

void ImprimirTabelaDosMeses(QTextStream& saida, const std::vector<ResultadoMes>& meses, const QString& Mexer)
{
    const auto coluna = [](const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' ')); };
    saida << Qt::endl
          << coluna(QStringLiteral("MÊS"), 9) << coluna(QStringLiteral("SITUAÇÃO"), 25) << coluna(QStringLiteral("GRAVADOS"), 10)
          << coluna(QStringLiteral("COM PROBLEMAS"), 15) << coluna(QStringLiteral("TEMPO"), 8) << QStringLiteral("PASTA") << Qt::endl;
    for (const ResultadoMes& r : meses) {
        // A dash keeps a month that never started apart from one that ran and wrote 0 files.
        const bool gerado = r.situacao != ResultadoMes::NaoGerado;
        saida << coluna(r.mes + QLatin1Char('/') + Mexer, 9) << coluna(TextoSituacao(r), 25)
              << coluna(gerado ? QString::number(r.gravados) : QStringLiteral("-"), 10)
              << coluna(gerado ? QString::number(r.comProblemas) : QStringLiteral("-"), 15)
              << coluna(gerado ? Duracao(r.milissegundos) : QStringLiteral("-"), 8) << (gerado && !r.pasta.isEmpty() ? r.pasta : QStringLiteral("-"))
              << Qt::endl;
    }
}

/// Runs one month of a range: its failure is reported and becomes its exit code, so the next
/// month still runs.
void GerarMesDoIntervalo(ModulosDados& modulos, const Remessa& remessa, const Opcoes& o, QTextStream& saida, QTextStream& erro,
                         ApresentadorTerminal& apresentador, ResultadoMes& r)
{
    QElapsedTimer relogio;
    relogio.start();
    // Set before the folder is created, so the table can name it when that fails. Under the
    // automatic folder it is empty until GerarMes fills it in.
    r.pasta = PastaDoMes(o, r.mes);
    try {
        CriarPastaDoMes(r.pasta);
        r.codigo = GerarMes(modulos, remessa, o, r.mes, r.pasta, RelatorioDoMes(o.relatorioPdf, r.mes), saida, erro, apresentador, r);
        r.situacao = ResultadoMes::Concluido;
    } catch (const ArgumentoInvalido& a) {
        // The month's folder holds another submission: that month is refused (2), nothing written.
        saida << Qt::endl;
        erro << QStringLiteral("Mês %1/%2: ").arg(r.mes, remessa.Mexer) << a.mensagem << Qt::endl;
        r.codigo = kSaidaArgumentos;
        r.situacao = ResultadoMes::Recusado;
    } catch (...) {
        // Ends a progress line that may still be open, so the message starts on a line of its own.
        saida << Qt::endl;
        erro << QStringLiteral("Mês %1/%2:").arg(r.mes, remessa.Mexer) << Qt::endl;
        MostrarErro(erro);
        r.codigo = kSaidaFalha;
        // A stop and a real failure both arrive here as exceptions; the pending signal tells them
        // apart, and both keep code 3.
        r.situacao = InterrupcaoPedida() ? ResultadoMes::Interrompido : ResultadoMes::Falhou;
    }
    if (r.situacao == ResultadoMes::Concluido && r.codigo == kSaidaFalha)
        r.situacao = ResultadoMes::Falhou;  // the program was asked to close
    // Reached on all paths, since no handler above throws again; the time of a failed month is
    // therefore recorded too.
    r.milissegundos = relogio.elapsed();
}

// Months that finished with problems in the data are included: what counts is that the run reached
// its end, not that its code was 0.
QString MesesConcluidos(const std::vector<ResultadoMes>& meses)
{
    QStringList concluidos;
    for (const ResultadoMes& r : meses)
        if (r.situacao == ResultadoMes::Concluido)
            concluidos << r.mes;
    return concluidos.isEmpty() ? QStringLiteral("nenhum") : concluidos.join(QStringLiteral(", "));
}

/// Several months in calendar order on one set of modules. The exit code is the worst month's;
/// a stop signal or a request to close ends the range after the current month.
int GerarMeses(ModulosDados& modulos, const Remessa& remessa, const Opcoes& o, QTextStream& saida, QTextStream& erro,
               ApresentadorTerminal& apresentador)
{
    std::vector<ResultadoMes> meses;
    // The list is complete before the first month runs, so months left out by a stop still appear
    // in the final table.
    for (const QString& mes : o.meses) {
        meses.emplace_back();
        meses.back().mes = mes;
    }
    int pior = kSaidaOk;
    bool parou = false;
    for (ResultadoMes& r : meses) {
        GerarMesDoIntervalo(modulos, remessa, o, saida, erro, apresentador, r);
        ImprimirResumoDoMes(saida, r, remessa.Mexer);
        // The codes rise with gravity, 0 for no problems up to 3 for failure, so the maximum is
        // the worst: 0, 2 and 1 give 2.
        pior = std::max(pior, r.codigo);
        // Asked after the month's summary, so a stopped month still gets its line.
        parou = InterrupcaoPedida() || apresentador.encerramentoSolicitado();
        if (parou)
            break;
    }
    ImprimirTabelaDosMeses(saida, meses, remessa.Mexer);
    if (parou) {
        // A stopped range ends with 3 even when each month that ran ended with 0.
        pior = kSaidaFalha;
        erro << QStringLiteral("Geração dos meses interrompida: meses concluídos: %1.").arg(MesesConcluidos(meses)) << Qt::endl;
    }
    return pior;
}

int Gerar(const Opcoes& o, QTextStream& saida, QTextStream& erro, ApresentadorTerminal& apresentador)
{
    // The modules live for the whole range: one connection, each month a fresh run on it.
    ModulosDados modulos;
    // Done once, before the months are separated: an unknown entity or a bad fiscal year ends the
    // command instead of failing again for each month.
    const Remessa remessa = LerRemessa(o, modulos.dm());
    // Month subfolders and the month in the report's name belong to this branch; a single month
    // writes directly to the folder and report given.
    if (o.meses.size() > 1)
        return GerarMeses(modulos, remessa, o, saida, erro, apresentador);
    // Present for the parameter of GerarMes; a single month prints no summary line or table from
    // it.
    ResultadoMes resultado;
    return GerarMes(modulos, remessa, o, o.meses.front(), o.pasta, o.relatorioPdf, saida, erro, apresentador, resultado);
}

} // namespace

// The shared argument functions return their own codes for help and refusal, which leave this
// command as its exit codes; the build stops if they differ.
static_assert(kSaidaOk == kCodigoAjuda && kSaidaArgumentos == kCodigoArgumentosRecusados);

std::optional<int> VerificarArgumentosGerar(const QStringList& argumentos, QTextStream& erro)
{
    // Uses the same LerOpcoes as the run, so a folder that does not exist is already refused at
    // this point.
    return PreVerificarArgumentos(argumentos, erro, Configurar, LerOpcoes);
}

int ExecutarGerar(const QStringList& argumentos, QTextStream& saida, QTextStream& erro)
{
    QCommandLineParser parser;
    if (const std::optional<int> fim = AnalisarArgumentos(parser, Configurar, argumentos, saida, erro))
        return *fim;
    // Declared outside the try so the presenter is still installed while the handlers below run;
    // its destructor removes it on each way out.
    const TerminalInstalado terminal(erro);

    try {
        const Opcoes opcoes = LerOpcoes(parser);
        return Gerar(opcoes, saida, erro, terminal.apresentador());
    } catch (const ArgumentoInvalido& a) {
        erro << a.mensagem << Qt::endl;
        return kSaidaArgumentos;
    } catch (...) {
        // The exception may have cut off a progress bar in the middle of its line; this closes the
        // line and flushes it before the message goes to the other stream.
        saida << Qt::endl;
        MostrarErro(erro);
        return kSaidaFalha;
    }
}

} // namespace tcero
