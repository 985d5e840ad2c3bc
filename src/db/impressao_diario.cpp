#include "db/impressao_diario.h"

#include <iterator>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

/// A prime near 10^9: every row's share, and every column's within it, is reduced below it, so
/// the sums of millions of rows stay far from BIGINT's limit.
const QString kModulo = u"1000000007"_s;

/// Column `coluna` of A as a number below kModulo (null as -1), by the journal column's type:
/// integers as themselves, amounts in cents, dates as days, texts by their HASH. Arithmetic
/// instead of one hashed text per row: building the text cost more than reading the rows.
QString ValorDaColuna(const QString& coluna)
{
    static const QStringList kInteiros{u"SEQUENCIA"_s, u"UG"_s, u"IE"_s, u"EVENTO"_s, u"SEQ_SAGRES"_s};
    static const QStringList kValores{u"DEBIT"_s, u"CREDI"_s};
    const QString a = u"A."_s + coluna;
    if (kInteiros.contains(coluna))
        return u"MOD(COALESCE("_s + a + u", -1), "_s + kModulo + u")"_s;
    if (kValores.contains(coluna))
        return u"MOD(COALESCE(CAST("_s + a + u" * 100 AS BIGINT), -1), "_s + kModulo + u")"_s;
    if (coluna == u"DATAE")
        return u"COALESCE("_s + a + u" - DATE '2000-01-01', -1)"_s;
    return u"MOD(HASH(COALESCE(CAST("_s + a + u" AS VARCHAR(100)), '')), "_s + kModulo + u")"_s;
}

/// The row's share of the fingerprint: its columns weighted by distinct small primes (so a value
/// moved from one column to another shows), reduced below kModulo.
QString ParteDaLinha(const QStringList& colunas)
{
    static const int kPesos[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
    QStringList termos;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        termos << ValorDaColuna(colunas[i]) + u" * "_s + QString::number(kPesos[i % std::size(kPesos)]);
    return u"MOD("_s + termos.join(u" + "_s) + u", "_s + kModulo + u")"_s;
}

} // namespace

ImpressaoDiario LerImpressaoDiario(FbTransacao& t, const QString& origem, const FbParametros& parametros, const QStringList& colunas)
{
    const QString sql = u"SELECT COUNT(*), COALESCE(SUM(A.DEBIT), 0), COALESCE(SUM(A.CREDI), 0), COALESCE(MAX(A.SEQUENCIA), 0), "_s
                        u"COALESCE(SUM("_s
        + ParteDaLinha(colunas) + u"), 0) "_s + origem;
    const FbLinha l = t.Consultar(sql, parametros).front();
    return {l[0].toLongLong(), l[1], l[2], l[3].toLongLong(), l[4].toLongLong()};
}

} // namespace tcero
