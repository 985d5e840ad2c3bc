// Profile-file semantics of the configuration file.

#include "config/TIniFile.h"
#include "errors/TceroError.h"
#include "format/win1252.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;

namespace {

class IniTemporario : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Escrever(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = dir.path() + QLatin1Char('/') + nome;
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }

    QByteArray Ler(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(IniTemporario, SecoesEChavesSemDiferencaDeCaixa)
{
    Escrever(QStringLiteral("Vorb.ini"),
             "; comentario\r\n[Vorb]\r\nAno = 2024 \r\nServidor=\"LOCALHOST/3050\"\r\nVazio=\r\n[TCEROXML]\r\nMes=03\r\n");
    const TIniFile ini(dir.path() + QStringLiteral("/VORB.INI"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("VORB"), QStringLiteral("ano"), QStringLiteral("x")), QStringLiteral("2024"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("vorb"), QStringLiteral("SERVIDOR"), QString()), QStringLiteral("LOCALHOST/3050"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("VORB"), QStringLiteral("Vazio"), QStringLiteral("padrao")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("VORB"), QStringLiteral("DLL"), QStringLiteral("padrao")), QStringLiteral("padrao"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("OUTRA"), QStringLiteral("Ano"), QStringLiteral("padrao")), QStringLiteral("padrao"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("tceroxml")));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("VORB")), (QStringList{QStringLiteral("Ano"), QStringLiteral("Servidor"), QStringLiteral("Vazio")}));
}

TEST_F(IniTemporario, ArquivoAusenteDaOsPadroes)
{
    const TIniFile ini(dir.path() + QStringLiteral("/VORB.INI"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("VORB"), QStringLiteral("Ano"), QStringLiteral("2007")), QStringLiteral("2007"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("VORB")));
}

TEST_F(IniTemporario, GravarUmaChaveMantemORestoDoArquivo)
{
    const QString caminho = Escrever(QStringLiteral("vorb.ini"), "[VORB]\r\nAno=2024\r\nServidor=S\r\n[OUTRO]\r\nX=1\r\n");
    TIniFile ini(dir.path() + QStringLiteral("/VORB.INI"));
    ini.WriteString(QStringLiteral("TCEROXML"), QStringLiteral("Mes"), QStringLiteral("05"));
    ini.WriteString(QStringLiteral("tceroxml"), QStringLiteral("MES"), QStringLiteral("06"));

    const TIniFile relido(caminho);
    EXPECT_EQ(relido.ReadString(QStringLiteral("VORB"), QStringLiteral("Ano"), QString()), QStringLiteral("2024"));
    EXPECT_EQ(relido.ReadString(QStringLiteral("VORB"), QStringLiteral("Servidor"), QString()), QStringLiteral("S"));
    EXPECT_EQ(relido.ReadString(QStringLiteral("OUTRO"), QStringLiteral("X"), QString()), QStringLiteral("1"));
    EXPECT_EQ(relido.ReadString(QStringLiteral("TCEROXML"), QStringLiteral("Mes"), QString()), QStringLiteral("06"));
    EXPECT_EQ(relido.ReadSection(QStringLiteral("TCEROXML")).size(), 1);
    EXPECT_FALSE(Ler(caminho).contains("Mes = ")) << "keys are written as key=value";
}

TEST_F(IniTemporario, GravacaoNaoPerdeAlteracoesDeOutroPrograma)
{
    const QString caminho = Escrever(QStringLiteral("VORB.INI"), "[VORB]\nAno=2024\n");
    TIniFile ini(caminho);
    Escrever(QStringLiteral("VORB.INI"), "[VORB]\nAno=2025\n");
    ini.WriteString(QStringLiteral("TCEROXML"), QStringLiteral("Mes"), QStringLiteral("01"));
    EXPECT_EQ(TIniFile(caminho).ReadString(QStringLiteral("VORB"), QStringLiteral("Ano"), QString()), QStringLiteral("2025"));
}

TEST_F(IniTemporario, ArquivoEmWin1252ContinuaEmWin1252)
{
    const QString caminho = Escrever(QStringLiteral("VORB.INI"), ParaWin1252(u"[VORB]\r\nDiretorio_Servidor=C:\\Usuários\\João\\\r\n"));
    TIniFile ini(caminho);
    EXPECT_EQ(ini.ReadString(QStringLiteral("VORB"), QStringLiteral("Diretorio_Servidor"), QString()),
              QStringLiteral("C:\\Usuários\\João\\"));
    ini.WriteString(QStringLiteral("TCEROXML"), QStringLiteral("Pasta"), QStringLiteral("Exportação"));
    const QByteArray bytes = Ler(caminho);
    EXPECT_TRUE(bytes.contains(ParaWin1252(u"Exportação")));
    EXPECT_TRUE(bytes.contains(ParaWin1252(u"João")));
    EXPECT_FALSE(EhUtf8Valido(bytes));
}

TEST_F(IniTemporario, ArquivoNovoEFalhaDeGravacao)
{
    TIniFile novo(dir.path() + QStringLiteral("/novo.ini"));
    novo.WriteString(QStringLiteral("TCEROXML"), QStringLiteral("Pasta"), QStringLiteral("Situação"));
    EXPECT_EQ(TIniFile(dir.path() + QStringLiteral("/NOVO.INI")).ReadString(QStringLiteral("TCEROXML"), QStringLiteral("Pasta"), QString()),
              QStringLiteral("Situação"));

    Escrever(QStringLiteral("arquivo"), "x");
    TIniFile impossivel(dir.path() + QStringLiteral("/arquivo/vorb.ini"));
    EXPECT_THROW(impossivel.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), FileSystemError);
}
