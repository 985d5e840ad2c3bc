/*
 * Converts values between the program's types and Firebird message buffers. On the way in,
 * MontarEntrada describes the parameters in metadata of its own and writes them at the offsets
 * that metadata yields. On the way out, LeitorSaida records the column layout once and then turns
 * each row's bytes into display text with a decimal comma and day-first dates. Both directions
 * treat text as WIN1252, and results are written into existing strings so that a row object can be
 * reused from fetch to fetch.
 */
#include "db/fb_valores.h"

#include "format/win1252.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace tcero::fb {

using namespace Firebird;

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetWin1252 = 53;

template <typename T>
T LerNoBuffer(const unsigned char* p)
{
    // Copying bytes avoids reading through a cast pointer, which would depend on the buffer's
    // alignment and break the aliasing rules.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void GravarNoBuffer(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Texts of numbers, dates and times are composed in a small buffer of UTF-16 units and copied
// into the value's storage once.
class Composicao {
public:
    // The whole text must fit the 64 units of FTexto; a date with its time takes 19.
    void Unidade(char16_t c) { FTexto[FTamanho++] = c; }
    void Ascii(std::string_view t)
    {
        for (const char c : t)
            Unidade(static_cast<char16_t>(c));
    }
    /// `v` in decimal, at least `largura` digits (zeros on the left).
    void Numero(std::uint64_t v, int largura = 1)
    {
        // Twenty digits hold the largest 64-bit unsigned value. Digits are produced lowest first
        // and written out backwards: 7 with width 2 is stored as '7', '0' and comes out as "07".
        char16_t digitos[20];
        int n = 0;
        // The body runs at least once, so that 0 gives "0" and not an empty text.
        do {
            digitos[n++] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        for (; n < largura; ++n)
            digitos[n] = u'0';
        while (n > 0)
            Unidade(digitos[--n]);
    }
    void Gravar(QString& destino) const { destino.setUnicode(reinterpret_cast<const QChar*>(FTexto), FTamanho); }

private:
    char16_t FTexto[64];
    qsizetype FTamanho = 0;
};

void ComporData(Composicao& t, IUtil* util, ISC_DATE data)
{
    unsigned ano = 0, mes = 0, dia = 0;
    util->decodeDate(data, &ano, &mes, &dia);
    t.Numero(dia, 2);
    t.Unidade(u'/');
    t.Numero(mes, 2);
    t.Unidade(u'/');
    t.Numero(ano, 4);
}

void ComporHora(Composicao& t, IUtil* util, ISC_TIME hora)
{
    // The fraction of a second is decoded because the call asks for it, but it does not appear in
    // the text.
    unsigned h = 0, m = 0, s = 0, fracao = 0;
    util->decodeTime(hora, &h, &m, &s, &fracao);
    t.Numero(h, 2);
    t.Unidade(u':');
    t.Numero(m, 2);
    t.Unidade(u':');
    t.Numero(s, 2);
}

/// Text bytes of a column into `destino`: OCTETS as Latin-1, everything else as WIN1252.
void TextoDeBytesEm(QString& destino, const unsigned char* p, unsigned n, unsigned charset)
{
    const auto bytes = QByteArrayView(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
    if (charset != kCharsetOctets) {
        DeWin1252Em(destino, bytes);
        return;
    }
    // Each byte becomes the character with the same code, so binary content survives byte for
    // byte.
    destino.resize(bytes.size());
    QChar* saida = destino.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        saida[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
}

/// Length of a CHAR value without its trailing blanks (0x20 is the blank in both character sets).
unsigned SemBrancosFinais(const unsigned char* p, unsigned n)
{
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return n;
}

/// Type, length, scale and value bytes of one parameter in the input message.
struct Entrada {
    // The defaults describe a one-byte VARCHAR, which is how a null parameter is sent, since it
    // has no type of its own.
    unsigned tipo = SQL_VARYING;
    unsigned tamanho = 1;
    int escala = 0;
    QByteArray texto;
    bool nulo = false;
};

} // namespace

QString TextoEscalado(std::int64_t valor, int escala)
{
    QString r;
    TextoEscaladoEm(r, valor, escala);
    return r;
}

void TextoEscaladoEm(QString& destino, std::int64_t valor, int escala)
{
    // A negative scale is the number of decimal places. For -12050 with scale -2 the divisor is
    // 100 and the fraction 50, cut to 5 with one place, giving "-120,5".
    Composicao t;
    const bool negativo = valor < 0;
    // The magnitude as unsigned, so the lowest int64 value does not overflow.
    const std::uint64_t magnitude = negativo ? std::uint64_t(0) - static_cast<std::uint64_t>(valor) : static_cast<std::uint64_t>(valor);
    if (negativo)
        t.Unidade(u'-');
    if (escala >= 0) {
        t.Numero(magnitude);
        // A positive scale appends zeros, so 12 with scale 2 reads "1200"; zero is left as "0".
        if (valor != 0)
            for (int i = 0; i < escala; ++i)
                t.Unidade(u'0');
        t.Gravar(destino);
        return;
    }
    std::uint64_t divisor = 1;
    for (int i = 0; i < -escala; ++i)
        divisor *= 10;
    std::uint64_t fracao = magnitude % divisor;
    int casas = -escala;
    // Trailing zeros are dropped together with their places, so 12000 with scale -2 ends with no
    // places and prints "120" without a comma.
    while (casas > 0 && fracao % 10 == 0) {
        fracao /= 10;
        --casas;
    }
    t.Numero(magnitude / divisor);
    if (casas > 0) {
        t.Unidade(u',');
        // The width restores zeros at the front of the fraction: 12005 with scale -2 has the
        // fraction 5 and two places, giving "120,05".
        t.Numero(fracao, casas);
    }
    t.Gravar(destino);
}

QString TextoFlutuante(double valor)
{
    QString r;
    TextoFlutuanteEm(r, valor);
    return r;
}

void TextoFlutuanteEm(QString& destino, double valor)
{
    char buffer[64];
    // Fifteen significant digits hide binary rounding noise: the sum of 0.1 and 0.2 prints "0,3".
    // Very large or small values come out in exponent form.
    const auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, 15);
    if (erro != std::errc()) {
        destino.resize(0);
        return;
    }
    Composicao t;
    for (const char* c = buffer; c != fim; ++c)
        t.Unidade(*c == '.' ? u',' : static_cast<char16_t>(*c));
    t.Gravar(destino);
}

MensagemEntrada MontarEntrada(Cliente& cliente, IMessageMetadata* esperado, const FbParametros& parametros)
{
    Status status(cliente);
    const unsigned esperados = esperado ? esperado->getCount(&status) : 0;
    status.Verificar();
    // The count is checked before anything is built, so a mismatch gives a message with both
    // numbers.
    if (esperados != parametros.size())
        throw DatabaseError(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.").arg(esperados).arg(parametros.size()));
    MensagemEntrada m;
    if (parametros.empty())
        return m;

    std::vector<Entrada> entradas(parametros.size());
    // First pass: type, length and scale have to be known for every parameter before the metadata
    // can be built, and only the metadata gives the offsets that the second pass writes to. Text
    // is converted here because its length in bytes is needed.
    for (std::size_t i = 0; i < parametros.size(); ++i) {
        Entrada& e = entradas[i];
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    e.nulo = true;
                } else if constexpr (std::is_same_v<T, QString>) {
                    e.texto = ParaWin1252(v);
                    // An empty text still declares a length of 1; its real length, 0, goes into
                    // the buffer later.
                    e.tamanho = static_cast<unsigned>(std::max<qsizetype>(1, e.texto.size()));
                } else if constexpr (std::is_same_v<T, qint64>) {
                    e.tipo = SQL_INT64;
                    e.tamanho = 8;
                } else if constexpr (std::is_same_v<T, Moeda>) {
                    e.tipo = SQL_INT64;
                    e.tamanho = 8;
                    // Money travels as an integer count of ten-thousandths, so no binary rounding
                    // occurs: 12,34 is sent as 123400 with scale -4.
                    e.escala = -4;
                } else if constexpr (std::is_same_v<T, QDate>) {
                    e.tipo = SQL_TYPE_DATE;
                    e.tamanho = sizeof(ISC_DATE);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    e.tipo = SQL_TIMESTAMP;
                    e.tamanho = sizeof(ISC_TIMESTAMP);
                } else {
                    e.tipo = SQL_DOUBLE;
                    e.tamanho = 8;
                }
            },
            parametros[i]);
    }

    Ref<IMetadataBuilder> construtor(cliente.master()->getMetadataBuilder(&status, static_cast<unsigned>(parametros.size())));
    status.Verificar();
    for (unsigned i = 0; i < entradas.size(); ++i) {
        const Entrada& e = entradas[i];
        // The low bit of a Firebird type code marks the column as nullable, so each parameter can
        // carry a null.
        construtor->setType(&status, i, e.tipo + 1);
        construtor->setLength(&status, i, e.tamanho);
        construtor->setScale(&status, i, e.escala);
        // The declared character set has to match the bytes ParaWin1252 produced; the server
        // converts from it to the column's own set.
        if (e.tipo == SQL_VARYING)
            construtor->setCharSet(&status, i, kCharsetWin1252);
    }
    m.meta = Ref<IMessageMetadata>(construtor->getMetadata(&status));
    status.Verificar();
    m.buffer.assign(m.meta->getMessageLength(&status), 0);

    IUtil* util = cliente.util();
    for (unsigned i = 0; i < entradas.size(); ++i) {
        unsigned char* p = m.buffer.data() + m.meta->getOffset(&status, i);
        // The null indicator is a short beside the value: -1 for null, 0 for present. A null
        // matches no branch below, so its value bytes stay at the zeros of the buffer.
        GravarNoBuffer<short>(m.buffer.data() + m.meta->getNullOffset(&status, i), entradas[i].nulo ? -1 : 0);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QString>) {
                    const QByteArray& t = entradas[i].texto;
                    // A VARCHAR is laid out as a two-byte length followed by the bytes, without a
                    // terminator.
                    GravarNoBuffer<ISC_USHORT>(p, static_cast<ISC_USHORT>(t.size()));
                    std::memcpy(p + sizeof(ISC_USHORT), t.constData(), static_cast<std::size_t>(t.size()));
                } else if constexpr (std::is_same_v<T, qint64>) {
                    GravarNoBuffer<ISC_INT64>(p, v);
                } else if constexpr (std::is_same_v<T, Moeda>) {
                    GravarNoBuffer<ISC_INT64>(p, v.dezMilesimos());
                } else if constexpr (std::is_same_v<T, QDate>) {
                    GravarNoBuffer<ISC_DATE>(p, util->encodeDate(static_cast<unsigned>(v.year()), static_cast<unsigned>(v.month()),
                                                                 static_cast<unsigned>(v.day())));
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    const QDate d = v.date();
                    const QTime t = v.time();
                    // Firebird counts time in ten-thousandths of a second, hence the factor 10:
                    // 250 ms becomes 2500.
                    ISC_TIMESTAMP ts{util->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                                      static_cast<unsigned>(d.day())),
                                     util->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                                      static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10)};
                    GravarNoBuffer(p, ts);
                } else if constexpr (std::is_same_v<T, double>) {
                    GravarNoBuffer<double>(p, v);
                }
            },
            parametros[i]);
    }
    status.Verificar();
    return m;
}

