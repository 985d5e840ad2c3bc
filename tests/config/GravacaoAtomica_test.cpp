// Writing a file the program owns, against real failures: a disk that fills while a small or a
// large file is written leaves the earlier file exactly as it was, no temporary file, and a
// message that names the file and says the disk is full.

#include "config/GravacaoAtomica.h"
#include "config/TIniFile.h"
#include "errors/TceroError.h"
#include "generator/TabelaErros.h"
#include "support/DiscoPequeno.h"
#include "xml/TZavXmlSaxBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace tcero {
namespace {

QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Writes one of the program's files with `n` records through its own writer.
struct Gravador {
    const char* nome;
    const char* arquivo;
    std::function<void(const QString& caminho, int n)> gravar;
};

const Gravador kGravadores[] = {
    {"XML da remessa", "Empenhos.xml",
     [](const QString& caminho, int n) {
         auto xml = TZavXmlSaxBuilder::Create(caminho);
         xml->configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
         for (int i = 0; i < n; ++i)
             xml->beginTag(u"Empenho"_s).beginTag(u"numero"_s).tagValue(QString::number(i)).endTag(u"numero"_s).endTag(u"Empenho"_s);
         xml->endTag(u"Raiz"_s);
         xml->build();
     }},
    {"XML da remessa gravado em fluxo", "Empenhos.xml",
     [](const QString& caminho, int n) {
         auto xml = TZavXmlSaxBuilder::CreateEmFluxo(caminho);
         xml->configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
         for (int i = 0; i < n; ++i)
             xml->beginTag(u"Empenho"_s).beginTag(u"numero"_s).tagValue(QString::number(i)).endTag(u"numero"_s).endTag(u"Empenho"_s);
         xml->endTag(u"Raiz"_s);
         xml->build();
     }},
    {"registro de erros", "LOG_ERROS.XML",
     [](const QString& caminho, int n) {
         TabelaErros t;
         for (int i = 0; i < n; ++i)
             t.Adicionar({1, u"E"_s, u"EMPENHO.XML"_s, QString::number(i), u"CATEGORIA DA DESPESA VAZIA"_s, u"Corrija o empenho."_s});
         t.Salvar(caminho);
     }},
    {"arquivo de configuração", "VORB.INI",
     [](const QString& caminho, int n) {
         TIniFile(caminho).WriteString(u"TCEROXML"_s, u"Pasta"_s, QString(n * 40, u'p'));
     }},
};

struct Tamanho {
    const char* nome;
    int registros;
};
// Small: above the 4 KiB left free but below any write buffer, so only the final write meets the
// full disk. Large: many writes, the disk fills in the middle.
const Tamanho kTamanhos[] = {{"pequeno", 150}, {"grande", 6000}};

class DiscoCheio : public ::testing::Test {
protected:
    teste::DiscoPequeno disco{512};
};

TEST_F(DiscoCheio, ArquivoAnteriorIntactoSemTemporarioEMotivoNaMensagem)
{
    if (!disco.montado())
        GTEST_SKIP() << "montar um disco pequeno exige root; o caso com limite de tamanho cobre o resto";
    for (const Gravador& g : kGravadores) {
        for (const Tamanho& t : kTamanhos) {
            SCOPED_TRACE(std::string(g.nome) + " " + t.nome);
            const QString destino = disco.pasta() + QString::fromLatin1(g.arquivo);
            g.gravar(destino, 20);
            const QByteArray anterior = Ler(destino);
            ASSERT_FALSE(anterior.isEmpty());
            disco.Encher(4096);

            try {
                g.gravar(destino, t.registros);
                ADD_FAILURE() << "a gravação num disco cheio deve falhar";
            } catch (const FileSystemError& e) {
                EXPECT_TRUE(e.mensagem().contains(QDir::toNativeSeparators(destino))) << e.mensagem().toStdString();
                EXPECT_TRUE(e.mensagem().contains(u"o disco está cheio"_s)) << e.mensagem().toStdString();
            }
            EXPECT_EQ(Ler(destino), anterior);
            EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                      QStringList({QString::fromLatin1(g.arquivo), u"enchimento"_s}))
                << "no temporary file is left";

            QFile::remove(disco.pasta() + u"enchimento"_s);
            QFile::remove(destino);
        }
    }
}

