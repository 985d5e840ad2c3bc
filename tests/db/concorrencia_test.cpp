// Transactions that meet another one's rows, on a real database with two attachments (two
// workstations): the program's waits are bounded by the configured time, a conflict is undone and
// the work done again once the other transaction ends, the wait runs out with a clear message and
// nothing kept, and a stop asked while waiting is honoured.

#include "db/concorrencia.h"
#include "db/credenciais.h"
#include "config/TIniFile.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <optional>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test here, so each starts from its own database holding
// only entity 1. Two workstations are played by separate attachments: `outra` takes the row
// through Prender, and a connection from Estacao then runs kTravar on the same row. The tests go
// from the parts (transaction options, classifying the error) to ExecutarAguardandoOutrasEstacoes,
// which uses them to undo, wait and repeat. Linhas then tells what was really kept.
class Concorrencia : public ::testing::Test {
protected:
    void SetUp() override
    {
        base.Ano().Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"_s);
    }

    /// A second workstation's attachment, waiting at most `espera` seconds.
    FbConexao Estacao(int espera) const
    {
        ParametrosConexao p = base.ParametrosAno();
        // Only the wait differs from the base's own parameters, so all the attachments meet in the
        // same database.
        p.esperaMaxima = espera;
        return FbConexao(p);
    }

    /// Another workstation holding entity 1's row until `presa` ends.
    FbTransacao Prender()
    {
        FbTransacao presa = outra.Transacao();
        // WITH LOCK is what creates the conflict: a plain SELECT in Firebird holds no row against
        // other transactions. The lock belongs to the transaction, which is why it is handed back
        // to the caller instead of ending here.
        presa.Consultar(u"SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = 1 WITH LOCK"_s);
        return presa;
    }

    qint64 Linhas(const QString& tabela) const
    {
        // Read through the base's own connection, outside the transaction under test, so a row
        // inserted but not committed is not counted. The table name is pasted into the SQL as it
        // is and must be a fixed identifier.
        return base.Ano().Consultar(u"SELECT COUNT(*) FROM "_s + tabela)[0][0].toLongLong();
    }

    teste::BaseDeTeste base;
    // Must stay declared after `base`: Estacao reads the parameters from it while this member is
    // being initialised. Destruction runs the other way round, so this attachment goes first.
    FbConexao outra = Estacao(kEsperaMaximaPadrao);
};

// Asks for the same lock as Prender, so whichever of the two runs second meets the conflict.
const QString kTravar = u"SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = 1 WITH LOCK"_s;

} // namespace

TEST_F(Concorrencia, CadaTransacaoDeEscritaTemEsperaLimitadaEOIsolamentoPedido)
{
    // Firebird's monitoring tables tell what the server really applied, not what the program asked
    // for. Filtering by CURRENT_TRANSACTION leaves the one row of the asking transaction, which
    // makes front() valid.
    const QString sql = u"SELECT MON$LOCK_TIMEOUT, MON$ISOLATION_MODE FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"_s;
    FbConexao banco = Estacao(45);
    struct Caso {
        const char* nome;
        OpcoesTransacao opcoes;
        const char* espera;
        const char* isolamento;  // 1 snapshot, 2 read committed with record versions
    };
    // Empty options must take the connection's 45 seconds, while an explicit 2 replaces it. The
    // explicit 0 must count as a value and not as "not given", or the third case would read 45.
    for (const Caso& c : {Caso{"padrão", {}, "45", "2"},
                          Caso{"instantâneo de 2 s", {OpcoesTransacao::Isolamento::Instantaneo, 2}, "2", "1"},
                          Caso{"sem espera", {OpcoesTransacao::Isolamento::LeituraConfirmada, 0}, "0", "2"}}) {
        SCOPED_TRACE(c.nome);
        FbTransacao t = banco.Transacao(c.opcoes);
        const FbLinha l = t.Consultar(sql).front();
        EXPECT_EQ(l[0], QString::fromLatin1(c.espera));
        EXPECT_EQ(l[1], QString::fromLatin1(c.isolamento));
    }
    FbTransacao t = banco.Transacao();
    EXPECT_EQ(t.Consultar(sql).front()[0], u"45"_s) << "Transacao() without options";
}

TEST_F(Concorrencia, LinhaPresaPorOutraEhConflitoDepoisDaEspera)
{
    FbTransacao presa = Prender();
    // Firebird reports a refusal without waiting and a wait that timed out as different errors.
    // Both have to be recognised as a conflict.
    for (int espera : {0, 1}) {
        SCOPED_TRACE(espera);
        FbConexao banco = Estacao(espera);
        FbTransacao t = banco.Transacao();
        try {
            t.Consultar(kTravar);
            ADD_FAILURE() << "the held row was locked";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(ConflitoComOutraTransacao(e)) << e.mensagem().toStdString();
            EXPECT_FALSE(ChaveDuplicada(e));
        }
    }
}

TEST_F(Concorrencia, ConflitoDesfazEFazDeNovoQuandoAOutraTermina)
{
    std::optional<FbTransacao> presa(Prender());
    FbConexao banco = Estacao(30);
    int chamadas = 0;
    std::vector<int> tentativas;
    const EsperaPorOutraEstacao espera{u"o teste"_s, [&] {
                                           ++chamadas;
                                           presa->Commit();  // the other workstation finishes
                                       }};
    ExecutarAguardandoOutrasEstacoes(banco, OpcoesTransacao::Isolamento::Instantaneo, espera, [&](FbTransacao& t, const Tentativa& tentativa) {
        tentativas.push_back(tentativa.numero);
        t.Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')"_s);  // undone with the first attempt
        t.Consultar(kTravar);
    });
    EXPECT_EQ(tentativas, (std::vector<int>{1, 2}));
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(Linhas(u"TABEMPRESA"_s), 2) << "the second attempt's row, once";
}

