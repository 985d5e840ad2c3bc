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

// Cases found by fuzzing the reader and writer (fuzz/fuzz_ini.cpp).

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kAusente = u"\x01ausente"_s;

} // namespace

TEST_F(IniTemporario, ValorGravadoVoltaExatamente)
{
    // Blanks at the ends and enclosing quotes used to be lost on reading; a leading U+FEFF too.
    const struct {
        const char* nome;
        QString valor;
    } casos[] = {
        {"vazio", QString()},
        {"so_branco", u" "_s},
        {"tab", u"\t"_s},
        {"brancos_nas_pontas", u"  /tmp/saída "_s},
        {"entre_aspas", u"\"abc\""_s},
        {"aspas_e_brancos", u" \"a\" "_s},
        {"uma_aspa", u"\""_s},
        {"aspas_no_meio", u"\"a\" e \"b\""_s},
#ifndef Q_OS_WIN
        // A new file on Windows is Windows-1252, as the suite writes it, and that code page has
        // no U+FEFF: there the value is stored with "?", like any character the page lacks.
        {"bom_no_inicio", u"\uFEFFabc"_s},
#endif
        {"sinais_de_linha_de_ini", u"a=b;c#d [x]"_s},
        {"caminho_windows", u"C:\\VORB_8\\"_s},
    };
    const QString caminho = dir.path() + u"/VORB.INI"_s;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TIniFile ini(caminho);
        ini.WriteString(u"TCEROXML"_s, u"LOCAL"_s, caso.valor);
        EXPECT_EQ(TIniFile(caminho).ReadString(u"TCEROXML"_s, u"LOCAL"_s, kAusente), caso.valor);
        EXPECT_EQ(ini.ReadString(u"TCEROXML"_s, u"LOCAL"_s, kAusente), caso.valor);
    }
}

TEST_F(IniTemporario, ValoresDoArquivoEntreAspasOuComBrancosSobrevivemAOutraGravacao)
{
    const QString caminho = Escrever(u"VORB.INI"_s, "[VORB]\r\nA=\"\"abc\"\"\r\nB=\"  x  \"\r\nC = \"LOCALHOST\" \r\n");
    const TIniFile antes(caminho);
    EXPECT_EQ(antes.ReadString(u"VORB"_s, u"A"_s, kAusente), u"\"abc\""_s);
    EXPECT_EQ(antes.ReadString(u"VORB"_s, u"B"_s, kAusente), u"  x  "_s);
    EXPECT_EQ(antes.ReadString(u"VORB"_s, u"C"_s, kAusente), u"LOCALHOST"_s);

    TIniFile(caminho).WriteString(u"TCEROXML"_s, u"Mes"_s, u"03"_s);
    const TIniFile depois(caminho);
    for (const QString& chave : {u"A"_s, u"B"_s, u"C"_s})
        EXPECT_EQ(depois.ReadString(u"VORB"_s, chave, kAusente), antes.ReadString(u"VORB"_s, chave, QString())) << chave.toStdString();
}

