// The progress totals counted on an attachment and a thread of their own: each statement's count
// in order, a statement that fails leaves its count to the run, and stopping in the middle of a
// long count cancels it instead of waiting for it. A file waits for its count only a short time,
// calling back meanwhile: past it the count is given up (and cancelled, so the next ones go on),
// and a call back that throws (the person stopped the run) ends the wait and the counting.

#include "generator/ContagemEmParalelo.h"

#include "errors/TceroError.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Far more rows than any test waits for: a count of it never ends by itself.
const QString kEnorme = u"SELECT A.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"_s;

/// A call back that fails the test instead of letting a wait that should have ended go on forever.
std::function<void()> NoMaximo(int vezes, int& chamadas)
{
    return [&chamadas, vezes] {
        if (++chamadas > vezes)
            throw std::runtime_error("a espera deveria ter terminado");
    };
}

} // namespace

TEST(ContagemEmParalelo, CadaComandoNaOrdemEOQueFalhaFicaParaAExecucao)
{
    teste::BaseDeTeste base;
    base.Ano().ExecutarLote(u"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"_s,
                            {{qint64(1), u"A"_s}, {qint64(2), u"B"_s}, {qint64(3), u"C"_s}});
    ContagemEmParalelo contagem(base.ParametrosAno(), {u"SELECT EMPRESA FROM TABEMPRESA"_s, u"SELECT X FROM TABELA_QUE_NAO_EXISTE"_s,
                                                       u"SELECT EMPRESA, COUNT(*) FROM TABEMPRESA WHERE EMPRESA > 1 GROUP BY 1"_s});
    EXPECT_EQ(contagem.Quantidade(2, {}, 60s), std::optional<qint64>(2));
    EXPECT_EQ(contagem.Quantidade(0), std::optional<qint64>(3));
    EXPECT_EQ(contagem.Quantidade(1), std::nullopt);
}

TEST(ContagemEmParalelo, ParadaNoMeioDeUmaContagemLongaACancela)
{
    teste::BaseDeTeste base;
    ContagemEmParalelo contagem(base.ParametrosAno(), {kEnorme, kEnorme});
    contagem.Parar();
    EXPECT_EQ(contagem.Quantidade(0), std::nullopt) << "cancelled, not counted to the end";
    EXPECT_EQ(contagem.Quantidade(1), std::nullopt) << "not started";
}

TEST(ContagemEmParalelo, ContagemQueNaoFicaProntaNoPrazoEDesistidaECanceladaEAsSeguintesContinuam)
{
    teste::BaseDeTeste base;
    base.Ano().ExecutarLote(u"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"_s, {{qint64(1), u"A"_s}, {qint64(2), u"B"_s}});
    ContagemEmParalelo contagem(base.ParametrosAno(), {kEnorme, u"SELECT EMPRESA FROM TABEMPRESA"_s});
    int chamadas = 0;
    EXPECT_EQ(contagem.Quantidade(0, [&] { ++chamadas; }, 500ms), std::nullopt);
    EXPECT_GE(chamadas, 2) << "called back between the slices of the wait";
    // The long count was cancelled when its file gave up: the next statement is counted.
    int depois = 0;
    EXPECT_EQ(contagem.Quantidade(1, NoMaximo(600, depois), 24h), std::optional<qint64>(2));
}

TEST(ContagemEmParalelo, ChamadaQueLancaEncerraAEsperaEParaAContagem)
{
    teste::BaseDeTeste base;
    ContagemEmParalelo contagem(base.ParametrosAno(), {kEnorme, u"SELECT EMPRESA FROM TABEMPRESA"_s});
    int chamadas = 0;
    EXPECT_THROW(contagem.Quantidade(0, [&] {
        ++chamadas;
        throw AbortoSilencioso();
    }, 24h),
                 AbortoSilencioso);
    EXPECT_EQ(chamadas, 1) << "the first call back that throws ends the wait";
    // Stopped: the long count was cancelled and the next one is not counted, without waiting.
    int depois = 0;
    EXPECT_EQ(contagem.Quantidade(1, NoMaximo(600, depois), 24h), std::nullopt);
}
