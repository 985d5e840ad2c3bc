/*
 * Fills a folder with the sample databases, either by running a bash script or, on Windows, by
 * creating empty databases and sending one joined SQL script over a single connection. Both
 * variants end in a fatal GoogleTest assertion when something goes wrong.
 */
#include "support/AmostraTeste.h"

#include "support/BaseDeTeste.h"
#include "support/ScriptSql.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <exception>

namespace tcero::teste {

#ifndef Q_OS_WIN
void CriarAmostra(const QString& pasta, int escala)
{
    QProcess amostra;
    amostra.setProcessChannelMode(QProcess::MergedChannels);
    amostra.start(QStringLiteral("bash"), {QStringLiteral(TCERO_SOURCE_DIR "/scripts/create-sample"), pasta, QString::number(escala)});
    // False after ten minutes and also when bash could not be started, so the exit code is looked
    // at only for a process that really ended.
    ASSERT_TRUE(amostra.waitForFinished(600000)) << "create-sample did not end";
    ASSERT_EQ(amostra.exitCode(), 0) << amostra.readAll().toStdString();
}
#else
// What scripts/create-sample loads, in its order and in one session, through the test server.
void CriarAmostra(const QString& pasta, int escala)
{
    try {
        CriarBancosDeTeste(pasta, 2024);
        FbConexao banco(ParametrosDeTeste(pasta + QStringLiteral("/VORB_8/ARQ2024/VORB2024.FDB")));
        QString script;
        for (const char* nome : {"amostra.sql", "amostra_contratos.sql", "amostra_obras.sql", "amostra_contabil.sql"})
            script += LerScriptSql(QString::fromLatin1(nome)) + u'\n';
        // The scale is set just ahead of the script that follows it, in the same session; scale 1
        // loads the base sample alone.
        if (escala > 1)
            script += QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('ESCALA', '%1');\n").arg(escala)
                + LerScriptSql(QStringLiteral("amostra_escala.sql")) + u'\n';
        script += QStringLiteral("COMMIT;\n") + LerScriptSql(QStringLiteral("amostra_travas.sql"));
        ExecutarScript(banco, script);
    } catch (const std::exception& e) {
        FAIL() << "a amostra não foi criada pelo servidor: " << e.what();
    }
}
#endif

} // namespace tcero::teste
