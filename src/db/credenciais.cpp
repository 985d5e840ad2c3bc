/*
 * Reads the database settings from one section of the configuration file. Credentials take the
 * first non-empty value among environment variable, file and default, while the waits look only at
 * the file and reject a bad value instead of falling back to the default.
 */
#include "db/credenciais.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "db/FbConexao.h"
#include "errors/TceroError.h"

namespace tcero {

namespace {
const QString kSecao = QStringLiteral("TCERO_BD");

/// A number of seconds of section "TCERO_BD", `padrao` when absent. Throws ConversionError naming
/// the key and what it is for when the value is not a whole number from `minimo` to `maximo`.
int LerSegundos(const TIniFile& ini, const QString& chave, int padrao, int minimo, int maximo, const QString& paraQue)
{
    const QString texto = ini.ReadString(kSecao, chave, QString()).trimmed();
    if (texto.isEmpty())
        return padrao;
    bool ok = false;
    const int segundos = texto.toInt(&ok);
    // With a range of 0 to 3600, "3601", "1,5" and "-1" all throw; toInt also fails on a number
    // too large for int.
    if (!ok || segundos < minimo || segundos > maximo)
        throw ConversionError(QStringLiteral("Valor inválido em [TCERO_BD] %1 do VORB.INI: \"%2\" (informe os segundos %3, de %4 a %5).")
                                  .arg(chave, texto, paraQue, QString::number(minimo), QString::number(maximo)));
    return segundos;
}

// An empty value counts as absent at both levels, so it cannot override a non-empty default.
QString Definir(const char* variavel, const TIniFile& ini, const QString& chave, const QString& padrao)
{
    const QString doAmbiente = GetEnvVarValue(QString::fromLatin1(variavel));
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    const QString doArquivo = ini.ReadString(kSecao, chave, QString());
    return doArquivo.isEmpty() ? padrao : doArquivo;
}
} // namespace

Credenciais LerCredenciais(const TIniFile& ini)
{
    return {Definir("TCERO_DB_USER", ini, QStringLiteral("Usuario"), QStringLiteral("NVXVORB8")),
            Definir("TCERO_DB_PASSWORD", ini, QStringLiteral("Senha"), QStringLiteral("tiwd"))};
}

int LerEsperaMaxima(const TIniFile& ini)
{
    // Zero is accepted: a PrazoDeEspera of 0 seconds gives up at the first conflict.
    return LerSegundos(ini, QStringLiteral("EsperaMaxima"), kEsperaMaximaPadrao, 0, 3600, QStringLiteral("de espera por outra estação"));
}

int LerRespostaMaxima(const TIniFile& ini)
{
    return LerSegundos(ini, QStringLiteral("RespostaMaxima"), kRespostaMaximaPadrao, 1, 3600,
                       QStringLiteral("de espera pela resposta do servidor do banco de dados"));
}

} // namespace tcero
