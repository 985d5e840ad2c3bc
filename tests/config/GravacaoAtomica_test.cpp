// Writing a file the program owns, against real failures: a disk that fills while a small or a
// large file is written leaves the earlier file exactly as it was, no temporary file, and a
// message that names the file and says the disk is full. The temporary files of writers killed
// while writing are removed by the cleanup, and those of writers at work are not.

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
#include <utility>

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

/// Every writer of this process names its temporary file while it lives (as on Windows, where
/// there is no other way).
struct TemporarioComNome {
    TemporarioComNome() { DefinirTemporarioAnonimo(false); }
    ~TemporarioComNome() { DefinirTemporarioAnonimo(true); }
    TemporarioComNome(const TemporarioComNome&) = delete;
    TemporarioComNome& operator=(const TemporarioComNome&) = delete;
};

/// The files in `pasta` named like temporary files.
QStringList Temporarios(const QString& pasta)
{
    return QDir(pasta).entryList({u"*.tmp-*"_s}, QDir::Files | QDir::Hidden | QDir::System);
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

// The cleanup takes only the writer's own names, and among them only the files no writer holds: a
// writer at work in this process (another open of the file on POSIX, another handle on Windows)
// keeps its temporary file and completes.
TEST(GravacaoAtomica, LimpezaRemoveSoOsTemporariosAbandonados)
{
    QTemporaryDir pasta;
    const TemporarioComNome comNome;
    GravacaoAtomica emAndamento(pasta.filePath(u"Empenhos.xml"_s), u"o arquivo"_s);
    emAndamento.Abrir();
    emAndamento.write("primeira parte, ");
    const QStringList proprio = Temporarios(pasta.path());
    ASSERT_EQ(proprio.size(), 1);

    struct Caso {
        QString nome;
        bool removido;
    };
    const Caso casos[] = {
        {u".LancContabil.xml.tmp-1a2b"_s, true},  // as a writer killed while writing leaves it
        {u".LOG_ERROS.XML.tmp-f"_s, true},
        {u"LancContabil.xml"_s, false},
        {u".LancContabil.xml"_s, false},
        {u"LancContabil.xml.tmp-1a2b"_s, false},   // no leading dot
        {u"x.tmp-zz"_s, false},
        {u".x.tmp-zz"_s, false},                    // not hex digits
        {u".x.tmp-"_s, false},
        {u".x.tmp-1A2B"_s, false},                  // the writer writes lower-case digits
        {u".x.tmp-1a2b3c4"_s, false},               // more digits than the writer writes
        {u".x.tmp-1a2b.xml"_s, false},
    };
    int abandonados = 0;
    for (const Caso& c : casos) {
        QFile f(pasta.filePath(c.nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("<Raiz>") == 6) << c.nome.toStdString();
        abandonados += c.removido;
    }
    ASSERT_TRUE(QDir(pasta.path()).mkdir(u".Contratos.xml.tmp-ab"_s));

    EXPECT_EQ(RemoverTemporariosAbandonados(pasta.path()), abandonados);
    for (const Caso& c : casos)
        EXPECT_EQ(QFileInfo::exists(pasta.filePath(c.nome)), !c.removido) << c.nome.toStdString();
    EXPECT_TRUE(QFileInfo(pasta.filePath(u".Contratos.xml.tmp-ab"_s)).isDir());
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(proprio.front()))) << "a writer at work keeps its temporary file";

    emAndamento.write("segunda parte");
    emAndamento.Confirmar();
    EXPECT_EQ(Ler(pasta.filePath(u"Empenhos.xml"_s)), "primeira parte, segunda parte");
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(proprio.front())));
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

