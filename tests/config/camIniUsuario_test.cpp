// Where the configuration file is read from: the program folder, or a per-user copy on a
// terminal server.

#include "config/ambiente.h"
#include "config/caminhos.h"
#include "errors/verificaAppException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;

// Runs the path builder on plain strings, so Windows paths are checked on other platforms too: the
// separator is an argument, not the host's own.
TEST(PastaPorUsuario, ComposicaoComCaminhosWindowsEPosix)
{
    struct Caso {
        const char* appData;
        const char* dominio;
        const char* programa;
        QChar separador;
        const char* esperado;
    };
    // The second row shows that the domain is matched without regard to case or outer blanks. The
    // third turns the blank in "Minha Pasta" into "Minha_Pasta". With "C:\" there is no containing
    // folder, so nothing is added, and a blank APPDATA gives an empty result instead of a relative
    // path.
    const Caso casos[] = {
        {"C:\\Users\\ana\\AppData\\Roaming", "PREFEITURA", "C:\\Apps\\VORB_8\\Talvora\\", QLatin1Char('\\'),
         "C:\\Users\\ana\\AppData\\Roaming\\Norvaxel\\VORB_8\\"},
        // on the maker's own domain the folder that contains the program folder is added
        {"C:\\Users\\ana\\AppData\\Roaming", " norvaxel ", "C:\\Apps\\VORB_8\\Talvora\\", QLatin1Char('\\'),
         "C:\\Users\\ana\\AppData\\Roaming\\Norvaxel\\VORB_8\\VORB_8\\"},
        {"C:\\Roaming", "NORVAXEL", "C:\\Minha Pasta\\Talvora\\", QLatin1Char('\\'), "C:\\Roaming\\Norvaxel\\Minha_Pasta\\VORB_8\\"},
        {"C:\\Roaming", "NORVAXEL", "C:\\", QLatin1Char('\\'), "C:\\Roaming\\Norvaxel\\VORB_8\\"},
        // an APPDATA written with "/" gives "/" everywhere
        {"/home/ana/.config", "NORVAXEL", "/opt/vorb/bin/", QLatin1Char('/'), "/home/ana/.config/Norvaxel/vorb/VORB_8/"},
        {"/home/ana/.config", "", "/opt/vorb/bin/", QLatin1Char('/'), "/home/ana/.config/Norvaxel/VORB_8/"},
        {"   ", "NORVAXEL", "C:\\Apps\\VORB_8\\Talvora\\", QLatin1Char('\\'), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(PastaPorUsuario(QString::fromUtf8(c.appData), QString::fromUtf8(c.dominio), QString::fromUtf8(c.programa),
                                  c.separador),
                  QString::fromUtf8(c.esperado));
    }
}

// Gives each test a temporary program folder and a path for APPDATA. The program folder, the
// installer and the environment belong to the whole process, so TearDown has to undo them for the
// next test.
class CamIniUsuario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programa = dir.path() + QStringLiteral("/programa/");
        // Only the path is set here, nothing is created: one test needs to put a regular file in
        // this place.
        appData = dir.path() + QStringLiteral("/appdata");
        QDir().mkpath(programa);
        DefinirPastaPrograma(programa);
        qputenv("APPDATA", appData.toUtf8());
        // A domain inherited from the host could add a folder to the per-user path, and
        // PastaDoUsuario() expects none.
        qunsetenv("USERDOMAIN");
        DefinirInstaladorAppException([this] { ++instalacoes; });
    }
    void TearDown() override
    {
        DefinirPastaPrograma(QString());
        // The installer captures this fixture, so it must go before the fixture is destroyed.
        DefinirInstaladorAppException(nullptr);
        qunsetenv("APPDATA");
    }

    // WriteOnly truncates, so a second call replaces the earlier content. The file is closed on
    // return, so the bytes are on disk before camIniUsuario looks at them.
    void EscreverIniDoPrograma(const QByteArray& conteudo)
    {
        QFile f(programa + QStringLiteral("VORB.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    QString PastaDoUsuario() const { return appData + QStringLiteral("/Norvaxel/VORB_8/"); }

    QTemporaryDir dir;
    QString programa;
    QString appData;
    int instalacoes = 0;
};

TEST_F(CamIniUsuario, SemTerminalServicesUsaAPastaDoPrograma)
{
    EscreverIniDoPrograma("[VORB]\nTERMINAL_SERVICES=N\n");
    QDir().mkpath(PastaDoUsuario());
    // With a per-user copy already in place, the result depends on the setting alone. QFile::copy
    // makes no folders, hence the mkpath before it.
    QFile::copy(programa + QStringLiteral("VORB.INI"), PastaDoUsuario() + QStringLiteral("VORB.INI"));

    EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), programa);
    EscreverIniDoPrograma("[VORB]\nAno=2024\n");
    EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), programa);
    EXPECT_EQ(instalacoes, 2) << "every call installs the exception handler again";
}

