// The XML builder with arbitrary element names, attribute names and values, text values and
// comments, in the documented calling order (one root, every element closed). Properties:
// - a call that cannot be written as well-formed XML (a name that is not an XML name, a repeated
//   attribute, a comment XML cannot carry) is refused with XmlBuilderError and leaves the document
//   as it was; every other call is accepted;
// - the document parses back with QXmlStreamReader, and the names, attributes, values and comments
//   read back are what was given, after the documented treatment ("&" dropped from values,
//   characters XML 1.0 forbids dropped) and the line-end and attribute-value normalisation every
//   XML reader applies.

#include "comum.h"

#include "errors/TceroError.h"
#include "xml/TZavXmlSaxBuilder.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Characters of names: ASCII name characters, the colon, accented and other scripts, and a few
// that no name may hold.
const QString kAlfabetoNome = u"abcXYZ_-.:0123456789éÇñ·ͅ‿⁀ᐁ中日 <>&\"'=/\t"_s;
// Characters of values: markup, entities, line ends, controls, accents.
const QString kAlfabetoValor = u"ab c&<>\"';#\r\n\t]]--?xml ãÇ€\x00\x01\x1f"_s;

constexpr int kProfundidadeMaxima = 5;
constexpr int kFilhosMaximo = 4;

struct Elemento;

/// One piece of an element's content, in order.
struct Conteudo {
    enum Tipo { Valor, Comentario, Filho } tipo;
    QString texto;                        // Valor, Comentario
    std::vector<Elemento> filho;          // Filho: exactly one
};

struct Elemento {
    QString nome;
    std::vector<std::pair<QString, QString>> atributos;
    std::vector<Conteudo> conteudo;
};

/// What the reader gives back for an element that the builder accepted.
struct Lido {
    QString nome;
    std::vector<std::pair<QString, QString>> atributos;
    QString texto;                        // all its direct character data, in order
    QStringList comentarios;
    std::vector<Lido> filhos;
};

// ---------------------------------------------------------------------------------------------
// XML 1.0 (fifth edition) names without the colon, and the characters a document may hold.

bool InicioDeNome(char32_t c)
{
    return (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0xD6)
           || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
           || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
           || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
           || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool CaractereDeNome(char32_t c)
{
    return InicioDeNome(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7
           || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

/// Comments are written as given, except a surrogate without its pair: U+FFFD.
QString ComoEscrito(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            r += texto[i];
            r += texto[++i];
        } else {
            r += texto[i].isSurrogate() ? QChar(QChar::ReplacementCharacter) : texto[i];
        }
    }
    return r;
}

/// A name by the fifth edition's rules (surrogates must be paired).
bool NomeValido(const QString& nome)
{
    if (ComoEscrito(nome) != nome)
        return false;
    const auto codigos = nome.toUcs4();
    for (qsizetype i = 0; i < codigos.size(); ++i)
        if (!(i == 0 ? InicioDeNome(codigos[i]) : CaractereDeNome(codigos[i])))
            return false;
    return !codigos.isEmpty();
}

/// Whether Qt's reader takes the name on its own: it knows only the fourth edition's name
/// characters, a subset of the fifth's that every reader accepts.
bool LeitorAceitaNome(const QString& nome)
{
    QXmlStreamReader leitor(u"<"_s + nome + u"/>"_s);
    while (!leitor.atEnd())
        leitor.readNext();
    return !leitor.hasError();
}

/// Whether the builder must take the name: a fifth-edition name that readers accept and that the
/// file's encoding can write (Latin-1 lacks everything above U+00FF). Any other must be refused.
bool NomeAceitavel(const QString& nome, tcero::XmlEncoding codificacao)
{
    const bool gravavel = codificacao != tcero::XmlEncoding::Latin1
                          || std::all_of(nome.begin(), nome.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return gravavel && NomeValido(nome) && LeitorAceitaNome(nome);
}

/// The text without the characters XML 1.0 forbids (controls but TAB, LF, CR; U+FFFE, U+FFFF;
/// surrogates without their pair).
QString SemProibidos(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            r += c;
            r += texto[++i];
        } else if (!c.isSurrogate() && u != 0xFFFE && u != 0xFFFF && (u >= 0x20 || u == 9 || u == 10 || u == 13)) {
            r += c;
        }
    }
    return r;
}

