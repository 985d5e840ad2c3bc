#include "xml/TZavXmlSaxBuilder.h"

#include "errors/TceroError.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <initializer_list>

namespace tcero {

namespace {

// Initial room of the document buffer; it grows geometrically beyond this.
constexpr qsizetype kReservaInicial = qsizetype(1) << 15;

// The text is encoded in blocks of this many characters, so encoding needs only a small buffer
// instead of a second copy of the whole document.
constexpr qsizetype kCaracteresPorBloco = qsizetype(1) << 14;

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

// True when c cannot be copied as it stands: a markup character of the mask, a forbidden control
// character, a surrogate (its pair is checked by the caller) or U+FFFE/U+FFFF.
inline bool precisaTratar(char16_t c, std::uint64_t especiais)
{
    if (c < 0x40)
        return (especiais >> c) & 1U;
    return c >= 0xD800 && (c <= 0xDFFF || c >= 0xFFFE);
}

// Position of the first character from 'de' on that cannot be copied as it stands; n if none.
// A valid surrogate pair is copied as it stands.
qsizetype proximoEspecial(const char16_t* p, qsizetype de, qsizetype n, std::uint64_t especiais)
{
    for (qsizetype i = de; i < n; ++i) {
        const char16_t c = p[i];
        if (!precisaTratar(c, especiais))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            ++i;
            continue;
        }
        return i;
    }
    return n;
}

// What a character that needs treatment becomes; empty means it is dropped.
QStringView substituto(char16_t c, bool atributo)
{
    switch (c) {
    case u'&': return atributo ? QStringView(u"&amp;") : QStringView();
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'"': return u"&quot;";
    default: return {};
    }
}

inline char16_t* copia(char16_t* destino, QStringView texto)
{
    return std::copy_n(texto.utf16(), texto.size(), destino);
}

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
QStringView rotuloDeclaracao(XmlEncoding encoding)
{
    switch (encoding) {
    case XmlEncoding::Utf8: return u"UTF-8";
    case XmlEncoding::Ansi: return u"ISO-8859-2";
    case XmlEncoding::Utf16LE:
    case XmlEncoding::Latin1: break;
    }
    return {};
}

[[noreturn]] void falhaGravacao(const QString& caminho, const QString& motivo)
{
    throw FileSystemError(QStringLiteral("Não foi possível gravar o arquivo ")
                          + QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + motivo);
}

} // namespace

std::shared_ptr<IZavXmlSaxBuilder> TZavXmlSaxBuilder::Create(const QString& fileName)
{
    return std::make_shared<TZavXmlSaxBuilder>(fileName);
}

TZavXmlSaxBuilder::TZavXmlSaxBuilder(QString fileName) : FFilename(std::move(fileName))
{
    sb.reserve(kReservaInicial);
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::configEncoding(XmlEncoding encoding)
{
    FEncoding = encoding;
    const QStringView rotulo = rotuloDeclaracao(encoding);
    if (!rotulo.isEmpty()) {
        acrescenta(u"<?xml version=\"1.0\" encoding=\"");
        acrescenta(rotulo);
        acrescenta(u"\"?>");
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
    acrescenta(u"\r\n<!--");
    acrescenta(value);
    acrescenta(u"-->");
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
    char16_t* p = estende(quebra + recuo + name.size() + 2);
    if (FIndentOn) {
        *p++ = u'\r';
        *p++ = u'\n';
    }
    p = std::fill_n(p, recuo, u'\t');
    *p++ = u'<';
    p = copia(p, name);
    *p = u'>';
    FTagStack.emplace_back(name);
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::attrTag(const QString& name, const QString& value)
{
    // Only right after beginTag does the buffer end with the ">" of the tag to extend.
    if (FTagStack.empty() || FTagStack.back().comConteudo())
        throw XmlBuilderError(
            QStringLiteral("Atributo de tag não pode ser escrito nesse estado, apenas após beginTag."));
    sb.chop(1);
    acrescenta(u" ");
    acrescenta(name);
    acrescenta(u"=\"");
    acrescentaTratado(value, kEspeciaisAtributo, true);
    acrescenta(u"\">");
    return *this;
}

IZavXmlSaxBuilder& TZavXmlSaxBuilder::tagValue(const QString& value)
{
    if (FTagStack.empty())
        throw XmlBuilderError(
            QStringLiteral("TZavXmlSaxBuilder: nenhuma tag aberta para receber o valor."));
    acrescentaTratado(value, kEspeciaisValor, false);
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
        char16_t* p = estende((linhaPropria ? 2 : 0) + recuo + item.name().size() + 3);
        if (linhaPropria) {
            *p++ = u'\r';
            *p++ = u'\n';
        }
        p = std::fill_n(p, recuo, u'\t');
        *p++ = u'<';
        *p++ = u'/';
        p = copia(p, item.name());
        *p = u'>';
    } else {
        sb.insert(sb.size() - 1, u'/');
    }
    if (FIndentDepth > 0)
        --FIndentDepth;
    return *this;
}

void TZavXmlSaxBuilder::build()
{
    QSaveFile arquivo(FFilename);
    if (!arquivo.open(QIODevice::WriteOnly))
        falhaGravacao(FFilename, arquivo.errorString());
    if (!gravaEm(arquivo))
        falhaGravacao(FFilename, arquivo.errorString()); // QSaveFile discards the temporary file
    if (!arquivo.commit())
        falhaGravacao(FFilename, arquivo.errorString());
}

bool TZavXmlSaxBuilder::gravaEm(QIODevice& destino) const
{
    const QByteArray bom = marcaDeOrdem(FEncoding);
    if (destino.write(bom) != bom.size())
        return false;

    // Stateful: a surrogate pair split between two blocks is still encoded as one character.
    QStringEncoder codificador(conversor(FEncoding));
    QByteArray bloco(codificador.requiredSpace(kCaracteresPorBloco), Qt::Uninitialized);
    const QStringView texto(sb);
    for (qsizetype inicio = 0; inicio < texto.size(); inicio += kCaracteresPorBloco) {
        const QStringView parte = texto.sliced(inicio, std::min(kCaracteresPorBloco, texto.size() - inicio));
        const char* fim = codificador.appendToBuffer(bloco.data(), parte);
        const qint64 tamanho = fim - bloco.constData();
        if (destino.write(bloco.constData(), tamanho) != tamanho)
            return false;
    }
    return true;
}

char16_t* TZavXmlSaxBuilder::estende(qsizetype n)
{
    const qsizetype tamanho = sb.size();
    sb.resize(tamanho + n); // grows geometrically and leaves the new characters to the caller
    return reinterpret_cast<char16_t*>(sb.data()) + tamanho;
}

void TZavXmlSaxBuilder::acrescenta(QStringView texto)
{
    if (!texto.isEmpty())
        copia(estende(texto.size()), texto);
}

void TZavXmlSaxBuilder::acrescentaTratado(QStringView texto, std::uint64_t especiais, bool atributo)
{
    const char16_t* const p = texto.utf16();
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    // One pass: a text with nothing to treat is copied whole at the end of the loop.
    for (qsizetype especial = proximoEspecial(p, 0, n, especiais); especial < n;
         especial = proximoEspecial(p, inicio, n, especiais)) {
        acrescenta(texto.sliced(inicio, especial - inicio));
        acrescenta(substituto(p[especial], atributo));
        inicio = especial + 1;
    }
    acrescenta(texto.sliced(inicio));
}

} // namespace tcero