// A cap on the size of a process's files is a POSIX resource limit; Windows has none to set.
#ifndef Q_OS_WIN
TEST(GravacaoAtomica, LimiteDeTamanhoNoMeioMantemOAnterior)
{
    QTemporaryDir pasta;
    for (const Gravador& g : kGravadores) {
        SCOPED_TRACE(g.nome);
        const QString destino = pasta.filePath(QString::fromLatin1(g.arquivo));
        g.gravar(destino, 20);
        const QByteArray anterior = Ler(destino);
        {
            teste::LimiteTamanhoArquivo limite(static_cast<rlim_t>(anterior.size() + 100));
            ASSERT_TRUE(limite.ativo());
            try {
                g.gravar(destino, 6000);
                ADD_FAILURE() << "a gravação acima do limite deve falhar";
            } catch (const FileSystemError& e) {
                EXPECT_TRUE(e.mensagem().contains(u"o arquivo ultrapassa o tamanho máximo permitido"_s)) << e.mensagem().toStdString();
            }
        }
        EXPECT_EQ(Ler(destino), anterior);
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(g.arquivo)});
        QFile::remove(destino);
    }
}
#endif

TEST(GravacaoAtomica, FalhasDoDestinoDizemACausa)
{
    QTemporaryDir pasta;
    QFile comum(pasta.filePath(u"comum"_s));
    ASSERT_TRUE(comum.open(QIODevice::WriteOnly));
    comum.close();
    QDir(pasta.path()).mkdir(u"pasta.xml"_s);
    struct Caso {
        QString destino;
        QString causa;
    };
    const Caso casos[] = {
        {pasta.filePath(u"nao-existe/a.xml"_s), u"a pasta ou o arquivo não existe"_s},
#ifdef Q_OS_WIN
        // Windows reports a file in the middle of the path as a path not found.
        {pasta.filePath(u"comum/a.xml"_s), u"a pasta ou o arquivo não existe"_s},
#else
        {pasta.filePath(u"comum/a.xml"_s), u"parte do caminho não é uma pasta"_s},
#endif
        {pasta.filePath(u"pasta.xml"_s), u"o caminho é uma pasta, não um arquivo"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.destino.toStdString());
        try {
            GravarArquivoAtomico(c.destino, "x", u"o arquivo"_s);
            ADD_FAILURE() << "deveria falhar";
        } catch (const FileSystemError& e) {
            EXPECT_EQ(e.mensagem(), u"Não foi possível gravar o arquivo "_s + QDir::toNativeSeparators(c.destino) + u": "_s + c.causa + u'.');
        }
    }
}

// Symbolic links, POSIX permissions and a child killed with SIGKILL: POSIX only (Windows' links
// are shortcuts and its permissions ACLs).
#ifndef Q_OS_WIN
TEST(GravacaoAtomica, LinkSimbolicoESubstituidoSemTocarOAlvo)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath(u"alvo.xml"_s);
    const QString link = pasta.filePath(u"Empenhos.xml"_s);
    GravarArquivoAtomico(alvo, "alvo", u"o arquivo"_s);
    ASSERT_TRUE(QFile::link(alvo, link));

    GravarArquivoAtomico(link, "novo", u"o arquivo"_s);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Ler(link), "novo");
    EXPECT_EQ(Ler(alvo), "alvo");
}

TEST(GravacaoAtomica, ArquivoReescritoMantemAsPermissoes)
{
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(u"VORB.INI"_s);
    GravarArquivoAtomico(destino, "[VORB]\n", u"o arquivo de configuração"_s);
    ASSERT_EQ(::chmod(QFile::encodeName(destino).constData(), 0640), 0);
    GravarArquivoAtomico(destino, "[VORB]\nAno=2024\n", u"o arquivo de configuração"_s);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(destino).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A process killed while it writes (SIGKILL: nothing of ours runs) leaves the earlier file and no
// temporary file behind.
TEST(GravacaoAtomica, ProcessoMortoNoMeioNaoDeixaTemporario)
{
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(u"Empenhos.xml"_s);
    GravarArquivoAtomico(destino, "anterior", u"o arquivo"_s);
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        GravacaoAtomica arquivo(destino, u"o arquivo"_s);
        arquivo.Abrir();
        const QByteArray bloco(64 * 1024, 'x');
        arquivo.write(bloco);
        (void)!::write(canal[1], "1", 1);
        for (;;)
            arquivo.write(bloco.constData(), 16);
    }
    char pronto = 0;
    ASSERT_EQ(::read(canal[0], &pronto, 1), 1);
    ::kill(filho, SIGKILL);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ::close(canal[0]);
    ::close(canal[1]);
    ASSERT_TRUE(WIFSIGNALED(estado));
    EXPECT_EQ(Ler(destino), "anterior");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"Empenhos.xml"_s});
}
#endif

} // namespace
} // namespace tcero
