/*
 * Formats database texts into the fixed shapes the output files need, and holds the small text and
 * integer conversions around them. Ret maps a type code to a TipoCampo and passes the value to the
 * matching formatter; date and money formatters rely on TextoParaData and Moeda. Functions keep no
 * state and return new or shared strings, leaving their arguments untouched. Unreadable dates,
 * amounts and integers raise ConversionError, whereas an unknown type code just returns the value
 * unchanged.
 */
#include "format/ret.h"

#include "errors/TceroError.h"
#include "format/datas.h"
#include "format/moeda.h"

#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <optional>

namespace tcero {

namespace {

constexpr char16_t kBranco = u' ';

constexpr bool EhDigito(char16_t c) { return c >= u'0' && c <= u'9'; }

// A negative width counts as zero, so the size arithmetic built on it cannot go below zero.
qsizetype Largura(int tamanho) { return std::max(tamanho, 0); }

// ---------------------------------------------------------------------------------------------
// Character tables

/// Characters a "N" field drops: blanks and the separators of CNPJ, CPF and phone masks.
constexpr bool EhMascaraN(char16_t c)
{
    return c == kBranco || c == u'.' || c == u'/' || c == u'x' || c == u'X' || c == u'-';
}

/// Replacement of a "C" field: line breaks and "&" become blanks, "\" a "/", Latin-1 accented
/// letters their plain letter.
constexpr char16_t TrocaCampoC(char16_t c)
{
    switch (c) {
    case u'\n': case u'\r': case u'&': return kBranco;
    case u'\\': return u'/';
    case u'À': case u'Á': case u'Â': case u'Ã': case u'Ä': return u'A';
    case u'Ç': return u'C';
    case u'È': case u'É': case u'Ê': case u'Ë': return u'E';
    case u'Ì': case u'Í': case u'Î': case u'Ï': return u'I';
    case u'Ñ': return u'N';
    case u'Ò': case u'Ó': case u'Ô': case u'Õ': case u'Ö': return u'O';
    case u'Ù': case u'Ú': case u'Û': case u'Ü': return u'U';
    case u'à': case u'á': case u'â': case u'ã': case u'ä': return u'a';
    case u'ç': return u'c';
    case u'è': case u'é': case u'ê': case u'ë': return u'e';
    case u'ì': case u'í': case u'î': case u'ï': return u'i';
    case u'ñ': return u'n';
    case u'ò': case u'ó': case u'ô': case u'õ': case u'ö': return u'o';
    case u'ù': case u'ú': case u'û': case u'ü': return u'u';
    default: return c;
    }
}

/// Plain letter of an accented one (TIRA_ACENTO); any other character is returned as it is.
constexpr char16_t SemAcento(char16_t c)
{
    // Covers "å", "ý" and "ÿ" as well, which TrocaCampoC leaves alone, but keeps line breaks, "&"
    // and "\".
    switch (c) {
    case u'á': case u'â': case u'ã': case u'à': case u'ä': case u'å': return u'a';
    case u'Á': case u'Â': case u'Ã': case u'À': case u'Ä': case u'Å': return u'A';
    case u'é': case u'ê': case u'è': case u'ë': return u'e';
    case u'É': case u'Ê': case u'È': case u'Ë': return u'E';
    case u'í': case u'î': case u'ì': case u'ï': return u'i';
    case u'Í': case u'Î': case u'Ì': case u'Ï': return u'I';
    case u'ó': case u'ô': case u'õ': case u'ò': case u'ö': return u'o';
    case u'Ó': case u'Ô': case u'Õ': case u'Ò': case u'Ö': return u'O';
    case u'ú': case u'û': case u'ù': case u'ü': return u'u';
    case u'Ú': case u'Û': case u'Ù': case u'Ü': return u'U';
    case u'ç': return u'c';
    case u'Ç': return u'C';
    case u'ñ': return u'n';
    case u'Ñ': return u'N';
    case u'ý': case u'ÿ': return u'y';
    case u'Ý': return u'Y';
    default: return c;
    }
}

/// Texto with every character passed through troca; shares Texto when nothing changes.
template <typename Troca>
QString TrocaCaracteres(const QString& texto, Troca troca)
{
    const auto muda = [&](QChar c) { return troca(c.unicode()) != c.unicode(); };
    const auto primeiro = std::find_if(texto.cbegin(), texto.cend(), muda);
    if (primeiro == texto.cend())
        return texto;
    // The copy shares its buffer until r.data() detaches it, so texto stays intact. Work resumes
    // at the first character that changes, since those before it are already right.
    QString r = texto;
    for (QChar* p = r.data() + (primeiro - texto.cbegin()), *fim = r.data() + r.size(); p != fim; ++p)
        *p = QChar(troca(p->unicode()));
    return r;
}

/// texto without the characters for which descarta is true; shares texto when none is there.
template <typename Descarta>
QString SemCaracteres(const QString& texto, Descarta descarta)
{
    const auto descartaQ = [&](QChar c) { return descarta(c.unicode()); };
    // Checking first avoids an allocation in the common case where nothing has to be removed.
    if (std::none_of(texto.cbegin(), texto.cend(), descartaQ))
        return texto;
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (!descartaQ(c))
            r.append(c);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Integers

/// Optional sign then decimal digits only; nullopt otherwise or when it does not fit.
std::optional<long long> LerInteiro(QStringView texto)
{
    // Blanks are not skipped, so " 7" is rejected, as is a sign without digits.
    qsizetype i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    if (i == texto.size())
        return std::nullopt;
    // A negative number may reach one unit further than a positive one, as in two's complement.
    const unsigned long long limite =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + (negativo ? 1 : 0);
    unsigned long long magnitude = 0;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (!EhDigito(c))
            return std::nullopt;
        const unsigned d = c - u'0';
        // Tests before multiplying, so magnitude * 10 + d never exceeds limite. With limite ending
        // in 807, a next digit of 8 is refused for a positive number and accepted for a negative
        // one.
        if (magnitude > (limite - d) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + d;
    }
    return negativo ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

// Being noreturn, it lets callers dereference their optional right after the check.
[[noreturn]] void ErroInteiro(const QString& texto)
{
    throw ConversionError(QStringLiteral("\"%1\" não é um número inteiro válido").arg(texto));
}

// ---------------------------------------------------------------------------------------------
// Field types

/// Blank-padded to exactly tamanho characters ("S").
QString CampoTexto(const QString& campo, int tamanho)
{
    const qsizetype largura = Largura(tamanho);
    if (campo.size() == largura)
        return campo;
    // resize works both ways: it pads a short text with blanks and cuts a long one on the right.
    QString r = campo;
    r.resize(largura, QChar(kBranco));
    return r;
}

/// Characters replaced, then blank-padded to exactly tamanho characters ("C").
QString CampoTextoLimpo(const QString& campo, int tamanho)
{
    const qsizetype largura = Largura(tamanho);
    // Starts out all blank, so only the copied part has to be written. Each replacement is one
    // character for one, which keeps positions and width unchanged.
    QString r(largura, QChar(kBranco));
    const qsizetype copiar = std::min(largura, campo.size());
    for (qsizetype i = 0; i < copiar; ++i)
        r[i] = QChar(TrocaCampoC(campo[i].unicode()));
    return r;
}

/// Code without its mask, the leftmost tamanho characters, zero-padded on the left ("N", "I").
QString CampoCodigo(const QString& campo, int tamanho)
{
    const qsizetype largura = Largura(tamanho);
    // First pass: counts the characters that survive the mask, stopping at the width. The count is
    // needed beforehand to know where the right-aligned code starts.
    qsizetype mantidos = 0;
    for (QChar c : campo) {
        if (mantidos == largura)
            break;
        if (!EhMascaraN(c.unicode()))
            ++mantidos;
    }
    // Equal sizes with every character kept mean there is neither mask to drop nor zero to add.
    if (mantidos == largura && campo.size() == largura)
        return campo;   // already a bare code of the right width

    QString r(largura, QLatin1Char('0'));
    // Second pass: "12.3" with width 5 keeps 3 characters, so writing starts at index 2 and gives
    // "00123". A longer code such as "123456" with width 4 keeps its first four, "1234". Letters
    // other than "x" and "X" are kept, as only mask characters are dropped.
    QChar* saida = r.data() + (largura - mantidos);
    for (QChar c : campo) {
        // mantidos now counts down; stopping at zero keeps saida inside the buffer when the code
        // is longer than the width.
        if (mantidos == 0)
            break;
        if (!EhMascaraN(c.unicode())) {
            *saida++ = c;
            --mantidos;
        }
    }
    return r;
}

// Writes valor with exactly digitos digits, zero-padded, and moves saida past them, so consecutive
// calls append: 7 with two digits gives "07".
void EscreveDigitos(QChar*& saida, int valor, int digitos)
{
    for (int i = digitos - 1; i >= 0; --i, valor /= 10)
        saida[i] = QChar(static_cast<char16_t>(u'0' + valor % 10));
    saida += digitos;
}

/// "dd/mm/yyyy" as "YYYY-MM-DD"; a blank value is the zero date ("D").
QString CampoData(const QString& campo)
{
    // True for an empty text too, so both empty and all-blank values give the zero date.
    const bool branco = std::all_of(campo.cbegin(), campo.cend(), [](QChar c) { return c == kBranco; });
    if (branco)
        return QStringLiteral("0000-00-00");
    int ano = 0;
    int mes = 0;
    int dia = 0;
    TextoParaData(campo).getDate(&ano, &mes, &dia);
    // The buffer starts uninitialised, so the writes below have to fill all ten positions: 4 + 1 +
    // 2 + 1 + 2.
    QString r(10, Qt::Uninitialized);
    QChar* saida = r.data();
    EscreveDigitos(saida, ano, 4);
    *saida++ = QLatin1Char('-');
    EscreveDigitos(saida, mes, 2);
    *saida++ = QLatin1Char('-');
    EscreveDigitos(saida, dia, 2);
    return r;
}

/// Money with two decimals, "." as decimal point, thousands dots of the input ignored ("V").
QString CampoValor(const QString& campo)
{
    // Only a truly empty text becomes "0.00"; one made of blanks has no digits and throws below.
    if (campo.isEmpty())
        return Moeda().TextoDuasCasas();
    QVarLengthArray<QChar, 64> semPontos;
    // A dot is never a decimal point here: "1.234,56" becomes "1234.56", and "12.5" is read as
    // 125.
    for (QChar c : campo) {
        if (c != u'.')
            semPontos.append(c);
    }
    const auto valor = Moeda::TentarDeTexto(QStringView(semPontos.constData(), semPontos.size()));
    // The message quotes the text as received, dots included, which is why the non-throwing parser
    // is used.
    if (!valor)
        throw ConversionError(QStringLiteral("\"%1\" não é um número válido").arg(campo));
    return valor->TextoDuasCasas();
}

/// Length of texto without the blanks at both ends.
qsizetype ComprimentoSemBrancos(const QString& texto)
{
    const auto naoBranco = [](QChar c) { return c != kBranco; };
    const auto inicio = std::find_if(texto.cbegin(), texto.cend(), naoBranco);
    if (inicio == texto.cend())
        return 0;
    const auto fim = std::find_if(texto.crbegin(), texto.crend(), naoBranco).base();
    return fim - inicio;
}

/// Without "." and ",", zeros appended on the right up to tamanho significant characters ("NDIR").
QString CampoSemSeparadores(const QString& campo, int tamanho)
{
    QString r = SemCaracteres(campo, [](char16_t c) { return c == u'.' || c == u','; });
    // Short values grow on the right, so "1,5" with width 4 becomes "15" and then "1500". Values
    // already long enough are not cut.
    while (ComprimentoSemBrancos(r) < tamanho)
        r.append(QLatin1Char('0'));
    return r;
}

/// Ten integer digits, ".", up to five decimals ("V5").
QString CampoDecimalCinco(const QString& campo)
{
    constexpr qsizetype kDigitosInteiros = 10;
    constexpr qsizetype kMaximoDecimais = 5;
    QString valor = campo;
    valor.replace(QLatin1Char(','), QLatin1Char('.'));

    // A "." in the last position does not count as a decimal point.
    const qsizetype ponto = valor.size() > 1 ? valor.first(valor.size() - 1).indexOf(QLatin1Char('.')) : -1;
    // Without a decimal point five zero decimals are added: "12" gives "0000000012.00000". Taking
    // the larger of ten and the current size stops ZeroEsquerda from cutting a long value.
    if (ponto < 0)
        return ZeroEsquerda(valor, std::max(kDigitosInteiros, valor.size())) + QStringLiteral(".00000");

    const QString inteiro = valor.first(ponto);
    // Extra decimals are cut, not rounded, and missing ones are not filled in: "12,5" gives
    // "0000000012.5".
    const QString decimais = valor.sliced(ponto + 1).left(kMaximoDecimais);
    return ZeroEsquerda(inteiro, std::max(kDigitosInteiros, inteiro.size())) + QLatin1Char('.') + decimais;
}

enum class TipoCampo { Codigo, Data, Valor, Texto, TextoLimpo, SemSeparadores, DecimalCinco, Outro };

// Codes match exactly and by case, so "n" is Outro and its value passes through Ret unchanged.
TipoCampo Classifica(const QString& tipo)
{
    if (tipo.size() == 1) {
        switch (tipo[0].unicode()) {
        case u'N': case u'I': return TipoCampo::Codigo;
        case u'D': return TipoCampo::Data;
        case u'V': return TipoCampo::Valor;
        case u'S': return TipoCampo::Texto;
        case u'C': return TipoCampo::TextoLimpo;
        default: return TipoCampo::Outro;
        }
    }
    if (tipo == QStringView(u"NDIR"))
        return TipoCampo::SemSeparadores;
    if (tipo == QStringView(u"V5"))
        return TipoCampo::DecimalCinco;
    return TipoCampo::Outro;
}

} // namespace

// tamanho matters only to the code, text and separator-free types; dates and both decimal types
// have shapes of their own and ignore it.
QString Ret(const QString& Tipo, const QString& Campo, int tamanho)
{
    switch (Classifica(Tipo)) {
    case TipoCampo::Codigo: return CampoCodigo(Campo, tamanho);
    case TipoCampo::Data: return CampoData(Campo);
    case TipoCampo::Valor: return CampoValor(Campo);
    case TipoCampo::Texto: return CampoTexto(Campo, tamanho);
    case TipoCampo::TextoLimpo: return CampoTextoLimpo(Campo, tamanho);
    case TipoCampo::SemSeparadores: return CampoSemSeparadores(Campo, tamanho);
    case TipoCampo::DecimalCinco: return CampoDecimalCinco(Campo);
    case TipoCampo::Outro: break;
    }
    return Campo;
}

QString ZeroEsquerda(const QString& Valor, int Num)
{
    const qsizetype largura = Largura(Num);
    // A text that is too long loses its right end: "12345" with width 3 gives "123".
    if (Valor.size() >= largura)
        return Valor.first(largura);
    QString r(largura - Valor.size(), QLatin1Char('0'));
    r.append(Valor);
    return r;
}

QString Vazio(const QString& Campo, int tamanho)
{
    // Pads like the "S" type but never cuts a longer text.
    if (Campo.size() >= tamanho)
        return Campo;
    QString r = Campo;
    r.resize(tamanho, QChar(kBranco));
    return r;
}

QString STRZERO(const QString& numero, int tamanho)
{
    const auto valor = LerInteiro(numero);
    if (!valor)
        ErroInteiro(numero);
    // Formatting the parsed number drops a plus sign and existing zeros before padding, so "+007"
    // with width 5 gives "00007". A number wider than tamanho is returned whole.
    const QString texto = QString::number(*valor);
    if (texto.size() >= tamanho)
        return texto;
    return QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

QString RemoveZeroEsquerda(const QString& X)
{
    // A text of zeros only becomes empty, because no character is left to start from.
    const auto primeiro = std::find_if(X.cbegin(), X.cend(), [](QChar c) { return c != u'0'; });
    return X.sliced(primeiro - X.cbegin());
}

QString ToReplace(const QString& texto)
{
    // Narrower than the "N" mask: blanks and "x" stay in the text.
    return SemCaracteres(texto, [](char16_t c) { return c == u'.' || c == u'/' || c == u'-'; });
}

int ToInteger(const QString& texto)
{
    const auto valor = LerInteiro(texto);
    // LerInteiro accepts the long long range, so the int limits are tested here before the cast.
    if (!valor || *valor < std::numeric_limits<int>::min() || *valor > std::numeric_limits<int>::max())
        ErroInteiro(texto);
    return static_cast<int>(*valor);
}

QString ToString(long long valor)
{
    return QString::number(valor);
}

QString TIRA_ACENTO(const QString& Texto)
{
    return TrocaCaracteres(Texto, SemAcento);
}

QString Peganumero(const QString& X)
{
    // Keeps ASCII digits only; signs and decimal separators go too, so "-1,5" gives "15".
    return SemCaracteres(X, [](char16_t c) { return !EhDigito(c); });
}

QString PEGANUMERO(const QString& X)
{
    return Peganumero(X);
}

QString Pulo()
{
    // A lone carriage return without a line feed; a "C" field would turn it into a blank.
    return QString(QChar(13));
}

} // namespace tcero
