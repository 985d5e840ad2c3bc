/*
 * Checks rounding to a number of decimals, first as a double through arredonda and then as
 * fixed-decimal text through arredonda2. Both round halves away from zero, but decide on the value
 * the double really holds, so 1.005 goes down to 1.00. The tables also cover carries, signs,
 * extreme decimal counts and non-finite values.
 */
#include "format/arredonda.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tcero {
namespace {

TEST(arredonda, ArredondaODecimalImpressoComMetadesParaLongeDoZero)
{
    const struct {
        double valor;
        int decimal;
        double esperado;
    } casos[] = {
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {1.005, 2, 1.0},          // 1.00499999999999989... in binary
        {9.995, 2, 9.99},         // 9.99499999999999957...
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.5, 0, 1.0},
        {1234.5678, 2, 1234.57},
        {999.9999, 3, 1000.0},    // carry through every digit
        {123456789.125, 2, 123456789.13},
        {0.1 + 0.2, 15, 0.3},
        {0.1 + 0.2, 17, 0.30000000000000004},
        {1e-20, 2, 0.0},
        {0.0, 2, 0.0},
        {1e20, 2, 1e20},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.valor) + " " + std::to_string(c.decimal));
        // Compared exactly, without tolerance: the result must be the same double the compiler
        // produces for the expected literal.
        EXPECT_EQ(arredonda(c.valor, c.decimal), c.esperado);
    }
}

TEST(arredonda, ValorNaoFinitoVoltaIgual)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(arredonda(inf, 2), inf);
    // NaN is unequal even to itself, so it needs isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(arredonda(std::numeric_limits<double>::quiet_NaN(), 2)));
}

TEST(arredonda2, TextoComCasasFixasEVirgula)
{
    // The text has a decimal comma and no thousands separator, and keeps trailing zeros: 1234.5
    // with two decimals gives "1234,50".
    const struct {
        double valor;
        int decimal;
        const char* esperado;
    } casos[] = {
        {2.5, 0, "3"},
        {1234.5, 2, "1234,50"},
        {0.125, 2, "0,13"},
        {-0.125, 2, "-0,13"},
        {1.005, 2, "1,00"},
        {-0.001, 2, "0,00"},      // rounds to zero: no sign
        {999.9999, 3, "1000,000"},
        {1234567.891, 1, "1234567,9"},
        {0.1, 18, "0,100000000000000006"},   // the 18 significant digits of the double
        {0.1, 25, "0,100000000000000006"},   // at most 18 decimals
        {2.4, -1, "2"},                      // negative counts as no decimals
        {1e20, 0, "100000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "NAN"},
        {std::numeric_limits<double>::infinity(), 2, "INF"},
        {-std::numeric_limits<double>::infinity(), 2, "-INF"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.valor) + " " + std::to_string(c.decimal));
        EXPECT_EQ(arredonda2(c.valor, c.decimal).toStdString(), c.esperado);
    }
}

} // namespace
} // namespace tcero
