/*
 * Checks the files of an existing folder against the database and reports what it finds as a table
 * and, on request, a PDF. LerOpcoes validates the arguments for the early check and for the run.
 * Verificar settles the entity, year and month, loads the database side and hands it with the
 * folder to VerificarRemessa; the list that comes back feeds the table, the PDF and the exit code.
 * A check that cannot be carried out throws VerificacaoImpossivel, so it ends with 3 and is not
 * mistaken for a result.
 */
#include "cli/ComandoVerificar.h"

#include "cli/ApresentadorTerminal.h"
#include "cli/argumentos.h"
#include "composicao/ModulosDados.h"
#include "db/ConexaoGerenciada.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "errors/TceroError.h"
#include "generator/TdmGerador.h"
#include "report/RenderizadorRelatorioErros.h"
#include "verification/relatorio_verificacao.h"
#include "verification/verificacao.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

struct Opcoes {
    QString pasta;
    QString mes;                 // "01".."12", or empty: the month of the files
    std::optional<QString> empresa;
    std::optional<QString> codigoTce;
    QString relatorioPdf;
};

/// The check could not run: the message says why; exit code 3.
struct VerificacaoImpossivel {
    QString mensagem;
};

void Configurar(QCommandLineParser& p)
{
    p.setApplicationDescription(
        u"Verifica os arquivos de uma remessa (pasta gerada pelo programa) antes do envio ao TCE-RO: presença, bytes e\n"
        "XML de cada arquivo, o layout de cada registro, o mês, os CNPJs, o balancete, os lançamentos contra o balancete,\n"
        "a execução da despesa, contratos e obras, lendo também a base de dados do VORB.INI da pasta do programa\n"
        "(instalado pelo pacote Debian: ~/.config/vorb-tcero/ ou /etc/vorb-tcero/).\n\n"
        "Códigos de saída: 0 nada encontrado; 1 problemas encontrados; 2 argumentos inválidos; 3 não foi possível\n"
        "verificar (pasta ou base de dados ausente)."_s);
    p.addHelpOption();
    p.addPositionalArgument(u"verificar"_s, u"Verifica a remessa."_s);
    p.addOption({u"pasta"_s, u"Pasta da remessa (obrigatória)."_s, u"DIR"_s});
    p.addOption({u"mes"_s, u"Mês de referência, 01 a 12. Sem ele: o mês do MesAnoMovimento dos arquivos."_s, u"MM"_s});
    p.addOption({u"empresa"_s, u"Código da entidade na suíte (TABEMPRESA.EMPRESA)."_s, u"N"_s});
    p.addOption({u"codigo-tce"_s, u"Código TCE RO das entidades da remessa. Sem entidade: todas as entidades."_s, u"C"_s});
    p.addOption({u"relatorio"_s, u"Grava os problemas encontrados neste arquivo PDF."_s, u"ARQ.pdf"_s});
}

Opcoes LerOpcoes(const QCommandLineParser& p)
{
    // The command word counts as the first positional argument, so only a second one is an error.
    if (const QStringList palavras = p.positionalArguments(); palavras.size() > 1)
        throw ArgumentoInvalido{u"Argumento inesperado: \"%1\" (veja vorb-tcero verificar --help)."_s.arg(palavras.mid(1).join(u' '))};
    Opcoes o;
    o.pasta = p.value(u"pasta"_s);
    // value() is empty for an option that was not given, so this one test covers both a missing
    // and a blank --pasta. Whether the folder exists is left to Verificar, because that case ends
    // with code 3, not 2.
    if (o.pasta.trimmed().isEmpty())
        throw ArgumentoInvalido{u"Informe a pasta da remessa em --pasta."_s};
    if (p.isSet(u"mes"_s))
        o.mes = LerMes(p);
    if (p.isSet(u"empresa"_s) && p.isSet(u"codigo-tce"_s))
        throw ArgumentoInvalido{u"Informe --empresa ou --codigo-tce, não os dois."_s};
    if (p.isSet(u"empresa"_s))
        o.empresa = LerEmpresa(p);
    if (p.isSet(u"codigo-tce"_s))
        o.codigoTce = LerCodigoTce(p);
    if (p.isSet(u"relatorio"_s)) {
        const QFileInfo info(p.value(u"relatorio"_s));
        if (p.value(u"relatorio"_s).trimmed().isEmpty())
            throw ArgumentoInvalido{u"Informe o nome do arquivo PDF em --relatorio."_s};
        if (info.isDir())
            throw ArgumentoInvalido{u"O relatório deve ser um arquivo, não uma pasta: %1"_s.arg(info.filePath())};
        // Tests the parent folder, so the PDF may be a new file; a relative name is resolved
        // against the current directory.
        ExigirPastaGravavel(info.absolutePath(), u"do relatório"_s);
        o.relatorioPdf = info.absoluteFilePath();
    }
    return o;
}