TEST_F(IniTemporario, NomeOuValorQueUmaLinhaNaoGuardaERecusadoSemMudarOArquivo)
{
    // A line break in a value used to write extra lines: here a key of section VORB, which decides
    // which database the program opens.
    const QByteArray original = "[VORB]\r\nServidor=LOCALHOST\r\n";
    const struct {
        const char* nome;
        QString secao, chave, valor;
    } casos[] = {
        {"valor_que_injeta_chave", u"TCEROXML"_s, u"LOCAL"_s, u"x\r\n[VORB]\r\nServidor=invasor"_s},
        {"valor_com_lf", u"TCEROXML"_s, u"LOCAL"_s, u"a\nb"_s},
        {"valor_com_cr", u"TCEROXML"_s, u"LOCAL"_s, u"a\rb"_s},
        {"valor_com_nulo", u"TCEROXML"_s, u"LOCAL"_s, u"a"_s + QChar(0) + u"b"_s},
        {"valor_com_surrogate_sem_par", u"TCEROXML"_s, u"LOCAL"_s, u"a"_s + QChar(0xD800)},
        {"secao_vazia", QString(), u"LOCAL"_s, u"1"_s},
        {"secao_com_colchete", u"TCE]RO"_s, u"LOCAL"_s, u"1"_s},
        {"secao_com_branco_na_ponta", u" TCEROXML"_s, u"LOCAL"_s, u"1"_s},
        {"secao_com_quebra", u"A\nB"_s, u"LOCAL"_s, u"1"_s},
        {"chave_vazia", u"TCEROXML"_s, QString(), u"1"_s},
        {"chave_com_igual", u"TCEROXML"_s, u"a=b"_s, u"1"_s},
        {"chave_comentario_ponto_e_virgula", u"TCEROXML"_s, u";a"_s, u"1"_s},
        {"chave_comentario_cerquilha", u"TCEROXML"_s, u"#a"_s, u"1"_s},
        {"chave_que_abre_secao", u"TCEROXML"_s, u"[a"_s, u"1"_s},
        {"chave_com_branco_na_ponta", u"TCEROXML"_s, u"LOCAL "_s, u"1"_s},
        {"chave_com_surrogate_sem_par", u"TCEROXML"_s, QString(QChar(0xDFD9)) + u"a"_s, u"1"_s},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho = Escrever(u"VORB.INI"_s, original);
        TIniFile ini(caminho);
        EXPECT_THROW(ini.WriteString(caso.secao, caso.chave, caso.valor), TceroError);
        EXPECT_EQ(Ler(caminho), original);
        EXPECT_EQ(TIniFile(caminho).ReadString(u"VORB"_s, u"Servidor"_s, kAusente), u"LOCALHOST"_s);
    }
}

TEST_F(IniTemporario, ArquivoWin1252NaoPerdeNomesNemMudaDeCodificacao)
{
    const QByteArray original = ParaWin1252(u"[VORB]\r\nDiretorio_Servidor=C:\\João\\\r\n");
    const QString caminho = Escrever(u"VORB.INI"_s, original);

    // A value keeps the characters the code page has; the others become "?", in the file and in
    // the object that wrote it alike.
    TIniFile ini(caminho);
    ini.WriteString(u"TCEROXML"_s, u"LOCAL"_s, u"Ação 中"_s);
    EXPECT_EQ(TIniFile(caminho).ReadString(u"TCEROXML"_s, u"LOCAL"_s, kAusente), u"Ação ?"_s);
    EXPECT_EQ(ini.ReadString(u"TCEROXML"_s, u"LOCAL"_s, kAusente), u"Ação ?"_s);

    // A name so written would no longer be found.
    const QByteArray atual = Ler(caminho);
    EXPECT_THROW(ini.WriteString(u"Seção 中"_s, u"LOCAL"_s, u"1"_s), TceroError);
    EXPECT_THROW(ini.WriteString(u"TCEROXML"_s, u"\uFF1A"_s, u"1"_s), TceroError);
    EXPECT_EQ(Ler(caminho), atual);

    // Replacing the only accented text by one whose Windows-1252 bytes are valid UTF-8 would make
    // the whole file read as UTF-8 ("Ã©" would come back as "é").
    const QByteArray ambiguo = ParaWin1252(u"[VORB]\r\nDiretorio_Servidor=é\r\n");
    Escrever(u"VORB.INI"_s, ambiguo);
    EXPECT_THROW(TIniFile(caminho).WriteString(u"VORB"_s, u"Diretorio_Servidor"_s, u"Ã©"_s), TceroError);
    EXPECT_EQ(Ler(caminho), ambiguo);

    // A first key spelled "ï»¿..." after blanks: written without the blanks, its bytes would open
    // the file with a UTF-8 byte-order mark, and every other line would read as UTF-8 ("Seção"
    // lost). Found by fuzzing. Only the changed key's line is written, so the blanks stay and the
    // file keeps its code page.
    const QByteArray comMarca = "  \xEF\xBB\xBF" "Chave=1\r\n[Se\xE7\xE3o]\r\nA=2\r\n";
    Escrever(u"VORB.INI"_s, comMarca);
    EXPECT_EQ(TIniFile(caminho).ReadString(u"Seção"_s, u"A"_s, kAusente), u"2"_s);
    TIniFile(caminho).WriteString(u"TCEROXML"_s, u"LOCAL"_s, u"x"_s);
    EXPECT_EQ(Ler(caminho), comMarca + "\r\n[TCEROXML]\r\nLOCAL=x\r\n");
    EXPECT_EQ(TIniFile(caminho).ReadString(u"Seção"_s, u"A"_s, kAusente), u"2"_s);
}

