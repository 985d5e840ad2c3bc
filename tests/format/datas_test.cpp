/*
 * Checks the date helpers: parsing day/month/year text, recognising the texts that stand for an
 * empty date, telling real dates from the zero date, and finding the last day of a month. Invalid
 * input to the parser or the month function must raise ConversionError, and MensagemDeConversao
 * captures its message so the tests can check that it names the offending value.
 */
#include "errors/TceroError.h"
#include "format/datas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tcero {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

/// The message of the ConversionError that acao raises (a test failure when it raises none).
template <typename Acao>
std::string MensagemDeConversao(Acao acao)
{
    // Only ConversionError is caught; another exception type escapes and googletest reports it as
    // a failure.
    try {
        acao();
    } catch (const ConversionError& e) {
        return e.mensagem().toStdString();
    }
    // FAIL() would need a void function, so the failure is recorded and an empty message returned.
    ADD_FAILURE() << "no ConversionError raised";
    return {};
}

TEST(TextoParaData, LeDiaMesAnoComUmOuDoisDigitos)
{
    const struct {
        const char* texto;
        QDate esperada;
    } casos[] = {
        {"31/01/2021", QDate(2021, 1, 31)}, {"1/2/2021", QDate(2021, 2, 1)},
        {"  09/12/1999 ", QDate(1999, 12, 9)}, {"29/02/2000", QDate(2000, 2, 29)},
        {"01/01/0001", QDate(1, 1, 1)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoParaData(Q(c.texto)), c.esperada);
    }
}

TEST(TextoParaData, TextoQueNaoEDataLevantaErroComOTexto)
{
    // Day and month take one or two digits and the year exactly four, so "001/01/2021" and
    // "1/1/21" fail, as do inner blanks, a time part and impossible dates.
    for (const char* texto : {"", "29/02/2023", "29/02/1900", "0/1/2021", "1/13/2021", "001/01/2021", "1/1/21",
                              "1/1/02021", "1-1-2021", "1/1/2021x", "31/01/2021 00:00:00", "1/ 1/2021",
                              "00/00/0000"}) {
        SCOPED_TRACE(texto);
        EXPECT_THAT(MensagemDeConversao([&] { (void)TextoParaData(Q(texto)); }),
                    ::testing::HasSubstr(std::string("\"") + texto + "\""));
    }
}

TEST(DATAVAZIA, ReconheceOsTextosDeDataVazia)
{
    // Surrounding blanks are ignored, but otherwise the match is on fixed texts: the near misses
    // "0/0/0000" and "/ /" below are not empty dates.
    for (const char* texto : {"/  /", "30.12.1899", "12.30.1899", "30/12/1899", "12/30/1899", "30121899",
                              "12301899", "00/00/0000", "00.00.0000", "00000000", "", "//", "   ", " 30/12/1899 "}) {
        SCOPED_TRACE(std::string("[") + texto + "]");
        EXPECT_TRUE(DATAVAZIA(Q(texto)));
    }
    for (const char* texto : {"31/01/2021", "30/12/1898", "0/0/0000", "/ /", "0", "30-12-1899"}) {
        SCOPED_TRACE(std::string("[") + texto + "]");
        EXPECT_FALSE(DATAVAZIA(Q(texto)));
    }
}

TEST(IsDate, DataZeroNulaOuInvalidaNaoEData)
{
    EXPECT_FALSE(IsDate(QDateTime()));
    // 30 February makes an invalid QDate, so this tests invalid input rather than a date.
    EXPECT_FALSE(IsDate(QDateTime(QDate(2021, 2, 30), QTime(0, 0))));
    EXPECT_FALSE(IsDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
    // Only midnight of 30/12/1899 is the zero date; noon on that day counts as a date.
    EXPECT_TRUE(IsDate(QDateTime(QDate(1899, 12, 30), QTime(12, 0))));
    EXPECT_TRUE(IsDate(QDateTime(QDate(1899, 12, 31), QTime(0, 0))));
    EXPECT_TRUE(IsDate(QDateTime(QDate(2021, 1, 31), QTime(10, 30))));
}

TEST(retorna_ultimo_dia_mes, UltimoDiaDoMes)
{
    // The years 1900 and 2000 cover the century rule: only centuries divisible by 400 are leap
    // years.
    const struct {
        std::uint16_t mes, ano, dia;
    } casos[] = {
        {2, 2024, 29}, {2, 2023, 28}, {12, 2021, 31}, {2, 1900, 28}, {2, 2000, 29},
        {1, 2021, 31}, {4, 2021, 30}, {11, 2021, 30}, {12, 9999, 31},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.mes) + "/" + std::to_string(c.ano));
        EXPECT_EQ(retorna_ultimo_dia_mes(c.mes, c.ano), c.dia);
    }
}

TEST(retorna_ultimo_dia_mes, MesOuAnoForaDaFaixaLevantaErro)
{
    // The message must show month and year as given, so 13 and 2021 appear as "13/2021".
    EXPECT_THAT(MensagemDeConversao([] { (void)retorna_ultimo_dia_mes(13, 2021); }), ::testing::HasSubstr("13/2021"));
    EXPECT_THAT(MensagemDeConversao([] { (void)retorna_ultimo_dia_mes(0, 2021); }), ::testing::HasSubstr("0/2021"));
    EXPECT_THAT(MensagemDeConversao([] { (void)retorna_ultimo_dia_mes(1, 0); }), ::testing::HasSubstr("1/0"));
}

} // namespace
} // namespace tcero
