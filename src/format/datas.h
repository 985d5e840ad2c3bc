#pragma once
// Date helpers under the Brazilian conventions.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace tcero {

/// Parses "dd/mm/yyyy" (day and month with one or two digits, blanks around allowed).
/// Throws ConversionError naming the text when it is not a valid date.
QDate TextoParaData(const QString& texto);

/// Whether DT (trimmed) is one of the texts that stand for "no date" ("", "//", "/  /",
/// "30/12/1899", "00/00/0000", ...).
bool DATAVAZIA(const QString& DT);

/// False for the null date-time, an invalid one and the zero date 30/12/1899 00:00; true otherwise.
bool IsDate(const QDateTime& data);

/// Day number of the last day of month wmes of year wano (month 2 of 2024 gives 29).
/// Throws ConversionError for a month outside 1..12 or a year outside 1..9999.
std::uint16_t retorna_ultimo_dia_mes(std::uint16_t wmes, std::uint16_t wano);

} // namespace tcero