/// A child process that writes `destino` through GravacaoAtomica: it writes a first part, says so
/// and waits; told to go on, it writes the rest, confirms and exits with 0.
class EscritorFilho {
public:
    EscritorFilho(const QString& destino, bool comNome)
    {
        if (::pipe(FPronto) != 0 || ::pipe(FSeguir) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0)
            ::_exit(Escrever(destino, comNome));
        char pronto = 0;
        FEscrevendo = FPid > 0 && ::read(FPronto[0], &pronto, 1) == 1;
    }
    ~EscritorFilho()
    {
        if (FPid > 0)
            Matar();
        for (const int fd : {FPronto[0], FPronto[1], FSeguir[0], FSeguir[1]})
            if (fd >= 0)
                ::close(fd);
    }
    EscritorFilho(const EscritorFilho&) = delete;
    EscritorFilho& operator=(const EscritorFilho&) = delete;

    /// The child has written its first part and holds its temporary file.
    bool escrevendo() const { return FEscrevendo; }
    /// SIGKILL: nothing of ours runs in the child. True when the signal ended it.
    bool Matar()
    {
        ::kill(FPid, SIGKILL);
        return WIFSIGNALED(Esperar());
    }
    /// True when the child wrote the rest and exited with 0.
    bool Concluir()
    {
        if (::write(FSeguir[1], "1", 1) != 1)
            return false;
        const int estado = Esperar();
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }

private:
    int Escrever(const QString& destino, bool comNome)
    {
        try {
            DefinirTemporarioAnonimo(!comNome);
            GravacaoAtomica arquivo(destino, u"o arquivo"_s);
            arquivo.Abrir();
            arquivo.write("primeira parte, ");
            char seguir = 0;
            if (::write(FPronto[1], "1", 1) != 1 || ::read(FSeguir[0], &seguir, 1) != 1)
                return 2;
            arquivo.write("segunda parte");
            arquivo.Confirmar();
            return 0;
        } catch (...) {
            return 1;
        }
    }
    int Esperar()
    {
        int estado = 0;
        ::waitpid(std::exchange(FPid, -1), &estado, 0);
        return estado;
    }

    int FPronto[2] = {-1, -1};
    int FSeguir[2] = {-1, -1};
    pid_t FPid = -1;
    bool FEscrevendo = false;
};

// Another process writing the same folder: while it writes, the cleanup leaves its temporary file
// alone and the process completes its file; killed while it writes (SIGKILL: nothing of ours
// runs), it leaves the earlier file, and at most its named temporary file, which the cleanup then
// removes.
TEST(GravacaoAtomica, TemporarioDeOutroProcessoFicaEnquantoEleGravaESaiQuandoMorre)
{
    struct Caso {
        const char* nome;
        bool comNome;
        bool morto;
        QByteArray conteudo;
    };
    const Caso casos[] = {
        {"anônimo, morto no meio", false, true, "anterior"},
        {"com nome, morto no meio", true, true, "anterior"},
        {"com nome, concluído", true, false, "primeira parte, segunda parte"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString destino = pasta.filePath(u"Empenhos.xml"_s);
        GravarArquivoAtomico(destino, "anterior", u"o arquivo"_s);
        EscritorFilho filho(destino, c.comNome);
        ASSERT_TRUE(filho.escrevendo());
        const qsizetype temporarios = c.comNome ? 1 : 0;
        ASSERT_EQ(Temporarios(pasta.path()).size(), temporarios);

        EXPECT_EQ(RemoverTemporariosAbandonados(pasta.path()), 0) << "the writer at work keeps its temporary file";
        EXPECT_EQ(Temporarios(pasta.path()).size(), temporarios);
        if (c.morto) {
            ASSERT_TRUE(filho.Matar());
            EXPECT_EQ(Temporarios(pasta.path()).size(), temporarios);
            EXPECT_EQ(RemoverTemporariosAbandonados(pasta.path()), temporarios);
        } else {
            EXPECT_TRUE(filho.Concluir());
        }
        EXPECT_EQ(Ler(destino), c.conteudo);
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"Empenhos.xml"_s});
    }
}
#endif

} // namespace
} // namespace tcero