LeitorSaida::LeitorSaida(Cliente& cliente, Ref<IMessageMetadata> meta, bool aparaChar, const QString& nomePadrao)
    : FCliente(&cliente), FMeta(std::move(meta)), FAparaChar(aparaChar)
{
    Status status(cliente);
    const unsigned n = FMeta->getCount(&status);
    QStringList nomes;
    FColunas.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        Coluna& c = FColunas[i];
        // Clears the nullable bit, so that the switch in Valor can compare plain type codes.
        c.tipo = FMeta->getType(&status, i) & ~1u;
        c.escala = FMeta->getScale(&status, i);
        c.subtipo = static_cast<unsigned>(FMeta->getSubType(&status, i));
        c.tamanho = FMeta->getLength(&status, i);
        c.charset = FMeta->getCharSet(&status, i);
        c.deslocamento = FMeta->getOffset(&status, i);
        c.deslocamentoNulo = FMeta->getNullOffset(&status, i);
        nomes << QString::fromUtf8(FMeta->getAlias(&status, i));
    }
    FTamanho = FMeta->getMessageLength(&status);
    status.Verificar();
    // The names are shared by the rows this reader fills, and LerEm compares this pointer to
    // recognise a row it has already shaped.
    FNomes = std::make_shared<FbColunas>(std::move(nomes), nomePadrao);
}

