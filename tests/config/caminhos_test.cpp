// Composition of database locations and working folders from section "VORB".

#include "config/ambiente.h"
#include "config/caminhos.h"
#include "errors/TceroError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;

namespace {

// Checks how a type code and a set of keys become a database location or working folder, first as
// plain text and then on disk. The table tests hand keys and a separator to ComporCaminhoDB, and
// Verificar compares the path, the folder that has to exist and how many of its levels may be
// created. Because the separator is an argument, Windows results can be checked on another
// platform. The fixture at the end writes an ini file into a temporary program folder and calls
// CaminhoDB, which has to find the file, compose by the same rules and create the folder.
const QChar kBarraWindows = QLatin1Char('\\');

// A row that leaves out the last two members still checks them: the defaults say that the type
// asks for no folder, so {"AP", ...} fails if a folder is requested.
struct Caso {
    const char* tipo;
    const char* esperado;
    const char* pastaGarantida = "";
    NiveisPasta niveis = NiveisPasta::Nenhum;
};

ChavesVorb ExemploWindows(const char* servidor)
{
    ChavesVorb c;
    c.Ano = QStringLiteral("2024");
    c.Caminho_Base_Dados = QStringLiteral("C:\\VORB_8\\");
    c.Diretorio_Servidor = QStringLiteral("\\\\host\\VORB_8\\");
    c.Servidor = QString::fromUtf8(servidor);
    return c;
}

void Verificar(const ChavesVorb& chaves, QChar barraDir, const std::vector<Caso>& casos)
{
    for (const Caso& caso : casos) {
        // Every row fails at the same source lines, so the type in the trace is what identifies
        // the row. The checks below are EXPECTs, which lets the remaining rows run after a
        // failure.
        SCOPED_TRACE(caso.tipo);
        const LocalComposto local = ComporCaminhoDB(QString::fromUtf8(caso.tipo), chaves, barraDir);
        EXPECT_EQ(local.caminho, QString::fromUtf8(caso.esperado));
        EXPECT_EQ(local.pastaGarantida, QString::fromUtf8(caso.pastaGarantida));
        EXPECT_EQ(local.niveis, caso.niveis);
    }
}

} // namespace

// With a server, B and TB give "server:path" on the server's own root, while D and TD give the
// shared folder. A after the letters subtracts years and S adds one, with an optional digit as the
// count: DA3 is 2024 - 3 = ARQ2021, B4AX is ARQ2020, DS is ARQ2025. An unknown code gives an empty
// path.
TEST(ComporCaminhoDB, ExemploComServidorEmCaminhosWindows)
{
    // In BKAB and TPB the path and the folder to create differ: the path is the server's view
    // (C:\...), but the folder is named through \\host\..., the view that the workstation can
    // reach. The BK types carry no server prefix.
    Verificar(ExemploWindows("LOCALHOST/3055"), kBarraWindows,
              {
                  {"B", "LOCALHOST/3055:C:\\VORB_8\\ARQ2024\\"},
                  {"TB", "LOCALHOST/3055:C:\\VORB_8\\TABDEF\\"},
                  {"D", "\\\\host\\VORB_8\\ARQ2024\\"},
                  {"TD", "\\\\host\\VORB_8\\TABDEF\\", "\\\\host\\VORB_8\\TABDEF\\", NiveisPasta::Todos},
                  {"tb", "LOCALHOST/3055:C:\\VORB_8\\TABDEF\\"},
                  {"DA", "\\\\host\\VORB_8\\ARQ2023\\"},
                  {"DA3", "\\\\host\\VORB_8\\ARQ2021\\"},
                  {"DS", "\\\\host\\VORB_8\\ARQ2025\\"},
                  {"BA", "LOCALHOST/3055:C:\\VORB_8\\ARQ2023\\"},
                  {"BA2", "LOCALHOST/3055:C:\\VORB_8\\ARQ2022\\"},
                  {"BS", "LOCALHOST/3055:C:\\VORB_8\\ARQ2025\\"},
                  {"B3A", "LOCALHOST/3055:C:\\VORB_8\\ARQ2021\\"},
                  {"B4AX", "LOCALHOST/3055:C:\\VORB_8\\ARQ2020\\"},
                  {"BK", "C:\\VORB_8\\ARQ2024\\"},
                  {"BKA", "C:\\VORB_8\\ARQ2023\\"},
                  {"BKT", "C:\\VORB_8\\ARQ2024\\TEMP\\"},
                  {"BKAD", "\\\\host\\VORB_8\\ARQ2024\\BCK\\", "\\\\host\\VORB_8\\ARQ2024\\BCK\\", NiveisPasta::Todos},
                  {"BKAB", "C:\\VORB_8\\ARQ2024\\BCK\\", "\\\\host\\VORB_8\\ARQ2024\\BCK\\", NiveisPasta::Todos},
                  {"AP", "\\\\host\\VORB_8\\"},
                  {"TPD", "\\\\host\\VORB_8\\ARQ2024\\TEMP\\", "\\\\host\\VORB_8\\ARQ2024\\TEMP\\", NiveisPasta::Ultimo},
                  {"TPB", "C:\\VORB_8\\ARQ2024\\TEMP\\", "\\\\host\\VORB_8\\ARQ2024\\TEMP\\", NiveisPasta::Ultimo},
                  {"DE", "\\\\host\\VORB_8\\ARQ2024\\EXPORTA\\", "\\\\host\\VORB_8\\ARQ2024\\EXPORTA\\", NiveisPasta::Todos},
                  {"DI", "\\\\host\\VORB_8\\ARQ2024\\IMPORTA\\", "\\\\host\\VORB_8\\ARQ2024\\IMPORTA\\", NiveisPasta::Todos},
                  {"RTM", "\\\\host\\VORB_8\\RTM\\", "\\\\host\\VORB_8\\RTM\\", NiveisPasta::Ultimo},
                  {"EXE", "\\\\host\\VORB_8\\"},
                  {"XYZ", ""},
              });
}

