/*
 * Turns option text into checked values and refuses bad input by throwing ArgumentoInvalido. That
 * struct does not derive from std::exception, so commands must catch it by its own type;
 * MostrarErro would report it as an unknown error. AnalisarArgumentos has to run first, because
 * the Ler functions read from the parser it fills. The strings LerEmpresa and LerCodigoTce return
 * are the form LocalizarEntidade expects, and it does not check their digits again.
 */
#include "cli/argumentos.h"

#include "db/FbConexao.h"
#include "db/codigo_tce.h"
#include "errors/TceroError.h"
#include "traducao/AppException.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

// all_of is true for an empty range, hence the separate empty test. Comparing with '0' to '9'
// refuses signs, spaces and the digits of other scripts.
bool SoDigitos(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}


/// Folder where a file of the command will be written: it must exist and take new files.
void ExigirPastaGravavel(const QString& pasta, const QString& oQue)
{
    // isDir is false for a missing path and also for an existing plain file, so both get the same
    // message.
    const QFileInfo info(pasta);
    if (!info.isDir())
        throw ArgumentoInvalido{u"A pasta %1 não existe: %2"_s.arg(oQue, QDir::toNativeSeparators(pasta))};
    if (!info.isWritable())
        throw ArgumentoInvalido{u"Sem permissão para gravar na pasta %1: %2"_s.arg(oQue, QDir::toNativeSeparators(pasta))};
}

namespace {

/// The forms --mes takes, for the messages.
QString FormasDoMes()
{
    return u"informe de 01 a 12, um intervalo como 01-12 ou uma lista como 01,03,04"_s;
}

/// One month of --mes ("3", "03"), as its number; `valor` is the whole option, for the message.
int NumeroDoMes(const QString& texto, const QString& valor)
{
    // toInt gives 0 for text it cannot read, which the range test refuses. It would accept "+3",
    // so SoDigitos is needed too, and the length limit refuses "003".
    const int numero = texto.toInt();
    if (!SoDigitos(texto) || texto.size() > 2 || numero < 1 || numero > 12) {
        // When the month is the whole option, quoting it once is enough; in "01,13" the message
        // names both "13" and the full value.
        if (texto == valor)
            throw ArgumentoInvalido{u"Mês de referência inválido: \"%1\" (informe de 01 a 12)."_s.arg(texto)};
        throw ArgumentoInvalido{u"Mês de referência inválido: \"%1\" em --mes \"%2\" (%3)."_s.arg(texto, valor, FormasDoMes())};
    }
    return numero;
}

QString DoisDigitos(int mes)
{
    // Pads to width 2 in base 10 with zeros: 3 becomes "03", 12 stays "12".
    return u"%1"_s.arg(mes, 2, 10, QLatin1Char('0'));
}

/// The months of one item of the list: "MM" or "MM-MM" (ascending).
std::vector<int> MesesDoItem(const QString& item, const QString& valor)
{
    // Empty parts are kept: "03-" gives two parts and is refused below as incomplete, while
    // "01-03-05" gives three and is refused here.
    const QStringList partes = item.split(QLatin1Char('-'));
    if (partes.size() > 2)
        throw ArgumentoInvalido{u"Intervalo de meses inválido: \"%1\" em --mes \"%2\" (%3)."_s.arg(item, valor, FormasDoMes())};
    if (partes.size() == 1)
        return {NumeroDoMes(item, valor)};
    if (partes[0].trimmed().isEmpty() || partes[1].trimmed().isEmpty())
        throw ArgumentoInvalido{u"Intervalo de meses incompleto: \"%1\" em --mes \"%2\" (%3)."_s.arg(item, valor, FormasDoMes())};
    const int primeiro = NumeroDoMes(partes[0].trimmed(), valor);
    const int ultimo = NumeroDoMes(partes[1].trimmed(), valor);
    // Equal ends are accepted, so "03-03" yields just month 3. For "05-02" the message swaps the
    // ends and suggests 02-05.
    if (primeiro > ultimo)
        throw ArgumentoInvalido{u"Intervalo de meses decrescente: \"%1\" em --mes (o primeiro mês vem antes do último, como %2-%3)."_s.arg(
            item, DoisDigitos(ultimo), DoisDigitos(primeiro))};
    std::vector<int> meses;
    for (int m = primeiro; m <= ultimo; ++m)
        meses.push_back(m);
    return meses;
}

} // namespace

QString LerMes(const QCommandLineParser& p)
{
    const QString mes = p.value(u"mes"_s).trimmed();
    if (mes.isEmpty())
        throw ArgumentoInvalido{u"Informe o mês de referência com --mes (01 a 12)."_s};
    // Passing the text as both item and whole value selects the short message. A range such as
    // "01-12" fails here, since the dash is not a digit.
    return DoisDigitos(NumeroDoMes(mes, mes));
}

QStringList LerMeses(const QCommandLineParser& p)
{
    const QString valor = p.value(u"mes"_s).trimmed();
    if (valor.isEmpty())
        throw ArgumentoInvalido{u"Informe o mês de referência com --mes (01 a 12)."_s};
    // Indexed by month number, so slot 0 stays unused. Marking months here both detects repeats
    // and puts them in calendar order: "10,03-05" comes out as 03, 04, 05, 10.
    std::vector<bool> pedido(13, false);
    for (const QString& bruto : valor.split(QLatin1Char(','))) {
        const QString item = bruto.trimmed();
        // A doubled or trailing comma, as in "01,,03" or "01,", leaves an empty item.
        if (item.isEmpty())
            throw ArgumentoInvalido{u"Lista de meses com item vazio em --mes: \"%1\"."_s.arg(valor)};
        for (const int mes : MesesDoItem(item, valor)) {
            // Overlaps count as repeats: "01-03,02" is refused, naming 02.
            if (pedido[mes])
                throw ArgumentoInvalido{u"Mês repetido em --mes \"%1\": %2."_s.arg(valor, DoisDigitos(mes))};
            pedido[mes] = true;
        }
    }
    QStringList meses;
    for (int mes = 1; mes <= 12; ++mes)
        if (pedido[mes])
            meses << DoisDigitos(mes);
    return meses;
}

