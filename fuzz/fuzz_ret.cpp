// Ret and the text helpers of ret.h against reference versions written from their documented rules:
// exact result for every field type (width, padding, mask, date, money, "V5", "NDIR"), the
// conversion error exactly when the text is not a date, number or integer, and nothing else thrown.

#include "comum.h"
#include "modelos.h"

#include "errors/TceroError.h"
#include "format/ret.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// Characters the formatters treat specially, digits repeated so numbers and dates come often.
const QString kAlfabeto = u"0123456789012345678901234567890123456789 ./-,xX+&\\\r\n\t"
                          u"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöùúûüýÿªº°aZ"_s;

// The last four entries are near misses of real types (lower case, cut short, trailing blank,
// null). The comparison is exact, so they reach the end of RetEsperado and must give the field
// back unchanged.
const QString kTipos[] = {u"N"_s, u"I"_s, u"D"_s, u"V"_s, u"S"_s, u"C"_s, u"NDIR"_s, u"V5"_s,
                          u"n"_s, u"NDI"_s, u"V "_s, QString()};

// Documented replacement table of type "C": each group of characters becomes its letter.
QHash<char16_t, char16_t> TabelaC()
{
    // Line ends and "&" become a blank rather than vanish, so the text keeps its length.
    QHash<char16_t, char16_t> t{{u'\n', u' '}, {u'\r', u' '}, {u'&', u' '}, {u'\\', u'/'}};
    const std::pair<QString, char16_t> grupos[] = {
        {u"ÀÁÂÃÄ"_s, u'A'}, {u"Ç"_s, u'C'}, {u"ÈÉÊË"_s, u'E'}, {u"ÌÍÎÏ"_s, u'I'}, {u"Ñ"_s, u'N'},
        {u"ÒÓÔÕÖ"_s, u'O'}, {u"ÙÚÛÜ"_s, u'U'}, {u"àáâãä"_s, u'a'}, {u"ç"_s, u'c'}, {u"èéêë"_s, u'e'},
        {u"ìíîï"_s, u'i'}, {u"ñ"_s, u'n'}, {u"òóôõö"_s, u'o'}, {u"ùúûü"_s, u'u'}};
    // The key is one UTF-16 unit, which is enough because each letter in the groups fits in one.
    // Letters in no group, such as "Å" or "Ý", pass through type "C" unchanged.
    for (const auto& [de, para] : grupos)
        for (const QChar c : de)
            t.insert(c.unicode(), para);
    return t;
}

// Documented table of TIRA_ACENTO.
QHash<char16_t, char16_t> TabelaAcentos()
{
    // Wider than the table of type "C": it also covers "Å", "å", "Ý", "ý" and "ÿ", but leaves line
    // ends, "&" and the backslash alone.
    QHash<char16_t, char16_t> t;
    const std::pair<QString, char16_t> grupos[] = {
        {u"áâãàäå"_s, u'a'}, {u"ÁÂÃÀÄÅ"_s, u'A'}, {u"éêèë"_s, u'e'}, {u"ÉÊÈË"_s, u'E'}, {u"íîìï"_s, u'i'},
        {u"ÍÎÌÏ"_s, u'I'}, {u"óôõòö"_s, u'o'}, {u"ÓÔÕÒÖ"_s, u'O'}, {u"úûùü"_s, u'u'}, {u"ÚÛÙÜ"_s, u'U'},
        {u"ç"_s, u'c'}, {u"Ç"_s, u'C'}, {u"ñ"_s, u'n'}, {u"Ñ"_s, u'N'}, {u"ýÿ"_s, u'y'}, {u"Ý"_s, u'Y'}};
    for (const auto& [de, para] : grupos)
        for (const QChar c : de)
            t.insert(c.unicode(), para);
    return t;
}

QString Trocado(const QString& texto, const QHash<char16_t, char16_t>& tabela)
{
    QString r;
    // The character itself is the default, so one missing from the table is kept. One unit in
    // gives one unit out.
    for (const QChar c : texto)
        r += QChar(tabela.value(c.unicode(), c.unicode()));
    return r;
}

QString SemOsCaracteres(QString texto, QStringView quais)
{
    texto.removeIf([&](QChar c) { return quais.contains(c); });
    return texto;
}

bool SemBrancosVazio(const QString& texto) { return fuzz::SemBrancos(texto).isEmpty(); }

