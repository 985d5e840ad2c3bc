/*
 * Converts money between text and a 64-bit count of ten-thousandths using integer arithmetic only.
 * Reading builds an unsigned magnitude and applies the sign last; writing fills a buffer from its
 * end towards its start, because digits come out lowest first.
 */
#include "format/moeda.h"

#include "errors/TceroError.h"
#include "format/brancos.h"

#include <limits>

namespace tcero {

namespace {

constexpr std::uint64_t kMaiorMagnitude = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kDezMilesimosPorUnidade = 10000;
constexpr int kCasas = 4;

constexpr unsigned ValorDigito(QChar c) { return c.unicode() - u'0'; }

/// Writes the decimal digits of v at the end of buf (no terminator); returns where they start.
char16_t* DigitosNoFim(std::uint64_t v, char16_t* fim)
{
    // The body runs at least once, so zero yields "0" rather than no digits.
    do {
        *--fim = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    return fim;
}

std::uint64_t Magnitude(std::int64_t v)
{
    // Negating in unsigned arithmetic also covers the smallest int64, whose positive counterpart
    // does not fit a signed one.
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

std::optional<Moeda> Moeda::TentarDeTexto(QStringView texto) noexcept
{
    const QStringView t = SemBrancosNasPontas(texto);
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negativo = t[i] == u'-';
        ++i;
    }

    // Integer part; bounded early so the products below never wrap.
    std::uint64_t inteiro = 0;
    int digitos = 0;
    for (; i < t.size() && EhDigito(t[i]); ++i, ++digitos) {
        inteiro = inteiro * 10 + ValorDigito(t[i]);
        if (inteiro > kMaiorMagnitude / kDezMilesimosPorUnidade)
            return std::nullopt;
    }

    // Decimals: four kept, the fifth decides the rounding, any later non-zero breaks a tie.
    std::uint64_t fracao = 0;
    int casas = 0;
    unsigned quintaCasa = 0;
    bool restoNaoNulo = false;
    if (i < t.size() && t[i] == u',') {
        for (++i; i < t.size() && EhDigito(t[i]); ++i, ++digitos) {
            const unsigned d = ValorDigito(t[i]);
            if (casas < kCasas) {
                fracao = fracao * 10 + d;
                ++casas;
            } else if (casas == kCasas) {
                quintaCasa = d;
                ++casas;
            } else if (d != 0) {
                restoNaoNulo = true;
            }
        }
    }
    // Digits on either side of the comma are enough, so ",5" and "5," are accepted while "-" and
    // "," alone are not.
    if (i != t.size() || digitos == 0)
        return std::nullopt;
    // Scales short decimals to four places: "12,5" has fracao 5, which becomes 5000.
    for (; casas < kCasas; ++casas)
        fracao *= 10;

    std::uint64_t magnitude = inteiro * kDezMilesimosPorUnidade + fracao;
    // A tie goes to the even neighbour: "0,00015" gives 2 ten-thousandths, "0,00005" gives 0, and
    // "0,000051" gives 1 because of the digit after the 5.
    if (quintaCasa > 5 || (quintaCasa == 5 && (restoNaoNulo || magnitude % 2 == 1)))
        ++magnitude;
    // The early bound looks only at the integer part, so "922337203685477,5808" passes it and is
    // stopped here, one unit above the limit.
    if (magnitude > kMaiorMagnitude)
        return std::nullopt;
    const auto valor = static_cast<std::int64_t>(magnitude);
    return Moeda(negativo ? -valor : valor);
}

Moeda Moeda::DeTexto(const QString& texto)
{
    if (const auto valor = TentarDeTexto(texto))
        return *valor;
    throw ConversionError(QStringLiteral("\"%1\" não é um número válido").arg(texto));
}

std::int64_t Moeda::centavosPar() const
{
    // Division truncates towards zero, so the remainder decides whether to step away from it.
    // 12350 gives 123 remainder 50 and, being odd, rounds to 124; 12450 stays at 124; -12350 gives
    // -124.
    std::int64_t centavos = FValor / 100;
    const std::int64_t resto = FValor % 100;   // same sign as FValor
    const bool impar = (centavos & 1) != 0;
    if (resto > 50 || (resto == 50 && impar))
        ++centavos;
    else if (resto < -50 || (resto == -50 && impar))
        --centavos;
    return centavos;
}

QString Moeda::TextoDuasCasas() const
{
    const std::int64_t centavos = centavosPar();
    const std::uint64_t magnitude = Magnitude(centavos);

    char16_t buf[32];
    char16_t* const fim = buf + std::size(buf);
    char16_t* p = fim;
    *--p = static_cast<char16_t>(u'0' + magnitude % 10);
    *--p = static_cast<char16_t>(u'0' + magnitude / 10 % 10);
    *--p = u'.';
    p = DigitosNoFim(magnitude / 100, p);
    // The sign comes from the rounded value, so -40 ten-thousandths prints as "0.00" without a
    // minus.
    if (centavos < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), fim - p);
}

QString Moeda::TextoBR() const
{
    const std::uint64_t magnitude = Magnitude(FValor);
    std::uint64_t fracao = magnitude % kDezMilesimosPorUnidade;

    char16_t buf[32];
    char16_t* const fim = buf + std::size(buf);
    char16_t* p = fim;
    // The zero test also protects the loop below, which would never end on a zero fraction.
    if (fracao != 0) {
        int casas = kCasas;
        while (fracao % 10 == 0) {
            fracao /= 10;
            --casas;
        }
        // casas counts the places left after trimming, which keeps inner zeros: 10500 leaves 5
        // with two places and prints "1,05".
        for (; casas > 0; --casas, fracao /= 10)
            *--p = static_cast<char16_t>(u'0' + fracao % 10);
        *--p = u',';
    }
    p = DigitosNoFim(magnitude / kDezMilesimosPorUnidade, p);
    if (FValor < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), fim - p);
}

} // namespace tcero