// The file is shared with the suite's other modules: saving a key changes that key's line alone;
// CR LF, blank lines, comments, the order and spelling of the rest stay byte for byte.
TEST_F(IniTemporario, GravarUmaChaveMudaSoASuaLinhaEMantemCrLfBrancosEComentarios)
{
    const QByteArray original = "; configuração da suíte\r\n[VORB]\r\nAno=2024\r\n\r\n; pastas\r\nServidor = srv/3050\r\n\r\n"
                                "[TCEROXML]\r\nEMPRESA=1\r\nLOCAL=C:\\antes\\\r\n\r\n[OUTRO]\r\nX=1\r\n";
    const QString caminho = Escrever(u"VORB.INI"_s, original);
    TIniFile(caminho).WriteString(u"TCEROXML"_s, u"LOCAL"_s, u"C:\\depois\\"_s);
    TIniFile(caminho).WriteString(u"tceroxml"_s, u"CKGRUPOOBRAS"_s, u"True"_s);
    TIniFile(caminho).WriteString(u"NOVA"_s, u"Chave"_s, u" com brancos "_s);
    QByteArray esperado = original;
    esperado.replace("LOCAL=C:\\antes\\\r\n", "LOCAL=C:\\depois\\\r\nCKGRUPOOBRAS=True\r\n");
    esperado += "\r\n[NOVA]\r\nChave=\" com brancos \"\r\n";
    EXPECT_EQ(Ler(caminho), esperado);
    EXPECT_EQ(TIniFile(caminho).ReadString(u"NOVA"_s, u"Chave"_s, kAusente), u" com brancos "_s);
    EXPECT_EQ(TIniFile(caminho).ReadString(u"VORB"_s, u"Servidor"_s, kAusente), u"srv/3050"_s);
}

TEST_F(IniTemporario, PrimeiraChaveComecandoPelaMarcaDeOrdemNaoSePerde)
{
    // A NUL (read as a blank) before the bytes of U+FEFF: the first key begins with U+FEFF. Written
    // without the blank, the file used to begin with those bytes, the next reader took them for the
    // byte-order mark and the key became a comment. Found by fuzzing.
    const QString chave = u"\uFEFFChave"_s;
    const QString caminho = Escrever(u"VORB.INI"_s, QByteArrayLiteral("\0\xEF\xBB\xBF" "Chave=N\r\n[Se\xC3\xA7\xC3\xA3o]\r\nA=1\r\n"));
    ASSERT_EQ(TIniFile(caminho).ReadString(QString(), chave, kAusente), u"N"_s);

    TIniFile ini(caminho);
    ini.WriteString(u"TCEROXML"_s, u"LOCAL"_s, u"x"_s);
    const TIniFile relido(caminho);
    for (const TIniFile* lido : {&relido, static_cast<const TIniFile*>(&ini)}) {
        EXPECT_EQ(lido->ReadString(QString(), chave, kAusente), u"N"_s);
        EXPECT_EQ(lido->ReadString(u"Seção"_s, u"A"_s, kAusente), u"1"_s);
        EXPECT_EQ(lido->ReadString(u"TCEROXML"_s, u"LOCAL"_s, kAusente), u"x"_s);
    }
}

