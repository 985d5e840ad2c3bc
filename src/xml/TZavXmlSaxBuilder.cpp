#include "xml/TZavXmlSaxBuilder.h"

#include "config/GravacaoAtomica.h"

#include "errors/TceroError.h"

#include <QDir>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tcero {

namespace {

// Initial room of the document buffer; it grows geometrically beyond this.
constexpr qsizetype kReservaInicial = qsizetype(1) << 15;

// A streaming builder writes its buffer to the file once the buffer would grow past this size.
constexpr qsizetype kBytesFluxo = qsizetype(1) << 18;

// For the encodings other than UTF-8 the document is converted in blocks of this many bytes, so
// converting needs only small buffers instead of a second copy of the whole document.
constexpr qsizetype kBytesPorBloco = qsizetype(1) << 16;

// Most UTF-8 bytes one UTF-16 unit becomes (a surrogate pair, two units, becomes four bytes).
constexpr qsizetype kBytesPorUnidade = 3;
// Most bytes one UTF-16 unit of a value or attribute becomes once treated ("&lt;", "&quot;").
constexpr qsizetype kBytesPorUnidadeValor = 4;
constexpr qsizetype kBytesPorUnidadeAtributo = 6;

// Bit set of the characters below U+0040 that a text needs treated: the control characters
// XML 1.0 forbids (all below U+0020 except TAB, LF, CR) plus the given markup characters.
constexpr std::uint64_t mascaraEspeciais(std::initializer_list<char16_t> marcacao)
{
    std::uint64_t mascara = (std::uint64_t(1) << 0x20) - 1;
    mascara &= ~((std::uint64_t(1) << u'\t') | (std::uint64_t(1) << u'\n') | (std::uint64_t(1) << u'\r'));
    for (const char16_t c : marcacao)
        mascara |= std::uint64_t(1) << c;
    return mascara;
}

constexpr std::uint64_t kEspeciaisValor = mascaraEspeciais({u'&', u'<', u'>'});
constexpr std::uint64_t kEspeciaisAtributo = mascaraEspeciais({u'&', u'<', u'>', u'"'});

// What an ASCII character of the mask becomes; empty means it is dropped.
std::string_view substituto(char16_t c, bool atributo)
{
    switch (c) {
    case u'&': return atributo ? std::string_view("&amp;") : std::string_view();
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    case u'"': return "&quot;";
    default: return {};
    }
}

inline char* copiaAscii(char* destino, std::string_view texto)
{
    return std::copy_n(texto.data(), texto.size(), destino);
}

// A character from U+0080 to U+FFFF in two or three bytes.
inline char* codificaBmp(char* destino, char16_t c)
{
    if (c < 0x800) {
        *destino++ = char(0xC0 | (c >> 6));
    } else {
        *destino++ = char(0xE0 | (c >> 12));
        *destino++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *destino++ = char(0x80 | (c & 0x3F));
    return destino;
}

// A character above U+FFFF, given as its surrogate pair, in four bytes.
inline char* codificaPar(char* destino, char16_t alto, char16_t baixo)
{
    const char32_t u = QChar::surrogateToUcs4(alto, baixo);
    *destino++ = char(0xF0 | (u >> 18));
    *destino++ = char(0x80 | ((u >> 12) & 0x3F));
    *destino++ = char(0x80 | ((u >> 6) & 0x3F));
    *destino++ = char(0x80 | (u & 0x3F));
    return destino;
}

inline bool pareado(const char16_t* p, qsizetype i, qsizetype n)
{
    return QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]);
}

// Text written as given (names, comments) in UTF-8; room: kBytesPorUnidade per unit. A surrogate
// without its pair becomes U+FFFD, as Qt's UTF-8 encoder writes it.
char* codificaUtf8(char* destino, QStringView texto)
{
    const char16_t* const p = texto.utf16();
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            *destino++ = char(c);
        } else if (!QChar::isSurrogate(c)) {
            destino = codificaBmp(destino, c);
        } else if (pareado(p, i, n)) {
            destino = codificaPar(destino, c, p[i + 1]);
            ++i;
        } else {
            destino = codificaBmp(destino, QChar::ReplacementCharacter);
        }
    }
    return destino;
}

