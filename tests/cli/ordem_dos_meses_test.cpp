// A month's submission does not depend on which months were generated before: the sample's
// January, March and December generated on a fresh database and generated again after the later
// months (December, then March, then January) give the same thirteen files and the same error log.
// The reconciliation's working tables are what later months leave behind: a regularisation dated
// after the month, numbers given out among a later month's items, a January item that a later
// month numbered.

#include "cli/ComandoGerar.h"
#include "config/ambiente.h"
#include "db/FbConexao.h"
#include "support/AmostraTeste.h"
#include "support/BaseDeTeste.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

class OrdemDosMeses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path()));
        DefinirPastaPrograma(dir.path());
        // A January item of the city hall's account, regularised in February: January lists it,
        // and every later month numbers it among its own items.
        {
            ParametrosConexao p;
            p.local = teste::LocalDoBanco(Base());
            p.usuario = qEnvironmentVariable("TCERO_DB_USER", u"NVXVORB8"_s);
            p.senha = qEnvironmentVariable("TCERO_DB_PASSWORD", u"tiwd"_s);
            FbConexao banco(p);
            banco.Executar(u"INSERT INTO CONCBANCARIA (REG, CONTA, GRUPO, ORIGEM, TIPODOCFINAN, DTLAN, CHEQN, NOME, DEBIT, CREDI, "
                           u"DTREGULARIZA) VALUES (18, 1, 1, 'EXTRATO', 6, '22.01.2024', NULL, 'Tarifa de janeiro', 0, 18.00, '08.02.2024')"_s);
        }
        ASSERT_TRUE(QFile::copy(Base(), dir.filePath(u"nova.fdb"_s)));
    }

    void TearDown() override { DefinirPastaPrograma(QString()); }

    QString Base() const { return dir.filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s); }

    /// The database as the sample left it, before any run.
    void BaseNova()
    {
        QFile::remove(Base());
        ASSERT_TRUE(QFile::copy(dir.filePath(u"nova.fdb"_s), Base()));
    }

    /// The whole municipality's month into its own folder; its files and log.
    QMap<QString, QByteArray> Gerar(const QString& mes, const QString& pasta)
    {
        QDir().mkpath(pasta);
        QString saida, erro;
        QTextStream s(&saida), e(&erro);
        const int codigo = ExecutarGerar({u"vorb-tcero"_s, u"gerar"_s, u"--mes="_s + mes, u"--pasta="_s + pasta}, s, e);
        EXPECT_TRUE(codigo == kSaidaOk || codigo == kSaidaComProblemas) << mes.toStdString() << ": " << erro.toStdString();
        return teste::ConteudoDaPasta(pasta);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(OrdemDosMeses, MesGeradoDepoisDosSeguintesIgualAoDeUmaBaseNova)
{
    const QStringList meses{u"01"_s, u"03"_s, u"12"_s};
    QMap<QString, QMap<QString, QByteArray>> novos;
    for (const QString& mes : meses) {
        ASSERT_NO_FATAL_FAILURE(BaseNova());
        novos[mes] = Gerar(mes, dir.filePath(u"nova/"_s + mes + u"/"_s));
        ASSERT_EQ(novos[mes].size(), 14) << "thirteen files and the log";
    }
    EXPECT_TRUE(novos[u"01"_s][u"ConcBancaria.xml"_s].contains("Tarifa de janeiro"));
    EXPECT_TRUE(novos[u"03"_s][u"ConcBancaria.xml"_s].contains("Tarifa regularizada em abril"));

    ASSERT_NO_FATAL_FAILURE(BaseNova());
    for (const QString& mes : {u"12"_s, u"03"_s, u"01"_s}) {
        SCOPED_TRACE(mes.toStdString());
        const QMap<QString, QByteArray> depois = Gerar(mes, dir.filePath(u"depois/"_s + mes + u"/"_s));
        EXPECT_EQ(depois.keys(), novos[mes].keys());
        for (auto it = novos[mes].cbegin(); it != novos[mes].cend(); ++it)
            EXPECT_TRUE(depois.value(it.key()) == it.value()) << it.key().toStdString() << " differs";
    }
}
