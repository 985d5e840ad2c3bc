// The other text helpers of src/format: dates (TextoParaData, DATAVAZIA, retorna_ultimo_dia_mes),
// money (Moeda read, printed and read back), rounding through text (arredonda, arredonda2) and the
// Windows-1252 conversions, each against its documented rule or a round trip.

#include "comum.h"
#include "modelos.h"

#include "errors/TceroError.h"
#include "format/arredonda.h"
#include "format/datas.h"
#include "format/moeda.h"
#include "format/win1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// One text feeds both the date and the money checks, so the separators and signs of both are here.
// The digits are repeated five times to outnumber them.
const QString kAlfabeto = u"01234567890123456789012345678901234567890123456789 /.,+-\t"_s;

// The brackets make blanks at either end visible in a failure message.
QString Mostra(const QString& t) { return u"["_s + fuzz::Visivel(t) + u"]"_s; }

void Datas(const QString& texto)
{
    // Both sides are optionals: obtida stays empty when TextoParaData raises its conversion error,
    // so one comparison covers the value and the refusal. Any other exception is not caught here.
    const auto esperada = fuzz::Data(texto);
    std::optional<QDate> obtida;
    try {
        obtida = tcero::TextoParaData(texto);
    } catch (const tcero::ConversionError&) {
    }
    FUZZ_EXIGIR(obtida == esperada, u"TextoParaData"_s + Mostra(texto) + u" deu "_s
                                        + (obtida ? obtida->toString(Qt::ISODate) : u"erro"_s));

    // Whole texts that count as an empty date, in both day-month and month-day order. The null
    // entry matches a text with nothing left after SemBrancos.
    static const QStringList kVazias = {u"/  /"_s, u"30.12.1899"_s, u"12.30.1899"_s, u"30/12/1899"_s,
                                        u"12/30/1899"_s, u"30121899"_s, u"12301899"_s, u"00/00/0000"_s,
                                        u"00.00.0000"_s, u"00000000"_s, QString(), u"//"_s};
    FUZZ_EXIGIR(tcero::DATAVAZIA(texto) == kVazias.contains(fuzz::SemBrancos(texto).toString()), u"DATAVAZIA"_s + Mostra(texto));
}

void Mes(std::uint16_t mes, std::uint16_t ano)
{
    // Both numbers span all 16 bits, so refusals are tested as well: month 0 or 13, year 0 or
    // 10000.
    const bool valido = mes >= 1 && mes <= 12 && ano >= 1 && ano <= 9999;
    try {
        const int dia = tcero::retorna_ultimo_dia_mes(mes, ano);
        FUZZ_EXIGIR(valido, u"retorna_ultimo_dia_mes aceitou %1/%2"_s.arg(mes).arg(ano));
        // The last day: valid itself, and the next day is in another month.
        const QDate ultimo(ano, mes, dia);
        // Checking the following day catches a result that is too early: for 2/2024, day 28 is
        // valid but is followed by another day of February, so only 29 passes.
        FUZZ_EXIGIR(ultimo.isValid() && ultimo.addDays(1).month() != mes,
                    u"retorna_ultimo_dia_mes(%1, %2) = %3"_s.arg(mes).arg(ano).arg(dia));
    } catch (const tcero::ConversionError&) {
        FUZZ_EXIGIR(!valido, u"retorna_ultimo_dia_mes recusou %1/%2"_s.arg(mes).arg(ano));
    }
}

