#include "db/fb_valores.h"

#include "format/win1252.h"

#include <charconv>
#include <cstring>

namespace tcero::fb {

using namespace Firebird;

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetWin1252 = 53;

template <typename T>
T LerNoBuffer(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void GravarNoBuffer(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

QString DoisDigitos(unsigned v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString TextoData(IUtil* util, ISC_DATE data)
{
    unsigned ano = 0, mes = 0, dia = 0;
    util->decodeDate(data, &ano, &mes, &dia);
    return DoisDigitos(dia) + QLatin1Char('/') + DoisDigitos(mes) + QLatin1Char('/')
        + QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
}

QString TextoHora(IUtil* util, ISC_TIME hora)
{
    unsigned h = 0, m = 0, s = 0, fracao = 0;
    util->decodeTime(hora, &h, &m, &s, &fracao);
    return DoisDigitos(h) + QLatin1Char(':') + DoisDigitos(m) + QLatin1Char(':') + DoisDigitos(s);
}

QString TextoDeBytes(const unsigned char* p, unsigned n, unsigned charset)
{
    const auto bytes = QByteArrayView(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
    if (charset == kCharsetOctets)
        return QString::fromLatin1(bytes);
    return DeWin1252(bytes);
}

QString SemBrancosFinais(QString texto)
{
    qsizetype fim = texto.size();
    while (fim > 0 && texto[fim - 1] == u' ')
        --fim;
    texto.truncate(fim);
    return texto;
}

/// Type, length, scale and value bytes of one parameter in the input message.
struct Entrada {
    unsigned tipo = SQL_VARYING;
    unsigned tamanho = 1;
    int escala = 0;
    QByteArray texto;
    bool nulo = false;
};

} // namespace

QString TextoEscalado(std::int64_t valor, int escala)
{
    if (escala >= 0) {
        QString r = QString::number(valor);
        if (valor != 0)
            r += QString(escala, QLatin1Char('0'));
        return r;
    }
    const bool negativo = valor < 0;
    // The magnitude as unsigned, so the lowest int64 value does not overflow.
    const std::uint64_t magnitude = negativo ? std::uint64_t(0) - static_cast<std::uint64_t>(valor) : static_cast<std::uint64_t>(valor);
    std::uint64_t divisor = 1;
    for (int i = 0; i < -escala; ++i)
        divisor *= 10;
    const std::uint64_t inteiro = magnitude / divisor;
    std::uint64_t fracao = magnitude % divisor;
    int casas = -escala;
    while (casas > 0 && fracao % 10 == 0) {
        fracao /= 10;
        --casas;
    }
    QString r = negativo && magnitude != 0 ? QStringLiteral("-") : QString();
    r += QString::number(inteiro);
    if (casas > 0)
        r += QLatin1Char(',') + QStringLiteral("%1").arg(fracao, casas, 10, QLatin1Char('0'));
    return r;
}

QString TextoFlutuante(double valor)
{
    char buffer[64];
    const auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, 15);
    if (erro != std::errc())
        return {};
    QString r = QString::fromLatin1(buffer, fim - buffer);
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r;
}

MensagemEntrada MontarEntrada(Cliente& cliente, IMessageMetadata* esperado, const FbParametros& parametros)
{
    Status status(cliente);
    const unsigned esperados = esperado ? esperado->getCount(&status) : 0;
    status.Verificar();
    if (esperados != parametros.size())
        throw DatabaseError(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.").arg(esperados).arg(parametros.size()));
    MensagemEntrada m;
    if (parametros.empty())
        return m;

    std::vector<Entrada> entradas(parametros.size());
    for (std::size_t i = 0; i < parametros.size(); ++i) {
        Entrada& e = entradas[i];
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    e.nulo = true;
                } else if constexpr (std::is_same_v<T, QString>) {
                    e.texto = ParaWin1252(v);
                    e.tamanho = static_cast<unsigned>(std::max<qsizetype>(1, e.texto.size()));
                } else if constexpr (std::is_same_v<T, qint64>) {
                    e.tipo = SQL_INT64;
                    e.tamanho = 8;
                } else if constexpr (std::is_same_v<T, Moeda>) {
                    e.tipo = SQL_INT64;
                    e.tamanho = 8;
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
        construtor->setType(&status, i, e.tipo + 1);
        construtor->setLength(&status, i, e.tamanho);
        construtor->setScale(&status, i, e.escala);
        if (e.tipo == SQL_VARYING)
            construtor->setCharSet(&status, i, kCharsetWin1252);
    }
    m.meta = Ref<IMessageMetadata>(construtor->getMetadata(&status));
    status.Verificar();
    m.buffer.assign(m.meta->getMessageLength(&status), 0);

    IUtil* util = cliente.util();
    for (unsigned i = 0; i < entradas.size(); ++i) {
        unsigned char* p = m.buffer.data() + m.meta->getOffset(&status, i);
        GravarNoBuffer<short>(m.buffer.data() + m.meta->getNullOffset(&status, i), entradas[i].nulo ? -1 : 0);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QString>) {
                    const QByteArray& t = entradas[i].texto;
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
    FNomes = std::make_shared<FbColunas>(std::move(nomes), nomePadrao);
}

FbLinha LeitorSaida::Ler(const unsigned char* buffer, IAttachment* att, ITransaction* tra) const
{
    std::vector<QString> valores(FColunas.size());
    std::vector<bool> nulos(FColunas.size());
    for (std::size_t i = 0; i < FColunas.size(); ++i) {
        const Coluna& c = FColunas[i];
        nulos[i] = LerNoBuffer<short>(buffer + c.deslocamentoNulo) != 0;
        if (!nulos[i])
            valores[i] = Valor(c, buffer + c.deslocamento, att, tra);
    }
    return FbLinha(FNomes, std::move(valores), std::move(nulos));
}

QString LeitorSaida::Valor(const Coluna& c, const unsigned char* p, IAttachment* att, ITransaction* tra) const
{
    IUtil* util = FCliente->util();
    switch (c.tipo) {
    case SQL_TEXT: {
        QString t = TextoDeBytes(p, c.tamanho, c.charset);
        return FAparaChar ? SemBrancosFinais(std::move(t)) : t;
    }
    case SQL_VARYING:
        return TextoDeBytes(p + sizeof(ISC_USHORT), LerNoBuffer<ISC_USHORT>(p), c.charset);
    case SQL_SHORT: return TextoEscalado(LerNoBuffer<ISC_SHORT>(p), c.escala);
    case SQL_LONG: return TextoEscalado(LerNoBuffer<ISC_LONG>(p), c.escala);
    case SQL_INT64: return TextoEscalado(LerNoBuffer<ISC_INT64>(p), c.escala);
    case SQL_FLOAT: return TextoFlutuante(LerNoBuffer<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return TextoFlutuante(LerNoBuffer<double>(p));
    case SQL_TYPE_DATE: return TextoData(util, LerNoBuffer<ISC_DATE>(p));
    case SQL_TYPE_TIME: return TextoHora(util, LerNoBuffer<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = LerNoBuffer<ISC_TIMESTAMP>(p);
        const QString data = TextoData(util, ts.timestamp_date);
        return ts.timestamp_time == 0 ? data : data + QLatin1Char(' ') + TextoHora(util, ts.timestamp_time);
    }
    case SQL_BOOLEAN: return *p ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_BLOB: return LerBlob(p, c.subtipo == 1, att, tra);
    default: return {};
    }
}

QString LeitorSaida::LerBlob(const unsigned char* id, bool texto, IAttachment* att, ITransaction* tra) const
{
    Status status(*FCliente);
    ISC_QUAD quad = LerNoBuffer<ISC_QUAD>(id);
    Ref<IBlob> blob(att->openBlob(&status, tra, &quad, 0, nullptr));
    status.Verificar();
    QByteArray bytes;
    char pedaco[32768];
    for (;;) {
        unsigned lidos = 0;
        const int r = blob->getSegment(&status, sizeof pedaco, pedaco, &lidos);
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            bytes.append(pedaco, static_cast<qsizetype>(lidos));
        else
            break;
    }
    status.Verificar();
    blob->close(&status);
    if (!status.falhou())
        blob.release();
    return texto ? DeWin1252(bytes) : QString::fromLatin1(bytes);
}

} // namespace tcero::fb
