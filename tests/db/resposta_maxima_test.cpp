// A Firebird server that stops answering, for real: the connections go through a relay of the
// test's own that is stopped (SIGSTOP) in the middle, the way a paused server, proxy or network
// leaves a connection open with nothing coming back. Every kind of call then fails within
// RespostaMaxima with the Portuguese message, as a connection failure, and so does every later
// call of that connection, at once; the connection is closed without waiting. A wait for a row
// another transaction holds is not such a call. The headless command, with the relay stopped
// during a run or before it, ends with the message and exit 3 and leaves no partial file.

#include "cli/ComandoGerar.h"
#include "config/TIniFile.h"
#include "db/concorrencia.h"
#include "traducao/AppException.h"
#include "support/BaseDeTeste.h"
#include "support/ProxyTcp.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kResposta = 2;  // RespostaMaxima of these tests, in seconds

QString SemResposta(const QString& consequencia)
{
    return u"O servidor do banco de dados não respondeu por mais de %1 segundo(s): %2."_s.arg(kResposta).arg(consequencia);
}

class RespostaDoServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
        if (servidor.isEmpty())
            GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
        proxy = std::make_unique<teste::ProxyTcp>(servidor);
        ASSERT_TRUE(proxy->ativo()) << proxy->falha().toStdString();
        base.Ano().Executar(u"INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1) "
                            "VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'PREFEITURA MUNICIPAL DE EXEMPLO')"_s);
        base.Ano().Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', '101')"_s);
    }

    /// The year database through the relay, with that RespostaMaxima; its write transactions
    /// do not wait for rows (a wait would be added to the bound).
    ParametrosConexao PeloRele(int respostaMaxima = kResposta) const
    {
        ParametrosConexao p = base.ParametrosAno();
        p.local = proxy->endereco() + u':' + teste::CaminhoNoServidor(base.arquivoAno());
        p.respostaMaxima = respostaMaxima;
        p.esperaMaxima = 0;
        return p;
    }

    /// Stops the relay and starts the clock of the call that follows.
    void Suspender()
    {
        proxy->Suspender();
        relogio.start();
    }

    QString servidor;
    std::unique_ptr<teste::ProxyTcp> proxy;
    teste::BaseDeTeste base;
    QElapsedTimer relogio;
};

/// What a call is made of: the steps while the server still answers, then Suspender(), then the
/// call.
struct Chamada {
    const char* nome;
    std::function<void(FbConexao& banco, const std::function<void()>& suspender)> fazer;
    /// Whether the call fails; a rollback succeeds instead (a transaction whose connection is gone
    /// is undone by the server).
    bool falha = true;
};

const QString kMuitasLinhas = u"SELECT A.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B"_s;
const QString kNenhumaLinha = u"UPDATE TABEMPRESA SET NOME = NOME WHERE 1 = 0"_s;

const Chamada kChamadas[] = {
    {"iniciar a transação", [](FbConexao& banco, const auto& suspender) {
         suspender();
         banco.Transacao();
     }},
    {"preparar", [](FbConexao& banco, const auto& suspender) {
         FbTransacao t = banco.TransacaoDeLeitura();
         suspender();
         t.Preparar(u"SELECT EMPRESA FROM TABEMPRESA"_s);
     }},
    {"abrir o cursor", [](FbConexao& banco, const auto& suspender) {
         FbTransacao t = banco.TransacaoDeLeitura();
         FbComando c = t.Preparar(u"SELECT EMPRESA FROM TABEMPRESA"_s);
         suspender();
         FbCursor cursor = c.Abrir();
         cursor.Proxima();
     }},
    {"ler as linhas no meio da consulta", [](FbConexao& banco, const auto& suspender) {
         FbTransacao t = banco.TransacaoDeLeitura();
         FbCursor cursor = t.Preparar(kMuitasLinhas).Abrir();
         for (int i = 0; i < 10; ++i)
             ASSERT_TRUE(cursor.Proxima());
         suspender();
         while (cursor.Proxima()) {
         }
     }},
    {"executar", [](FbConexao& banco, const auto& suspender) {
         FbTransacao t = banco.Transacao();
         FbComando c = t.Preparar(kNenhumaLinha);
         suspender();
         c.Executar();
     }},
    {"confirmar", [](FbConexao& banco, const auto& suspender) {
         FbTransacao t = banco.Transacao();
         t.Executar(kNenhumaLinha);
         suspender();
         t.Commit();
     }},
    {"desfazer", [](FbConexao& banco, const auto& suspender) {
         FbTransacao t = banco.Transacao();
         t.Executar(kNenhumaLinha);
         suspender();
         t.Rollback();
     },
     false},
};

} // namespace