void Dinheiro(const QString& texto)
{
    const auto esperado = fuzz::DezMilesimos(texto);
    const auto lido = tcero::Moeda::TentarDeTexto(texto);
    // Amounts are compared as whole ten-thousandths, which keeps the check exact with no floating
    // point.
    FUZZ_EXIGIR(lido.has_value() == esperado.has_value() && (!lido || lido->dezMilesimos() == *esperado),
                u"Moeda::TentarDeTexto"_s + Mostra(texto) + u" deu "_s
                    + (lido ? QString::number(lido->dezMilesimos()) : u"nada"_s) + u", esperado "_s
                    + (esperado ? QString::number(*esperado) : u"nada"_s));
    bool lancou = false;
    try {
        // If DeTexto returns although TentarDeTexto found nothing, this comparison already fails,
        // since a value never equals an empty optional.
        FUZZ_EXIGIR(tcero::Moeda::DeTexto(texto) == lido, u"Moeda::DeTexto difere de TentarDeTexto"_s + Mostra(texto));
    } catch (const tcero::ConversionError&) {
        lancou = true;
    }
    // Covers the other direction: the exception must come exactly when TentarDeTexto gives
    // nothing.
    FUZZ_EXIGIR(lancou == !lido, u"Moeda::DeTexto lança sem motivo"_s + Mostra(texto));
    if (!lido)
        return;
    // Printed forms: the Brazilian text reads back to the same value; two decimals as documented.
    const QString br = lido->TextoBR();
    // Only decimals may not end in zero; a whole amount such as "10" has no comma and passes.
    FUZZ_EXIGIR(!br.contains(u',') || !br.endsWith(u'0'), u"TextoBR com zeros no fim"_s + Mostra(br));
    FUZZ_EXIGIR(tcero::Moeda::TentarDeTexto(br) == lido, u"TextoBR não relê"_s + Mostra(br));
    FUZZ_EXIGIR(lido->TextoDuasCasas() == fuzz::DuasCasas(lido->dezMilesimos()),
                u"TextoDuasCasas"_s + Mostra(lido->TextoDuasCasas()) + u" de "_s + Mostra(texto));
}

