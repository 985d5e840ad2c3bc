// What a folder already holds before a run writes into it: another month's or other entities'
// submission files are named, the same month's are not, and only the start of each file is read.

#include "verification/pasta_da_remessa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

void Escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

/// A submission file of month `mesAno` whose first record has `cnpj`, followed by text that is not
/// XML (the check must stop before it).
QByteArray Arquivo(const char* mesAno, const char* cnpj)
{
    return QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n\t<MesAnoMovimento>") + mesAno
        + "</MesAnoMovimento>\r\n\t<Empenhos>\r\n\t\t<cnpj>" + cnpj + "</cnpj>\r\n\t</Empenhos>\r\n<<< o resto não é lido";
}

const std::vector<QString> kTipos{u"Empenhos"_s, u"Liquidacao"_s};

} // namespace

TEST(PastaDaRemessa, OutroMesOuOutraEntidadeSaoNomeadosOMesmoMesNao)
{
    struct Caso {
        const char* nome;
        const char* mesAno;
        const char* cnpj;
        QStringList cnpjsDaGeracao;
        bool outra;
    };
    const Caso casos[] = {
        {"o mesmo mês e a mesma entidade", "2024-03-31", "04612385000107", {u"04612385000107"_s}, false},
        {"o mesmo mês, geração de todas as entidades", "2024-03-31", "04612385000107", {}, false},
        {"outro mês", "2024-04-30", "04612385000107", {u"04612385000107"_s}, true},
        {"outra entidade", "2024-03-31", "14268017000152", {u"04612385000107"_s}, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir dir;
        ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"Empenhos.xml"_s), Arquivo(caso.mesAno, caso.cnpj)));
        const std::optional<QString> outra = OutraRemessaNaPasta(dir.path(), u"2024-03-31"_s, caso.cnpjsDaGeracao, kTipos);
        EXPECT_EQ(outra.has_value(), caso.outra);
        if (outra) {
            EXPECT_TRUE(outra->contains(u"Empenhos.xml"_s)) << outra->toStdString();
            EXPECT_TRUE(outra->contains(QString::fromLatin1(caso.mesAno).right(2))) << outra->toStdString();
            EXPECT_TRUE(outra->contains(QString::fromLatin1(caso.cnpj))) << outra->toStdString();
            EXPECT_FALSE(outra->contains(u"Liquidacao.xml"_s)) << "a file that is not there";
        }
    }
}

TEST(PastaDaRemessa, PastaVaziaOuSemArquivosDaRemessaNaoTemOutraRemessa)
{
    QTemporaryDir dir;
    EXPECT_FALSE(OutraRemessaNaPasta(dir.path(), u"2024-03-31"_s, {}, kTipos));
    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"Liquidacao.xml"_s), "não é uma remessa"));
    ASSERT_NO_FATAL_FAILURE(Escrever(dir.filePath(u"LOG_ERROS.XML"_s), "<ROWDATA/>"));
    EXPECT_FALSE(OutraRemessaNaPasta(dir.path(), u"2024-03-31"_s, {}, kTipos));
    EXPECT_FALSE(OutraRemessaNaPasta(dir.filePath(u"nao-existe"_s), u"2024-03-31"_s, {}, kTipos));
}