TEST_F(RespostaDoServidor, CadaChamadaSemRespostaFalhaNaRespostaMaximaEAsSeguintesNaHora)
{
    for (const Chamada& chamada : kChamadas) {
        SCOPED_TRACE(chamada.nome);
        {
            FbConexao banco(PeloRele());
            try {
                chamada.fazer(banco, [&] { Suspender(); });
                EXPECT_FALSE(chamada.falha) << "the call did not fail";
            } catch (const DatabaseError& e) {
                EXPECT_TRUE(chamada.falha) << e.mensagem().toStdString();
                EXPECT_EQ(e.mensagem(), SemResposta(u"a conexão foi encerrada"_s));
                EXPECT_TRUE(e.falhaDaConexao());
                const Traducao t = TraduzirExcecao(e);
                ASSERT_EQ(t.mensagens.size(), 1u);
                EXPECT_EQ(t.mensagens[0].texto, u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!"_s + e.mensagem());
            }
            const qint64 decorrido = relogio.elapsed();
            EXPECT_GE(decorrido, kResposta * 1000 - 100) << "it waited for the bound";
            EXPECT_LT(decorrido, kResposta * 1000 + 5000) << "the watchdog looks about once a second";
            // The connection is closed: a later call does not wait for the bound again.
            QElapsedTimer depois;
            depois.start();
            try {
                banco.Consultar(u"SELECT 1 FROM RDB$DATABASE"_s);
                ADD_FAILURE() << "a call on a closed connection did not fail";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.mensagem(), SemResposta(u"a conexão foi encerrada"_s));
                EXPECT_LT(depois.elapsed(), kResposta * 1000);
            }
        }  // detached with the relay still stopped
        proxy->Retomar();
    }
}

TEST_F(RespostaDoServidor, ConexaoQueOServidorNaoAtendeFalhaNaRespostaMaxima)
{
    Suspender();
    try {
        FbConexao banco(PeloRele());
        FAIL() << "attached to a server that does not answer";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.mensagem(), SemResposta(u"a conexão não foi aberta"_s));
        EXPECT_TRUE(e.falhaDaConexao());
        EXPECT_GE(relogio.elapsed(), kResposta * 1000 - 600);
        EXPECT_LT(relogio.elapsed(), kResposta * 1000 + 5000);
    }
}

// A lock wait longer than RespostaMaxima ends as the lock wait does, and the connection stays.
TEST_F(RespostaDoServidor, EsperaPorLinhaDeOutraTransacaoNaoEFaltaDeResposta)
{
    ParametrosConexao direto = PeloRele();
    direto.local = servidor + u':' + teste::CaminhoNoServidor(base.arquivoAno());
    FbConexao outra(direto);
    FbTransacao presa = outra.Transacao();
    const QString travar = u"SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = 1 WITH LOCK"_s;
    presa.Consultar(travar);

    ParametrosConexao p = PeloRele(1);
    p.esperaMaxima = 6;
    FbConexao banco(p);
    QElapsedTimer espera;
    espera.start();
    try {
        FbTransacao t = banco.Transacao();
        t.Consultar(travar);
        FAIL() << "the row is held";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(ConflitoComOutraTransacao(e)) << e.mensagem().toStdString();
        EXPECT_FALSE(e.mensagem().contains(u"não respondeu"_s)) << e.mensagem().toStdString();
        EXPECT_GE(espera.elapsed(), 4000) << "the lock wait (Firebird ends it within its last second), far beyond RespostaMaxima";
    }
    EXPECT_EQ(banco.Consultar(u"SELECT COUNT(*) FROM TABEMPRESA"_s)[0][0], u"1"_s) << "the connection is still open";
}