TEST(ComporCaminhoDB, ExemploSemServidorEmCaminhosWindows)
{
    Verificar(ExemploWindows(""), kBarraWindows,
              {
                  {"B", "C:\\VORB_8\\ARQ2024\\"},
                  {"D", "C:\\VORB_8\\ARQ2024\\"},
                  {"TB", "C:\\VORB_8\\TABDEF\\"},
                  {"TD", "C:\\VORB_8\\TABDEF\\"},
                  {"XYZ", "C:\\VORB_8\\TABDEF\\"},
                  {"BKA", "C:\\VORB_8\\TABDEF\\"},
                  {"DA", "C:\\VORB_8\\ARQ2023\\"},
                  {"BA3", "C:\\VORB_8\\ARQ2021\\"},
                  {"B2A", "C:\\VORB_8\\ARQ2022\\"},
                  {"AP", "C:\\VORB_8\\"},
                  {"EXE", "C:\\VORB_8\\"},
                  {"BKAB", "C:\\VORB_8\\ARQ2024\\BCK\\", "C:\\VORB_8\\ARQ2024\\BCK\\", NiveisPasta::Todos},
                  {"TPD", "C:\\VORB_8\\ARQ2024\\TEMP\\", "C:\\VORB_8\\ARQ2024\\TEMP\\", NiveisPasta::Ultimo},
                  {"RTM", "C:\\VORB_8\\RTM\\", "C:\\VORB_8\\RTM\\", NiveisPasta::Ultimo},
              });
}

TEST(ComporCaminhoDB, SeparadorDoServidorLinuxEmQualquerCaixa)
{
    ChavesVorb c = ExemploWindows("srv");
    c.SO_Servidor = QStringLiteral("WINDOWS");
    // Baseline before the Linux cases: a server system other than Linux keeps the backslash.
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("B"), c, kBarraWindows).caminho, QStringLiteral("srv:C:\\VORB_8\\ARQ2024\\"));
    // The lower-case folder name separates two rules: B keeps the path as written
    // (/dados/vorb_8/ARQ2024/), while TB rebuilds it up to that folder and writes the name in
    // capitals (/dados/VORB_8/TABDEF/).
    c.Caminho_Base_Dados = QStringLiteral("/dados/vorb_8/");
    for (const char* so : {"LINUX", "linux", " Linux "}) {
        SCOPED_TRACE(so);
        c.SO_Servidor = QString::fromLatin1(so);
        Verificar(c, kBarraWindows,
                  {
                      {"B", "srv:/dados/vorb_8/ARQ2024/"},
                      {"TB", "srv:/dados/VORB_8/TABDEF/"},
                      // the workstation's view keeps its own separator
                      {"D", "\\\\host\\VORB_8\\ARQ2024\\"},
                  });
    }
}

TEST(ComporCaminhoDB, CatalogoDerivadoDaPastaDosDados)
{
    ChavesVorb c = ExemploWindows("S");
    c.Caminho_Base_Dados = QStringLiteral("C:\\vorb_8\\ARQ\\");
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("TB"), c, kBarraWindows).caminho, QStringLiteral("S:C:\\VORB_8\\TABDEF\\"));

    c.Caminho_Base_Dados_TABDEF = QStringLiteral("D:\\CATALOGO\\");
    c.ServidorTABDEF = QStringLiteral("outro/3050");
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("TB"), c, kBarraWindows).caminho, QStringLiteral("outro/3050:D:\\CATALOGO\\TABDEF\\"));

    c.Diretorio_Servidor_TABDEF = QStringLiteral("   ");  // blanks count as empty
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("TD"), c, kBarraWindows).caminho, QStringLiteral("\\\\host\\VORB_8\\TABDEF\\"));
    c.Diretorio_Servidor_TABDEF = QStringLiteral("E:\\Sistemas\\vorb_8\\x\\");
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("TD"), c, kBarraWindows).caminho, QStringLiteral("E:\\Sistemas\\VORB_8\\TABDEF\\"));
}

