/*
 * Maps Windows-1252 bytes to UTF-16 units and back, one for one, so input and output have the same
 * length. Both directions share the table for 0x80 to 0x9F; outside it, byte and code point are
 * the same number.
 */
#include "format/win1252.h"

#include <QStringDecoder>
#include <array>

namespace tcero {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kFaixa80{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t codigoDe(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kFaixa80[byte - 0x80];
    return byte;
}

char byteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Reverse lookup by position: U+20AC sits at index 0 and gives 0x80.
    for (std::size_t i = 0; i < kFaixa80.size(); ++i)
        if (kFaixa80[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString DeWin1252(QByteArrayView bytes)
{
    QString texto;
    DeWin1252Em(texto, bytes);
    return texto;
}

void DeWin1252Em(QString& destino, QByteArrayView bytes)
{
    destino.resize(bytes.size());
    QChar* saida = destino.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        saida[i] = QChar(codigoDe(static_cast<unsigned char>(bytes[i])));
}

QByteArray ParaWin1252(QStringView texto)
{
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        bytes[i] = byteDe(texto[i].unicode());
    return bytes;
}

bool EhUtf8Valido(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of input kept for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: converting its result to QString does the work, so hasError() means
    // something only afterwards.
    const QString texto = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace tcero
