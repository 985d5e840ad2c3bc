/*
 * Runs the create-sample script through bash and turns a failed run into a fatal test failure.
 */
#include "support/AmostraTeste.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tcero::teste {

void CriarAmostra(const QString& pasta, int escala)
{
    QProcess amostra;
    // Error output joins the normal output, so readAll shows both.
    amostra.setProcessChannelMode(QProcess::MergedChannels);
    amostra.start(QStringLiteral("bash"), {QStringLiteral(TCERO_SOURCE_DIR "/scripts/create-sample"), pasta, QString::number(escala)});
    ASSERT_TRUE(amostra.waitForFinished(600000)) << "create-sample did not end";
    ASSERT_EQ(amostra.exitCode(), 0) << amostra.readAll().toStdString();
}

} // namespace tcero::teste
