/*
 * Pins down Moeda, an amount held as a 64-bit count of ten-thousandths, so "-1,5" is -15000. Text
 * is rounded to the fourth decimal with ties to even, and centavosPar rounds the same way again to
 * cents. Text that is no number, or does not fit, raises ConversionError from DeTexto and gives an
 * empty result from TentarDeTexto. TextoBR must print what DeTexto reads, so the two have to
 * change together.
 */
#include "errors/TceroError.h"
#include "format/moeda.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tcero {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// As money this is 922337203685477,5807. The accepted range is symmetric: -kMaximo parses, but
// "-922337203685477,5808" is refused although an int64 could hold it.
constexpr std::int64_t kMaximo = std::numeric_limits<std::int64_t>::max();

TEST(Moeda, DeTextoArredondaAQuartaCasaPorParidade)
{
    // Digits after the fourth decimal decide the rounding. "0,00015" is 1.5 ten-thousandths and
    // goes to the even 2; "0,00025" is 2.5 and also goes to 2; a later non-zero digit, as in
    // "0,000250001", breaks the tie upwards to 3. Negative values mirror this.
    const struct {
        const char* texto;
        std::int64_t dezMilesimos;
    } casos[] = {
        {"0", 0},
        {"1", 10000},
        {"-1,5", -15000},
        {",5", 5000},
        {"5,", 50000},
        {" +12,3456 ", 123456},
        {"-0", 0},
        {"007,01", 70100},
        {"0,00005", 0},          // tie, 0 is even
        {"0,00015", 2},          // tie, 1 is odd
        {"0,00025", 2},          // tie, 2 is even
        {"0,000250001", 3},      // above the tie
        {"0,00014999", 1},
        {"-0,00015", -2},
        {"-0,00025", -2},
        {"1,99995", 20000},      // carry into the integer part
        {"922337203685477,5807", kMaximo},
        {"-922337203685477,5807", -kMaximo},
        {"922337203685477,58074", kMaximo},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Moeda::DeTexto(Q(c.texto)).dezMilesimos(), c.dezMilesimos);
    }
}

TEST(Moeda, TextoQueNaoENumeroOuNaoCabeLevantaErroComOTexto)
{
    // "922337203685477,58075" fits before rounding, but its tie on the odd 7 goes up to 5808, past
    // the limit. The Arabic digit shows that only ASCII digits count, and "1.5" that a dot is not
    // a decimal separator.
    for (const char* texto : {"", " ", "abc", "1.5", "1,2,3", "- 1", "1 2", "+", ",", "-,", "1e3", "١",
                              "922337203685477,5808", "922337203685477,58075", "-922337203685477,5808",
                              "9999999999999999", "99999999999999999999999999"}) {
        SCOPED_TRACE(std::string("[") + texto + "]");
        try {
            (void)Moeda::DeTexto(Q(texto));
            ADD_FAILURE() << "no error raised";
        } catch (const ConversionError& e) {
            EXPECT_THAT(e.mensagem().toStdString(), ::testing::HasSubstr(std::string("\"") + texto + "\""));
        }
        EXPECT_FALSE(Moeda::TentarDeTexto(Q(texto)).has_value());
    }
}

TEST(Moeda, CentavosArredondaPorParidade)
{
    // 1250 is 12.5 cents and goes to the even 12, while 1350 is 13.5 and goes to 14. 1251 lies
    // above the tie and gives 13.
    const struct {
        std::int64_t dezMilesimos;
        std::int64_t centavos;
    } casos[] = {
        {1250, 12}, {1350, 14}, {1251, 13}, {1249, 12}, {-1250, -12}, {-1350, -14},
        {-1251, -13}, {49, 0}, {50, 0}, {150, 2}, {-50, 0}, {-150, -2}, {kMaximo, 92233720368547758},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dezMilesimos);
        EXPECT_EQ(Moeda::DeDezMilesimos(c.dezMilesimos).centavosPar(), c.centavos);
    }
}

TEST(Moeda, Textos)
{
    // The two-decimal text rounds to cents and loses the sign when the result is zero: -50 prints
    // "0.00", but -51 prints "-0.01". TextoBR keeps the exact value and drops trailing zeros, so
    // 1255000 is "125,5".
    const struct {
        std::int64_t dezMilesimos;
        const char* duasCasas;
        const char* br;
    } casos[] = {
        {0, "0.00", "0"},
        {1500000, "150.00", "150"},
        {1255000, "125.50", "125,5"},
        {-1, "0.00", "-0,0001"},
        {-50, "0.00", "-0,005"},
        {-51, "-0.01", "-0,0051"},
        {-15000, "-1.50", "-1,5"},
        {12345, "1.23", "1,2345"},
        {12345000, "1234.50", "1234,5"},
        {kMaximo, "922337203685477.58", "922337203685477,5807"},
        {-kMaximo, "-922337203685477.58", "-922337203685477,5807"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dezMilesimos);
        const Moeda m = Moeda::DeDezMilesimos(c.dezMilesimos);
        EXPECT_EQ(m.TextoDuasCasas().toStdString(), c.duasCasas);
        EXPECT_EQ(m.TextoBR().toStdString(), c.br);
        EXPECT_EQ(Moeda::DeTexto(m.TextoBR()), m);   // what the database layer prints reads back
    }
}

TEST(Moeda, AritmeticaExata)
{
    Moeda soma;
    // Ten times 1000 is exactly 10000. Summing 0.1 ten times in binary floating point would miss
    // 1.
    for (int i = 0; i < 10; ++i)
        soma += Moeda::DeTexto(QStringLiteral("0,1"));
    EXPECT_EQ(soma, Moeda::DeTexto(QStringLiteral("1")));
    EXPECT_EQ((soma - Moeda::DeTexto(QStringLiteral("2,5"))).TextoBR().toStdString(), "-1,5");
    EXPECT_LT(-soma, Moeda());
}

} // namespace
} // namespace tcero
