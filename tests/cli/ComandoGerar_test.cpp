// The headless command: argument checks with their exit codes, and a run over a small month.

#include "cli/ComandoGerar.h"
#include "db/FbConexao.h"
#include "support/BaseDeTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace tcero;

namespace {

class Comando : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nome[] = "teste";
        static char* argv[] = {nome, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance())
            new QGuiApplication(argc, argv);  // the error report needs fonts
    }

    void SetUp() override
    {
        base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1, ENDERE) "
                                           "VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'PREFEITURA MUNICIPAL DE EXEMPLO', 'RUA A, 1')"));
        base.Ano().ExecutarLote(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (?, ?, ?)"),
                                {{qint64(1), QStringLiteral("PREFEITURA"), QStringLiteral("101")},
                                 {qint64(2), QStringLiteral("CÂMARA"), std::monostate{}}});
        base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("VORB_8/"));
        saida = base.pasta() + QStringLiteral("saida");
        QDir().mkpath(saida);
    }

    int Executar(QStringList argumentos)
    {
        argumentos.prepend(QStringLiteral("gerar"));
        argumentos.prepend(QStringLiteral("vorb-tcero"));
        textoSaida.clear();
        textoErro.clear();
        QTextStream s(&textoSaida);
        QTextStream e(&textoErro);
        return ExecutarGerar(argumentos, s, e);
    }

    teste::BaseDeTeste base;
    QString saida;
    QString textoSaida;
    QString textoErro;
};

} // namespace

TEST_F(Comando, ArgumentosInvalidosSaemComDoisSemGravarNada)
{
    struct Caso {
        QStringList argumentos;
        const char* trecho;
    };
    const QString pasta = QStringLiteral("--pasta=") + saida;
    const Caso casos[] = {
        {{pasta}, "Informe o mês de referência"},
        {{QStringLiteral("--mes=13"), pasta}, "Mês de referência inválido: \"13\""},
        {{QStringLiteral("--mes=0"), pasta}, "Mês de referência inválido"},
        {{QStringLiteral("--mes=ab"), pasta}, "Mês de referência inválido"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--arquivos=Empenhos,Inexistente")}, "Tipo de arquivo desconhecido: \"Inexistente\""},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=9")}, "Entidade 9 não encontrada"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=2")}, "não tem Código TCE RO"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--codigo-tce=555")}, "Nenhuma entidade com o Código TCE RO 555"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--codigo-tce=1' OR '1'='1")}, "Código TCE RO inválido"},
        {{QStringLiteral("--mes=03"), QStringLiteral("--pasta=/nao/existe")}, "Pasta de saída não encontrada"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=1"), QStringLiteral("--codigo-tce=101")}, "não os dois"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trecho);
        EXPECT_EQ(Executar(c.argumentos), kSaidaArgumentos);
        EXPECT_TRUE(textoErro.contains(QString::fromUtf8(c.trecho))) << textoErro.toStdString();
    }
    EXPECT_TRUE(QDir(saida).isEmpty()) << "bad input writes no file";
    EXPECT_FALSE(QFileInfo::exists(base.pasta() + QStringLiteral("LOG_ERROS.XML")));
}

TEST_F(Comando, AjudaDocumentaOsArgumentosEOsCodigosDeSaida)
{
    EXPECT_EQ(Executar({QStringLiteral("--help")}), kSaidaOk);
    for (const char* trecho : {"--mes", "--empresa", "--codigo-tce", "--pasta", "--arquivos", "--relatorio-erros", "Códigos de saída"})
        EXPECT_TRUE(textoSaida.contains(QString::fromUtf8(trecho))) << trecho;
}

TEST_F(Comando, MesSemMovimentoGeraArquivosVaziosNaPastaAutomatica)
{
    EXPECT_EQ(Executar({QStringLiteral("--mes=3"), QStringLiteral("--codigo-tce=101")}), kSaidaOk) << textoErro.toStdString();
    const QString automatica = base.pasta() + QStringLiteral("VORB_8/TCE_RO/001/202403/");
    EXPECT_TRUE(QFileInfo::exists(automatica + QStringLiteral("Empenhos.xml")));
    EXPECT_TRUE(textoSaida.contains(QStringLiteral("Sem Informação")));
    EXPECT_TRUE(textoSaida.contains(QStringLiteral("Arquivos Gerados Com Sucesso!")));
}

TEST_F(Comando, BaseAusenteSaiComTresEAMensagemTraduzida)
{
    base.DefinirChave(QStringLiteral("Ano"), QStringLiteral("2031"));
    EXPECT_EQ(Executar({QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + saida}), kSaidaFalha);
    EXPECT_TRUE(textoErro.contains(QStringLiteral("Base de Dados do sistema não encontrada VORB2031.FDB!!! O Sistema será finalizado.")));
    EXPECT_TRUE(QDir(saida).isEmpty());
}
