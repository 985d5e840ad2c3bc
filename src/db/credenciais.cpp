/*
 * Resolves the database login and the lock wait from layered settings. A login value comes from
 * the environment, then from the INI section, then from the built-in default; the wait has no
 * environment override and is checked for range.
 */
#include "db/credenciais.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "db/FbConexao.h"
#include "errors/TceroError.h"

namespace tcero {

namespace {
const QString kSecao = QStringLiteral("TCERO_BD");

QString Definir(const char* variavel, const TIniFile& ini, const QString& chave, const QString& padrao)
{
    // An empty variable counts as unset, and so does an empty INI key below, so neither can be
    // used to force a blank value.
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
    const QString texto = ini.ReadString(kSecao, QStringLiteral("EsperaMaxima"), QString()).trimmed();
    if (texto.isEmpty())
        return kEsperaMaximaPadrao;
    bool ok = false;
    const int segundos = texto.toInt(&ok);
    // Text that is not a whole number, such as "2,5", clears ok and is refused like an
    // out-of-range number; 0 and 3600 are both accepted.
    if (!ok || segundos < 0 || segundos > 3600)
        throw ConversionError(QStringLiteral("Valor inválido em [TCERO_BD] EsperaMaxima do VORB.INI: \"%1\" (informe os segundos de "
                                             "espera por outra estação, de 0 a 3600).")
                                  .arg(texto));
    return segundos;
}

} // namespace tcero