TEST_F(Concorrencia, EsperaEsgotadaNaoGuardaNadaEDizOQueNaoFoiFeito)
{
    FbTransacao presa = Prender();
    FbConexao banco = Estacao(1);
    int chamadas = 0;
    try {
        ExecutarAguardandoOutrasEstacoes(banco, OpcoesTransacao::Isolamento::Instantaneo,
                                         {u"o cálculo do balancete da entidade 1"_s, [&] { ++chamadas; }}, [&](FbTransacao& t, const Tentativa&) {
                                             t.Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')"_s);
                                             t.Consultar(kTravar);
                                         });
        ADD_FAILURE() << "no error";
    } catch (const EsperaEsgotada& e) {
        EXPECT_TRUE(e.mensagem().startsWith(u"Outra estação está usando os mesmos dados há mais de 1 segundo(s)"_s)) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(u"não foi possível concluir o cálculo do balancete da entidade 1, e nada foi alterado."_s));
        EXPECT_TRUE(e.mensagem().contains(u"\rMotivo: "_s));
    }
    EXPECT_GE(chamadas, 1);
    presa.Rollback();
    EXPECT_EQ(Linhas(u"TABEMPRESA"_s), 1);
}

TEST_F(Concorrencia, OutroErroEParadaPedidaNaoSaoRepetidos)
{
    FbConexao banco = Estacao(30);
    int tentativas = 0;
    EXPECT_THROW(ExecutarAguardandoOutrasEstacoes(banco, OpcoesTransacao::Isolamento::Instantaneo, {},
                                                  [&](FbTransacao& t, const Tentativa&) {
                                                      ++tentativas;
                                                      t.Executar(u"UPDATE TABELA_QUE_NAO_EXISTE SET X = 1"_s);
                                                  }),
                 DatabaseError);
    EXPECT_EQ(tentativas, 1);

    // A stop asked while waiting (Cancel, Ctrl+C) ends the work with nothing kept.
    FbTransacao presa = Prender();
    tentativas = 0;
    EXPECT_THROW(ExecutarAguardandoOutrasEstacoes(banco, OpcoesTransacao::Isolamento::Instantaneo,
                                                  {u"o teste"_s, [] { throw AbortoSilencioso(); }},
                                                  [&](FbTransacao& t, const Tentativa&) {
                                                      ++tentativas;
                                                      t.Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')"_s);
                                                      t.Consultar(kTravar);
                                                  }),
                 AbortoSilencioso);
    EXPECT_EQ(tentativas, 1);
    presa.Rollback();
    EXPECT_EQ(Linhas(u"TABEMPRESA"_s), 1);
}

// A run's waits share one deadline: a first piece of work that waited most of it leaves the next
// only the rest, instead of a whole EsperaMaxima each.
TEST_F(Concorrencia, EsperasDaMesmaGeracaoDividemUmSoPrazo)
{
    FbConexao banco = Estacao(4);
    PrazoDeEspera prazo(banco.esperaMaxima());
    {
        // The first wait starts the run's clock: one attempt meets the held row, the next succeeds.
        std::optional<FbTransacao> presa(Prender());
        const EsperaPorOutraEstacao espera{u"a primeira"_s, [&] { presa.reset(); }};
        ExecutarAguardandoOutrasEstacoes(banco, OpcoesTransacao::Isolamento::Instantaneo, espera,
                                         [&](FbTransacao& t, const Tentativa&) { t.Consultar(kTravar); });
    }
    // 2.5 s of the run's 4 go by; the next wait has what is left (each attempt waits 1 s for the
    // held row), not 4 s of its own.
    QThread::msleep(2500);
    FbTransacao presa = Prender();
    QElapsedTimer segunda;
    segunda.start();
    EXPECT_THROW(ExecutarAguardandoOutrasEstacoes(banco, OpcoesTransacao::Isolamento::Instantaneo, {u"a segunda"_s, {}},
                                                  [&](FbTransacao& t, const Tentativa&) { t.Consultar(kTravar); }),
                 EsperaEsgotada);
    EXPECT_LT(segunda.elapsed(), 3000) << "about 2 s were left of the run's 4";
    EXPECT_FALSE(prazo.Esperar());
}

TEST(EsperaMaxima, LidaDoVorbIniComValorInvalidoRecusado)
{
    teste::BaseDeTeste base;
    struct Caso {
        const char* valor;
        int esperado;  // -1: refused
    };
    // Blank means the default, surrounding spaces are ignored, and both ends of the range, 0 and
    // 3600, are accepted. The first value above it, a negative one and a word are refused rather
    // than adjusted.
    for (const Caso& c : {Caso{"", kEsperaMaximaPadrao}, Caso{"0", 0}, Caso{" 300 ", 300}, Caso{"3600", 3600}, Caso{"3601", -1},
                          Caso{"-1", -1}, Caso{"dez", -1}}) {
        SCOPED_TRACE(c.valor);
        TIniFile ini(base.arquivoIni());
        ini.WriteString(u"TCERO_BD"_s, u"EsperaMaxima"_s, QString::fromLatin1(c.valor));
        if (c.esperado >= 0) {
            EXPECT_EQ(LerEsperaMaxima(ini), c.esperado);
            continue;
        }
        try {
            LerEsperaMaxima(ini);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            // The message must name the section and key, so the user knows which setting to
            // correct.
            EXPECT_TRUE(e.mensagem().contains(u"[TCERO_BD] EsperaMaxima"_s)) << e.mensagem().toStdString();
        }
    }
}
