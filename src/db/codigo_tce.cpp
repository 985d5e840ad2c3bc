/*
 * Strips blanks and leading zeros from a court code, both in memory and as SQL text.
 */
#include "db/codigo_tce.h"

namespace tcero {

QString CodigoTceNormalizado(const QString& codigo)
{
    const QString texto = codigo.trimmed();
    qsizetype zeros = 0;
    while (zeros < texto.size() && texto[zeros] == u'0')
        ++zeros;
    // The SQL form turns "000" into an empty text, which "0" never equals.
    if (zeros == texto.size())
        return texto.isEmpty() ? QString() : QStringLiteral("0");
    return texto.mid(zeros);
}

QString SqlCodigoTceNormalizado(const QString& coluna)
{
    return QStringLiteral("TRIM(LEADING '0' FROM TRIM(") + coluna + QStringLiteral("))");
}

} // namespace tcero
