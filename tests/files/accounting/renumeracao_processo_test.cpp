// The renumbering run by another process: killed (SIGKILL) in the middle of a large renumbering,
// it leaves every number and every lock date as they were, and the next run completes; and two
// renumberings of different periods started together against one server database take turns (the
// second waits for the entities the first holds) and never give out the same entry number.

#include "files/accounting/sequencia_sagres.h"

#include "files/accounting/ContabilTeste.h"

#include "support/ProcessoFilho.h"

#include <set>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

/// The helper process that renumbers one period.
ProcessoFilho Filho(const QString& local, const QString& ini, const QString& fim, bool pausar)
{
    return {QStringLiteral(TCERO_RENUMERACAO_FILHO), ComPausa({local, ini, fim}, pausar)};
}

class RenumeracaoEmOutroProcesso : public ContabilTeste {
protected:
    /// The database as the helper reaches it.
    QString Local() const { return LocalParaOutroProcesso(base); }
    bool PeloServidor() const { return !qEnvironmentVariableIsEmpty("TCERO_FB_SERVIDOR"); }

    FbConexao Conectar() const { return ConectarComoOutroProcesso(base); }
};

} // namespace

TEST_F(RenumeracaoEmOutroProcesso, MortoNoMeioDeixaNumerosETravasComoEstavamEAProximaCompleta)
{
    LancarMes(3, 1, 12000);
    banco->Executar(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.03.2024' WHERE EMPRESA = 2"_s);
    banco->Executar(u"UPDATE TABEMPRESA SET TRAVADIARIO = '29.02.2024' WHERE EMPRESA = 1"_s);
    banco.reset();
    conexao.Close();

    {
        ProcessoFilho filho = Filho(Local(), u"01.03.2024"_s, u"31.03.2024"_s, true);
        ASSERT_TRUE(filho.Esperar("PAUSA")) << filho.Relato().toStdString();
        // Locks lifted and 5000 rows renumbered, not committed: another user sees nothing of it.
        if (PeloServidor()) {
            FbConexao outra = Conectar();
            const auto travas = outra.Consultar(u"SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"_s);
            EXPECT_EQ(travas[0][1], u"29/02/2024"_s);
            EXPECT_EQ(travas[1][1], u"31/03/2024"_s);
            EXPECT_EQ(outra.Consultar(u"SELECT COUNT(SEQ_SAGRES) FROM CONDIA_TCE"_s)[0][0], u"0"_s);
        }
        filho.Matar();
        EXPECT_EQ(filho.Saida(), QProcess::CrashExit);
    }

    {
        FbConexao depois = Conectar();
        const auto travas = depois.Consultar(u"SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"_s);
        EXPECT_EQ(travas[0][1], u"29/02/2024"_s);
        EXPECT_EQ(travas[1][1], u"31/03/2024"_s);
        EXPECT_EQ(depois.Consultar(u"SELECT COUNT(SEQ_SAGRES) FROM CONDIA_TCE"_s)[0][0], u"0"_s) << "no number of the killed run remains";
    }

    ProcessoFilho outraVez = Filho(Local(), u"01.03.2024"_s, u"31.03.2024"_s, false);
    ASSERT_TRUE(outraVez.TerminouBem()) << outraVez.Relato().toStdString();
    FbConexao fim = Conectar();
    const auto travas = fim.Consultar(u"SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"_s);
    EXPECT_EQ(travas[0][1], u"29/02/2024"_s);
    EXPECT_EQ(travas[1][1], u"31/03/2024"_s);
    EXPECT_EQ(fim.Consultar(u"SELECT COUNT(SEQ_SAGRES) FROM CONDIA_TCE"_s)[0][0], u"12000"_s);
}

TEST_F(RenumeracaoEmOutroProcesso, DuasRenumeracoesAoMesmoTempoNuncaDividemNumeros)
{
    if (!PeloServidor())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    LancarMes(3, 1, 7000);
    LancarMes(2, 100001, 7000);
    banco.reset();
    conexao.Close();

    // March stops after its first batch; February, started meanwhile, waits for the entities
    // March holds and renumbers once March committed.
    ProcessoFilho marco = Filho(Local(), u"01.03.2024"_s, u"31.03.2024"_s, true);
    ASSERT_TRUE(marco.Esperar("PAUSA")) << marco.Relato().toStdString();
    ProcessoFilho fevereiroFilho = Filho(Local(), u"01.02.2024"_s, u"29.02.2024"_s, false);
    ASSERT_TRUE(fevereiroFilho.Esperar("AGUARDANDO")) << fevereiroFilho.Relato().toStdString();
    marco.Continuar();
    ASSERT_TRUE(marco.TerminouBem()) << marco.Relato().toStdString();
    ASSERT_TRUE(fevereiroFilho.TerminouBem()) << fevereiroFilho.Relato().toStdString();
    FbConexao servidor = Conectar();

    std::set<QString> fevereiro, marcoNumeros;
    for (const FbLinha& l : servidor.Consultar(u"SELECT EXTRACT(MONTH FROM DATAE), SEQ_SAGRES FROM CONDIA_TCE"_s)) {
        ASSERT_FALSE(l[1].isEmpty());
        (l[0] == u"2" ? fevereiro : marcoNumeros).insert(l[1]);
    }
    EXPECT_EQ(fevereiro.size(), 252u) << "28 days x 9 events";
    EXPECT_EQ(marcoNumeros.size(), 252u);
    for (const QString& n : fevereiro)
        EXPECT_EQ(marcoNumeros.count(n), 0u) << "number " << n.toStdString() << " given twice";
    const qint64 gerador = servidor.Consultar(u"SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 0) FROM RDB$DATABASE"_s)[0][0].toLongLong();
    for (const auto* numeros : {&fevereiro, &marcoNumeros})
        for (const QString& n : *numeros)
            EXPECT_LT(n.toLongLong(), gerador);
}
