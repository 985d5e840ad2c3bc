/*
 * Exercises the formatters that turn field texts into fixed-width, date and decimal output, with
 * Ret choosing its rule by a type code. Tables hold UTF-8 literals: Q converts them on the way in
 * and S converts results back, so accented text compares as std::string. Refused input goes
 * through MensagemDeConversao, and the tests then look for the rejected value, in quotes, inside
 * the message.
 */
#include "errors/TceroError.h"
#include "format/ret.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tcero {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
std::string S(const QString& texto) { return texto.toStdString(); }

/// The message of the ConversionError that acao raises (a test failure when it raises none).
template <typename Acao>
std::string MensagemDeConversao(Acao acao)
{
    // An exception of another type is not caught here, so it fails the test instead of passing for
    // a conversion message.
    try {
        acao();
    } catch (const ConversionError& e) {
        return S(e.mensagem());
    }
    // FAIL() cannot be used in a function that returns a value, because it expands to a plain
    // return; ADD_FAILURE records the failure and lets the empty string go back.
    ADD_FAILURE() << "no ConversionError raised";
    return {};
}

// The quotes pin both ends of the value: for " " the blank itself must appear in the message, and
// for an empty text two adjacent quotes.
std::string EntreAspas(const char* texto) { return std::string("\"") + texto + "\""; }

using ::testing::HasSubstr;

// One call of Ret with its expected result. The width is passed even for types that ignore it: "V"
// with "-150" and width 6 still gives the seven characters "-150.00".
struct CasoRet {
    const char* tipo;
    const char* campo;
    int tamanho;
    const char* esperado;
};

TEST(Ret, FormataCadaTipoDeCampo)
{
    // For "N" the removed mask includes blanks, signs and "x" in both cases, while a comma or
    // another letter stays: " 12 x 3X4 " becomes "1234" and then "001234", but "A1,2" becomes
    // "00A1,2". "NDIR" counts blanks as characters, so "12  " with width 5 gains a single zero. In
    // "V5" decimals that are present are not padded, so "12,5" ends in ".5", while an integer gets
    // ".00000".
    const CasoRet casos[] = {
        // "N"/"I": mask removed, leftmost characters kept, zeros on the left.
        {"N", "12.345.678/0001-90", 14, "12345678000190"},
        {"N", "", 3, "000"},
        {"N", "1234567", 4, "1234"},
        {"N", "-12", 5, "00012"},
        {"N", " 12 x 3X4 ", 6, "001234"},
        {"N", "A1,2", 6, "00A1,2"},
        {"N", "123.456.789-01", 11, "12345678901"},
        {"N", "7", 0, ""},
        {"I", "123.456", 8, "00123456"},
        // "D": dd/mm/yyyy to YYYY-MM-DD; blank is the zero date; width ignored.
        {"D", "31/01/2021", 10, "2021-01-31"},
        {"D", " ", 10, "0000-00-00"},
        {"D", "", 10, "0000-00-00"},
        {"D", "1/2/2021", 10, "2021-02-01"},
        {"D", " 29/02/2024 ", 3, "2024-02-29"},
        // "V": thousands dots dropped, two decimals ties to even, "." as decimal point.
        {"V", "1.234,5", 16, "1234.50"},
        {"V", "", 16, "0.00"},
        {"V", "-12,3", 16, "-12.30"},
        {"V", "0,125", 16, "0.12"},
        {"V", "0,135", 16, "0.14"},
        {"V", "-0,125", 16, "-0.12"},
        {"V", "-0,135", 16, "-0.14"},
        {"V", "-150", 6, "-150.00"},
        {"V", "1.234.567,891", 16, "1234567.89"},
        {"V", "-0,005", 16, "0.00"},
        {"V", "-0,015", 16, "-0.02"},
        {"V", "0,00505", 16, "0.00"},    // 4th decimal tie to even (0.0050), then 2nd (0.00)
        {"V", "0,005051", 16, "0.01"},   // above the tie at the 5th decimal: 0.0051
        {"V", ",5", 16, "0.50"},
        {"V", "5,", 16, "5.00"},
        {"V", " +7 ", 16, "7.00"},
        // "S": blanks on the right, cut to the width.
        {"S", "ABC", 5, "ABC  "},
        {"S", "ABCDEFG", 5, "ABCDE"},
        {"S", "ABCDE", 5, "ABCDE"},
        // "C": replacement table, then like "S".
        {"C", "Ação & Cia\\Ltda\r\n", 20, "Acao   Cia/Ltda     "},
        {"C", "ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ", 24, "AAAAACEEEEIIIINOOOOOUUUU"},
        {"C", "àáâãäçèéêëìíîïñòóôõöùúûü", 24, "aaaaaceeeeiiiinooooouuuu"},
        {"C", "1ª ýÅ", 6, "1ª ýÅ "},
        {"C", "ÉÇÑÜ", 2, "EC"},
        // "NDIR": "." and "," removed, zeros on the right, never cut.
        {"NDIR", "1.234,5", 8, "12345000"},
        {"NDIR", "12", 5, "12000"},
        {"NDIR", "123456", 3, "123456"},
        {"NDIR", "12  ", 5, "12  0"},
        {"NDIR", " 1", 3, " 100"},
        // "V5": ten integer digits, ".", up to five decimals.
        {"V5", "12,5", 0, "0000000012.5"},
        {"V5", "7", 0, "0000000007.00000"},
        {"V5", "3,1415926", 0, "0000000003.14159"},
        {"V5", "12345678901,5", 0, "12345678901.5"},
        {"V5", "12345678901", 0, "12345678901.00000"},
        {"V5", ",5", 0, "0000000000.5"},
        {"V5", "7.", 0, "000000007..00000"},   // a final "." is not a decimal point
        // Any other type, compared case-sensitively: unchanged.
        {"X", "a.b", 3, "a.b"},
        {"n", "1.2", 5, "1.2"},
        {"d", "31/01/2021", 10, "31/01/2021"},
        {"", "abc", 1, "abc"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " [" + c.campo + "] " + std::to_string(c.tamanho));
        EXPECT_EQ(S(Ret(Q(c.tipo), Q(c.campo), c.tamanho)), c.esperado);
    }
}