// Pads but never cuts: a text already longer than the width comes back whole, so callers that need
// an exact width cut first. "123" with width 5 gives "00123".
QString ZerosAEsquerda(const QString& texto, qsizetype largura)
{
    return QString(std::max<qsizetype>(largura - texto.size(), 0), u'0') + texto;
}

/// What Ret must give; nothing when it must raise a conversion error.
std::optional<QString> RetEsperado(const QString& tipo, const QString& campo, int tamanho)
{
    // A negative width counts as zero. Without this, QString::left would return the whole text for
    // a negative count instead of nothing.
    const qsizetype largura = std::max(tamanho, 0);
    // Order matters: strip, cut from the right, then pad. "12.345-X" becomes "12345", which gives
    // "00012345" for width 8 and "123" for width 3.
    if (tipo == u"N" || tipo == u"I")
        return ZerosAEsquerda(SemOsCaracteres(campo, u" ./xX-").left(largura), largura);
    if (tipo == u"D") {
        // Tested before parsing, because a blank date has a fixed result and is not a conversion
        // error.
        if (SemBrancosVazio(campo))
            return u"0000-00-00"_s;
        const auto data = fuzz::Data(campo);
        if (!data)
            return std::nullopt;
        // Each part is padded separately, so year 987, month 3, day 5 gives "0987-03-05".
        return ZerosAEsquerda(QString::number(data->year()), 4) + u'-' + ZerosAEsquerda(QString::number(data->month()), 2)
               + u'-' + ZerosAEsquerda(QString::number(data->day()), 2);
    }
    if (tipo == u"V") {
        // Only a truly empty field is read as "0"; one holding just points goes to the parser as
        // an empty text. Points are dropped as thousands separators: "1.234,5" is read as
        // "1234,5".
        const auto valor = fuzz::DezMilesimos(campo.isEmpty() ? u"0"_s : SemOsCaracteres(campo, u"."));
        if (!valor)
            return std::nullopt;
        return fuzz::DuasCasas(*valor);
    }
    // The last argument allows cutting, so the result has exactly the width: "ABC" gives "ABC  "
    // for 5 and "AB" for 2.
    if (tipo == u"S")
        return campo.leftJustified(largura, u' ', true);
    if (tipo == u"C") {
        static const auto tabela = TabelaC();
        return Trocado(campo, tabela).leftJustified(largura, u' ', true);
    }
    if (tipo == u"NDIR") {
        QString r = SemOsCaracteres(campo, u".,");
        // Zeros go on the right, and a longer text is not cut: "1.2,3" with width 5 gives "12300".
        // The length is measured through SemBrancos, but the zeros are added to r itself. A zero
        // or negative width adds nothing.
        while (fuzz::SemBrancos(r).size() < tamanho)
            r += u'0';
        return r;
    }
    if (tipo == u"V5") {
        const QString valor = QString(campo).replace(u',', u'.');
        // A point in the last position is not taken as the separator: "12." follows the branch
        // without decimals, point included. An empty text goes there too and gives ten zeros and
        // ".00000".
        const qsizetype ponto = valor.left(valor.size() - 1).indexOf(u'.');
        if (ponto < 0)
            return ZerosAEsquerda(valor, 10) + u".00000"_s;
        // Decimals are cut to five but not filled up: "3,5" gives "0000000003.5" and "1,2345678"
        // gives "0000000001.23456".
        return ZerosAEsquerda(valor.left(ponto), 10) + u'.' + valor.mid(ponto + 1, 5);
    }
    return campo;
}

/// Optional sign and ASCII digits that fit a long long; nothing otherwise.
std::optional<long long> Inteiro(const QString& texto)
{
    if (std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() > 0x7F; }))
        return std::nullopt;
    std::string s = texto.toStdString();
    // std::from_chars does not take a leading "+", so it is removed here. What follows must not be
    // "-", or "+-5" would be read as -5.
    if (s.starts_with('+')) {
        s.erase(0, 1);
        if (s.starts_with('-'))
            return std::nullopt;
    }
    long long valor = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), valor);
    // Refuses a text without digits, a value beyond long long, and leftovers: for "12a" the end
    // pointer stops at "a". from_chars skips no blanks, so " 12" fails too.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return valor;
}

// Turns a conversion error into an empty optional, the same form the reference functions use, so
// Compara can match value and error alike. The last handler returns nothing and relies on Falha
// not returning.
template <typename Funcao>
std::optional<QString> OuErroDeConversao(Funcao f, const char* nome, const QString& entrada)
{
    try {
        return f();
    } catch (const tcero::ConversionError&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        fuzz::Falha(nome, u"exceção inesperada para ["_s + fuzz::Visivel(entrada) + u"]: "_s + QString::fromUtf8(e.what()));
    }
}

