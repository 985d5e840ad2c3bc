/*
 * Compares two submission folders and prints what differs file by file, with an exit code that
 * tells apart equal, different, bad arguments and unreadable input. Configurar and LerOpcoes serve
 * both the early check, which yields just an exit code, and the run itself, so the two apply the
 * same rules. Comparar gets the whole result from CompararRemessas before it prints, so a folder
 * that cannot be read leaves no partial listing. The optional PDF comes last and is made from the
 * same result.
 */
#include "cli/ComandoComparar.h"

#include "cli/argumentos.h"
#include "errors/TceroError.h"
#include "report/RenderizadorRelatorioErros.h"
#include "verification/comparacao.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// antes and depois keep the text as typed; relatorioPdf is absolute, and empty when no PDF was
// asked for.
struct Opcoes {
    QString antes;
    QString depois;
    QString relatorioPdf;
};

void Configurar(QCommandLineParser& p)
{
    p.setApplicationDescription(
        u"Compara duas remessas do mesmo mês (pastas geradas pelo programa), arquivo por arquivo: os registros só da\n"
        "primeira pasta, só da segunda e os alterados, campo a campo, e os totais dos campos de valor. Os registros se\n"
        "correspondem pelo que os identifica para o TCE-RO (empenho pelo número e CNPJ, conta do balancete pela entidade\n"
        "e conta, ...); os lançamentos contábeis, renumerados a cada geração, pelo seu conteúdo.\n\n"
        "Códigos de saída: 0 nenhuma diferença; 1 diferenças encontradas; 2 argumentos inválidos; 3 pasta ou arquivo\n"
        "que não pôde ser lido."_s);
    p.addHelpOption();
    p.addPositionalArgument(u"comparar"_s, u"Compara duas remessas."_s);
    p.addOption({u"antes"_s, u"Pasta da remessa anterior (obrigatória)."_s, u"DIR"_s});
    p.addOption({u"depois"_s, u"Pasta da remessa nova (obrigatória)."_s, u"DIR"_s});
    p.addOption({u"relatorio"_s, u"Grava o resultado neste arquivo PDF."_s, u"ARQ.pdf"_s});
}

/// --relatorio: a file in a folder that takes new files.
QString LerRelatorio(const QString& valor)
{
    const QFileInfo info(valor);
    if (valor.trimmed().isEmpty())
        throw ArgumentoInvalido{u"Informe o nome do arquivo PDF em --relatorio."_s};
    if (info.isDir())
        throw ArgumentoInvalido{u"O relatório deve ser um arquivo, não uma pasta: %1"_s.arg(info.filePath())};
    // Checked here, before the comparison, because the PDF is written only at its end.
    ExigirPastaGravavel(info.absolutePath(), u"do relatório"_s);
    return info.absoluteFilePath();
}

Opcoes LerOpcoes(const QCommandLineParser& p)
{
    // The command word is itself the first positional argument, so a count of 1 is normal;
    // "comparar a b" is refused with "a b" in the message.
    if (const QStringList palavras = p.positionalArguments(); palavras.size() > 1)
        throw ArgumentoInvalido{u"Argumento inesperado: \"%1\" (veja vorb-tcero comparar --help)."_s.arg(palavras.mid(1).join(u' '))};
    Opcoes o{p.value(u"antes"_s), p.value(u"depois"_s), {}};
    // Only presence is checked for the two folders. One that cannot be read shows up in Comparar
    // as a FileSystemError and ends with 3, not 2.
    if (o.antes.trimmed().isEmpty())
        throw ArgumentoInvalido{u"Informe a pasta da remessa anterior em --antes."_s};
    if (o.depois.trimmed().isEmpty())
        throw ArgumentoInvalido{u"Informe a pasta da remessa nova em --depois."_s};
    // Asks isSet and not whether the value is empty, so --relatorio with a blank name is refused
    // instead of passing as not given.
    if (p.isSet(u"relatorio"_s))
        o.relatorioPdf = LerRelatorio(p.value(u"relatorio"_s));
    return o;
}

// A number of 0 stands for the side that lacks the record: 3 and 5 give "registro 3 → 5", 0 and 5
// give "registro 5".
QString Posicao(const RegistroComparado& r)
{
    if (r.registroAntes && r.registroDepois)
        return u"registro %1 → %2"_s.arg(r.registroAntes).arg(r.registroDepois);
    return u"registro %1"_s.arg(r.registroAntes ? r.registroAntes : r.registroDepois);
}

void MostrarRegistros(QTextStream& saida, const QString& rotulo, const std::vector<RegistroComparado>& registros)
{
    for (const RegistroComparado& r : registros) {
        // The texts go into one arg call, which fills the places in a single pass; with chained
        // calls a "%2" inside a record's data would be taken for a place.
        saida << u"  %1: %2 (%3)\n"_s.arg(rotulo, r.identificacao, Posicao(r));
        for (const CampoAlterado& c : r.campos)
            saida << u"      %1: \"%2\" → \"%3\"\n"_s.arg(c.nome, c.antes, c.depois);
    }
}

