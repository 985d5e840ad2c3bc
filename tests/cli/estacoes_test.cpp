// Several workstations at once through one Firebird server, as at a month's deadline: the real
// program started several times together on the sample (overlapping entities, two months of one
// entity) while the entities window saves an entity. Every run ends 0 or 1 and writes exactly the
// files and error log it writes alone on the same data (entry numbers relative to the first); the
// stored balances and the lock dates are those of the runs alone. A row another transaction holds
// longer than the configured wait gives a clear message and exit 3 with nothing changed, and
// Ctrl+C ends a run that is waiting.

#include "cli/ComandoGerar.h"
#include "config/TIniFile.h"
#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "ui/entities/entidades_tce.h"
#include "support/AmostraTeste.h"
#include "support/ApresentadorGravador.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// One run of the program in a process of its own.
struct Execucao {
    std::unique_ptr<QProcess> processo;
    QString pasta;

    bool Terminar()
    {
        return processo->waitForFinished(600000);
    }
    int Codigo() const { return processo->exitStatus() == QProcess::NormalExit ? processo->exitCode() : -1; }
    QString Erro() const { return QString::fromUtf8(processo->readAllStandardError()); }
};

class Estacoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
        if (servidor.isEmpty())
            GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TCERO_EXECUTAVEL), dir.filePath(u"vorb-tcero"_s)));
        TIniFile ini(dir.filePath(u"VORB.INI"_s));
        ini.WriteString(u"VORB"_s, u"Servidor"_s, servidor);
    }

    void DefinirEspera(int segundos)
    {
        TIniFile ini(dir.filePath(u"VORB.INI"_s));
        ini.WriteString(u"TCERO_BD"_s, u"EsperaMaxima"_s, QString::number(segundos));
    }

    ParametrosConexao Parametros() const
    {
        ParametrosConexao p;
        p.local = servidor + u':' + dir.filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s);
        p.usuario = qEnvironmentVariable("TCERO_DB_USER", u"NVXVORB8"_s);
        p.senha = qEnvironmentVariable("TCERO_DB_PASSWORD", u"tiwd"_s);
        return p;
    }

    /// The rows of a query, one text per row.
    QStringList Linhas(const QString& sql)
    {
        FbConexao banco(Parametros());
        QStringList linhas;
        for (const FbLinha& l : banco.Consultar(sql)) {
            QStringList valores;
            for (int i = 0; i < l.count(); ++i)
                valores << (l.nulo(i) ? u"<null>"_s : l[i]);
            linhas << valores.join(u'|');
        }
        return linhas;
    }

    /// What the runs leave in the database that the files do not show: the stored balances, the
    /// reconciliation tables (numbers included) and the lock dates.
    QStringList Estado()
    {
        QStringList e = Linhas(u"SELECT MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL FROM CONPLA_TCE_MES ORDER BY 1, 2, 3, 4"_s);
        e += Linhas(u"SELECT EMPRESA_TCE, ID_CONCILIACAO, EMPRESA, CONTA, DATA_OPER, VALOR, MES, REG_ORIGEM FROM CONCILIACAO_RO ORDER BY 1, 2"_s);
        e += Linhas(u"SELECT EMPRESA_TCE, ID_REGULARIZACAO, ID_CONCILIACAO, DATA_REGULARIZA, REG_ORIGEM FROM REGULARIZACAO_RO ORDER BY 1, 2"_s);
        e += Linhas(u"SELECT EMPRESA, TRAVA, TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"_s);
        return e;
    }

    /// Starts `gerar` with these arguments into a folder of its own.
    Execucao Iniciar(const QStringList& argumentos, const QString& nomePasta)
    {
        Execucao e{std::make_unique<QProcess>(), dir.filePath(nomePasta) + u"/"_s};
        QDir().mkpath(e.pasta);
        e.processo->start(dir.filePath(u"vorb-tcero"_s), QStringList{u"gerar"_s} + argumentos + QStringList{u"--pasta="_s + e.pasta});
        EXPECT_TRUE(e.processo->waitForStarted());
        return e;
    }

    /// Runs one configuration alone and returns its files and log.
    QMap<QString, QByteArray> Sozinha(const QStringList& argumentos, const QString& nomePasta)
    {
        Execucao e = Iniciar(argumentos, nomePasta);
        EXPECT_TRUE(e.Terminar());
        EXPECT_TRUE(e.Codigo() == kSaidaOk || e.Codigo() == kSaidaComProblemas) << e.Erro().toStdString();
        return teste::ConteudoDaPasta(e.pasta);
    }

    /// Starts every configuration together (and calls `enquanto` once they run), waits for all of
    /// them and checks each against the same run alone.
    void Juntas(const std::vector<QStringList>& configuracoes, const std::vector<QMap<QString, QByteArray>>& sozinhas,
                const QString& rodada, const std::function<void()>& enquanto = {})
    {
        std::vector<Execucao> execucoes;
        for (std::size_t i = 0; i < configuracoes.size(); ++i)
            execucoes.push_back(Iniciar(configuracoes[i], rodada + u"-"_s + QString::number(i)));
        if (enquanto)
            enquanto();
        for (std::size_t i = 0; i < execucoes.size(); ++i) {
            SCOPED_TRACE(configuracoes[i].join(u' ').toStdString());
            ASSERT_TRUE(execucoes[i].Terminar());
            const QString erro = execucoes[i].Erro();
            EXPECT_TRUE(execucoes[i].Codigo() == kSaidaOk || execucoes[i].Codigo() == kSaidaComProblemas)
                << "exit " << execucoes[i].Codigo() << ": " << erro.toStdString();
            const QMap<QString, QByteArray> obtido = teste::ConteudoDaPasta(execucoes[i].pasta);
            EXPECT_EQ(obtido.keys(), sozinhas[i].keys());
            for (auto it = sozinhas[i].cbegin(); it != sozinhas[i].cend(); ++it)
                EXPECT_TRUE(obtido.value(it.key()) == it.value()) << it.key().toStdString() << " differs from the run alone";
        }
    }

    QString servidor;
    QTemporaryDir dir;
};

} // namespace