TEST(Ret, TextoQueNaoEDataNemNumeroLevantaErroComOValor)
{
    // Blank input differs by type: " " is the zero date for "D" but an error for "V", although an
    // empty "V" gives "0.00". "31/02/2021" has the right shape and is refused because the day does
    // not exist. "1.2a" has to be quoted as it was given, with the dot that "V" otherwise drops.
    const struct {
        const char* tipo;
        const char* campo;
    } casos[] = {
        {"D", "32/01/2021"}, {"D", "31/02/2021"}, {"D", "abc"}, {"D", "31/01/2021 10:00:00"},
        {"D", "31/01/21"},   {"D", "2021-01-31"}, {"V", "12a"}, {"V", "1,2,3"},
        {"V", "-"},          {"V", " "},          {"V", "1.2a"}, {"V", "1 2"},
        {"V", "1.000.000.000.000.000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " [" + c.campo + "]");
        EXPECT_THAT(MensagemDeConversao([&] { (void)Ret(Q(c.tipo), Q(c.campo), 10); }),
                    HasSubstr(EntreAspas(c.campo)));
    }
}

TEST(Ret, MensagemDeErroDizOQueEsperava)
{
    EXPECT_EQ(MensagemDeConversao([] { (void)Ret(Q("D"), Q("31/02/2021"), 10); }),
              "\"31/02/2021\" não é uma data válida");
    EXPECT_EQ(MensagemDeConversao([] { (void)Ret(Q("V"), Q("abc"), 16); }), "\"abc\" não é um número válido");
}

TEST(STRZERO, ZerosAEsquerdaDoInteiro)
{
    // The text is read as a number and printed again before the padding, which removes a plus sign
    // and old zeros: "0042" with width 1 gives "42", and "-0" with width 3 gives "000". Zeros go
    // in front of a minus sign, so "-5" becomes "00-5". A number longer than the width is not cut.
    const struct {
        const char* numero;
        int tamanho;
        const char* esperado;
    } casos[] = {
        {"5", 4, "0005"}, {"-5", 4, "00-5"}, {"12345", 3, "12345"}, {"+7", 2, "07"},
        {"007", 2, "07"}, {"0042", 1, "42"}, {"+123", 2, "123"}, {"-0", 3, "000"}, {"9223372036854775807", 1, "9223372036854775807"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " " + std::to_string(c.tamanho));
        EXPECT_EQ(S(STRZERO(Q(c.numero), c.tamanho)), c.esperado);
    }
}

TEST(ConversaoDeInteiros, TextoQueNaoEInteiroLevantaErroComOTexto)
{
    // The last text is one above the largest 64-bit integer. " 5" shows that blanks are not
    // trimmed.
    for (const char* texto : {"12a", "", " 5", "1.0", "-", "9223372036854775808"}) {
        SCOPED_TRACE(std::string("STRZERO [") + texto + "]");
        EXPECT_THAT(MensagemDeConversao([&] { (void)STRZERO(Q(texto), 4); }), HasSubstr(EntreAspas(texto)));
    }
    // ToInteger has a 32-bit range; the two long numbers lie one step beyond its ends.
    for (const char* texto : {"", "1 2", "abc", "+", "2147483648", "-2147483649", "1,0"}) {
        SCOPED_TRACE(std::string("ToInteger [") + texto + "]");
        EXPECT_THAT(MensagemDeConversao([&] { (void)ToInteger(Q(texto)); }), HasSubstr(EntreAspas(texto)));
    }
}

TEST(ToInteger, LeInteirosComSinal)
{
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int, so
    // negating that literal would give a wider type.
    const struct {
        const char* texto;
        int esperado;
    } casos[] = {
        {"123", 123}, {"-45", -45}, {"+7", 7}, {"000", 0}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ToInteger(Q(c.texto)), c.esperado);
    }
}