TEST_F(CamIniUsuario, TerminalServicesCriaACopiaUmaVezEPreservaAsAlteracoes)
{
    // Lower-case names and blanks around the S must still switch the per-user copy on.
    EscreverIniDoPrograma("[vorb]\nterminal_services= S \nAno=2024\n");
    EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), PastaDoUsuario());
    const QString copia = PastaDoUsuario() + QStringLiteral("VORB.INI");
    ASSERT_TRUE(QFileInfo::exists(copia));

    {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("[TCEROXML]\nMes=03\n");
    }
    EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), PastaDoUsuario());
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Mes=03 exists only in the copy, so a second copying from the program folder would have lost
    // it.
    EXPECT_TRUE(f.readAll().contains("Mes=03"));
}

TEST_F(CamIniUsuario, SemComoCriarACopiaVoltaParaAPastaDoPrograma)
{
    EscreverIniDoPrograma("[VORB]\nTERMINAL_SERVICES=S\n");
    // APPDATA is a regular file: the per-user folder cannot be made
    QFile bloqueio(appData);
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), programa);

    qunsetenv("APPDATA");
    EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), programa);
}

TEST(PastaDoSistema, SoAsPastasDeProgramasDoSistema)
{
#ifdef Q_OS_WIN
    EXPECT_FALSE(PastaDoSistema(QStringLiteral("C:\\Windows\\System32\\")));
#else
    // The final slash is optional and a doubled slash counts as one.
    for (const char* pasta : {"/usr/bin/", "/usr/bin", "/usr/local/bin/", "/bin/", "/usr//sbin/"})
        EXPECT_TRUE(PastaDoSistema(QString::fromUtf8(pasta))) << pasta;
    // The match is on the whole folder, not a prefix: neither the parent /usr/ nor a folder below
    // /usr/bin qualifies.
    for (const char* pasta : {"", "/opt/vorb-tcero/", "/home/ana/vorb-tcero-demo/", "/usr/", "/usr/bin/extra/"})
        EXPECT_FALSE(PastaDoSistema(QString::fromUtf8(pasta))) << pasta;
#endif
}

#ifndef Q_OS_WIN
// A program installed by the package (/usr/bin) reads the user's file, then the machine's.
TEST_F(CamIniUsuario, ProgramaInstaladoLeAConfiguracaoDoUsuario)
{
    const QString xdg = dir.path() + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", xdg.toUtf8());
    DefinirPastaPrograma(QStringLiteral("/usr/bin/"));
    const QString pastaUsuario = xdg + QStringLiteral("/vorb-tcero/");
    EXPECT_EQ(PastasDeConfiguracaoInstalada(xdg), (QStringList{pastaUsuario, QStringLiteral("/etc/vorb-tcero/")}));

    // A real file in /etc on the test machine would change the answer, so the case with no file at
    // all runs only without one.
    if (!QFileInfo::exists(QStringLiteral("/etc/vorb-tcero/VORB.INI"))) {
        EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), pastaUsuario);
        const QString problema = ProblemaComVorbIni();
        EXPECT_TRUE(problema.contains(pastaUsuario + QStringLiteral("VORB.INI"))) << problema.toStdString();
        EXPECT_TRUE(problema.contains(QStringLiteral("/etc/vorb-tcero/VORB.INI"))) << problema.toStdString();
    }

    QDir().mkpath(pastaUsuario);
    // The name is in lower case on purpose: the search for VORB.INI must find it on a
    // case-sensitive file system.
    QFile f(pastaUsuario + QStringLiteral("vorb.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[VORB]\nAno=2024\n");
    f.close();
    EXPECT_EQ(camIniUsuario(QStringLiteral("VORB.INI"), false), pastaUsuario);
    EXPECT_EQ(ProblemaComVorbIni(), QString());
    EXPECT_EQ(LerChavesVorb(ArquivoVorbIni()).Ano, QStringLiteral("2024"));
    // TearDown does not clear this variable, which would otherwise point later tests at a deleted
    // folder.
    qunsetenv("XDG_CONFIG_HOME");
}
#endif
