#pragma once
// What the headless commands share: reading and checking their arguments (month, entity, court
// code, folders), finding the chosen entity, and showing the error in flight.

#include <QCommandLineParser>
#include <QString>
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

} // namespace tcero
