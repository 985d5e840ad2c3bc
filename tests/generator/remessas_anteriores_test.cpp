// The month's earlier submission is kept when the month is generated again: its files and log move
// together into a dated subfolder, the folder holds only the new set, as many sets are kept as the
// setting says, and a folder without submission files moves nothing.

#include "generator/remessas_anteriores.h"

#include "config/TIniFile.h"
#include "errors/TceroError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// A failed ASSERT returns only from this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to end the test too. The file is closed on return, with its content on disk before the next
// step.
void Escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Kinds without extension: a file belongs to the submission when its name is one of these followed
// by .xml.
const std::vector<QString> kTipos{u"Empenhos"_s, u"Liquidacao"_s, u"RolObras"_s};
// A fixed moment makes the folder name predictable: 2025-04-10_14-32-05.
const QDateTime kQuando(QDate(2025, 4, 10), QTime(14, 32, 5));

} // namespace

TEST(RemessasAnteriores, ConjuntoDaPastaVaiInteiroParaAnterioresComDataEHora)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"Empenhos.xml"_s), "empenhos de antes"));
    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"Liquidacao.xml"_s), "liquidações de antes"));
    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"LOG_ERROS.XML"_s), "registro de antes"));
    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"leia-me.txt"_s), "não é da remessa"));

    const QString conjunto = GuardarRemessaAnterior(dir.path(), kTipos, -1, kQuando);
    EXPECT_EQ(conjunto, dir.filePath(u"anteriores/2025-04-10_14-32-05"_s));
    // Sorted by name with capitals first, so "LOG" comes before "Liq".
    EXPECT_EQ(QDir(conjunto).entryList(QDir::Files, QDir::Name), (QStringList{u"Empenhos.xml"_s, u"LOG_ERROS.XML"_s, u"Liquidacao.xml"_s}));
    EXPECT_EQ(Ler(conjunto + u"/Liquidacao.xml"_s), QByteArray("liquidações de antes"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"leia-me.txt"_s}) << "only what is not the submission stays";

    // A second set within the same second gets a name of its own.
    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"RolObras.xml"_s), "obras"));
    EXPECT_EQ(GuardarRemessaAnterior(dir.path(), kTipos, -1, kQuando), dir.filePath(u"anteriores/2025-04-10_14-32-05_2"_s));
}

TEST(RemessasAnteriores, QuantosGuardarZeroNenhumEPastaSemRemessaNaoMoveNada)
{
    QTemporaryDir dir;
    const QString anteriores = dir.filePath(u"anteriores"_s);
    // Each round writes a new file and stores it under its own day with a limit of 2. The third
    // round therefore has to remove the set of 1 April.
    for (int dia = 1; dia <= 3; ++dia) {
        ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"Empenhos.xml"_s), QByteArray::number(dia)));
        GuardarRemessaAnterior(dir.path(), kTipos, 2, QDateTime(QDate(2025, 4, dia), QTime(8, 0)));
    }
    EXPECT_EQ(QDir(anteriores).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"2025-04-02_08-00-00"_s, u"2025-04-03_08-00-00"_s}))
        << "the two newest sets kept";

    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"Empenhos.xml"_s), "fica"));
    // An empty result means that nothing was moved, and the file is still in its place afterwards.
    EXPECT_TRUE(GuardarRemessaAnterior(dir.path(), kTipos, 0, kQuando).isEmpty());
    EXPECT_EQ(Ler(dir.filePath(u"Empenhos.xml"_s)), QByteArray("fica")) << "0 keeps none: the run writes over it";

    QTemporaryDir vazia;
    // The log alone does not make a submission, so not even the "anteriores" folder is created.
    ASSERT_NO_FATAL_FAILURE(Escrever(vazia.filePath(u"LOG_ERROS.XML"_s), "só o registro"));
    EXPECT_TRUE(GuardarRemessaAnterior(vazia.path(), kTipos, -1, kQuando).isEmpty());
    EXPECT_FALSE(QDir(vazia.filePath(u"anteriores"_s)).exists());
}

TEST(RemessasAnteriores, QuantasGuardarLidoDoVorbIni)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"VORB.INI"_s);
    struct Caso {
        const char* valor;
        int esperado;  // -2: refused
    };
    // Covers both ends of the range: 9999 is accepted and 10000 refused. An empty setting reads as
    // -1, yet a typed "-1" is refused, so -2 is free to mark the refusals. Spaces around a number
    // are ignored.
    for (const Caso& c : {Caso{"", -1}, Caso{"0", 0}, Caso{" 12 ", 12}, Caso{"9999", 9999}, Caso{"-1", -2}, Caso{"10000", -2},
                          Caso{"todas", -2}}) {
        SCOPED_TRACE(c.valor);
        TIniFile ini(caminho);
        ini.WriteString(u"TCEROXML"_s, u"REMESSASANTERIORES"_s, QString::fromLatin1(c.valor));
        if (c.esperado > -2) {
            EXPECT_EQ(LerRemessasAnteriores(ini), c.esperado);
            continue;
        }
        try {
            LerRemessasAnteriores(ini);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            // The message has to name the section and the key, so the person knows which setting
            // to correct.
            EXPECT_TRUE(e.mensagem().contains(u"[TCEROXML] REMESSASANTERIORES"_s)) << e.mensagem().toStdString();
        }
    }
}