// A value or attribute value in UTF-8, in one pass: the markup characters of the mask replaced,
// forbidden control characters, U+FFFE, U+FFFF and surrogates without their pair dropped.
// Room: kBytesPorUnidadeValor or kBytesPorUnidadeAtributo per unit.
char* codificaTratado(char* destino, QStringView texto, std::uint64_t especiais, bool atributo)
{
    const char16_t* const p = texto.utf16();
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            if (c < 0x40 && ((especiais >> c) & 1U)) [[unlikely]]
                destino = copiaAscii(destino, substituto(c, atributo));
            else
                *destino++ = char(c);
        } else if (!QChar::isSurrogate(c)) {
            if (c < 0xFFFE)
                destino = codificaBmp(destino, c);
        } else if (pareado(p, i, n)) {
            destino = codificaPar(destino, c, p[i + 1]);
            ++i;
        }
    }
    return destino;
}

// Converts document bytes from UTF-8 to another encoding and writes them block by block, so
// converting needs only small buffers. Stateful both ways: a character split between two blocks,
// or between two calls, is still converted as one.
class ConversorDeSaida {
public:
    explicit ConversorDeSaida(QStringConverter::Encoding encoding)
        : FDecodificador(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom), FCodificador(encoding)
    {
    }

    /// False when the device refuses bytes.
    bool Gravar(QIODevice& destino, QByteArrayView documento)
    {
        for (qsizetype inicio = 0; inicio < documento.size(); inicio += kBytesPorBloco) {
            const QByteArrayView parte =
                documento.sliced(inicio, std::min(kBytesPorBloco, documento.size() - inicio));
            const qsizetype unidades = FDecodificador.requiredSpace(parte.size());
            if (FTexto.size() < unidades)
                FTexto.resize(unidades);
            const QChar* fimTexto = FDecodificador.appendToBuffer(FTexto.data(), parte);
            const QStringView texto(FTexto.constData(), fimTexto);
            const qsizetype bytes = FCodificador.requiredSpace(texto.size());
            if (FBloco.size() < bytes)
                FBloco.resize(bytes);
            const char* fim = FCodificador.appendToBuffer(FBloco.data(), texto);
            const qint64 tamanho = fim - FBloco.constData();
            if (destino.write(FBloco.constData(), tamanho) != tamanho)
                return false;
        }
        return true;
    }

private:
    QStringDecoder FDecodificador;
    QStringEncoder FCodificador;
    QString FTexto;
    QByteArray FBloco;
};

QByteArray marcaDeOrdem(XmlEncoding encoding)
{
    switch (encoding) {
    case XmlEncoding::Utf8: return QByteArrayLiteral("\xEF\xBB\xBF");
    case XmlEncoding::Utf16LE: return QByteArrayLiteral("\xFF\xFE");
    case XmlEncoding::Ansi:
    case XmlEncoding::Latin1: break;
    }
    return {};
}

QStringConverter::Encoding conversor(XmlEncoding encoding)
{
    switch (encoding) {
    case XmlEncoding::Utf8: return QStringConverter::Utf8;
    case XmlEncoding::Utf16LE: return QStringConverter::Utf16LE;
    case XmlEncoding::Latin1: return QStringConverter::Latin1;
    case XmlEncoding::Ansi: break;
    }
    return QStringConverter::System;
}

// Label of the XML declaration; empty when the encoding gets no declaration.
std::string_view rotuloDeclaracao(XmlEncoding encoding)
{
    switch (encoding) {
    case XmlEncoding::Utf8: return "UTF-8";
    case XmlEncoding::Ansi: return "ISO-8859-2";
    case XmlEncoding::Utf16LE:
    case XmlEncoding::Latin1: break;
    }
    return {};
}

} // namespace

struct TZavXmlSaxBuilder::Fluxo {
    explicit Fluxo(const QString& destino) : arquivo(destino, QStringLiteral("o arquivo")) { arquivo.Abrir(); }
    GravacaoAtomica arquivo;
    std::optional<ConversorDeSaida> conversor;  // encodings other than UTF-8
    bool marcaGravada = false;                  // the byte-order mark is in the file
    bool concluido = false;                     // build() moved the file into place
};

std::shared_ptr<IZavXmlSaxBuilder> TZavXmlSaxBuilder::Create(const QString& fileName)
{
    return std::make_shared<TZavXmlSaxBuilder>(fileName);
}