bool ComentarioValido(const QString& texto)
{
    const bool proibido = std::any_of(texto.begin(), texto.end(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE;
    });
    return !proibido && !texto.contains(u"--"_s) && !texto.endsWith(u'-');
}

/// Line ends as every XML reader delivers them: CR LF and a lone CR become LF.
QString FimDeLinhaNormalizado(QString texto)
{
    return texto.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

// ---------------------------------------------------------------------------------------------
// The document to build, drawn from the fuzzer's bytes.

QString Nome(FuzzedDataProvider& dados)
{
    static const QString kComuns[] = {u"Raiz"_s, u"MesAnoMovimento"_s, u"cnpj"_s, u"a"_s, u"xmlns"_s, u"xml"_s};
    if (dados.ConsumeBool())
        return kComuns[dados.ConsumeIntegralInRange<std::size_t>(0, std::size(kComuns) - 1)];
    return fuzz::Texto(dados, 8, kAlfabetoNome);
}

Elemento Sorteia(FuzzedDataProvider& dados, int profundidade)
{
    Elemento e;
    e.nome = Nome(dados);
    for (int n = dados.ConsumeIntegralInRange(0, 2); n > 0; --n)
        e.atributos.emplace_back(Nome(dados), fuzz::Texto(dados, 12, kAlfabetoValor));
    for (int n = dados.ConsumeIntegralInRange(0, kFilhosMaximo); n > 0 && dados.remaining_bytes() > 0; --n) {
        const int tipo = dados.ConsumeIntegralInRange(0, profundidade < kProfundidadeMaxima ? 2 : 1);
        if (tipo == 2)
            e.conteudo.push_back({Conteudo::Filho, {}, {Sorteia(dados, profundidade + 1)}});
        else
            e.conteudo.push_back({tipo == 0 ? Conteudo::Valor : Conteudo::Comentario, fuzz::Texto(dados, 16, kAlfabetoValor), {}});
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// Building, with the expected refusals, and what should be read back.

/// Runs `chamada`; it must be refused (XmlBuilderError, document unchanged) exactly when `recusar`.
template <typename Chamada>
bool Aceita(tcero::TZavXmlSaxBuilder& b, bool recusar, const QString& oQue, Chamada chamada)
{
    const QString antes = b.texto();
    try {
        chamada();
    } catch (const tcero::XmlBuilderError& e) {
        FUZZ_EXIGIR(recusar, oQue + u" recusado sem motivo: "_s + e.mensagem());
        FUZZ_EXIGIR(b.texto() == antes, oQue + u" recusado mas o documento mudou"_s);
        return false;
    }
    FUZZ_EXIGIR(!recusar, oQue + u" aceito: "_s + fuzz::Visivel(b.texto().right(200)));
    return true;
}

/// Builds e; returns what must be read back, or nothing when the element itself was refused.
std::optional<Lido> Constroi(tcero::TZavXmlSaxBuilder& b, const Elemento& e, tcero::XmlEncoding codificacao)
{
    if (!Aceita(b, !NomeAceitavel(e.nome, codificacao), u"beginTag ["_s + fuzz::Visivel(e.nome) + u"]"_s, [&] { b.beginTag(e.nome); }))
        return std::nullopt;
    Lido esperado{e.nome, {}, {}, {}, {}};
    for (const auto& atributo : e.atributos) {
        const QString& nome = atributo.first;
        const QString& valor = atributo.second;
        const bool repetido = std::any_of(esperado.atributos.begin(), esperado.atributos.end(),
                                          [&](const auto& a) { return a.first == nome; });
        const bool recusar = !NomeAceitavel(nome, codificacao) || nome == u"xmlns"_s || repetido;
        if (Aceita(b, recusar, u"attrTag ["_s + fuzz::Visivel(nome) + u"]"_s, [&] { b.attrTag(nome, valor); })) {
            QString lido = FimDeLinhaNormalizado(SemProibidos(valor));
            lido.replace(u'\t', u' ').replace(u'\n', u' ');
            esperado.atributos.emplace_back(nome, lido);
        }
    }
    for (const Conteudo& c : e.conteudo) {
        switch (c.tipo) {
        case Conteudo::Valor:
            b.tagValue(c.texto);
            esperado.texto += SemProibidos(c.texto).remove(u'&');
            break;
        case Conteudo::Comentario:
            if (Aceita(b, !ComentarioValido(c.texto), u"comment ["_s + fuzz::Visivel(c.texto) + u"]"_s,
                       [&] { b.comment(c.texto); })) {
                esperado.texto += u"\r\n"_s;
                esperado.comentarios << FimDeLinhaNormalizado(ComoEscrito(c.texto));
            }
            break;
        case Conteudo::Filho:
            if (auto filho = Constroi(b, c.filho.front(), codificacao))
                esperado.filhos.push_back(std::move(*filho));
            break;
        }
    }
    b.endTag(e.nome);
    esperado.texto = FimDeLinhaNormalizado(esperado.texto);
    return esperado;
}

// ---------------------------------------------------------------------------------------------
// Reading back.

Lido LeElemento(QXmlStreamReader& leitor)
{
    Lido e{leitor.qualifiedName().toString(), {}, {}, {}, {}};
    for (const QXmlStreamAttribute& a : leitor.attributes())
        e.atributos.emplace_back(a.qualifiedName().toString(), a.value().toString());
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::StartElement: e.filhos.push_back(LeElemento(leitor)); break;
        case QXmlStreamReader::Characters: e.texto += leitor.text(); break;
        case QXmlStreamReader::Comment: e.comentarios << leitor.text().toString(); break;
        case QXmlStreamReader::EndElement: return e;
        default: break;
        }
    }
    return e;
}

/// The root element read back; the reader's error stops the run.
Lido LeDocumento(QXmlStreamReader& leitor, const QString& origem)
{
    std::optional<Lido> raiz;
    while (!leitor.atEnd()) {
        if (leitor.readNext() == QXmlStreamReader::StartElement) {
            FUZZ_EXIGIR(!raiz, u"segunda raiz ("_s + origem + u")"_s);
            raiz = LeElemento(leitor);
        }
    }
    FUZZ_EXIGIR(!leitor.hasError(), u"documento mal formado ("_s + origem + u"): "_s + leitor.errorString()
                                        + u" na linha "_s + QString::number(leitor.lineNumber()));
    FUZZ_EXIGIR(raiz.has_value(), u"documento sem raiz ("_s + origem + u")"_s);
    return *raiz;
}

QString SemQuebras(QString texto)
{
    texto.removeIf([](QChar c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
    return texto;
}

QString Codificado(const QString& texto, tcero::XmlEncoding codificacao)
{
    if (codificacao != tcero::XmlEncoding::Latin1)
        return texto;
    QString r = texto;
    for (QChar& c : r)
        if (c.unicode() > 0xFF)
            c = u'?';
    return r;
}

void Compara(const Lido& obtido, const Lido& esperado, bool indentado, tcero::XmlEncoding codificacao)
{
    const QString onde = u"elemento ["_s + fuzz::Visivel(esperado.nome) + u"]: "_s;
    FUZZ_EXIGIR(obtido.nome == Codificado(esperado.nome, codificacao), onde + u"nome relido ["_s + fuzz::Visivel(obtido.nome) + u"]"_s);
    FUZZ_EXIGIR(obtido.atributos.size() == esperado.atributos.size(), onde + u"número de atributos"_s);
    for (std::size_t i = 0; i < obtido.atributos.size(); ++i) {
        const auto& [nome, valor] = esperado.atributos[i];
        FUZZ_EXIGIR(obtido.atributos[i].first == Codificado(nome, codificacao) && obtido.atributos[i].second == Codificado(valor, codificacao),
                    onde + u"atributo ["_s + fuzz::Visivel(obtido.atributos[i].first) + u"]=["_s
                        + fuzz::Visivel(obtido.atributos[i].second) + u"], esperado ["_s + fuzz::Visivel(nome) + u"]=["_s
                        + fuzz::Visivel(valor) + u"]"_s);
    }
    // Indentation adds line ends and TABs between elements; without it the text is exact.
    const QString texto = Codificado(esperado.texto, codificacao);
    FUZZ_EXIGIR(indentado ? SemQuebras(obtido.texto) == SemQuebras(texto) : obtido.texto == texto,
                onde + u"texto ["_s + fuzz::Visivel(obtido.texto) + u"], esperado ["_s + fuzz::Visivel(texto) + u"]"_s);
    QStringList comentarios;
    for (const QString& c : esperado.comentarios)
        comentarios << Codificado(c, codificacao);
    FUZZ_EXIGIR(obtido.comentarios == comentarios, onde + u"comentários"_s);
    FUZZ_EXIGIR(obtido.filhos.size() == esperado.filhos.size(), onde + u"número de filhos"_s);
    for (std::size_t i = 0; i < obtido.filhos.size(); ++i)
        Compara(obtido.filhos[i], esperado.filhos[i], indentado, codificacao);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t tamanhoBytes)
{
    using tcero::XmlEncoding;
    FuzzedDataProvider dados(bytes, tamanhoBytes);
    const int escolha = dados.ConsumeIntegralInRange(0, 4);
    const bool indentado = dados.ConsumeBool();
    const QString comentarioInicial = dados.ConsumeBool() ? fuzz::Texto(dados, 8, kAlfabetoValor) : QString();
    const Elemento raiz = Sorteia(dados, 0);

    tcero::TZavXmlSaxBuilder b(u"nao-usado.xml"_s);
    const XmlEncoding codificacao = escolha < 4 ? XmlEncoding(escolha) : XmlEncoding::Utf8;
    if (escolha < 4)
        b.configEncoding(codificacao);
    if (indentado)
        b.configIndent();
    if (!comentarioInicial.isNull())
        Aceita(b, !ComentarioValido(comentarioInicial), u"comment inicial"_s, [&] { b.comment(comentarioInicial); });
    const auto esperado = Constroi(b, raiz, codificacao);
    if (!esperado)
        return 0;   // no root: nothing to read back

    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    FUZZ_EXIGIR(b.gravaEm(destino), u"gravaEm falhou na memória"_s);
    const QByteArray arquivo = destino.data();

    // The file read as a reader finds it: UTF-8 and UTF-16 are told by their byte-order mark. The
    // Latin-1 and ANSI files declare no encoding or another one (as documented), so they are read
    // through their own code page.
    if (codificacao == XmlEncoding::Utf8 || codificacao == XmlEncoding::Utf16LE) {
        QXmlStreamReader leitor(arquivo);
        Compara(LeDocumento(leitor, u"arquivo "_s + fuzz::Visivel(b.texto().left(400))), *esperado, indentado, codificacao);
    }
    QStringDecoder decodificador(codificacao == XmlEncoding::Utf16LE ? QStringConverter::Utf16LE
                                 : codificacao == XmlEncoding::Latin1 ? QStringConverter::Latin1
                                 : codificacao == XmlEncoding::Ansi   ? QStringConverter::System
                                                                      : QStringConverter::Utf8);
    const QString texto = decodificador.decode(arquivo);
    FUZZ_EXIGIR(!decodificador.hasError(), u"bytes que a própria codificação não lê"_s);
    QXmlStreamReader leitorTexto(texto);
    Compara(LeDocumento(leitorTexto, u"texto "_s + fuzz::Visivel(b.texto().left(400))), *esperado, indentado, codificacao);
    return 0;
}
