// The progress totals counted on an attachment and a thread of their own: each statement's count
// in order, a statement that fails leaves its count to the run, and stopping in the middle of a
// long count cancels it instead of waiting for it.

#include "generator/ContagemEmParalelo.h"

#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

TEST(ContagemEmParalelo, CadaComandoNaOrdemEOQueFalhaFicaParaAExecucao)
{
    teste::BaseDeTeste base;
    base.Ano().ExecutarLote(u"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"_s,
                            {{qint64(1), u"A"_s}, {qint64(2), u"B"_s}, {qint64(3), u"C"_s}});
    ContagemEmParalelo contagem(base.ParametrosAno(), {u"SELECT EMPRESA FROM TABEMPRESA"_s, u"SELECT X FROM TABELA_QUE_NAO_EXISTE"_s,
                                                       u"SELECT EMPRESA, COUNT(*) FROM TABEMPRESA WHERE EMPRESA > 1 GROUP BY 1"_s});
    EXPECT_EQ(contagem.Quantidade(2), std::optional<qint64>(2));
    EXPECT_EQ(contagem.Quantidade(0), std::optional<qint64>(3));
    EXPECT_EQ(contagem.Quantidade(1), std::nullopt);
}

TEST(ContagemEmParalelo, ParadaNoMeioDeUmaContagemLongaACancela)
{
    teste::BaseDeTeste base;
    // Far more rows than any test waits for: the count must be cancelled, not finished.
    const QString enorme = u"SELECT A.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"_s;
    ContagemEmParalelo contagem(base.ParametrosAno(), {enorme, enorme});
    contagem.Parar();
    EXPECT_EQ(contagem.Quantidade(0), std::nullopt) << "cancelled, not counted to the end";
    EXPECT_EQ(contagem.Quantidade(1), std::nullopt) << "not started";
}