TEST(ComporCaminhoDB, BaseDeFotos)
{
    ChavesVorb c = ExemploWindows("S");
    c.ServidorFOTOS = QStringLiteral("F");
    // A value that names an .fdb file is used exactly as written, in either case of the extension
    // and with the trailing blank kept in the result.
    c.Caminho_Base_Fotos = QStringLiteral("C:\\IMG\\Fotos.fdb ");
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("BF"), c, kBarraWindows).caminho, QStringLiteral("F:C:\\IMG\\Fotos.fdb "));
    // The final separator makes this a folder even though its name ends in .FDB, so the default
    // FOTOS\VORBFOTOS.FDB is added to it. BKF then gives the same file without the server prefix,
    // and DF gives the photo folder under Diretorio_Servidor.
    c.Caminho_Base_Fotos = QStringLiteral("C:\\IMG.FDB\\");
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("BF"), c, kBarraWindows).caminho, QStringLiteral("F:C:\\IMG.FDB\\FOTOS\\VORBFOTOS.FDB"));
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("BKF"), c, kBarraWindows).caminho, QStringLiteral("C:\\IMG.FDB\\FOTOS\\VORBFOTOS.FDB"));
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("DF"), c, kBarraWindows).caminho, QStringLiteral("\\\\host\\VORB_8\\FOTOS\\"));
}

TEST(ComporCaminhoDB, MesmasRegrasComCaminhosPosix)
{
    ChavesVorb c;
    c.Ano = QStringLiteral("2024");
    c.SO_Servidor = QStringLiteral("LINUX");
    c.Caminho_Base_Dados = QStringLiteral("/srv/VORB_8/");
    c.Diretorio_Servidor = QStringLiteral("/mnt/vorb_8/");
    c.Servidor = QStringLiteral("LOCALHOST/3055");
    // D keeps vorb_8 as the key spells it, while TD and EXE go through the cut that writes it in
    // capitals, so on a case-sensitive disk the two spellings are different folders.
    Verificar(c, QLatin1Char('/'),
              {
                  {"B", "LOCALHOST/3055:/srv/VORB_8/ARQ2024/"},
                  {"TB", "LOCALHOST/3055:/srv/VORB_8/TABDEF/"},
                  {"D", "/mnt/vorb_8/ARQ2024/"},
                  {"TD", "/mnt/VORB_8/TABDEF/", "/mnt/VORB_8/TABDEF/", NiveisPasta::Todos},
                  {"DE", "/mnt/vorb_8/ARQ2024/EXPORTA/", "/mnt/vorb_8/ARQ2024/EXPORTA/", NiveisPasta::Todos},
                  {"EXE", "/mnt/VORB_8/"},
              });
    // Clearing the server alone moves D and DA from /mnt/ to /srv/, which shows that the root is
    // chosen by the presence of a server and not by the type letter.
    c.Servidor.clear();
    Verificar(c, QLatin1Char('/'),
              {
                  {"B", "/srv/VORB_8/ARQ2024/"},
                  {"D", "/srv/VORB_8/ARQ2024/"},
                  {"TB", "/srv/VORB_8/TABDEF/"},
                  {"DA", "/srv/VORB_8/ARQ2023/"},
              });
}

TEST(ComporCaminhoDB, AnoQueNaoEhNumeroFalhaSoQuandoPrecisaDeConta)
{
    ChavesVorb c = ExemploWindows("S");
    // B only pastes the year into the folder name, so a bad year passes through as ARQ20x4. DA has
    // to subtract from it and therefore throws.
    c.Ano = QStringLiteral("20x4");
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("B"), c, kBarraWindows).caminho, QStringLiteral("S:C:\\VORB_8\\ARQ20x4\\"));
    EXPECT_THROW(ComporCaminhoDB(QStringLiteral("DA"), c, kBarraWindows), ConversionError);
    c.Ano = QStringLiteral("2024");
    // Here the year is a number but the count is not: X stands where DA3 has its 3.
    EXPECT_THROW(ComporCaminhoDB(QStringLiteral("DAX"), c, kBarraWindows), ConversionError);

    c.Ano.clear();  // absent key: paths are composed from empty values
    EXPECT_EQ(ComporCaminhoDB(QStringLiteral("D"), c, kBarraWindows).caminho, QStringLiteral("\\\\host\\VORB_8\\ARQ\\"));
}