TEST_F(IniTemporario, LinhasDefeituosasNaoEspalhamChavesNemApagamOResto)
{
    // A section line without "]" used to put the keys after it under a section named after the
    // following lines; a NUL byte used to end the reading, and the next write dropped the rest.
    const QString caminho = Escrever(u"VORB.INI"_s, QByteArrayLiteral("[VORB]\r\nAno=2024\r\n[TCEROXML\r\nLOCAL=/x\r\n"
                                                                     "[OUTRA]\r\nA=1\0\r\nB=2\r\n"));
    const TIniFile antes(caminho);
    EXPECT_EQ(antes.ReadSections(), (QStringList{u"VORB"_s, u"OUTRA"_s}));
    EXPECT_EQ(antes.ReadString(u"VORB"_s, u"LOCAL"_s, kAusente), u"/x"_s);
    EXPECT_EQ(antes.ReadString(u"OUTRA"_s, u"B"_s, kAusente), u"2"_s);

    TIniFile(caminho).WriteString(u"OUTRA"_s, u"C"_s, u"3"_s);
    const TIniFile depois(caminho);
    EXPECT_EQ(depois.ReadSections(), antes.ReadSections());
    for (const QString& secao : antes.ReadSections())
        for (const QString& chave : antes.ReadSection(secao))
            EXPECT_EQ(depois.ReadString(secao, chave, kAusente), antes.ReadString(secao, chave, QString())) << chave.toStdString();
    EXPECT_EQ(depois.ReadString(u"OUTRA"_s, u"C"_s, kAusente), u"3"_s);
}

TEST_F(IniTemporario, ArquivoComMarcaUtf8MasBytesQueNaoSaoUtf8NaoPerdeSecoes)
{
    // Marked as UTF-8 but holding other bytes: a name that ends in the middle of a UTF-8 sequence
    // ("[TCEROXML\xDD]") used to read as "TCEROXML" (its last byte dropped) while a write to
    // TCEROXML went to a new section, so the key written never showed where it was read. Found by
    // fuzzing.
    const QString caminho = Escrever(u"VORB.INI"_s, QByteArrayLiteral("\xEF\xBB\xBF[V\xAARB]\r\nA=1\r\n[TCEROXML\xDD]\r\nEMPRESA=1\r\n"
                                                                     "[VORB]\r\nAno=2\r\nB=x\xC3\r\n"));
    const TIniFile antes(caminho);
    EXPECT_EQ(antes.ReadSections(), (QStringList{u"V\uFFFDRB"_s, u"TCEROXML\uFFFD"_s, u"VORB"_s}));
    EXPECT_FALSE(antes.SectionExists(u"TCEROXML"_s));
    EXPECT_EQ(antes.ReadString(u"VORB"_s, u"B"_s, kAusente), u"x\uFFFD"_s);

    TIniFile ini(caminho);
    ini.WriteString(u"tceroxml"_s, u"EMPRESA"_s, u"7"_s);
    const TIniFile depois(caminho);
    for (const TIniFile* lido : {&depois, static_cast<const TIniFile*>(&ini)}) {
        EXPECT_EQ(lido->ReadSections(), antes.ReadSections() + QStringList{u"tceroxml"_s});
        EXPECT_EQ(lido->ReadString(u"TCEROXML"_s, u"EMPRESA"_s, kAusente), u"7"_s);
        EXPECT_EQ(lido->ReadString(u"VORB"_s, u"Ano"_s, kAusente), u"2"_s);
    }
    // The other bytes stay as they were.
    const QByteArray gravado = Ler(caminho);
    EXPECT_TRUE(gravado.contains("[V\xAARB]") && gravado.contains("[TCEROXML\xDD]") && gravado.contains("B=x\xC3")) << gravado.toStdString();
}
