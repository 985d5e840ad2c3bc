#pragma once
// Money as an exact fixed-point value with four decimals (an integer count of 1/10000), as the
// suite keeps it. Never binary floating point.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace tcero {

class Moeda {
public:
    constexpr Moeda() = default;

    /// Value from its count of ten-thousandths.
    static constexpr Moeda DeDezMilesimos(std::int64_t dezMilesimos) { return Moeda(dezMilesimos); }

    /// Parses a Brazilian decimal text ("-1234,5", "0,125", " 7 "): optional blanks around, optional
    /// sign, digits with "," as decimal separator and no thousands separator. More than four
    /// decimals are rounded to four, ties to even. Throws ConversionError naming the text when it is
    /// not a number or does not fit.
    static Moeda DeTexto(const QString& texto);

    /// The same reading as DeTexto, with std::nullopt instead of an error (for callers that name
    /// a different text in their own message). The value never exceeds ±9223372036854775807
    /// ten-thousandths, so negation is always defined.
    static std::optional<Moeda> TentarDeTexto(QStringView texto) noexcept;

    constexpr std::int64_t dezMilesimos() const { return FValor; }

    /// The value rounded to hundredths, ties to even, as a count of hundredths.
    std::int64_t centavosPar() const;

    /// Text with exactly two decimals, "." as decimal point, "-" before negatives, no grouping
    /// ("1234.50", "-0.50", "0.00"); a value that rounds to zero prints as "0.00".
    QString TextoDuasCasas() const;

    /// Brazilian text as the database layer gives it: "," as decimal separator, no trailing
    /// zeros after the comma ("150", "125,5").
    QString TextoBR() const;

    constexpr Moeda operator+(Moeda o) const { return Moeda(FValor + o.FValor); }
    constexpr Moeda operator-(Moeda o) const { return Moeda(FValor - o.FValor); }
    constexpr Moeda operator-() const { return Moeda(-FValor); }
    constexpr Moeda& operator+=(Moeda o) { FValor += o.FValor; return *this; }
    constexpr Moeda& operator-=(Moeda o) { FValor -= o.FValor; return *this; }
    constexpr auto operator<=>(const Moeda&) const = default;

private:
    constexpr explicit Moeda(std::int64_t v) : FValor(v) {}
    std::int64_t FValor = 0;
};

} // namespace tcero
