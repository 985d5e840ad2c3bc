// Where the database credentials come from.

#include "config/TIniFile.h"
#include "db/FbConexao.h"
#include "db/credenciais.h"
#include "errors/TceroError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;

// Reads the same path three times, adding one source per read, so each step shows the newer source
// winning over the one before it.
TEST(Credenciais, PadraoArquivoEAmbienteNessaOrdemDePrecedencia)
{
    // The environment wins over the file, so a value inherited from the shell would hide the
    // defaults and the file's values expected below.
    qunsetenv("TCERO_DB_USER");
    qunsetenv("TCERO_DB_PASSWORD");
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("VORB.INI"));

    // The temporary folder is new and holds no VORB.INI yet, so both values can only be the
    // built-in defaults.
    Credenciais c = LerCredenciais(TIniFile(caminho));
    EXPECT_EQ(c.usuario, QStringLiteral("NVXVORB8"));
    EXPECT_EQ(c.senha, QStringLiteral("tiwd"));

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[tcero_bd]\nusuario=CONTADOR\nsenha=s3nha\n");
    f.close();
    c = LerCredenciais(TIniFile(caminho));
    EXPECT_EQ(c.usuario, QStringLiteral("CONTADOR"));
    EXPECT_EQ(c.senha, QStringLiteral("s3nha"));

    // Only the password is set: the user must still come from the file, which shows that each
    // value is resolved on its own.
    qputenv("TCERO_DB_PASSWORD", "do-ambiente");
    c = LerCredenciais(TIniFile(caminho));
    EXPECT_EQ(c.usuario, QStringLiteral("CONTADOR"));
    EXPECT_EQ(c.senha, QStringLiteral("do-ambiente"));
    // The environment belongs to the whole process, so the variable would otherwise reach the
    // tests that run later.
    qunsetenv("TCERO_DB_PASSWORD");
}

TEST(RespostaMaxima, LidaDoVorbIniComValorInvalidoRecusado)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("VORB.INI"));
    struct Caso {
        const char* valor;  // nullptr: no key
        int esperado;       // -1: refused
    };
    // An empty value counts as absent and gives the default, " 30 " is accepted after trimming,
    // and both limits, 1 and 3600, are inside the range.
    for (const Caso& c : {Caso{nullptr, kRespostaMaximaPadrao}, Caso{"", kRespostaMaximaPadrao}, Caso{"1", 1}, Caso{" 30 ", 30},
                          Caso{"3600", 3600}, Caso{"0", -1}, Caso{"3601", -1}, Caso{"-5", -1}, Caso{"dois", -1}, Caso{"2,5", -1}}) {
        SCOPED_TRACE(c.valor ? c.valor : "(ausente)");
        // Each case starts without a file, so a key written by the previous case cannot be read by
        // this one.
        QFile::remove(caminho);
        TIniFile ini(caminho);
        if (c.valor)
            ini.WriteString(QStringLiteral("TCERO_BD"), QStringLiteral("RespostaMaxima"), QString::fromLatin1(c.valor));
        if (c.esperado >= 0) {
            EXPECT_EQ(LerRespostaMaxima(ini), c.esperado);
            continue;
        }
        try {
            LerRespostaMaxima(ini);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("Valor inválido em [TCERO_BD] RespostaMaxima do VORB.INI: \"%1\" (informe os "
                                                   "segundos de espera pela resposta do servidor do banco de dados, de 1 a 3600).")
                                        .arg(QString::fromLatin1(c.valor).trimmed()));
        }
    }
}