int Verificar(const Opcoes& o, QTextStream& saida, QTextStream& erro)
{
    // Comes before the modules are created, so a wrong folder is reported even when the database
    // cannot be reached.
    if (!QFileInfo(o.pasta).isDir())
        throw VerificacaoImpossivel{u"Pasta da remessa não encontrada: %1"_s.arg(QDir::toNativeSeparators(o.pasta))};

    ModulosDados modulos;
    TDM& dm = modulos.dm();
    FbConexao& banco = dm.Conexao.Banco();
    const Entidade entidade = LocalizarEntidade(o.empresa, o.codigoTce, banco);
    const QString exercicio = dm.CadCli->Exercicio();
    // Without this test toInt would turn a text that is not a number into year 0 and the check
    // would run against it.
    if (!SoDigitos(exercicio) || exercicio.size() != 4)
        throw TceroError(u"Exercício inválido em CADCLI (MEXER): \"%1\"."_s.arg(exercicio));

    ParametrosVerificacao p;
    p.pasta = QFileInfo(o.pasta).absoluteFilePath();
    p.ano = exercicio.toInt();
    p.mes = o.mes.isEmpty() ? MesDaRemessa(p.pasta).first : o.mes.toInt();
    // A month given with --mes is 1 to 12, so 0 can only come from MesDaRemessa finding no
    // readable month in the files.
    if (p.mes == 0)
        throw VerificacaoImpossivel{u"Nenhum arquivo da pasta traz um MesAnoMovimento legível: informe o mês com --mes."_s};

    // Needs the final year and month, hence its place after the month is settled. The entity is
    // passed by its codAudesp, so with --empresa the check follows that entity's TCE code and not
    // its number in the suite.
    const DadosDaBase base = LerDadosDaBase(banco, p.ano, p.mes, entidade.codAudesp);
    const std::vector<Achado> achados = VerificarRemessa(p, base);

    // Month 3 of 2025 prints as 03/2025. The folder and the entity text are filled in by one
    // two-argument call, so a "%4" inside a folder name is not taken for a placeholder.
    saida << u"Verificação da remessa %1/%2 em %3%4: "_s.arg(p.mes, 2, 10, QLatin1Char('0'))
                 .arg(p.ano)
                 .arg(QDir::toNativeSeparators(p.pasta), entidade.codAudesp.isEmpty() ? QString() : u" (Código TCE RO %1)"_s.arg(entidade.codAudesp));
    if (achados.empty())
        saida << u"nenhum problema encontrado."_s << Qt::endl;
    else
        saida << u"%1 problema(s) encontrado(s).\n\n"_s.arg(achados.size()) << TabelaDeAchados(achados) << Qt::flush;

    // The PDF is written for an empty list too; only the option decides.
    if (!o.relatorioPdf.isEmpty()) {
        GravarRelatorioErrosPdf(RelatorioDaVerificacao(achados, CabecalhoDoRelatorio(banco, exercicio)), o.relatorioPdf);
        saida << u"Relatório: %1"_s.arg(QDir::toNativeSeparators(o.relatorioPdf)) << Qt::endl;
    }
    // Goes to the error stream, so output redirected to a file holds just the result.
    if (!achados.empty())
        erro << u"Corrija os problemas listados antes de enviar a remessa."_s << Qt::endl;
    return achados.empty() ? kVerificacaoLimpa : kVerificacaoComAchados;
}

} // namespace

// The results of PreVerificarArgumentos and AnalisarArgumentos are returned as this command's own
// exit codes, which is right only while these values are equal.
static_assert(kVerificacaoLimpa == kCodigoAjuda && kVerificacaoArgumentos == kCodigoArgumentosRecusados);

std::optional<int> VerificarArgumentosVerificar(const QStringList& argumentos, QTextStream& erro)
{
    return PreVerificarArgumentos(argumentos, erro, Configurar, LerOpcoes);
}

int ExecutarVerificar(const QStringList& argumentos, QTextStream& saida, QTextStream& erro)
{
    QCommandLineParser parser;
    // Ends the command for a help request or a refused command line, before any module exists.
    if (const std::optional<int> fim = AnalisarArgumentos(parser, Configurar, argumentos, saida, erro))
        return *fim;
    const TerminalInstalado terminal(erro);

    try {
        // LerOpcoes runs inside the try block because it throws ArgumentoInvalido, which the first
        // handler turns into code 2.
        return Verificar(LerOpcoes(parser), saida, erro);
    } catch (const ArgumentoInvalido& a) {
        erro << a.mensagem << Qt::endl;
        return kVerificacaoArgumentos;
    } catch (const VerificacaoImpossivel& v) {
        erro << v.mensagem << Qt::endl;
        return kVerificacaoImpossivel;
    } catch (...) {
        // Takes whatever the two handlers above do not, such as a database failure or an invalid
        // year, and also ends with 3: no result was reached.
        MostrarErro(erro);
        return kVerificacaoImpossivel;
    }
}

} // namespace tcero
