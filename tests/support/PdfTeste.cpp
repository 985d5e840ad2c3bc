/*
 * Checks a file's PDF signature and, off Windows, runs pdftotext on it; failed checks are recorded
 * without stopping, so the returned text may be empty.
 */
#include "support/PdfTeste.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace tcero::teste {

std::optional<QString> TextoDoPdf(const QString& pdf)
{
    QFile arquivo(pdf);
    EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(arquivo.read(5) == "%PDF-") << pdf.toStdString() << " is not a PDF";
#ifdef Q_OS_WIN
    return std::nullopt;
#else
    QProcess pdftotext;
    // The final "-" sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext did not end";
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
#endif
}

} // namespace tcero::teste
