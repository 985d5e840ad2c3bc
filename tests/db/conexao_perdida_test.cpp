// A connection lost for real: the test's own Firebird server is killed while the program holds a
// connection, then started again. The user reads the connection-failure message (never the one
// about the network server not being found), one reconnection is attempted, and once the server
// is back the same connection objects work again without restarting anything. The headless
// command, with the server gone before or during a run, fails with 3 and leaves no partial file.

#include "cli/ComandoGerar.h"
#include "db/TDM.h"
#include "traducao/AppException.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"
#include "support/ServidorPrivado.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <csignal>

using namespace tcero;

namespace {

// Every test here starts a private Firebird server, points the configuration at it and kills it at
// a different moment: with connections open, before the command begins, or in the middle of its
// run. The first two work inside the test process, through the data modules and ExecutarGerar. The
// last runs the executable as a child process, because it has to be suspended from outside. The
// command's files go to `saida`, which is inspected after the failure.
class ConexaoPerdida : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can
        // count on a live server and a filled database.
        if (!servidor.disponivel())
            GTEST_SKIP() << servidor.motivo().toStdString();
        ASSERT_TRUE(servidor.Iniciar()) << servidor.falha().toStdString();
        base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1) "
                                           "VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'PREFEITURA MUNICIPAL DE EXEMPLO')"));
        base.Ano().Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', '101')"));
        base.DefinirChave(QStringLiteral("Servidor"), servidor.endereco());
        base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("VORB_8/"));
        saida = base.pasta() + QStringLiteral("saida/");
        QDir().mkpath(saida);
    }

    /// Every file of the output folder, hidden ones included.
    QStringList ArquivosDaSaida() const
    {
        // QDir leaves hidden files out unless asked, and a leftover temporary file with a leading
        // dot would go unnoticed.
        return QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Declared before `base`, so it is destroyed after it.
    teste::ServidorPrivado servidor;
    teste::BaseDeTeste base;
    QString saida;
};

} // namespace

TEST_F(ConexaoPerdida, MensagemDeFalhaUmaReconexaoEOsMesmosObjetosVoltamComOServidor)
{
    teste::GravadorInstalado gravador;
    TDM dm;
    TdmFD fd;
    int tentativas = 0;
    // Stands in for the program's own reconnection and counts the calls. It refers to `dm` and
    // `tentativas`, so it has to be removed before they go out of scope.
    DefinirReconexao([&](int marca) {
        ++tentativas;
        dm.Reconectar(marca);
    });
    const QString consulta = QStringLiteral("SELECT EST FROM CADCLI");
    // Both connections are used before the stop, so what follows is the loss of open connections
    // and not a first connection that fails.
    ASSERT_EQ(dm.Conexao.Banco().Consultar(consulta)[0][0], QStringLiteral("RO"));
    ASSERT_EQ(fd.FDCnx.Banco().Consultar(consulta)[0][0], QStringLiteral("RO"));

    servidor.Parar();
    const auto executarComoOPrograma = [&] {
        try {
            dm.Conexao.Banco().Consultar(consulta);
            ADD_FAILURE() << "the server is gone: the statement must fail";
        } catch (const std::exception& e) {
            // The error goes through the same handler the program uses, which shows the message
            // and asks for the reconnection.
            AppException(e);
        }
    };
    executarComoOPrograma();
    // Fatal on purpose: the next line indexes the list.
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_TRUE(gravador->mensagens[0].texto.startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!"))) << gravador->mensagens[0].texto.toStdString();
    EXPECT_EQ(tentativas, 1);
    EXPECT_FALSE(dm.Conexao.Connected()) << "the reopening failed: the connection stays closed";
    // No statement ran on `fd` after the stop, yet it must report itself closed as well.
    EXPECT_FALSE(fd.FDCnx.Connected());

    // Still down: the next use reopens, the reopening fails with "Unable to complete network
    // request" and the user reads the same connection-failure message.
    executarComoOPrograma();
    ASSERT_EQ(gravador->mensagens.size(), 2u);
    EXPECT_TRUE(gravador->mensagens[1].texto.startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request")))
        << gravador->mensagens[1].texto.toStdString();
    // One attempt for each failed use: two failures, two attempts, with no repetition inside
    // either.
    EXPECT_EQ(tentativas, 2);
    for (const Mensagem& m : gravador->mensagens)
        EXPECT_FALSE(m.texto.contains(QStringLiteral("O servidor de rede selecionado"))) << m.texto.toStdString();
    EXPECT_EQ(gravador->encerramentos, 0) << "a lost connection does not close the program";

    ASSERT_TRUE(servidor.Iniciar());
    // The test calls no reconnection here; asking for Banco() must be enough to reopen each closed
    // connection.
    EXPECT_EQ(dm.Conexao.Banco().Consultar(consulta)[0][0], QStringLiteral("RO"));
    EXPECT_EQ(fd.FDCnx.Banco().Consultar(consulta)[0][0], QStringLiteral("RO"));
    DefinirReconexao(nullptr);
}

TEST_F(ConexaoPerdida, ComandoComOServidorParadoAntesSaiComTresSemGravarNada)
{
    servidor.Parar();
    QString textoSaida;
    QString textoErro;
    QTextStream s(&textoSaida);
    QTextStream e(&textoErro);
    EXPECT_EQ(ExecutarGerar({QStringLiteral("vorb-tcero"), QStringLiteral("gerar"), QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + saida},
                            s, e),
              kSaidaFalha);
    EXPECT_TRUE(textoErro.contains(QStringLiteral("Base de Dados do sistema não encontrada VORB2024.FDB!!! O Sistema será finalizado.")))
        << textoErro.toStdString();
    // The generic missing-database message alone would mislead the user, so the real cause has to
    // follow it.
    EXPECT_TRUE(textoErro.contains(QStringLiteral("Motivo: o servidor Firebird não respondeu"))) << textoErro.toStdString();
    EXPECT_TRUE(ArquivosDaSaida().isEmpty());
}

// The real executable, stopped right after its first file; the server is killed; it resumes.
TEST_F(ConexaoPerdida, ComandoComOServidorParadoNoMeioSaiComTresSemArquivoPartido)
{
    const QString executavel = base.pasta() + QStringLiteral("vorb-tcero");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TCERO_EXECUTAVEL), executavel));
    QProcess comando;
    comando.start(executavel, {QStringLiteral("gerar"), QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + saida});
    ASSERT_TRUE(comando.waitForStarted());
    QByteArray lido;
    while (!lido.contains("100%") && comando.waitForReadyRead(30000))
        lido += comando.readAllStandardOutput();
    const qint64 pid = comando.processId();
    ASSERT_GT(pid, 0) << "the command ended early: " << lido.toStdString() << comando.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    lido += comando.readAllStandardOutput();
    const int concluidos = static_cast<int>(lido.count("100%"));
    servidor.Parar();
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_TRUE(comando.waitForFinished(60000));
    lido += comando.readAllStandardOutput();
    const QString erro = QString::fromUtf8(comando.readAllStandardError());

    ASSERT_GE(concluidos, 1);
    ASSERT_LT(concluidos, 10) << "the run ended before the server could be stopped";
    EXPECT_EQ(comando.exitCode(), kSaidaFalha) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!"))) << erro.toStdString();
    for (const QString& arquivo : ArquivosDaSaida()) {
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_FALSE(arquivo.startsWith(u'.')) << "no temporary file is left";
        EXPECT_TRUE(teste::XmlBemFormado(saida + arquivo));
    }
    EXPECT_GE(ArquivosDaSaida().size(), concluidos);
}
