// A stop requested by a signal (Ctrl+C, a service stop, `timeout`): the real executable ends the
// run after the file it is writing, says so, fails with 3 and leaves only complete files.

#include "cli/ComandoGerar.h"
#include "support/BaseDeTeste.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <csignal>

using namespace tcero;

namespace {

// Signals need a process of their own, so these tests start the built program instead of calling
// ExecutarGerar.
class Interrupcao : public ::testing::Test {
protected:
    void SetUp() override
    {
        base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1) "
                                           "VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'PREFEITURA MUNICIPAL DE EXEMPLO')"));
        base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("VORB_8/"));
        saida = base.pasta() + QStringLiteral("saida/");
        QDir().mkpath(saida);
        executavel = base.pasta() + QStringLiteral("vorb-tcero");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TCERO_EXECUTAVEL), executavel));
    }

    /// Starts a run and stops the process (SIGSTOP) right after its first file is complete.
    /// Returns how many files it had completed by then.
    int IniciarEPausarDepoisDoPrimeiroArquivo()
    {
        comando.start(executavel, {QStringLiteral("gerar"), QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + saida});
        if (!comando.waitForStarted())
            return -1;
        // The output is accumulated, so a "100%" split between two reads is still found. The loop
        // also ends when the program exits or stays silent for 30 seconds.
        while (!lido.contains("100%") && comando.waitForReadyRead(30000))
            lido += comando.readAllStandardOutput();
        // The id is 0 once the process has ended, and kill with 0 would stop the whole process
        // group, this test included.
        if (comando.processId() <= 0)
            return -1;
        ::kill(static_cast<pid_t>(comando.processId()), SIGSTOP);
        // Takes in what was printed between the last read and the stop, so the count covers files
        // finished in that gap.
        lido += comando.readAllStandardOutput();
        return static_cast<int>(lido.count("100%"));
    }

    void Sinal(int sinal) const { ::kill(static_cast<pid_t>(comando.processId()), sinal); }

    teste::BaseDeTeste base;
    QString saida;
    QString executavel;
    QProcess comando;
    QByteArray lido;
};

} // namespace

TEST_F(Interrupcao, SigtermTerminaDepoisDoArquivoAtualComTresESemArquivoPartido)
{
    const int concluidos = IniciarEPausarDepoisDoPrimeiroArquivo();
    ASSERT_GE(concluidos, 1) << lido.toStdString();
    ASSERT_LT(concluidos, 10) << "the run ended before the signal could be sent";
    Sinal(SIGTERM);
    Sinal(SIGCONT);
    ASSERT_TRUE(comando.waitForFinished(60000)) << "SIGTERM must end the program";
    const QString erro = QString::fromUtf8(comando.readAllStandardError());

    EXPECT_EQ(comando.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(comando.exitCode(), kSaidaFalha) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Geração interrompida a pedido"))) << erro.toStdString();
    const QStringList arquivos = QDir(saida).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_LT(arquivos.size(), 10) << "the run stops after the file it is writing";
    for (const QString& arquivo : arquivos) {
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_FALSE(arquivo.startsWith(u'.')) << "no temporary file is left";
        EXPECT_TRUE(teste::XmlBemFormado(saida + arquivo));
    }
}
