/*
 * Reads dates typed in Brazilian order and recognises the texts and values that stand for no date.
 * Parsing moves one position through the trimmed text, number and slash in turn, and a failure at
 * any step becomes a ConversionError only in the public function.
 */
#include "format/datas.h"

#include "errors/TceroError.h"
#include "format/brancos.h"

#include <QStringView>
#include <array>
#include <optional>

namespace tcero {

namespace {


/// Reads between minimo and maximo digits at pos; nullopt when fewer are there.
std::optional<int> LerNumero(QStringView t, qsizetype& pos, int minimo, int maximo)
{
    int valor = 0;
    int lidos = 0;
    while (lidos < maximo && pos < t.size() && EhDigito(t[pos])) {
        valor = valor * 10 + (t[pos].unicode() - u'0');
        ++pos;
        ++lidos;
    }
    // pos stays advanced after a failure, so the caller has to give up rather than retry.
    if (lidos < minimo)
        return std::nullopt;
    return valor;
}

bool LerBarra(QStringView t, qsizetype& pos)
{
    if (pos < t.size() && t[pos] == u'/') {
        ++pos;
        return true;
    }
    return false;
}

// Day first, then month, then a year of exactly four digits; QDate::isValid rejects combinations
// such as 31/02/2024.
std::optional<QDate> LerData(QStringView texto)
{
    const QStringView t = SemBrancosNasPontas(texto);
    qsizetype pos = 0;
    const auto dia = LerNumero(t, pos, 1, 2);
    if (!dia || !LerBarra(t, pos))
        return std::nullopt;
    const auto mes = LerNumero(t, pos, 1, 2);
    if (!mes || !LerBarra(t, pos))
        return std::nullopt;
    const auto ano = LerNumero(t, pos, 4, 4);
    // Anything left after the year invalidates the text: "01/02/20245" stops at 2024 with the 5
    // unread.
    if (!ano || pos != t.size() || !QDate::isValid(*ano, *mes, *dia))
        return std::nullopt;
    return QDate(*ano, *mes, *dia);
}

} // namespace

QDate TextoParaData(const QString& texto)
{
    if (const auto data = LerData(texto))
        return *data;
    throw ConversionError(QStringLiteral("\"%1\" não é uma data válida").arg(texto));
}

bool DATAVAZIA(const QString& DT)
{
    static const std::array<QStringView, 12> kVazias = {
        u"/  /", u"30.12.1899", u"12.30.1899", u"30/12/1899", u"12/30/1899", u"30121899",
        u"12301899", u"00/00/0000", u"00.00.0000", u"00000000", u"", u"//",
    };
    // Only the ends are trimmed, so an unfilled mask "  /  /    " becomes "/  /", which is in the
    // table.
    const QStringView t = SemBrancosNasPontas(DT);
    for (const QStringView vazia : kVazias) {
        if (t == vazia)
            return true;
    }
    return false;
}

bool IsDate(const QDateTime& data)
{
    if (!data.isValid())
        return false;
    // Midnight is part of the test: 30/12/1899 08:00 still counts as a date.
    const bool dataZero = data.date() == QDate(1899, 12, 30) && data.time() == QTime(0, 0);
    return !dataZero;
}

std::uint16_t retorna_ultimo_dia_mes(std::uint16_t wmes, std::uint16_t wano)
{
    if (wmes < 1 || wmes > 12 || wano < 1 || wano > 9999)
        throw ConversionError(QStringLiteral("\"%1/%2\" não é um mês válido").arg(wmes).arg(wano));
    return static_cast<std::uint16_t>(QDate(wano, wmes, 1).daysInMonth());
}

} // namespace tcero
