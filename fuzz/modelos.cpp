/*
 * Turns Brazilian number and date texts into exact integers and dates, and prints such integers
 * back, without floating point. Input is trimmed first, and the digit check guards the conversions
 * to numbers, so a refused text comes back as an empty optional. The number parser and the printer
 * share one unit, ten-thousandths, and both round ties to even.
 */
#include "modelos.h"

#include <QStringList>

#include <limits>

namespace fuzz {

// The result is a view into the caller's characters and must not outlive them.
QStringView SemBrancos(QStringView texto)
{
    while (texto.startsWith(u' '))
        texto = texto.sliced(1);
    while (texto.endsWith(u' '))
        texto.chop(1);
    return texto;
}

bool SoDigitosAscii(QStringView texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<std::int64_t> DezMilesimos(QStringView texto)
{
    QStringView t = SemBrancos(texto);
    bool negativo = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negativo = t.startsWith(u'-');
        t = t.sliced(1);
    }
    const qsizetype virgula = t.indexOf(u',');
    const QStringView inteiro = virgula < 0 ? t : t.first(virgula);
    const QStringView decimais = virgula < 0 ? QStringView() : t.sliced(virgula + 1);
    if (inteiro.isEmpty() && decimais.isEmpty())
        return std::nullopt;
    if ((!inteiro.isEmpty() && !SoDigitosAscii(inteiro)) || (!decimais.isEmpty() && !SoDigitosAscii(decimais)))
        return std::nullopt;

    QStringView significativo = inteiro;
    while (significativo.startsWith(u'0'))
        significativo = significativo.sliced(1);
    // Leading zeros are already gone, so they don't count here; twenty digits times 10000 still
    // fit easily in 128 bits.
    if (significativo.size() > 20)
        return std::nullopt;

    __int128 magnitude = 0;
    for (const QChar c : significativo)
        magnitude = magnitude * 10 + (c.unicode() - u'0');
    const QString quatro = decimais.left(4).toString().leftJustified(4, u'0');
    magnitude = magnitude * 10000 + quatro.toInt();

    if (decimais.size() > 4) {
        const QChar quinta = decimais[4];
        bool restoNaoNulo = false;
        for (const QChar c : decimais.sliced(5))
            restoNaoNulo = restoNaoNulo || c != u'0';
        // "1,00005" stays 10000 (even), "1,00015" becomes 10002, and "1,000051" becomes 10001
        // because a nonzero digit follows the 5.
        if (quinta > u'5' || (quinta == u'5' && (restoNaoNulo || magnitude % 2 == 1)))
            ++magnitude;
    }
    if (magnitude > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    const auto valor = static_cast<std::int64_t>(magnitude);
    // The limit was checked on the magnitude, so this negation cannot overflow.
    return negativo ? -valor : valor;
}

QString DuasCasas(std::int64_t dezMilesimos)
{
    const __int128 v = dezMilesimos;
    __int128 centavos = v / 100;
    const __int128 resto = v % 100;
    const __int128 absResto = resto < 0 ? -resto : resto;
    const bool impar = centavos % 2 != 0;
    // Division truncates towards zero and the remainder keeps the sign: -12350 gives -123 and -50,
    // an odd tie, so it moves away from zero to "-1.24".
    if (absResto > 50 || (absResto == 50 && impar))
        centavos += resto < 0 ? -1 : 1;
    // Taken after rounding, so -50 prints without a sign.
    const bool negativo = centavos < 0;
    const auto magnitude = static_cast<unsigned long long>(negativo ? -centavos : centavos);
    return (negativo ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::optional<QDate> Data(QStringView texto)
{
    const QList<QStringView> partes = SemBrancos(texto).split(u'/');
    if (partes.size() != 3)
        return std::nullopt;
    const auto faixa = [](QStringView p, qsizetype minimo, qsizetype maximo) {
        return SoDigitosAscii(p) && p.size() >= minimo && p.size() <= maximo;
    };
    // Blanks beside a slash and empty parts fail here.
    if (!faixa(partes[0], 1, 2) || !faixa(partes[1], 1, 2) || !faixa(partes[2], 4, 4))
        return std::nullopt;
    const QDate data(partes[2].toInt(), partes[1].toInt(), partes[0].toInt());
    if (!data.isValid())
        return std::nullopt;
    return data;
}

} // namespace fuzz