FbLinha LeitorSaida::Ler(const unsigned char* buffer, IAttachment* att, ITransaction* tra) const
{
    FbLinha linha(FNomes, {}, {});
    LerEm(linha, buffer, att, tra);
    return linha;
}

void LeitorSaida::LerEm(FbLinha& linha, const unsigned char* buffer, IAttachment* att, ITransaction* tra) const
{
    // A row that is new or came from another reader is given this reader's columns; otherwise its
    // strings are kept and overwritten in place.
    if (linha.FColunas != FNomes || linha.FValores.size() != FColunas.size()) {
        linha.FColunas = FNomes;
        linha.FValores.assign(FColunas.size(), QString());
        linha.FNulos.assign(FColunas.size(), false);
    }
    for (std::size_t i = 0; i < FColunas.size(); ++i) {
        const Coluna& c = FColunas[i];
        const bool nulo = LerNoBuffer<short>(buffer + c.deslocamentoNulo) != 0;
        linha.FNulos[i] = nulo;
        // A null reads as empty text, so FNulos is what tells it from a real empty string.
        if (nulo)
            linha.FValores[i].resize(0);
        else
            Valor(linha.FValores[i], c, buffer + c.deslocamento, att, tra);
    }
}

void LeitorSaida::Valor(QString& destino, const Coluna& c, const unsigned char* p, IAttachment* att, ITransaction* tra) const
{
    IUtil* util = FCliente->util();
    Composicao t;
    // Text, numbers and blobs write destino themselves and return; dates, times and booleans
    // compose into t and break, to be stored by the Gravar after the switch.
    switch (c.tipo) {
    case SQL_TEXT:
        // CHAR values arrive padded with blanks to the column's full length, and are cut here when
        // the connection asks for it.
        TextoDeBytesEm(destino, p, FAparaChar ? SemBrancosFinais(p, c.tamanho) : c.tamanho, c.charset);
        return;
    case SQL_VARYING:
        TextoDeBytesEm(destino, p + sizeof(ISC_USHORT), LerNoBuffer<ISC_USHORT>(p), c.charset);
        return;
    case SQL_SHORT: TextoEscaladoEm(destino, LerNoBuffer<ISC_SHORT>(p), c.escala); return;
    case SQL_LONG: TextoEscaladoEm(destino, LerNoBuffer<ISC_LONG>(p), c.escala); return;
    case SQL_INT64: TextoEscaladoEm(destino, LerNoBuffer<ISC_INT64>(p), c.escala); return;
    case SQL_FLOAT: TextoFlutuanteEm(destino, LerNoBuffer<float>(p)); return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: TextoFlutuanteEm(destino, LerNoBuffer<double>(p)); return;
    case SQL_TYPE_DATE: ComporData(t, util, LerNoBuffer<ISC_DATE>(p)); break;
    case SQL_TYPE_TIME: ComporHora(t, util, LerNoBuffer<ISC_TIME>(p)); break;
    case SQL_TIMESTAMP: {
        const auto ts = LerNoBuffer<ISC_TIMESTAMP>(p);
        ComporData(t, util, ts.timestamp_date);
        // A timestamp at exactly midnight is shown as the date alone.
        if (ts.timestamp_time != 0) {
            t.Unidade(u' ');
            ComporHora(t, util, ts.timestamp_time);
        }
        break;
    }
    case SQL_BOOLEAN: t.Ascii(*p ? "True" : "False"); break;
    case SQL_BLOB: destino = LerBlob(p, c.subtipo == 1, att, tra); return;
    // A type not listed composes nothing, so the column reads as empty text.
    default: break;
    }
    t.Gravar(destino);
}