// The headless command through the relay, with RespostaMaxima in VORB.INI.
class ComandoSemResposta : public RespostaDoServidor {
protected:
    void SetUp() override
    {
        RespostaDoServidor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        base.DefinirChave(u"Servidor"_s, proxy->endereco());
        base.DefinirChave(u"Diretorio_Servidor"_s, base.pasta() + u"VORB_8/"_s);
        TIniFile(base.arquivoIni()).WriteString(u"TCERO_BD"_s, u"RespostaMaxima"_s, QString::number(kResposta));
        saida = base.pasta() + u"saida/"_s;
        QDir().mkpath(saida);
    }

    /// Every file of the output folder, hidden ones included.
    QStringList ArquivosDaSaida() const { return QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

    QString saida;
};

TEST_F(ComandoSemResposta, ServidorSemResponderAntesDaGeracaoSaiComTresEOMotivo)
{
    Suspender();
    QString textoSaida;
    QString textoErro;
    QTextStream s(&textoSaida);
    QTextStream e(&textoErro);
    EXPECT_EQ(ExecutarGerar({u"vorb-tcero"_s, u"gerar"_s, u"--mes=03"_s, u"--pasta="_s + saida}, s, e), kSaidaFalha);
    EXPECT_TRUE(textoErro.contains(u"Base de Dados do sistema não encontrada VORB2024.FDB!!! O Sistema será finalizado."_s))
        << textoErro.toStdString();
    EXPECT_TRUE(textoErro.contains(u"Motivo: "_s + SemResposta(u"a conexão não foi aberta"_s))) << textoErro.toStdString();
    EXPECT_TRUE(ArquivosDaSaida().isEmpty());
}

// The real executable, held right after its first file while the relay is stopped; it resumes.
TEST_F(ComandoSemResposta, ServidorSemResponderNoMeioDaGeracaoSaiComTresSemArquivoPartido)
{
    const QString executavel = base.pasta() + u"vorb-tcero"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TCERO_EXECUTAVEL), executavel));
    QProcess comando;
    comando.start(executavel, {u"gerar"_s, u"--mes=03"_s, u"--pasta="_s + saida});
    ASSERT_TRUE(comando.waitForStarted());
    QByteArray lido;
    while (!lido.contains("100%") && comando.waitForReadyRead(30000))
        lido += comando.readAllStandardOutput();
    const qint64 pid = comando.processId();
    ASSERT_GT(pid, 0) << "the command ended early: " << lido.toStdString() << comando.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    lido += comando.readAllStandardOutput();
    const int concluidos = static_cast<int>(lido.count("100%"));
    Suspender();
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_TRUE(comando.waitForFinished(120000)) << "the run waits for a server that does not answer";
    lido += comando.readAllStandardOutput();
    const QString erro = QString::fromUtf8(comando.readAllStandardError());

    ASSERT_GE(concluidos, 1);
    ASSERT_LT(concluidos, 13) << "the run ended before the relay could be stopped";
    EXPECT_EQ(comando.exitCode(), kSaidaFalha) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!"_s + SemResposta(u"a conexão foi encerrada"_s)))
        << erro.toStdString();
    for (const QString& arquivo : ArquivosDaSaida()) {
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_FALSE(arquivo.startsWith(u'.')) << "no temporary file is left";
        EXPECT_TRUE(teste::XmlBemFormado(saida + arquivo));
    }
    EXPECT_GE(ArquivosDaSaida().size(), concluidos);
}
