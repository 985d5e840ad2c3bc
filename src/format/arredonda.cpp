#include "format/arredonda.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Locale-independent conversions (std::to_chars / std::from_chars): the program's locale may use
// "," as decimal point, and printf's own rounding is not the one wanted here.

namespace tcero {

namespace {

constexpr int kDigitosSignificativos = 18;
constexpr int kMaximoCasas = 18;

/// A finite value as fixed-point decimal text: sign, integer digits and exactly `casas` decimals.
struct TextoFixo {
    bool negativo = false;
    std::string inteiro;
    std::string fracao;
};

/// valor's 18 significant digits and the position of the decimal point within them
/// (digits 0.d1d2...d18 × 10^pontoDecimal).
struct Digitos {
    bool negativo = false;
    std::string algarismos;
    int pontoDecimal = 0;
};

Digitos DigitosSignificativos(double valor)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific,
                                 kDigitosSignificativos - 1);
    const std::string_view texto(buf, static_cast<std::size_t>(r.ptr - buf));

    Digitos d;
    std::size_t i = 0;
    if (texto[i] == '-') {
        d.negativo = true;
        ++i;
    }
    const std::size_t e = texto.find('e');
    for (; i < e; ++i) {
        if (texto[i] != '.')
            d.algarismos += texto[i];
    }
    int expoente = 0;
    std::from_chars(texto.data() + e + 1 + (texto[e + 1] == '+' ? 1 : 0), texto.data() + texto.size(), expoente);
    d.pontoDecimal = expoente + 1;
    return d;
}

/// Adds one unit to the last digit of `algarismos`; returns whether a carry left the first digit.
bool Incrementa(std::string& algarismos)
{
    for (auto it = algarismos.rbegin(); it != algarismos.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

/// The fixed-notation text of valor with `casas` decimals, the last one rounded half away from zero
/// on the decimal digits (never on the binary value).
TextoFixo Fixo(double valor, int casas)
{
    const Digitos d = DigitosSignificativos(valor);
    const int n = static_cast<int>(d.algarismos.size());

    std::string inteiro;
    std::string fracao;
    if (d.pontoDecimal <= 0) {
        inteiro = "0";
        fracao = std::string(static_cast<std::size_t>(-d.pontoDecimal), '0') + d.algarismos;
    } else if (d.pontoDecimal >= n) {
        inteiro = d.algarismos + std::string(static_cast<std::size_t>(d.pontoDecimal - n), '0');
    } else {
        inteiro = d.algarismos.substr(0, static_cast<std::size_t>(d.pontoDecimal));
        fracao = d.algarismos.substr(static_cast<std::size_t>(d.pontoDecimal));
    }

    const auto casasU = static_cast<std::size_t>(casas);
    if (fracao.size() < casasU + 1)
        fracao.resize(casasU + 1, '0');
    const bool sobe = fracao[casasU] >= '5';
    fracao.resize(casasU);

    if (sobe) {
        std::string tudo = inteiro + fracao;
        if (Incrementa(tudo))
            tudo.insert(tudo.begin(), '1');
        inteiro = tudo.substr(0, tudo.size() - casasU);
        fracao = tudo.substr(tudo.size() - casasU);
    }

    const auto primeiroUtil = std::min(inteiro.find_first_not_of('0'), inteiro.size() - 1);
    inteiro.erase(0, primeiroUtil);

    const bool zero = inteiro == "0" && fracao.find_first_not_of('0') == std::string::npos;
    return TextoFixo{d.negativo && !zero, std::move(inteiro), std::move(fracao)};
}

std::string Junta(const TextoFixo& t, char separador)
{
    std::string s;
    if (t.negativo)
        s += '-';
    s += t.inteiro;
    if (!t.fracao.empty()) {
        s += separador;
        s += t.fracao;
    }
    return s;
}

int CasasValidas(int decimal) { return std::clamp(decimal, 0, kMaximoCasas); }

} // namespace

double arredonda(double valor, int decimal)
{
    if (!std::isfinite(valor))
        return valor;
    const std::string texto = Junta(Fixo(valor, CasasValidas(decimal)), '.');
    double resultado = 0.0;
    std::from_chars(texto.data(), texto.data() + texto.size(), resultado);
    return resultado;
}

QString arredonda2(double valor, int decimal)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::fromLatin1(Junta(Fixo(valor, CasasValidas(decimal)), ','));
}

} // namespace tcero
