/*
 * Turns a command line into one run of TdmGerador and an exit code. Configurar declares the
 * options and LerOpcoes validates them; the early check and the run share both functions, so they
 * apply the same rules. Gerar then creates the data modules, finds the entity, fills FiltroTela
 * and the file selection, connects the progress callbacks and calls GeraArquivos. The error list
 * has to be created before that call and is saved after it, even when it throws. Exceptions end in
 * ExecutarGerar, which maps them to exit code 2 or 3.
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
#include "errors/traducao/AppException.h"
#include "files/arquivos.h"
#include "format/datas.h"
#include "format/ret.h"
#include "generator/TdmGerador.h"
#include "report/RenderizadorRelatorioErros.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
// The Windows runtime spells this POSIX call with a leading underscore; the alias lets
// SaidaEhTerminal use one name on both platforms.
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

struct Opcoes {
    QString mes;                 // "01".."12"
    // LerOpcoes lets at most one of empresa and codigoTce be set; with neither, the run is for all
    // entities.
    std::optional<QString> empresa;
    std::optional<QString> codigoTce;
    // When given, an absolute path with native separators that ends in BarraDir(); when empty,
    // Gerar asks for the automatic folder.
    QString pasta;
    QStringList arquivos;        // empty: every file
    QString relatorioPdf;
};

// Takes the names from the same table the generator is built with, so the help text, the check of
// --arquivos and the run agree on the types that exist.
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
        "(veja o LOG_ERROS.XML da pasta de saída); 2 argumentos inválidos (nada é gravado); 3 falha na geração.\n\n"
        "Várias estações podem gerar ao mesmo tempo pelo mesmo servidor: quem encontra os dados de uma entidade\n"
        "em uso por outra estação espera por ela (\"Aguardando outra estação terminar ...\"), até o tempo da chave\n"
        "EsperaMaxima da seção [TCERO_BD] do VORB.INI (padrão: 120 segundos)."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("gerar"), QStringLiteral("Gera os arquivos."));
    p.addOption({QStringLiteral("mes"), QStringLiteral("Mês de referência, 01 a 12 (obrigatório)."), QStringLiteral("MM")});
    p.addOption({QStringLiteral("empresa"), QStringLiteral("Código da entidade na suíte (TABEMPRESA.EMPRESA)."), QStringLiteral("N")});
    p.addOption({QStringLiteral("codigo-tce"), QStringLiteral("Código TCE RO da entidade. Sem entidade: todas as entidades."),
                 QStringLiteral("C")});
    p.addOption({QStringLiteral("pasta"), QStringLiteral("Pasta de saída (existente). Sem ela: pasta automática da entidade e do mês."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("arquivos"), QStringLiteral("Arquivos a gerar, separados por vírgula: %1. Padrão: todos.")
                                                 .arg(TiposConhecidos().join(QStringLiteral(", "))),
                 QStringLiteral("K1,K2")});
    p.addOption({QStringLiteral("relatorio-erros"), QStringLiteral("Grava o relatório de erros neste arquivo PDF."), QStringLiteral("ARQ.pdf")});
}

QString LerPasta(const QCommandLineParser& p)
{
    const QString pasta = p.value(u"pasta"_s);
    // isSet is also true for "--pasta=" with nothing after it, so the value itself has to be
    // tested for blanks.
    if (pasta.trimmed().isEmpty())
        throw ArgumentoInvalido{u"Informe a pasta de saída em --pasta."_s};
    if (!QFileInfo(pasta).isDir())
        throw ArgumentoInvalido{u"Pasta de saída não encontrada: %1"_s.arg(pasta)};
    ExigirPastaGravavel(pasta, u"de saída"_s);
    QString absoluta = QDir::toNativeSeparators(QFileInfo(pasta).absoluteFilePath());
    if (!absoluta.endsWith(BarraDir()))
        absoluta += BarraDir();
    return absoluta;
}

QStringList LerArquivos(const QCommandLineParser& p)
{
    const QStringList conhecidos = TiposConhecidos();
    QStringList tipos;
    // split keeps empty parts, so "A,,B" and "A," both yield an empty item and are refused. Spaces
    // around a name are dropped and case matters. A repeated name stays in the list twice, which
    // changes nothing because Gerar only asks whether the list contains a type.
    for (const QString& k : p.value(u"arquivos"_s).split(QLatin1Char(','))) {
        const QString tipo = k.trimmed();
        if (tipo.isEmpty())
            throw ArgumentoInvalido{u"Lista de arquivos com item vazio em --arquivos. Tipos: %1."_s.arg(conhecidos.join(u", "_s))};
        if (!conhecidos.contains(tipo))
            throw ArgumentoInvalido{u"Tipo de arquivo desconhecido: \"%1\". Tipos: %2."_s.arg(tipo, conhecidos.join(u", "_s))};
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
    // Checks the containing folder only, so the PDF itself need not exist yet.
    ExigirPastaGravavel(info.absolutePath(), u"do relatório de erros"_s);
    return info.absoluteFilePath();
}

/// Every check that needs neither the disk written nor the database: exit 2 leaves no trace.
Opcoes LerOpcoes(const QCommandLineParser& p)
{
    // The word "gerar" is itself a positional argument, so one is normal and everything from the
    // second on is unexpected: "gerar x y" reports "x y".
    if (const QStringList palavras = p.positionalArguments(); palavras.size() > 1)
        throw ArgumentoInvalido{u"Argumento inesperado: \"%1\" (veja vorb-tcero gerar --help)."_s.arg(palavras.mid(1).join(u' '))};
    Opcoes o;
    o.mes = LerMes(p);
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
    return o;
}

/// One progress bar per file on the terminal.
class BarraTerminal {
public:
    /// On a terminal the bar is redrawn as records are written; otherwise only the final line of
    /// each file is printed.
    BarraTerminal(QTextStream& saida, const TdmGerador& g, bool interativo) : FSaida(saida), FGerador(g), FInterativo(interativo) {}

    // Three kinds of call drive the bar: incrementar counts one record and ignores total,
    // adicionar raises the target by total, and neither flag starts again from zero with a new
    // target. If both flags are set, incrementar wins.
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
        // Integer division rounds down: 100 of 300 records give 33. A target of zero gives 0 and
        // avoids a division by zero.
        const int pct = FTotal > 0 ? static_cast<int>(100LL * FPosicao / FTotal) : 0;
        // An increment redraws only when the whole percentage changes, so 5000 records cause about
        // one write per 50 records. A change of the target redraws at once.
        if (FInterativo && (pct != FUltimoPct || !incrementar)) {
            FUltimoPct = pct;
            Desenhar(pct);
        }
    }

    // Draws a full bar whatever was counted, so a file without records also ends at 100%. Setting
    // the last percentage to -1, a value the calculation does not produce, makes the next file's
    // first call draw even at 0%.
    void ArquivoConcluido()
    {
        Desenhar(100);
        FSaida << Qt::endl;
        FSaida.flush();
        FTotal = FPosicao = 0;
        FUltimoPct = -1;
    }

private:
    void Desenhar(int pct)
    {
        constexpr int largura = 30;
        // At 33% this fills 9 of the 30 cells (990 / 100, rounded down). On a terminal the leading
        // carriage return makes each drawing overwrite the previous one.
        const int cheios = pct * largura / 100;
        FSaida << (FInterativo ? "\r" : "") << '[' << QString(cheios, QLatin1Char('#')) << QString(largura - cheios, QLatin1Char('.')) << "] "
               << QStringLiteral("%1%").arg(pct, 3) << ' ' << FGerador.FiltroTela.LblStatusCaption << Qt::flush;
    }

    QTextStream& FSaida;
    const TdmGerador& FGerador;
    bool FInterativo;
    qint64 FTotal = 0;
    qint64 FPosicao = 0;
    int FUltimoPct = -1;
};

// A stream over a string or another device that is not a QFile fails the cast and counts as no
// terminal, as does a file without a valid handle.
bool SaidaEhTerminal(const QTextStream& saida)
{
    const auto* arquivo = qobject_cast<const QFile*>(saida.device());
    return arquivo && arquivo->handle() >= 0 && isatty(arquivo->handle());
}

// A status outside 0 to 3 has no caption; the grid then shows its number alone.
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
    // leftJustified pads but does not cut, so a text longer than its column pushes the rest of the
    // line to the right and loses nothing.
    const auto coluna = [](const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' ')); };
    saida << Qt::endl
          << coluna(QStringLiteral("STATUS"), 32) << coluna(QStringLiteral("ELEMENTO"), 25) << coluna(QStringLiteral("REGISTROS"), 11)
          << QStringLiteral("ARQUIVO") << Qt::endl;
    for (const LinhaStatus& l : grade)
        saida << coluna(QStringLiteral("%1 %2").arg(l.STATUS).arg(Legenda(l.STATUS)), 32) << coluna(l.ELEMENTO, 25)
              << coluna(l.REGISTRO.trimmed(), 11) << l.ARQUIVO.trimmed() << Qt::endl;
}

int Gerar(const Opcoes& o, QTextStream& saida, QTextStream& erro, ApresentadorTerminal& apresentador)
{
    // Declared before the generator so that it is destroyed after it: dm and g both refer to
    // objects held here.
    ModulosDados modulos;
    TDM& dm = modulos.dm();
    const Entidade entidade = LocalizarEntidade(o.empresa, o.codigoTce, dm.Conexao.Banco());

    const QString Mexer = dm.CadCli->Exercicio();
    // The year goes into the date texts as it stands and is converted for the month length, so
    // anything but four digits stops the run before a folder is created.
    if (!SoDigitos(Mexer) || Mexer.size() != 4)
        throw TceroError(QStringLiteral("Exercício inválido em CADCLI (MEXER): \"%1\".").arg(Mexer));
    const int ultimoDia = retorna_ultimo_dia_mes(static_cast<std::uint16_t>(o.mes.toInt()), static_cast<std::uint16_t>(Mexer.toInt()));

    TdmGerador g(modulos.fd().FDCnx, ArquivosDaRemessa());
    g.FiltroTela.Mes = o.mes;
    g.FiltroTela.Mexer = Mexer;
    // Dates are DD.MM.YYYY with two-digit days: month "03" of 2025 gives 01.03.2025 to 31.03.2025.
    g.FiltroTela.DtIni = QStringLiteral("01.") + o.mes + QLatin1Char('.') + Mexer;
    g.FiltroTela.DtFim = QStringLiteral("%1.").arg(ultimoDia, 2, 10, QLatin1Char('0')) + o.mes + QLatin1Char('.') + Mexer;
    g.FiltroTela.EdEmpresa = entidade.empresa;
    g.FiltroTela.EdCodAudesp = entidade.codAudesp;
    g.FiltroTela.EdDoc = entidade.cgc;
    g.FiltroTela.EdCaminho = o.pasta.isEmpty() ? CriarPastaAutomatica(dm.VarLocalServidor, entidade.empresa, Mexer, o.mes) : o.pasta;
    dm.VarLocalArquivos = g.FiltroTela.EdCaminho;
    // Covers an automatic folder that could not be created and a given folder that disappeared
    // after LerPasta checked it.
    if (!QFileInfo(g.FiltroTela.EdCaminho).isDir())
        throw FileSystemError(QStringLiteral("Não é possível criar o diretório: ") + g.FiltroTela.EdCaminho);

    // Each type gets a row, and those not asked for are marked "N" instead of being left out. An
    // empty selection marks all of them "S".
    for (const DefinicaoArquivo& a : ArquivosDaRemessa())
        g.mtbGerarArquivos.push_back({a.tipo, o.arquivos.isEmpty() || o.arquivos.contains(a.tipo) ? QStringLiteral("S") : QStringLiteral("N")});

    BarraTerminal barra(saida, g, SaidaEhTerminal(saida));
    // A signal stops the run as Cancel does: the file being written is finished, no other starts.
    const auto atenderInterrupcao = [&] {
        if (InterrupcaoPedida())
            g.setParar(true);
    };
    g.OnProgresso1 = [&](bool adicionar, bool incrementar, int total) {
        atenderInterrupcao();
        barra.Progresso1(adicionar, incrementar, total);
    };
    // Each call is taken as the end of one file, so its arguments are ignored and the current bar
    // is completed.
    g.OnProgresso2 = [&](bool, bool, int) {
        atenderInterrupcao();
        barra.ArquivoConcluido();
    };
    // Looks for a signal during waits for another workstation too, when no progress call may come
    // to do it.
    g.OnAguardando = atenderInterrupcao;

    saida << QStringLiteral("Gerando %1/%2 em %3").arg(o.mes, Mexer, g.FiltroTela.EdCaminho) << Qt::endl;
    g.CriaCDSErros();
    g.FiltroTela.ComErro = false;
    try {
        g.GeraArquivos();
    } catch (...) {
        // The problems found before the run stopped stay in the run's log.
        try {
            // A failure to save the log is dropped here, so the exception that stopped the
            // generation still decides the message and the exit code.
            g.SalvaCDSErros();
        } catch (const std::exception&) {
        }
        ImprimirGrade(saida, g.mtbGerando());
        if (InterrupcaoPedida())
            erro << QStringLiteral("Geração interrompida a pedido (sinal recebido): os arquivos já concluídos foram mantidos.")
                 << Qt::endl;
        // The inner handler has finished by now, so this rethrows the exception of GeraArquivos
        // and not one from saving the log.
        throw;
    }
    g.SalvaCDSErros();
    ImprimirGrade(saida, g.mtbGerando());

    saida << Qt::endl << QStringLiteral("Arquivos: %1").arg(g.FiltroTela.EdCaminho) << Qt::endl
          << QStringLiteral("Registro de erros: %1").arg(g.CaminhoLogDaExecucao()) << Qt::endl;
    if (g.FiltroTela.ComErro)
        erro << QStringLiteral("Arquivos Gerados Com Erro: veja o registro de erros.") << Qt::endl;
    if (!o.relatorioPdf.isEmpty()) {
        // Written whenever the option was given, even if the run found no errors.
        GravarRelatorioErrosPdf(g.ImprimirErros(), o.relatorioPdf);
        saida << QStringLiteral("Relatório de erros: %1").arg(o.relatorioPdf) << Qt::endl;
    }
    // Tested before ComErro, so a run with both a termination request and data problems ends with
    // 3, not 1.
    if (apresentador.encerramentoSolicitado())
        return kSaidaFalha;
    if (g.FiltroTela.ComErro)
        return kSaidaComProblemas;
    saida << QStringLiteral("Arquivos Gerados Com Sucesso!") << Qt::endl;
    return kSaidaOk;
}

} // namespace

// Both functions below return the codes of the shared argument helpers unchanged, so the numbers
// have to match; changing one side alone stops the build.
static_assert(kSaidaOk == kCodigoAjuda && kSaidaArgumentos == kCodigoArgumentosRecusados);

std::optional<int> VerificarArgumentosGerar(const QStringList& argumentos, QTextStream& erro)
{
    return PreVerificarArgumentos(argumentos, erro, Configurar, LerOpcoes);
}

int ExecutarGerar(const QStringList& argumentos, QTextStream& saida, QTextStream& erro)
{
    QCommandLineParser parser;
    // A value means the command ends here, before the presenter is installed and the database is
    // touched.
    if (const std::optional<int> fim = AnalisarArgumentos(parser, Configurar, argumentos, saida, erro))
        return *fim;
    // Installed before Gerar creates the modules, so messages shown during their start-up reach
    // the error stream. It is removed on return, when those modules are already gone.
    const TerminalInstalado terminal(erro);

    try {
        // Reads the options anew instead of relying on the early check: a folder removed in
        // between still ends with code 2.
        const Opcoes opcoes = LerOpcoes(parser);
        return Gerar(opcoes, saida, erro, terminal.apresentador());
    } catch (const ArgumentoInvalido& a) {
        erro << a.mensagem << Qt::endl;
        return kSaidaArgumentos;
    } catch (...) {
        // Ends a progress line that may be half drawn, so the message starts on a line of its own.
        saida << Qt::endl;
        MostrarErro(erro);
        return kSaidaFalha;
    }
}

} // namespace tcero