/// Entity code: digits that fit TABEMPRESA.EMPRESA (a 32-bit integer), never wrapped around.
QString LerEmpresa(const QCommandLineParser& p)
{
    const QString e = p.value(u"empresa"_s).trimmed();
    bool ok = false;
    // Parsed in 64 bits so that 2147483648 is seen as too large instead of wrapping; longer
    // numbers that overflow even this clear ok. An absent option reads as empty and is refused, so
    // a command where it is optional must test isSet first.
    const qlonglong n = e.toLongLong(&ok);
    if (!SoDigitos(e) || !ok || n > std::numeric_limits<qint32>::max())
        throw ArgumentoInvalido{u"Código de entidade inválido: \"%1\" (número inteiro de 0 a %2)."_s.arg(e).arg(
            std::numeric_limits<qint32>::max())};
    // Rewriting the number drops leading zeros: "007" becomes "7".
    return QString::number(n);
}

/// Court code: digits that fit TABEMPRESA.CODAUDESP.
QString LerCodigoTce(const QCommandLineParser& p)
{
    constexpr qsizetype kTamanhoCodigoTce = 20;
    const QString c = p.value(u"codigo-tce"_s).trimmed();
    if (!SoDigitos(c) || c.size() > kTamanhoCodigoTce)
        throw ArgumentoInvalido{u"Código TCE RO inválido: \"%1\" (somente dígitos, no máximo %2)."_s.arg(c).arg(kTamanhoCodigoTce)};
    // Stays text: 20 digits can exceed a 64-bit integer, and leading zeros are kept.
    return c;
}


Entidade LocalizarEntidade(const std::optional<QString>& empresa, const std::optional<QString>& codigoTce, FbConexao& banco)
{
    // Past this point at least one is set, so codigoTce can be dereferenced whenever empresa is
    // absent. When both are given, empresa decides and the court code is ignored.
    if (!empresa && !codigoTce)
        return {};
    // The court code is normalized on both sides, column and parameter, so the two are compared in
    // the same form. ORDER BY makes the row taken below the lowest entity code when several share
    // a court code.
    const auto linhas = empresa
        ? banco.Consultar(QStringLiteral("SELECT EMPRESA, NOME, CGC, CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"), FbParametros{empresa->toLongLong()})
        : banco.Consultar(QStringLiteral("SELECT EMPRESA, NOME, CGC, CODAUDESP FROM TABEMPRESA WHERE ") + SqlCodigoTceNormalizado(QStringLiteral("CODAUDESP"))
                              + QStringLiteral(" = ? ORDER BY EMPRESA"),
                          FbParametros{CodigoTceNormalizado(*codigoTce)});
    if (linhas.empty())
        throw ArgumentoInvalido{empresa ? QStringLiteral("Entidade %1 não encontrada em TABEMPRESA.").arg(*empresa)
                                          : QStringLiteral("Nenhuma entidade com o Código TCE RO %1.").arg(*codigoTce)};
    const FbLinha& l = linhas.front();
    // A blank code counts as missing, and the error stops the command before it works with an
    // entity that has no court code.
    if (l[QStringLiteral("CODAUDESP")].trimmed().isEmpty())
        throw ArgumentoInvalido{QStringLiteral("A entidade %1 (%2) não tem Código TCE RO. Antes de Gerar os Arquivos Certifique-se que os "
                                               "Relacionamentos da \"Unidade Gestora\" Estão Corretos e de Acordo Com os Códigos do TCE RO!")
                                    .arg(l[QStringLiteral("EMPRESA")], l[QStringLiteral("NOME")])};
    return {l[QStringLiteral("EMPRESA")], l[QStringLiteral("CODAUDESP")].trimmed(), l[QStringLiteral("CGC")]};
}


/// Shows the translated message of the error in flight on the error stream.
void MostrarErro(QTextStream& erro)
{
    try {
        // Rethrows the current exception to recover its type, so this must be called from inside a
        // catch block; with no exception in flight, the program terminates.
        throw;
    } catch (const std::exception& e) {
        const Traducao t = TraduzirExcecao(e);
        for (const Mensagem& m : t.mensagens) {
            QString texto = m.texto;
            texto.replace(QChar(13), QChar(10));
            erro << m.titulo << ": " << texto << Qt::endl;
        }
        // A silent abort with no message prints nothing; other exceptions fall back on what().
        if (t.mensagens.empty() && !dynamic_cast<const AbortoSilencioso*>(&e))
            erro << QString::fromUtf8(e.what()) << Qt::endl;
    } catch (...) {
        erro << QStringLiteral("Erro desconhecido.") << Qt::endl;
    }
}

std::optional<int> AnalisarArgumentos(QCommandLineParser& parser, ConfigurarComando configurar, const QStringList& argumentos,
                                      QTextStream& saida, QTextStream& erro)
{
    // Must come before parse, which refuses options not yet declared. The help option has to be
    // among them for the isSet test below to find it.
    configurar(parser);
    // parse reports failure to the caller, whereas process would end the program itself. A refused
    // option wins over --help when both are present.
    if (!parser.parse(argumentos)) {
        erro << parser.errorText() << Qt::endl;
        return kCodigoArgumentosRecusados;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        saida << parser.helpText();
        return kCodigoAjuda;
    }
    return std::nullopt;
}

} // namespace tcero