void MostrarArquivo(QTextStream& saida, const ComparacaoArquivo& c)
{
    // Tested before igual(), so a file missing from both folders is named as missing whatever
    // igual() answers.
    if (c.ausenteNasDuas) {
        saida << u"%1: ausente nas duas pastas.\n"_s.arg(c.nome);
        return;
    }
    if (c.igual()) {
        saida << u"%1: sem diferenças (%2 registro(s)).\n"_s.arg(c.nome).arg(c.registrosAntes);
        return;
    }
    saida << u"%1: %2 só antes, %3 só depois, %4 alterado(s) (%5 → %6 registros).\n"_s.arg(c.nome)
                 .arg(c.soAntes.size())
                 .arg(c.soDepois.size())
                 .arg(c.alterados.size())
                 .arg(c.registrosAntes)
                 .arg(c.registrosDepois);
    if (c.mesAnoAntes != c.mesAnoDepois)
        saida << u"  MesAnoMovimento: \"%1\" → \"%2\"\n"_s.arg(c.mesAnoAntes, c.mesAnoDepois);
    MostrarRegistros(saida, u"só antes"_s, c.soAntes);
    MostrarRegistros(saida, u"só depois"_s, c.soDepois);
    MostrarRegistros(saida, u"alterado"_s, c.alterados);
    for (const TotalDoCampo& t : c.totais)
        saida << u"  total %1: %2 → %3\n"_s.arg(t.campo, TextoDosCentavos(t.antes), TextoDosCentavos(t.depois));
}

int Comparar(const Opcoes& o, QTextStream& saida)
{
    const std::vector<ComparacaoArquivo> arquivos = CompararRemessas(o.antes, o.depois);
    saida << u"Comparação de %1 (antes) com %2 (depois):\n"_s.arg(QDir::toNativeSeparators(o.antes), QDir::toNativeSeparators(o.depois));
    // Counts files, not records: a file with 40 changed records adds 1, and any value above 0
    // gives exit code 1.
    int diferentes = 0;
    for (const ComparacaoArquivo& c : arquivos) {
        MostrarArquivo(saida, c);
        diferentes += c.igual() ? 0 : 1;
    }
    if (diferentes == 0)
        saida << u"Nenhuma diferença entre as remessas."_s << Qt::endl;
    else
        saida << u"%1 arquivo(s) com diferenças."_s.arg(diferentes) << Qt::endl;
    if (!o.relatorioPdf.isEmpty()) {
        const QString antes = QFileInfo(o.antes).absoluteFilePath();
        const QString depois = QFileInfo(o.depois).absoluteFilePath();
        // A failure here comes after the comparison was printed, and the exit code is then 3
        // whether or not there were differences.
        GravarRelatorioErrosPdf(RelatorioDaComparacao(arquivos, antes, depois), o.relatorioPdf);
        saida << u"Relatório: %1"_s.arg(QDir::toNativeSeparators(o.relatorioPdf)) << Qt::endl;
    }
    return diferentes == 0 ? kComparacaoIgual : kComparacaoComDiferencas;
}

} // namespace

// AnalisarArgumentos and PreVerificarArgumentos return the shared codes, which callers read as
// this command's own; the build stops if the two sets drift apart.
static_assert(kComparacaoIgual == kCodigoAjuda && kComparacaoArgumentos == kCodigoArgumentosRecusados);

std::optional<int> VerificarArgumentosComparar(const QStringList& argumentos, QTextStream& erro)
{
    return PreVerificarArgumentos(argumentos, erro, Configurar, LerOpcoes);
}

int ExecutarComparar(const QStringList& argumentos, QTextStream& saida, QTextStream& erro)
{
    QCommandLineParser parser;
    // A value here means the command is already over, by help or refused arguments.
    if (const std::optional<int> fim = AnalisarArgumentos(parser, Configurar, argumentos, saida, erro))
        return *fim;
    try {
        return Comparar(LerOpcoes(parser), saida);
    } catch (const ArgumentoInvalido& a) {
        erro << a.mensagem << Qt::endl;
        return kComparacaoArgumentos;
    } catch (const FileSystemError& e) {
        // Flushes the result first, so that lines already printed come before the message when
        // both streams go to the same place.
        saida << Qt::flush;
        erro << e.mensagem() << Qt::endl;
        return kComparacaoImpossivel;
    } catch (...) {
        // MostrarErro is given no exception, so it must be called inside the handler, while there
        // is still a current one.
        MostrarErro(erro);
        return kComparacaoImpossivel;
    }
}

} // namespace tcero