QString LeitorSaida::LerBlob(const unsigned char* id, bool texto, IAttachment* att, ITransaction* tra) const
{
    Status status(*FCliente);
    ISC_QUAD quad = LerNoBuffer<ISC_QUAD>(id);
    // The buffer holds just the blob's identifier; its content is fetched through the attachment
    // and transaction, which must therefore still be open when the row is read.
    Ref<IBlob> blob(att->openBlob(&status, tra, &quad, 0, nullptr));
    status.Verificar();
    QByteArray bytes;
    char pedaco[32768];
    for (;;) {
        unsigned lidos = 0;
        const int r = blob->getSegment(&status, sizeof pedaco, pedaco, &lidos);
        // RESULT_SEGMENT means the segment is longer than the buffer: the part received is kept
        // and the next call brings the rest.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            bytes.append(pedaco, static_cast<qsizetype>(lidos));
        else
            break;
    }
    // The loop ends both at the end of the blob and on an error; this throws for the error alone.
    status.Verificar();
    blob->close(&status);
    // A successful close already releases the interface, so the Ref must give it up or it would be
    // released twice. After a failed close the Ref still does the release.
    if (!status.falhou())
        blob.release();
    return texto ? DeWin1252(bytes) : QString::fromLatin1(bytes);
}

} // namespace tcero::fb