TEST_F(Estacoes, QuatroGeracoesDoMesmoMesEUmaEntidadeSalvaNoMeioDelas)
{
    const std::vector<QStringList> configuracoes{{u"--mes=03"_s, u"--empresa=1"_s},
                                                 {u"--mes=03"_s, u"--empresa=2"_s},
                                                 {u"--mes=03"_s},
                                                 {u"--mes=03"_s, u"--codigo-tce=1412"_s}};
    std::vector<QMap<QString, QByteArray>> sozinhas;
    for (std::size_t i = 0; i < configuracoes.size(); ++i)
        sozinhas.push_back(Sozinha(configuracoes[i], u"sozinha-"_s + QString::number(i)));
    ASSERT_FALSE(HasFailure());
    const QStringList estado = Estado();

    // The Chamber's court type changes back and forth while the runs hold its row (its lock dates
    // are lifted and put back inside the save); no file carries it.
    teste::GravadorInstalado gravador;
    ConexaoGerenciada conexao(u"Conexao"_s);
    conexao.Params() = Parametros();
    const auto salvar = [&](qint64 antigo, qint64 novo) {
        const QString nome = Linhas(u"SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 2"_s).value(0);
        EXPECT_EQ(SalvarRelacionamento(conexao, {2, nome, {{u"TIPO_TCE"_s, antigo, novo}}}), ResultadoSalvamento::Salvo);
    };
    const qint64 tipoOriginal = Linhas(u"SELECT TIPO_TCE FROM TABEMPRESA WHERE EMPRESA = 2"_s).value(0).toLongLong();
    for (int rodada = 1; rodada <= 3; ++rodada) {
        SCOPED_TRACE(rodada);
        const qint64 antes = rodada % 2 ? tipoOriginal : 99;
        const qint64 depois = rodada % 2 ? 99 : tipoOriginal;
        Juntas(configuracoes, sozinhas, u"juntas%1"_s.arg(rodada), [&] { salvar(antes, depois); });
        EXPECT_EQ(Estado(), estado) << "stored balances, reconciliation and locks as the runs alone left them";
        EXPECT_EQ(Linhas(u"SELECT TIPO_TCE FROM TABEMPRESA WHERE EMPRESA = 2"_s), QStringList{QString::number(depois)});
    }
    EXPECT_TRUE(gravador->mensagens.empty()) << gravador->mensagens.front().texto.toStdString();
}