// --- reading the file and creating folders -------------------------------------------------

class CaminhoDBNoDisco : public ::testing::Test {
protected:
    // Only the program folder and VORB_8/ARQ2024 exist at the start. The tests rely on that: TPD
    // creates one level and needs ARQ2024 as its parent, while EXPORTA must be missing so that its
    // creation can be seen.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        raiz = dir.path() + QLatin1Char('/');
        DefinirPastaPrograma(raiz + QStringLiteral("programa/"));
        QDir().mkpath(raiz + QStringLiteral("programa"));
        QDir().mkpath(raiz + QStringLiteral("VORB_8/ARQ2024"));
        // Removes the machine's own APPDATA from the environment, so that no result here can
        // depend on who runs the tests.
        qunsetenv("APPDATA");
    }
    // The program folder is set through a free function and outlives the fixture object, so it is
    // cleared before the temporary folder disappears.
    void TearDown() override { DefinirPastaPrograma(QString()); }

    // Section and key names are written in mixed case on purpose of the lookup, which has to
    // ignore case. No Servidor key is written, so the serverless rules apply, and LINUX gives the
    // forward slashes that raiz also uses.
    void EscreverIni(const QString& nomeArquivo, const QByteArray& extra = {})
    {
        QFile ini(raiz + QStringLiteral("programa/") + nomeArquivo);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[vorb]\r\nano=2024\r\nSO_SERVIDOR=LINUX\r\nCaminho_Base_Dados=" + (raiz + QStringLiteral("VORB_8/")).toUtf8()
                  + "\r\n" + extra);
    }

    QTemporaryDir dir;
    // Ends in a slash, so tests append relative paths directly.
    QString raiz;
};

TEST_F(CaminhoDBNoDisco, LeOArquivoQualquerQueSejaACaixaDoNome)
{
    // On a case-sensitive disk this name matches neither vorb.ini nor VORB.INI, so the file has to
    // be found by comparing names without case. The type code "b" is in lower case for the same
    // reason.
    EscreverIni(QStringLiteral("Vorb.Ini"));
    EXPECT_EQ(CaminhoDB(QStringLiteral("b")), raiz + QStringLiteral("VORB_8/ARQ2024/"));
    EXPECT_EQ(CaminhoDB(QStringLiteral("TB")), raiz + QStringLiteral("VORB_8/TABDEF/"));
}

TEST_F(CaminhoDBNoDisco, CriaAsPastasQueOTipoExige)
{
    EscreverIni(QStringLiteral("VORB.INI"));
    const QString exporta = CaminhoDB(QStringLiteral("DE"));
    EXPECT_EQ(exporta, raiz + QStringLiteral("VORB_8/ARQ2024/EXPORTA/"));
    EXPECT_TRUE(QFileInfo(exporta).isDir());
    EXPECT_TRUE(QFileInfo(CaminhoDB(QStringLiteral("TPD"))).isDir());
}

TEST_F(CaminhoDBNoDisco, PastaQueNaoPodeSerCriadaDaAMensagemDocumentada)
{
    // Only the last level is created for "RTM": a missing parent makes it fail.
    EscreverIni(QStringLiteral("vorb.ini"));
    // Opening for writing truncates the file that EscreverIni has just made, so only the keys
    // below remain, with a data folder whose parent "falta" does not exist.
    QFile ini(raiz + QStringLiteral("programa/vorb.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[VORB]\nAno=2024\nSO_Servidor=LINUX\nCaminho_Base_Dados=" + (raiz + QStringLiteral("falta/VORB_8/")).toUtf8() + "\n");
    // QFile buffers what is written; closing puts the text on disk before CaminhoDB reads it.
    ini.close();
    const QString esperada = raiz + QStringLiteral("falta/VORB_8/RTM/");
    try {
        CaminhoDB(QStringLiteral("RTM"));
        FAIL() << "esperava FileSystemError";
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Não é possível criar o diretório: ") + esperada);
    }

    // All levels are created for "DE", but not below a regular file.
    QFile bloqueio(raiz + QStringLiteral("arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_THROW(GarantirPasta(raiz + QStringLiteral("arquivo/sub/"), NiveisPasta::Todos), FileSystemError);
}

TEST_F(CaminhoDBNoDisco, SemArquivoUsaOsPadroes)
{
    // With no file the year, the root and the server are empty, which leaves only the fixed parts:
    // "ARQ" plus a separator, and a separator before and after TABDEF. The separator is a
    // backslash here because no Linux server is named.
    EXPECT_EQ(CaminhoDB(QStringLiteral("B")), QStringLiteral("ARQ\\"));
    EXPECT_EQ(CaminhoDB(QStringLiteral("TB")), QStringLiteral("\\TABDEF\\"));
}