TEST(ToString, TextoDecimal)
{
    EXPECT_EQ(S(ToString(0)), "0");
    EXPECT_EQ(S(ToString(-12)), "-12");
    // The largest 64-bit value must print whole, so the parameter cannot be narrowed to int.
    EXPECT_EQ(S(ToString(9223372036854775807LL)), "9223372036854775807");
}

TEST(AjudantesDeTexto, PreenchimentoERemocao)
{
    EXPECT_EQ(S(ZeroEsquerda(Q("12"), 5)), "00012");
    // ZeroEsquerda cuts to the width and keeps the leftmost characters, whereas Vazio below only
    // pads and returns a longer text whole.
    EXPECT_EQ(S(ZeroEsquerda(Q("123456"), 4)), "1234");
    EXPECT_EQ(S(ZeroEsquerda(Q(""), 2)), "00");
    EXPECT_EQ(S(Vazio(Q("AB"), 4)), "AB  ");
    EXPECT_EQ(S(Vazio(Q("ABCDEF"), 4)), "ABCDEF");
    EXPECT_EQ(S(RemoveZeroEsquerda(Q("000120"))), "120");
    // A text made only of zeros becomes empty, not "0"; callers that need a digit have to add it.
    EXPECT_EQ(S(RemoveZeroEsquerda(Q("000"))), "");
    EXPECT_EQ(S(RemoveZeroEsquerda(Q(""))), "");
    EXPECT_EQ(S(RemoveZeroEsquerda(Q("a0"))), "a0");
    // Only the punctuation goes: the blank and the "x" stay here, though Ret's "N" type removes
    // them too.
    EXPECT_EQ(S(ToReplace(Q("12.345.678/0001-90 x"))), "12345678000190 x");
    // The Arabic digit and the superscript two are numbers in Unicode but must be dropped, so a
    // test for ASCII "0" to "9" is needed.
    EXPECT_EQ(S(Peganumero(Q("(69) 3211-0000 r. ٣²"))), "6932110000");
    EXPECT_EQ(S(PEGANUMERO(Q("CPF 123.456.789-01"))), "12345678901");
    EXPECT_EQ(Pulo(), QString(QChar(13)));
}

TEST(TIRA_ACENTO, TrocaLetrasAcentuadasEPreservaOResto)
{
    // This mapping differs from Ret's "C" type. Here "ý" and "Å" lose their marks, which "C"
    // leaves alone, while "&" and the backslash stay, which "C" replaces. "Ÿ" is unchanged
    // although "ÿ" becomes "y".
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"áâãàäå", "aaaaaa"}, {"ÁÂÃÀÄÅ", "AAAAAA"}, {"éêèë", "eeee"},   {"ÉÊÈË", "EEEE"},
        {"íîìï", "iiii"},     {"ÍÎÌÏ", "IIII"},     {"óôõòö", "ooooo"}, {"ÓÔÕÒÖ", "OOOOO"},
        {"úûùü", "uuuu"},     {"ÚÛÙÜ", "UUUU"},     {"çÇñÑ", "cCnN"},   {"ýÿÝ", "yyY"},
        {"1ª 2º 30°", "1ª 2º 30°"},
        {"Prefeitura de São João", "Prefeitura de Sao Joao"},
        {"Ÿ€&\r\\", "Ÿ€&\r\\"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(S(TIRA_ACENTO(Q(c.texto))), c.esperado);
    }
}

} // namespace
} // namespace tcero
