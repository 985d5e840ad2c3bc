#include "db/impressao_diario.h"

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

/// The row's named columns as one text: each as VARCHAR (null as empty), separated by "|".
QString TextoDaLinha(const QStringList& colunas)
{
    QStringList partes;
    for (const QString& coluna : colunas)
        partes << u"COALESCE(CAST(A."_s + coluna + u" AS VARCHAR(40)), '')"_s;
    return partes.join(u" || '|' || "_s);
}

} // namespace

ImpressaoDiario LerImpressaoDiario(FbTransacao& t, const QString& origem, const FbParametros& parametros, const QStringList& colunas)
{
    // HASH gives up to 63 bits: each row's share is reduced first, so the sum of millions of rows
    // never overflows.
    const QString sql = u"SELECT COUNT(*), COALESCE(SUM(A.DEBIT), 0), COALESCE(SUM(A.CREDI), 0), COALESCE(MAX(A.SEQUENCIA), 0), "_s
                        u"COALESCE(SUM(MOD(HASH("_s
        + TextoDaLinha(colunas) + u"), 1000000007)), 0) "_s + origem;
    const FbLinha l = t.Consultar(sql, parametros).front();
    return {l[0].toLongLong(), l[1], l[2], l[3].toLongLong(), l[4].toLongLong()};
}

} // namespace tcero
