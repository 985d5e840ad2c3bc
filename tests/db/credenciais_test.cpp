// Where the database credentials come from.

#include "config/TIniFile.h"
#include "db/credenciais.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;

// Reads the credentials three times from the same path, adding one source each time: no file at
// all, then a file, then an environment variable over it.
TEST(Credenciais, PadraoArquivoEAmbienteNessaOrdemDePrecedencia)
{
    // Variables set on the machine would override the other two sources and hide them.
    qunsetenv("TCERO_DB_USER");
    qunsetenv("TCERO_DB_PASSWORD");
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("VORB.INI"));

    Credenciais c = LerCredenciais(TIniFile(caminho));
    EXPECT_EQ(c.usuario, QStringLiteral("NVXVORB8"));
    EXPECT_EQ(c.senha, QStringLiteral("tiwd"));

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lower-case names show that section and keys are matched regardless of case.
    f.write("[tcero_bd]\nusuario=CONTADOR\nsenha=s3nha\n");
    f.close();
    c = LerCredenciais(TIniFile(caminho));
    EXPECT_EQ(c.usuario, QStringLiteral("CONTADOR"));
    EXPECT_EQ(c.senha, QStringLiteral("s3nha"));

    // Only the password is set, so the user must still come from the file: precedence applies to
    // each value separately.
    qputenv("TCERO_DB_PASSWORD", "do-ambiente");
    c = LerCredenciais(TIniFile(caminho));
    EXPECT_EQ(c.usuario, QStringLiteral("CONTADOR"));
    EXPECT_EQ(c.senha, QStringLiteral("do-ambiente"));
    qunsetenv("TCERO_DB_PASSWORD");
}
