#include "db/credenciais.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"

namespace tcero {

namespace {
const QString kSecao = QStringLiteral("TCERO_BD");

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

} // namespace tcero
