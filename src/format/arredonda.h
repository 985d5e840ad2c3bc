#pragma once
// Rounding defined through fixed-notation text (18 significant digits, halves away from zero),
// kept for the routines that are defined in binary floating point.

#include <QString>

namespace tcero {

/// valor printed with `decimal` decimals and parsed back.
double arredonda(double valor, int decimal);

/// valor printed with `decimal` decimals, "," as decimal separator, no grouping.
QString arredonda2(double valor, int decimal);

} // namespace tcero
