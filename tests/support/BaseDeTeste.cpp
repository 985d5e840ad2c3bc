/*
 * Builds a throwaway pair of databases by running a script on a temporary folder, then points the
 * program at that folder. The path methods derive from pasta(), and the connection methods open a
 * new connection from those paths at each call. The program folder stays redirected for as long as
 * the object lives.
 */
#include "support/BaseDeTeste.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"

#include <QProcess>
#include <stdexcept>

namespace tcero::teste {

BaseDeTeste::BaseDeTeste(int ano)
    : FAno(ano)
{
    // A throw in this constructor skips the destructor, but FDir is already built and still
    // removes its folder. The program folder is changed last, so a failure leaves it alone.
    if (!FDir.isValid())
        throw std::runtime_error("sem pasta temporária");
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(TCERO_SOURCE_DIR "/scripts/create-databases"), FDir.path(), QString::number(ano)});
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("create-databases falhou: " + script.readAll().toStdString());
    DefinirPastaPrograma(pasta());
}

BaseDeTeste::~BaseDeTeste()
{
    // Runs before FDir is destroyed, so the program folder stops pointing here before the
    // directory is deleted.
    DefinirPastaPrograma(QString());
}

QString BaseDeTeste::pasta() const
{
    return FDir.path() + QLatin1Char('/');
}

QString BaseDeTeste::arquivoAno() const
{
    // One arg() call fills both places: 2024 gives VORB_8/ARQ2024/VORB2024.FDB.
    return pasta() + QStringLiteral("VORB_8/ARQ%1/VORB%1.FDB").arg(FAno);
}

QString BaseDeTeste::arquivoCatalogo() const
{
    return pasta() + QStringLiteral("VORB_8/TABDEF/TCE_PCASP.FDB");
}

namespace {
FbConexao Conectar(const QString& local, bool aparaChar)
{
    ParametrosConexao p;
    p.local = local;
    p.usuario = QStringLiteral("NVXVORB8");
    p.senha = QStringLiteral("tiwd");
    p.aparaChar = aparaChar;
    return FbConexao(p);
}
} // namespace

ParametrosConexao BaseDeTeste::ParametrosAno(bool aparaChar) const
{
    ParametrosConexao p;
    p.local = arquivoAno();
    p.usuario = QStringLiteral("NVXVORB8");
    p.senha = QStringLiteral("tiwd");
    p.aparaChar = aparaChar;
    return p;
}

FbConexao BaseDeTeste::Ano(bool aparaChar) const
{
    return FbConexao(ParametrosAno(aparaChar));
}

FbConexao BaseDeTeste::Catalogo() const
{
    return Conectar(arquivoCatalogo(), false);
}

void BaseDeTeste::DefinirChave(const QString& chave, const QString& valor) const
{
    TIniFile(arquivoIni()).WriteString(QStringLiteral("VORB"), chave, valor);
}

} // namespace tcero::teste