void Compara(const char* nome, const QString& entrada, int tamanho, const std::optional<QString>& obtido,
             const std::optional<QString>& esperado)
{
    // Two empty optionals match, meaning both sides refuse the text. An error never matches an
    // empty text, but null and empty strings count as equal.
    if (obtido == esperado)
        return;
    const auto mostra = [](const std::optional<QString>& t) {
        return t ? u"["_s + fuzz::Visivel(*t) + u"]"_s : u"erro de conversão"_s;
    };
    fuzz::Falha(nome, u"entrada ["_s + fuzz::Visivel(entrada) + u"] tamanho "_s + QString::number(tamanho)
                          + u": obtido "_s + mostra(obtido) + u", esperado "_s + mostra(esperado));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t tamanhoBytes)
{
    FuzzedDataProvider dados(bytes, tamanhoBytes);
    // The range includes its upper end, one past the last index; that extra value selects a type
    // drawn from the input.
    const auto indiceTipo = dados.ConsumeIntegralInRange<std::size_t>(0, std::size(kTipos));
    const QString tipo = indiceTipo < std::size(kTipos) ? kTipos[indiceTipo] : fuzz::Texto(dados, 5, u"NDIVSC5");
    const int tamanho = dados.ConsumeIntegralInRange<int>(-8, 300);
    const QString campo = fuzz::Texto(dados, 80, kAlfabeto);
    using namespace tcero;

    // The type is joined to the field because Compara has no parameter for it and a failure report
    // needs both.
    Compara("Ret", tipo + u'|' + campo, tamanho,
            OuErroDeConversao([&] { return Ret(tipo, campo, tamanho); }, "Ret", campo), RetEsperado(tipo, campo, tamanho));

    // Same cut and padding as type "N", but with no character stripped first.
    Compara("ZeroEsquerda", campo, tamanho, ZeroEsquerda(campo, tamanho),
            ZerosAEsquerda(campo.left(std::max(tamanho, 0)), std::max(tamanho, 0)));
    // No cutting here, unlike type "S": a text longer than the width must come back whole.
    Compara("Vazio", campo, tamanho, Vazio(campo, tamanho), campo.leftJustified(tamanho, u' '));
    // When the field is all zeros the search stops at the end and nothing is left: "000" gives "",
    // "0070" gives "70".
    Compara("RemoveZeroEsquerda", campo, 0, RemoveZeroEsquerda(campo),
            campo.sliced(std::min(campo.size(), qsizetype(std::find_if(campo.begin(), campo.end(),
                                                                   [](QChar c) { return c != u'0'; }) - campo.begin()))));
    Compara("ToReplace", campo, 0, ToReplace(campo), SemOsCaracteres(campo, u"./-"));
    static const auto acentos = TabelaAcentos();
    Compara("TIRA_ACENTO", campo, 0, TIRA_ACENTO(campo), Trocado(campo, acentos));
    QString digitos = campo;
    // Compares with ASCII bounds because QChar::isDigit would also keep digits of other scripts.
    digitos.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    Compara("Peganumero", campo, 0, Peganumero(campo), digitos);
    Compara("PEGANUMERO", campo, 0, PEGANUMERO(campo), digitos);

    const auto inteiro = Inteiro(campo);
    // The number is printed again before padding, so "+007" with width 4 gives "0007". The sign
    // takes up width: "-5" gives "00-5".
    Compara("STRZERO", campo, tamanho, OuErroDeConversao([&] { return STRZERO(campo, tamanho); }, "STRZERO", campo),
            inteiro ? std::optional(ZerosAEsquerda(QString::number(*inteiro), tamanho)) : std::nullopt);
    // 3000000000 fits a long long but not an int, so STRZERO must accept it while ToInteger must
    // raise the error.
    const bool cabeEmInt = inteiro && *inteiro >= std::numeric_limits<int>::min() && *inteiro <= std::numeric_limits<int>::max();
    Compara("ToInteger", campo, 0,
            OuErroDeConversao([&] { return QString::number(ToInteger(campo)); }, "ToInteger", campo),
            cabeEmInt ? std::optional(QString::number(*inteiro)) : std::nullopt);
    if (inteiro)
        Compara("ToString", campo, 0, ToString(*inteiro), QString::number(*inteiro));
    return 0;
}