/// The number a text of arredonda2 stands for.
double Lido(const QString& texto)
{
    std::string s = texto.toStdString();
    // std::from_chars takes only a point as decimal separator, whatever the locale: "1,25" is read
    // as 1.25.
    std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

void Arredondamento(double valor, int decimal)
{
    const QString texto = tcero::arredonda2(valor, decimal);
    // NaN and the infinities have fixed texts without digits, so they must leave before the shape
    // checks.
    if (std::isnan(valor)) {
        FUZZ_EXIGIR(texto == u"NAN"_s, texto);
        return;
    }
    if (std::isinf(valor)) {
        FUZZ_EXIGIR(texto == (valor > 0 ? u"INF"_s : u"-INF"_s), texto);
        return;
    }
    // Shape: optional "-", integer digits without leading zeros, "," and exactly the decimals asked.
    const int casas = std::clamp(decimal, 0, 18);
    const qsizetype virgula = texto.indexOf(u',');
    const QStringView semSinal = QStringView(texto).sliced(texto.startsWith(u'-') ? 1 : 0);
    // The comma is looked up again because dropping the sign shifts its position by one.
    const QStringView inteiro = virgula < 0 ? semSinal : semSinal.first(semSinal.indexOf(u','));
    // For "-0,50" with two decimals the comma is at 2 and the size is 5, so 5 - 2 - 1 = 2
    // decimals. A single "0" before the comma is allowed, "00" or "07" is not. With no decimals
    // there must be no comma.
    FUZZ_EXIGIR(fuzz::SoDigitosAscii(inteiro) && (inteiro.size() == 1 || !inteiro.startsWith(u'0'))
                    && (casas == 0 ? virgula < 0 : texto.size() - virgula - 1 == casas)
                    && (casas == 0 || fuzz::SoDigitosAscii(QStringView(texto).sliced(virgula + 1))),
                u"arredonda2(%1, %2) = "_s.arg(valor, 0, 'g', 17).arg(decimal) + Mostra(texto));
    // Value: within half a unit of the last decimal, plus the 18-significant-digit cut.
    const double lido = Lido(texto);
    // With two decimals the first term is 0.005, so "1234,57" for 1234.567 is 0.003 away and
    // passes. For large values the second term dominates: about 1 at 1e15.
    const double limite = 0.5 * std::pow(10.0, -casas) + std::abs(valor) * 1e-15;
    // The tiny extra factor absorbs the rounding of this check's own arithmetic.
    FUZZ_EXIGIR(std::abs(lido - valor) <= limite * (1 + 1e-12),
                u"arredonda2(%1, %2) = "_s.arg(valor, 0, 'g', 17).arg(decimal) + Mostra(texto));
    // Compares bits, so arredonda must return the very double that the text reads as. Zero is the
    // exception, because 0.0 and -0.0 differ in bits but compare equal.
    FUZZ_EXIGIR(std::bit_cast<std::uint64_t>(tcero::arredonda(valor, decimal)) == std::bit_cast<std::uint64_t>(lido)
                    || (lido == 0 && tcero::arredonda(valor, decimal) == 0),
                u"arredonda(%1, %2) = %3, arredonda2 = "_s.arg(valor, 0, 'g', 17).arg(decimal)
                    .arg(tcero::arredonda(valor, decimal), 0, 'g', 17) + Mostra(texto));
}

/// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool Utf8Valido(QByteArrayView b)
{
    // The loop header does not advance i; each accepted sequence moves it by its own length.
    for (qsizetype i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        int n = 0;
        char32_t u = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // n is the number of continuation bytes, and the mask keeps the value bits of the lead
            // byte. C0 and C1 are left out because they could only start overlong forms of ASCII.
            n = 1, u = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2, u = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3, u = c & 0x07;
        } else {
            // Reached by a continuation byte without a lead, by C0 and C1, and by F5 to FF, which
            // would exceed U+10FFFF.
            return false;
        }
        for (int k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the data is malformed; this also keeps the read
            // below within bounds.
            if (i + k >= b.size())
                return false;
            const auto d = static_cast<unsigned char>(b[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
            u = (u << 6) | (d & 0x3F);
        }
        // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below
        // 0x800; ED A0 80 gives the surrogate D800; F4 90 80 80 gives 0x110000.
        const char32_t minimo = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
        if (u < minimo || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

void Win1252(const QByteArray& bytes, const QString& texto)
{
    // Every byte has a character, and the character gives the byte back.
    const QString decodificado = tcero::DeWin1252(bytes);
    // Equal sizes mean one UTF-16 unit per byte, including byte values the code page leaves
    // undefined.
    FUZZ_EXIGIR(decodificado.size() == bytes.size() && tcero::ParaWin1252(decodificado) == bytes, u"DeWin1252"_s);
    // A character the code page has comes back; any other becomes "?".
    const QByteArray codificado = tcero::ParaWin1252(texto);
    const QString volta = tcero::DeWin1252(codificado);
    // Must come before the loop, which indexes both texts with the same i. It also means a
    // surrogate pair becomes two "?".
    FUZZ_EXIGIR(volta.size() == texto.size(), u"ParaWin1252 muda o tamanho"_s);
    // A "?" is accepted only if the character converted on its own gives "?" too, so a character
    // the code page has cannot be lost unnoticed.
    for (qsizetype i = 0; i < texto.size(); ++i)
        FUZZ_EXIGIR(volta[i] == texto[i] || (volta[i] == u'?' && tcero::DeWin1252(tcero::ParaWin1252(QString(texto[i]))) == u"?"_s),
                    u"ParaWin1252"_s + Mostra(texto));
    FUZZ_EXIGIR(tcero::EhUtf8Valido(bytes) == Utf8Valido(bytes), u"EhUtf8Valido "_s + QString::fromLatin1(bytes.toHex()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t tamanhoBytes)
{
    FuzzedDataProvider dados(bytes, tamanhoBytes);
    const auto mes = dados.ConsumeIntegral<std::uint16_t>();
    const auto ano = dados.ConsumeIntegral<std::uint16_t>();
    // ConsumeFloatingPoint gives only finite values; reinterpreting 64 arbitrary bits also reaches
    // NaN, the infinities and subnormals.
    const double valor = dados.ConsumeBool() ? dados.ConsumeFloatingPoint<double>()
                                             : std::bit_cast<double>(dados.ConsumeIntegral<std::uint64_t>());
    // Goes past both ends of the 0 to 18 range that Arredondamento clamps to.
    const int decimal = dados.ConsumeIntegralInRange(-3, 24);
    const QString texto = fuzz::Texto(dados, 48, kAlfabeto);
    // Takes everything left, so it must be the last value drawn.
    const QByteArray resto = QByteArray::fromStdString(dados.ConsumeRemainingBytesAsString());

    Datas(texto);
    Mes(mes, ano);
    Dinheiro(texto);
    Arredondamento(valor, decimal);
    // Malformed UTF-8 in the rest decodes to U+FFFD, which Windows-1252 lacks, so the "?" path is
    // exercised as well.
    Win1252(resto, texto + QString::fromUtf8(resto));
    return 0;
}
