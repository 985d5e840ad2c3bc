#pragma once
// Reference readings of the Brazilian number and date texts, written plainly from the documented
// rules (not from the production code), against which the fuzzing targets compare the formatters.

#include <QDate>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace fuzz {

/// A decimal text ("-1234,5", " 7 ", ",5") as ten-thousandths: blanks around, optional sign,
/// digits, optional "," and digits, at least one digit; the fifth and later decimals rounded to
/// four, ties to even. Nothing when it is not such a text or does not fit a signed 64-bit count.
std::optional<std::int64_t> DezMilesimos(QStringView texto);

/// Ten-thousandths rounded to hundredths (ties to even), printed "-123.45" / "0.00" (never "-0.00").
QString DuasCasas(std::int64_t dezMilesimos);

/// "d/m/yyyy" with one or two digits for day and month, four for the year, blanks around.
std::optional<QDate> Data(QStringView texto);

/// The text without the blanks (U+0020 only) at its ends.
QStringView SemBrancos(QStringView texto);

/// Only ASCII digits, at least one.
bool SoDigitosAscii(QStringView texto);

} // namespace fuzz