TEST_F(Estacoes, DoisMesesDaMesmaEntidadeAoMesmoTempo)
{
    const std::vector<QStringList> configuracoes{{u"--mes=03"_s, u"--empresa=1"_s}, {u"--mes=04"_s, u"--empresa=1"_s}};
    std::vector<QMap<QString, QByteArray>> sozinhas;
    for (std::size_t i = 0; i < configuracoes.size(); ++i)
        sozinhas.push_back(Sozinha(configuracoes[i], u"sozinha-"_s + QString::number(i)));
    ASSERT_FALSE(HasFailure());
    const QStringList travas = Linhas(u"SELECT EMPRESA, TRAVA, TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"_s);
    for (int rodada = 1; rodada <= 3; ++rodada) {
        SCOPED_TRACE(rodada);
        Juntas(configuracoes, sozinhas, u"juntas%1"_s.arg(rodada));
    }
    EXPECT_EQ(Linhas(u"SELECT EMPRESA, TRAVA, TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"_s), travas);
}

TEST_F(Estacoes, EntidadePresaAlemDaEsperaMensagemClaraSemNadaPelaMetadeECtrlCAtendido)
{
    // Everything the run would change, made to differ from what it writes.
    {
        FbConexao banco(Parametros());
        banco.Executar(u"INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
                       u"VALUES (3, 1, '999999999', '-', 1, 2, 3, 4)"_s);
        banco.Executar(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = 7 WHERE UG = 6 AND DATAE BETWEEN '01.03.2024' AND '31.03.2024'"_s);
    }
    const QStringList antes = Estado() + Linhas(u"SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE ORDER BY 1"_s);

    FbConexao outra(Parametros());
    FbTransacao presa = outra.Transacao();
    presa.Consultar(u"SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = 1 WITH LOCK"_s);

    DefinirEspera(2);
    QElapsedTimer relogio;
    relogio.start();
    Execucao e = Iniciar({u"--mes=03"_s, u"--empresa=1"_s}, u"presa"_s);
    ASSERT_TRUE(e.Terminar());
    EXPECT_LT(relogio.elapsed(), 60000);
    const QString erro = e.Erro();
    EXPECT_EQ(e.Codigo(), kSaidaFalha) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"Aguardando outra estação terminar ..."_s)) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"Outra estação está usando os mesmos dados há mais de 2 segundo(s)"_s)) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"não foi possível concluir o cálculo do balancete da entidade 1, e nada foi alterado."_s))
        << erro.toStdString();
    EXPECT_EQ(QDir(e.pasta).entryList(QDir::Files), QStringList{u"LOG_ERROS.XML"_s}) << "no file written";
    EXPECT_EQ(Estado() + Linhas(u"SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE ORDER BY 1"_s), antes);

    // A long wait: Ctrl+C ends the run while it waits, as Cancel does in the window.
    DefinirEspera(600);
    relogio.restart();
    Execucao interrompida = Iniciar({u"--mes=03"_s, u"--empresa=1"_s}, u"interrompida"_s);
    QByteArray lido;
    interrompida.processo->setReadChannel(QProcess::StandardError);
    while (!lido.contains("Aguardando outra esta") && interrompida.processo->waitForReadyRead(30000))
        lido += interrompida.processo->readAllStandardError();
    ASSERT_TRUE(lido.contains("Aguardando outra esta")) << lido.toStdString();
    ::kill(static_cast<pid_t>(interrompida.processo->processId()), SIGINT);
    ASSERT_TRUE(interrompida.Terminar());
    EXPECT_LT(relogio.elapsed(), 60000);
    lido += interrompida.processo->readAllStandardError();
    EXPECT_EQ(interrompida.Codigo(), kSaidaFalha) << lido.toStdString();
    EXPECT_TRUE(lido.contains("Geração interrompida a pedido")) << lido.toStdString();
    EXPECT_EQ(Estado() + Linhas(u"SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE ORDER BY 1"_s), antes);

    // Once the other transaction ends, the same run goes through.
    presa.Rollback();
    Execucao depois = Iniciar({u"--mes=03"_s, u"--empresa=1"_s}, u"depois"_s);
    ASSERT_TRUE(depois.Terminar());
    EXPECT_TRUE(depois.Codigo() == kSaidaOk || depois.Codigo() == kSaidaComProblemas) << depois.Erro().toStdString();
    EXPECT_EQ(teste::ConteudoDaPasta(depois.pasta).size(), 14);
}