std::shared_ptr<IZavXmlSaxBuilder> TZavXmlSaxBuilder::CreateEmFluxo(const QString& fileName)
{
    auto builder = std::make_shared<TZavXmlSaxBuilder>(fileName);
    builder->FFluxo = std::make_unique<Fluxo>(fileName);
    return builder;
}

TZavXmlSaxBuilder::TZavXmlSaxBuilder(QString fileName) : FFilename(std::move(fileName))
{
    sb.reserve(kReservaInicial);
    sb.resize(sb.capacity());
}

TZavXmlSaxBuilder::~TZavXmlSaxBuilder() = default;

IZavXmlSaxBuilder& TZavXmlSaxBuilder::configEncoding(XmlEncoding encoding)
{
    FEncoding = encoding;
    const std::string_view rotulo = rotuloDeclaracao(encoding);
    if (!rotulo.empty()) {
        constexpr std::string_view inicio = "<?xml version=\"1.0\" encoding=\"";
        constexpr std::string_view fim = "\"?>";
        char* p = reserva(inicio.size() + rotulo.size() + fim.size());
        p = copiaAscii(p, inicio);
        p = copiaAscii(p, rotulo);
        confirma(copiaAscii(p, fim));
    }
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::configIndent()
{
    FIndentOn = true;
    FIndentDepth = 0;
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::comment(const QString& value)
{
    // The comment counts as content of the open element, so closing that element cannot turn
    // the comment's own "-->" into an empty-element form.
    if (!FTagStack.empty())
        FTagStack.back().setComConteudo(true);
    constexpr std::string_view inicio = "\r\n<!--";
    constexpr std::string_view fim = "-->";
    char* p = reserva(inicio.size() + kBytesPorUnidade * value.size() + fim.size());
    p = copiaAscii(p, inicio);
    p = codificaUtf8(p, value);
    confirma(copiaAscii(p, fim));
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::beginTag(const QString& name)
{
    qsizetype recuo = 0;
    if (!FTagStack.empty()) {
        FTagStack.back().setComConteudo(true);
        if (FIndentOn)
            recuo = ++FIndentDepth;
    }
    const qsizetype quebra = FIndentOn ? 2 : 0;
    char* p = reserva(quebra + recuo + kBytesPorUnidade * name.size() + 2);
    if (FIndentOn) {
        *p++ = '\r';
        *p++ = '\n';
    }
    p = std::fill_n(p, recuo, '\t');
    *p++ = '<';
    p = codificaUtf8(p, name);
    *p++ = '>';
    confirma(p);
    FTagStack.emplace_back(name);
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::attrTag(const QString& name, const QString& value)
{
    // Only right after beginTag does the buffer end with the ">" of the tag to extend.
    if (FTagStack.empty() || FTagStack.back().comConteudo())
        throw XmlBuilderError(
            QStringLiteral("Atributo de tag não pode ser escrito nesse estado, apenas após beginTag."));
    --FUsado; // the ">", written again after the attribute
    char* p = reserva(1 + kBytesPorUnidade * name.size() + 2 + kBytesPorUnidadeAtributo * value.size() + 2);
    *p++ = ' ';
    p = codificaUtf8(p, name);
    *p++ = '=';
    *p++ = '"';
    p = codificaTratado(p, value, kEspeciaisAtributo, true);
    *p++ = '"';
    *p++ = '>';
    confirma(p);
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::tagValue(const QString& value)
{
    if (FTagStack.empty())
        throw XmlBuilderError(
            QStringLiteral("TZavXmlSaxBuilder: nenhuma tag aberta para receber o valor."));
    char* p = reserva(kBytesPorUnidadeValor * value.size());
    confirma(codificaTratado(p, value, kEspeciaisValor, false));
    TZavXmlSaxBuilderTagStackItem& atual = FTagStack.back();
    atual.setComConteudo(true);
    atual.setTagValue(true);
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::endTag(const QString& /*name: the stack decides*/)
{
    if (FTagStack.empty())
        throw XmlBuilderError(
            QStringLiteral("TZavXmlSaxBuilder: Não foi possível identificar a última tag aberta."));
    const TZavXmlSaxBuilderTagStackItem item = std::move(FTagStack.back());
    FTagStack.pop_back();

    if (item.comConteudo()) {
        // Children put the closing tag on a line of its own, at the element's depth.
        const bool linhaPropria = !item.tagValue() && FIndentOn;
        const qsizetype recuo = linhaPropria ? FIndentDepth : 0;
        char* p = reserva((linhaPropria ? 2 : 0) + recuo + kBytesPorUnidade * item.name().size() + 3);
        if (linhaPropria) {
            *p++ = '\r';
            *p++ = '\n';
        }
        p = std::fill_n(p, recuo, '\t');
        *p++ = '<';
        *p++ = '/';
        p = codificaUtf8(p, item.name());
        *p++ = '>';
        confirma(p);
    } else {
        // No content: the ">" that closes the opening tag becomes "/>".
        char* p = reserva(1);
        p[0] = p[-1];
        p[-1] = '/';
        confirma(p + 1);
    }
    if (FIndentDepth > 0)
        --FIndentDepth;
    return *this;
}

void TZavXmlSaxBuilder::build()
{
    if (FFluxo) {
        if (FFluxo->concluido)
            throw XmlBuilderError(QStringLiteral("TZavXmlSaxBuilder: o arquivo %1 já foi gravado.").arg(QDir::toNativeSeparators(FFilename)));
        descarrega(FUsado);
        FFluxo->arquivo.Confirmar();
        FFluxo->concluido = true;
        return;
    }
    GravacaoAtomica arquivo(FFilename, QStringLiteral("o arquivo"));
    arquivo.Abrir();
    gravaEm(arquivo);  // a failed write is reported by Confirmar, with its cause
    arquivo.Confirmar();
}

void TZavXmlSaxBuilder::descarrega(qsizetype bytes)
{
    Fluxo& f = *FFluxo;
    if (f.concluido)
        throw XmlBuilderError(QStringLiteral("TZavXmlSaxBuilder: o arquivo %1 já foi gravado.").arg(QDir::toNativeSeparators(FFilename)));
    bool gravou = true;
    if (!f.marcaGravada) {
        const QByteArray bom = marcaDeOrdem(FEncoding);
        gravou = f.arquivo.write(bom) == bom.size();
        f.marcaGravada = true;
        if (FEncoding != XmlEncoding::Utf8)
            f.conversor.emplace(conversor(FEncoding));
    }
    const QByteArrayView parte(sb.constData(), bytes);
    if (gravou)
        gravou = f.conversor ? f.conversor->Gravar(f.arquivo, parte)
                             : f.arquivo.write(parte.data(), parte.size()) == parte.size();
    if (!gravou) {
        f.arquivo.VerificarGravacao();  // throws the write's cause and removes the temporary file
        throw FileSystemError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(FFilename)));
    }
    std::memmove(sb.data(), sb.constData() + bytes, static_cast<std::size_t>(FUsado - bytes));
    FUsado -= bytes;
}

bool TZavXmlSaxBuilder::gravaEm(QIODevice& destino) const
{
    const QByteArray bom = marcaDeOrdem(FEncoding);
    if (destino.write(bom) != bom.size())
        return false;
    const QByteArrayView documento(sb.constData(), FUsado);
    if (FEncoding != XmlEncoding::Utf8)
        return ConversorDeSaida(conversor(FEncoding)).Gravar(destino, documento);
    // The buffer already holds the file's bytes: one write, no copy.
    return destino.write(documento.data(), documento.size()) == documento.size();
}

QString TZavXmlSaxBuilder::texto() const
{
    // ConvertInitialBom: a U+FEFF the document starts with is part of it (fromUtf8 would drop it).
    QStringDecoder decodificador(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decodificador.decode(QByteArrayView(sb.constData(), FUsado));
}

char* TZavXmlSaxBuilder::reserva(qsizetype maximo)
{
    if (sb.size() - FUsado < maximo) [[unlikely]]
        cresce(maximo);
    return sb.data() + FUsado;
}

void TZavXmlSaxBuilder::cresce(qsizetype maximo)
{
    // Streaming: the buffer goes to the file instead of growing. Its last byte stays, because
    // attrTag and an empty element's endTag rewrite the ">" just written.
    if (FFluxo && FUsado > 1 && FUsado + maximo > kBytesFluxo) {
        descarrega(FUsado - 1);
        if (sb.size() - FUsado >= maximo)
            return;
    }
    // resize() past the capacity grows the allocation geometrically; all of it becomes room.
    sb.resize(FUsado + maximo);
    sb.resize(sb.capacity());
}

} // namespace tcero
