#pragma once
// What the headless commands share: reading and checking their arguments (month, entity, court
// code, folders), finding the chosen entity, and showing the error in flight.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tcero {

class FbConexao;

/// Bad input: the message names the problem; the command ends with exit code 2.
struct ArgumentoInvalido {
    QString mensagem;
};

/// Non-empty and only the digits 0 to 9.
bool SoDigitos(const QString& t);

/// Folder where a file of the command will be written: it must exist and take new files. Throws
/// ArgumentoInvalido naming the folder as "a pasta " + oQue.
void ExigirPastaGravavel(const QString& pasta, const QString& oQue);

/// --mes as "01".."12". Throws ArgumentoInvalido when missing or not a month.
QString LerMes(const QCommandLineParser& p);

/// --mes as one month ("03"), a range ("01-12") or a list of months and ranges ("01,03-05"): the
/// months as "01".."12", in calendar order. Throws ArgumentoInvalido naming the value when missing,
/// not a month, a descending range, a month given twice or an empty item.
QStringList LerMeses(const QCommandLineParser& p);

/// --empresa: digits that fit TABEMPRESA.EMPRESA (a 32-bit integer), never wrapped around.
QString LerEmpresa(const QCommandLineParser& p);

/// --codigo-tce: digits that fit TABEMPRESA.CODAUDESP.
QString LerCodigoTce(const QCommandLineParser& p);

/// The chosen entity: its code, court code and CNPJ.
struct Entidade {
    QString empresa;
    QString codAudesp;
    QString cgc;
};

/// The entity of --empresa, or the first of --codigo-tce; empty when neither was given. Throws
/// ArgumentoInvalido when there is no such entity or it has no court code; DatabaseError.
Entidade LocalizarEntidade(const std::optional<QString>& empresa, const std::optional<QString>& codigoTce, FbConexao& banco);

/// Shows the translated message of the error in flight on the error stream.
void MostrarErro(QTextStream& erro);

/// Exit codes every command shares: help shown, arguments refused.
inline constexpr int kCodigoAjuda = 0;
inline constexpr int kCodigoArgumentosRecusados = 2;

/// The options a command declares on its parser.
using ConfigurarComando = void (*)(QCommandLineParser&);

/// Parses a command's arguments with the options `configurar` declares. Returns the code to end
/// with when the command must not go on: arguments the parser refuses (its message on `erro`) or
/// --help (the help on `saida`).
std::optional<int> AnalisarArgumentos(QCommandLineParser& parser, ConfigurarComando configurar, const QStringList& argumentos,
                                      QTextStream& saida, QTextStream& erro);

/// The check main() makes before any application object, folder or connection exists: nullopt
/// when the command may run (or will only show its help); otherwise the message on `erro` and
/// kCodigoArgumentosRecusados. `lerOpcoes` reads the options and throws ArgumentoInvalido.
template <typename LerOpcoes>
std::optional<int> PreVerificarArgumentos(const QStringList& argumentos, QTextStream& erro, ConfigurarComando configurar,
                                          LerOpcoes lerOpcoes)
{
    QCommandLineParser parser;
    QString ajuda;
    QTextStream semAjuda(&ajuda);
    if (AnalisarArgumentos(parser, configurar, argumentos, semAjuda, erro) == kCodigoArgumentosRecusados)
        return kCodigoArgumentosRecusados;
    if (parser.isSet(QStringLiteral("help")))
        return std::nullopt;
    try {
        lerOpcoes(parser);
        return std::nullopt;
    } catch (const ArgumentoInvalido& a) {
        erro << a.mensagem << Qt::endl;
        return kCodigoArgumentosRecusados;
    }
}

} // namespace tcero
