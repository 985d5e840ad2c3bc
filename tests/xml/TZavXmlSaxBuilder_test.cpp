// The XML builder decides the exact bytes of every submission file; these tests pin those bytes,
// the treatment of values and attributes, the misuse errors and the atomic write.

#include "xml/TZavXmlSaxBuilder.h"

#include "errors/TceroError.h"
#include "support/DiscoPequeno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace tcero {
namespace {

// Drives the builder through chained calls and checks the result as text in memory, through
// texto(), or as bytes written by build() or gravaEm(). The case tables hold input, action and
// expected output, and a parameterised test runs the same steps over each row. Tests that touch
// the disk share a fixture that gives them a temporary folder, whose listing also reveals files
// left behind. The documents set encoding and indentation first, then open tags, give attributes
// before content, and close tags before build(). The streaming builder is held to the bytes of the
// in-memory one, fed by the same function.
const QByteArray kBomUtf8 = QByteArrayLiteral("\xEF\xBB\xBF");
// Compared in full by the misuse table, so a change in the builder's wording has to be made here
// too.
const QString kMensagemAtributo =
    u"Atributo de tag não pode ser escrito nesse estado, apenas após beginTag."_s;
const QString kMensagemSemTagAberta =
    u"TZavXmlSaxBuilder: Não foi possível identificar a última tag aberta."_s;

// A file that cannot be opened gives an empty array and a non-fatal failure: the caller goes on,
// but the test still fails even if the empty result happens to match what it expects.
QByteArray lerArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "não abriu " << caminho.toStdString();
        return {};
    }
    return arquivo.readAll();
}

// Has to return void, because the ASSERT macros leave the function with a plain return. They leave
// this function only, so the calling test continues after a failure here.
void gravarArquivo(const QString& caminho, const QByteArray& bytes)
{
    // The file is closed, and its bytes flushed, when this object goes out of scope, so a reader
    // called afterwards sees the whole content.
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(arquivo.write(bytes), bytes.size());
}

// Test names of the case tables: the case's own name.
struct NomeDoCaso {
    // A template, so one functor serves the different case structs; all it asks of them is a field
    // called nome. GoogleTest accepts only ASCII letters, digits and underscores here, and the
    // names must be unique within a suite, which is why the names in the tables carry no accents.
    template <class Caso>
    std::string operator()(const ::testing::TestParamInfo<Caso>& caso) const
    {
        return caso.param.nome;
    }
};

// An element with one value, chained the way the file writers do it.
IZavXmlSaxBuilder& campo(IZavXmlSaxBuilder& b, const QString& nome, const QString& valor)
{
    // Hands back the builder after closing the element, so a chain that continues from here is
    // again inside the parent: campo(b, ...).endTag(parent) closes the parent.
    return b.beginTag(nome).tagValue(valor).endTag(nome);
}

// Filled by position in montaAmostra, so reordering the fields would silently put values under the
// wrong tags. The values are text that is already formatted.
struct Empenho {
    QString numero, valor, nome, documento, observacao, data;
};

// One record; an empty observacao is closed without content and gives <observacao/>.
void escreveEmpenho(IZavXmlSaxBuilder& b, const Empenho& e)
{
    b.beginTag(u"Empenhos"_s);
    campo(b, u"cnpj"_s, u"04092706000181"_s);
    campo(b, u"numero"_s, e.numero);
    campo(b, u"valor"_s, e.valor);
    b.beginTag(u"credor"_s);
    campo(b, u"nome"_s, e.nome);
    // An empty documento still goes through tagValue and gives <documento></documento>, unlike the
    // observacao below, which skips that call when empty.
    campo(b, u"documento"_s, e.documento);
    b.endTag(u"credor"_s);
    // The branch is needed because tagValue with an empty string still counts as content: campo
    // would write <observacao></observacao> instead of the short form.
    if (e.observacao.isEmpty())
        b.beginTag(u"observacao"_s).endTag(u"observacao"_s);
    else
        campo(b, u"observacao"_s, e.observacao);
    campo(b, u"data"_s, e.data);
    b.endTag(u"Empenhos"_s);
}

// The sample submission of tests/fixtures/xml/amostra.xml.
void montaAmostra(IZavXmlSaxBuilder& b)
{
    // Encoding and indentation come before the first tag, since the XML declaration precedes the
    // root and the root itself starts on a new line when indentation is on.
    b.configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
    campo(b, u"MesAnoMovimento"_s, u"2024-01-31"_s);
    // The two records cover both shapes: this one has an empty documento and an empty observacao,
    // the next has every field filled. The next also has an ampersand in the name, which a value
    // loses, leaving two spaces: "Construtora Ávila  Filhos".
    escreveEmpenho(b, {u"123"_s, u"1500.00"_s, u"José da Silva"_s, QString(), QString(), u"2024-01-15"_s});
    escreveEmpenho(b, {u"124"_s, u"250.50"_s, u"Construtora Ávila & Filhos"_s, u"12345678000195"_s,
                       u"Obra na Rua São João"_s, u"2024-01-20"_s});
    b.endTag(u"Raiz"_s);
}

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder of its
// own and may reuse file names.
class XmlBuilderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an invalid
    // folder path.
    void SetUp() override { ASSERT_TRUE(pasta.isValid()); }
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    // Hidden entries are included so that a leftover temporary file shows up even if its name
    // begins with a dot. The names come sorted, so they can be compared with a fixed list.
    QStringList conteudoDaPasta() const
    {
        return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Deletes the folder and its contents when the fixture is destroyed, whatever the test left
    // there.
    QTemporaryDir pasta;
};

TEST_F(XmlBuilderTest, AmostraIgualAoArquivoDeReferencia)
{
    const QString destino = caminho(u"amostra.xml"_s);
    auto builder = TZavXmlSaxBuilder::Create(destino);
    montaAmostra(*builder);
    // The in-memory builder must not create the target while the document is being assembled; the
    // streaming tests further down check the corresponding rule for a target that already exists.
    EXPECT_FALSE(QFileInfo::exists(destino)) << "nada vai ao disco antes de build";

    builder->build();

    const QByteArray gravado = lerArquivo(destino);
    const QByteArray referencia = lerArquivo(QStringLiteral(TCERO_FIXTURES_DIR "/xml/amostra.xml"));
    // Stops here if the reference could not be read; otherwise two empty arrays would compare
    // equal below.
    ASSERT_FALSE(referencia.isEmpty());
    EXPECT_EQ(gravado.toStdString(), referencia.toStdString());
    // These two checks state the outer format apart from the fixture: byte-order mark,
    // declaration, CR LF before each indented tag, and no line break after the closing root tag.
    // They would catch a fixture regenerated with the wrong format.
    EXPECT_TRUE(gravado.startsWith(kBomUtf8 + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n"));
    EXPECT_TRUE(gravado.endsWith("\r\n\t</Empenhos>\r\n</Raiz>"));
}

TEST_F(XmlBuilderTest, ApenasRaizEMesAnoFormaDocumentoValido)
{
    const QString destino = caminho(u"vazio.xml"_s);
    auto builder = TZavXmlSaxBuilder::Create(destino);
    builder->configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
    campo(*builder, u"MesAnoMovimento"_s, u"2024-01-31"_s).endTag(u"Raiz"_s);
    builder->build();

    const QByteArray gravado = lerArquivo(destino);
    EXPECT_EQ(gravado.toStdString(),
              (kBomUtf8 + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n"
                          "\t<MesAnoMovimento>2024-01-31</MesAnoMovimento>\r\n</Raiz>")
                  .toStdString());
    // The exact bytes are not proof of well-formed XML, so a parser reads them as well. atEnd()
    // also turns true on an error, so the loop ends either way and hasError() tells the two apart.
    QXmlStreamReader leitor(gravado);
    while (!leitor.atEnd())
        leitor.readNext();
    EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
}

// One input text and what it becomes as an element value and as an attribute value.
struct CasoTexto {
    // The two expected texts are separate because values and attributes follow different rules: an
    // ampersand is dropped from a value but escaped in an attribute, and a double quote is escaped
    // in an attribute only.
    const char* nome;
    QString entrada;
    QString comoValor;
    QString comoAtributo;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoTexto& caso, std::ostream* os) { *os << caso.nome; }

// Builds text from single UTF-16 units, which lets the tables hold NUL, non-characters and
// surrogates without their pair. Nothing is validated, so a character above U+FFFF takes two
// entries: 0xD83D, 0xDE00 is U+1F600.
QString comCodigos(std::initializer_list<char16_t> unidades)
{
    QString texto;
    for (const char16_t u : unidades)
        texto.append(QChar(u));
    return texto;
}

// In "tudo_junto" the input is <, &, U+0002, " and >. As a value the ampersand and the control
// vanish and the quote stays, giving &lt;"&gt;, while as an attribute only the control vanishes,
// giving &lt;&amp;&quot;&gt;. The unpaired surrogates stand at the start, in the middle and at the
// end of the text, since each place needs its own check for a neighbour. TAB, LF and CR are the
// controls that are kept.
const CasoTexto kCasosTexto[] = {
    {"varios_e_comercial", u"A&B && C&"_s, u"AB  C"_s, u"A&amp;B &amp;&amp; C&amp;"_s},
    {"menor_e_maior", u"a<b>c"_s, u"a&lt;b&gt;c"_s, u"a&lt;b&gt;c"_s},
    {"aspas", u"\"x\" 'y'"_s, u"\"x\" 'y'"_s, u"&quot;x&quot; 'y'"_s},
    {"controles_removidos", comCodigos({u'a', 0x01, u'b', 0x00, 0x1F, u'c', 0x0B}), u"abc"_s, u"abc"_s},
    {"tab_lf_cr_ficam", u"a\tb\nc\rd"_s, u"a\tb\nc\rd"_s, u"a\tb\nc\rd"_s},
    {"nao_caracteres_removidos", comCodigos({u'a', 0xFFFE, u'b', 0xFFFF}), u"ab"_s, u"ab"_s},
    {"surrogates_sem_par_removidos", comCodigos({0xDC00, u'a', 0xD83D, u'b', 0xD83D}), u"ab"_s, u"ab"_s},
    {"par_de_surrogates_fica", comCodigos({u'a', 0xD83D, 0xDE00, u'b'}),
     comCodigos({u'a', 0xD83D, 0xDE00, u'b'}), comCodigos({u'a', 0xD83D, 0xDE00, u'b'})},
    {"acentos_e_simbolos_ficam", u"São João – Açaí nº 1/2 ©"_s, u"São João – Açaí nº 1/2 ©"_s,
     u"São João – Açaí nº 1/2 ©"_s},
    {"tudo_junto", comCodigos({u'<', u'&', 0x02, u'"', u'>'}), u"&lt;\"&gt;"_s, u"&lt;&amp;&quot;&gt;"_s},
    {"vazio", QString(), QString(), QString()},
};

// No temporary folder is needed here: the cases read the document from memory.
class TextoTratadoTest : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(TextoTratadoTest, ComoValorDeElemento)
{
    // The path only satisfies the constructor. Neither build() nor gravaEm() is called, so no file
    // of this name appears.
    TZavXmlSaxBuilder builder(u"nao-usado.xml"_s);
    builder.beginTag(u"v"_s).tagValue(GetParam().entrada).endTag(u"v"_s);
    // With no configuration, texto() holds just the elements, without declaration or line break.
    // For the empty case the expected text is <v></v>, because an empty value still opens the
    // content of the element.
    EXPECT_EQ(builder.texto(), u"<v>"_s + GetParam().comoValor + u"</v>"_s);
}

TEST_P(TextoTratadoTest, ComoValorDeAtributo)
{
    TZavXmlSaxBuilder builder(u"nao-usado.xml"_s);
    builder.beginTag(u"v"_s).attrTag(u"a"_s, GetParam().entrada).endTag(u"v"_s);
    // An attribute is not content, so the element still closes in the short form; the empty case
    // gives <v a=""/>.
    EXPECT_EQ(builder.texto(), u"<v a=\""_s + GetParam().comoAtributo + u"\"/>"_s);
}

// The parts are joined into names such as Xml/TextoTratadoTest.ComoValorDeElemento/aspas, which
// can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Xml, TextoTratadoTest, ::testing::ValuesIn(kCasosTexto),
                         NomeDoCaso());

TEST_F(XmlBuilderTest, DocumentoComCaracteresEspeciaisEhRelidoSemErro)
{
    const QString destino = caminho(u"especiais.xml"_s);
    auto builder = TZavXmlSaxBuilder::Create(destino);
    builder->configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
    // The attribute is given right after beginTag, before the first child, since a child ends the
    // state in which attributes are accepted. Its text mixes the quote and angle brackets, which
    // must be escaped, with an accent, which must not be.
    builder->beginTag(u"item"_s).attrTag(u"obs"_s, u"diz \"oi\" <já>"_s);
    campo(*builder, u"comparacao"_s, u"a < b > c"_s);
    campo(*builder, u"empresa"_s, u"P&D Ltda"_s);
    campo(*builder, u"citacao"_s, u"aspas \"duplas\" e 'simples'"_s);
    campo(*builder, u"controle"_s, comCodigos({u'x', 0x01, u'y'}));
    builder->endTag(u"item"_s).endTag(u"Raiz"_s);
    builder->build();

    QXmlStreamReader leitor(lerArquivo(destino));
    QHash<QString, QString> valores;
    QString atributo;
    while (!leitor.atEnd()) {
        if (leitor.readNext() != QXmlStreamReader::StartElement)
            continue;
        // readElementText reports an error when it meets a child element, so item and Raiz, which
        // have children, must not reach it. For the leaves it stops at the closing tag and the
        // loop goes on from there.
        if (leitor.name() == u"item")
            atributo = leitor.attributes().value(u"obs"_s).toString();
        else if (leitor.name() != u"Raiz")
            valores.insert(leitor.name().toString(), leitor.readElementText());
    }
    // Fatal, because after a parse error the map may be incomplete and the comparisons below would
    // only add noise.
    ASSERT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
    EXPECT_EQ(atributo, u"diz \"oi\" <já>"_s);
    EXPECT_EQ(valores.value(u"comparacao"_s), u"a < b > c"_s);
    // The escaped characters return unchanged, but the ampersand is lost for good: "P&D Ltda" is
    // read back as "PD Ltda". This pins the loss as expected behaviour.
    EXPECT_EQ(valores.value(u"empresa"_s), u"PD Ltda"_s);
    EXPECT_EQ(valores.value(u"citacao"_s), u"aspas \"duplas\" e 'simples'"_s);
    EXPECT_EQ(valores.value(u"controle"_s), u"xy"_s);
}

// Shapes of documents written in memory, each with the exact text expected.
struct CasoForma {
    // The document is given as a function rather than data, so a row can use any sequence of
    // calls, loops included.
    const char* nome;
    std::function<void(IZavXmlSaxBuilder&)> monta;
    QString esperado;
};

void PrintTo(const CasoForma& caso, std::ostream* os) { *os << caso.nome; }

constexpr int kNiveisProfundos = 40; // deeper than any submission, to cross any fixed TAB run

// Builds the expected text without using the builder. The opening tags stand at depths 0 to 39,
// each on its own line; the value and the innermost closing tag stay on the line of the deepest
// opening tag.
QString formaProfunda()
{
    QString texto;
    for (int nivel = 0; nivel < kNiveisProfundos; ++nivel)
        texto += u"\r\n"_s + QString(nivel, u'\t') + u"<e>"_s;
    texto += u"v</e>"_s;
    // Starts at 38 because the closing tag of depth 39 is already written next to the value.
    for (int nivel = kNiveisProfundos - 2; nivel >= 0; --nivel)
        texto += u"\r\n"_s + QString(nivel, u'\t') + u"</e>"_s;
    return texto;
}

// The first row shows that endTag closes the tag on top of the stack and ignores the name it gets:
// endTag("x") closes y. A comment carries its own CR LF even without indentation, gets no TABs,
// and counts as content, so its parent closes with a full tag. With indentation the first tag also
// begins with CR LF, even when no declaration precedes it. The row
// "vazio_seguido_de_irmao_na_mesma_profundidade" checks that closing an empty element restores the
// depth for the sibling that follows.
const CasoForma kCasosForma[] = {
    {"encadeamento_e_nome_tirado_da_pilha",
     [](IZavXmlSaxBuilder& b) {
         b.beginTag(u"a"_s).beginTag(u"y"_s).tagValue(u"1"_s).endTag(u"x"_s).endTag(u"outro"_s);
     },
     u"<a><y>1</y></a>"_s},
    {"sem_indentacao_nao_ha_quebras_nem_tabs",
     [](IZavXmlSaxBuilder& b) {
         b.configEncoding(XmlEncoding::Utf8).beginTag(u"Raiz"_s);
         campo(b, u"a"_s, u"1"_s).beginTag(u"b"_s).endTag(u"b"_s).beginTag(u"c"_s);
         campo(b, u"d"_s, u"2"_s).endTag(u"c"_s).endTag(u"Raiz"_s);
     },
     u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Raiz><a>1</a><b/><c><d>2</d></c></Raiz>"_s},
    {"comentario_sem_indentacao_traz_so_sua_quebra",
     [](IZavXmlSaxBuilder& b) {
         b.beginTag(u"Raiz"_s).comment(u"x"_s);
         campo(b, u"a"_s, u"1"_s).endTag(u"Raiz"_s);
     },
     u"<Raiz>\r\n<!--x--><a>1</a></Raiz>"_s},
    {"comentario_conta_como_conteudo",
     [](IZavXmlSaxBuilder& b) {
         b.configIndent().beginTag(u"a"_s).comment(u"c"_s).endTag(u"a"_s);
     },
     u"\r\n<a>\r\n<!--c-->\r\n</a>"_s},
    {"atributos_antes_do_valor",
     [](IZavXmlSaxBuilder& b) {
         b.beginTag(u"a"_s).attrTag(u"x"_s, u"1"_s).attrTag(u"y"_s, u"2"_s).tagValue(u"v"_s).endTag(u"a"_s);
     },
     u"<a x=\"1\" y=\"2\">v</a>"_s},
    {"vazio_seguido_de_irmao_na_mesma_profundidade",
     [](IZavXmlSaxBuilder& b) {
         b.configIndent().beginTag(u"Raiz"_s).beginTag(u"r"_s).beginTag(u"vazio"_s).endTag(u"vazio"_s);
         campo(b, u"irmao"_s, u"1"_s).endTag(u"r"_s).endTag(u"Raiz"_s);
     },
     u"\r\n<Raiz>\r\n\t<r>\r\n\t\t<vazio/>\r\n\t\t<irmao>1</irmao>\r\n\t</r>\r\n</Raiz>"_s},
    {"indentacao_profunda",
     [](IZavXmlSaxBuilder& b) {
         b.configIndent();
         for (int nivel = 0; nivel < kNiveisProfundos; ++nivel)
             b.beginTag(u"e"_s);
         b.tagValue(u"v"_s);
         for (int nivel = 0; nivel < kNiveisProfundos; ++nivel)
             b.endTag(u"e"_s);
     },
     formaProfunda()},
};

class FormaDocumentoTest : public ::testing::TestWithParam<CasoForma> {};

TEST_P(FormaDocumentoTest, TextoExato)
{
    TZavXmlSaxBuilder builder(u"nao-usado.xml"_s);
    GetParam().monta(builder);
    EXPECT_EQ(builder.texto(), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Xml, FormaDocumentoTest, ::testing::ValuesIn(kCasosForma),
                         NomeDoCaso());

// Misuse: a call that cannot produce a document fails with its message and writes nothing.
struct CasoUsoIndevido {
    const char* nome;
    std::function<void(IZavXmlSaxBuilder&)> prepara;
    std::function<void(IZavXmlSaxBuilder&)> chamada;
    QString mensagem; // empty: any message
};

void PrintTo(const CasoUsoIndevido& caso, std::ostream* os) { *os << caso.nome; }

// Attributes are refused in three states: after a value, after a child, and after the element is
// closed. Names follow the narrower rule that every reader accepts, so U+1401, legal only since
// the fifth edition of XML 1.0, is refused, as are a colon and xmlns. The encoding matters too: a
// name that Latin-1 cannot hold fails under that encoding, while other Chinese names are accepted
// under UTF-16 in the test of valid names. Comments are refused rather than repaired when they
// contain two hyphens, end in one, or hold a control character.
const CasoUsoIndevido kCasosUsoIndevido[] = {
    {"atributo_apos_valor",
     [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s).tagValue(u"1"_s); },
     [](IZavXmlSaxBuilder& b) { b.attrTag(u"x"_s, u"1"_s); }, kMensagemAtributo},
    {"atributo_apos_filho",
     [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s).beginTag(u"b"_s).endTag(u"b"_s); },
     [](IZavXmlSaxBuilder& b) { b.attrTag(u"x"_s, u"1"_s); }, kMensagemAtributo},
    {"atributo_sem_tag_aberta",
     [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s).endTag(u"a"_s); },
     [](IZavXmlSaxBuilder& b) { b.attrTag(u"x"_s, u"1"_s); }, kMensagemAtributo},
    {"fechar_sem_nada_aberto", [](IZavXmlSaxBuilder&) {},
     [](IZavXmlSaxBuilder& b) { b.endTag(u"a"_s); }, kMensagemSemTagAberta},
    {"fechar_alem_da_raiz",
     [](IZavXmlSaxBuilder& b) { b.configIndent().beginTag(u"Raiz"_s).endTag(u"Raiz"_s); },
     [](IZavXmlSaxBuilder& b) { b.endTag(u"Raiz"_s); }, kMensagemSemTagAberta},
    {"valor_sem_tag_aberta",
     [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s).endTag(u"a"_s); },
     [](IZavXmlSaxBuilder& b) { b.tagValue(u"1"_s); }, QString()},
    // Found by fuzzing (fuzz/fuzz_xml.cpp): each of these used to be written and made the
    // document unreadable, or changed what a reader finds in it.
    {"nome_vazio", [](IZavXmlSaxBuilder& b) { b.beginTag(u"Raiz"_s); },
     [](IZavXmlSaxBuilder& b) { b.beginTag(QString()); }, u"Nome de elemento inválido em XML: \"\"."_s},
    {"nome_com_branco", [](IZavXmlSaxBuilder&) {}, [](IZavXmlSaxBuilder& b) { b.beginTag(u"Mes Ano"_s); },
     u"Nome de elemento inválido em XML: \"Mes Ano\"."_s},
    {"nome_com_marcacao", [](IZavXmlSaxBuilder&) {}, [](IZavXmlSaxBuilder& b) { b.beginTag(u"a/><b"_s); }, QString()},
    {"nome_comecando_com_digito", [](IZavXmlSaxBuilder&) {}, [](IZavXmlSaxBuilder& b) { b.beginTag(u"1a"_s); }, QString()},
    {"nome_com_prefixo", [](IZavXmlSaxBuilder&) {}, [](IZavXmlSaxBuilder& b) { b.beginTag(u"tce:Raiz"_s); }, QString()},
    {"nome_so_da_quinta_edicao", [](IZavXmlSaxBuilder&) {},
     [](IZavXmlSaxBuilder& b) { b.beginTag(comCodigos({0x1401})); }, QString()},
    {"nome_com_euro", [](IZavXmlSaxBuilder&) {}, [](IZavXmlSaxBuilder& b) { b.beginTag(u"n€"_s); }, QString()},
    {"nome_com_surrogate_sem_par", [](IZavXmlSaxBuilder&) {},
     [](IZavXmlSaxBuilder& b) { b.beginTag(comCodigos({u'a', 0xD800})); }, QString()},
    {"nome_que_latin1_nao_escreve",
     [](IZavXmlSaxBuilder& b) { b.configEncoding(XmlEncoding::Latin1).beginTag(u"Raiz"_s); },
     [](IZavXmlSaxBuilder& b) { b.beginTag(u"中"_s); }, QString()},
    {"atributo_com_nome_invalido", [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s); },
     [](IZavXmlSaxBuilder& b) { b.attrTag(u"x y"_s, u"1"_s); }, u"Nome de atributo inválido em XML: \"x y\"."_s},
    {"atributo_xmlns", [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s); },
     [](IZavXmlSaxBuilder& b) { b.attrTag(u"xmlns"_s, QString()); }, QString()},
    {"atributo_repetido", [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s).attrTag(u"x"_s, u"1"_s); },
     [](IZavXmlSaxBuilder& b) { b.attrTag(u"x"_s, u"2"_s); }, u"Atributo \"x\" repetido no elemento \"a\"."_s},
    {"comentario_com_dois_hifens", [](IZavXmlSaxBuilder& b) { b.beginTag(u"a"_s); },
     [](IZavXmlSaxBuilder& b) { b.comment(u"a -- b"_s); }, QString()},
    {"comentario_terminado_em_hifen", [](IZavXmlSaxBuilder&) {}, [](IZavXmlSaxBuilder& b) { b.comment(u"a-"_s); },
     QString()},
    {"comentario_com_controle", [](IZavXmlSaxBuilder&) {},
     [](IZavXmlSaxBuilder& b) { b.comment(comCodigos({u'#', 0x1F})); }, QString()},
};

class UsoIndevidoTest : public ::testing::TestWithParam<CasoUsoIndevido> {};

TEST_P(UsoIndevidoTest, FalhaSemAlterarODocumento)
{
    const CasoUsoIndevido& caso = GetParam();
    TZavXmlSaxBuilder builder(u"nao-usado.xml"_s);
    // Outside the try block on purpose: if a preparation call throws, GoogleTest reports an
    // unexpected exception instead of a passing case.
    caso.prepara(builder);
    const QString antes = builder.texto();

    try {
        caso.chamada(builder);
        // FAIL returns from the test, so the comparison after the catch runs only when the
        // expected error was thrown.
        FAIL() << "esperava XmlBuilderError";
    } catch (const XmlBuilderError& erro) {
        if (!caso.mensagem.isEmpty()) {
            EXPECT_EQ(erro.mensagem(), caso.mensagem);
        }
        EXPECT_FALSE(erro.mensagem().isEmpty());
    }
    // A refused call has to validate before it appends anything; a builder that wrote "<" and then
    // rejected the name would fail here.
    EXPECT_EQ(builder.texto(), antes);
}

INSTANTIATE_TEST_SUITE_P(Xml, UsoIndevidoTest, ::testing::ValuesIn(kCasosUsoIndevido),
                         NomeDoCaso());

TEST(XmlNomesTest, NomesValidosSaoAceitosERelidos)
{
    // A repeated attribute name is refused in its own element only; a name of another script is
    // taken when every reader takes it; "xml..." names are ordinary names.
    struct Caso {
        XmlEncoding codificacao;
        QString elemento, atributo;
    };
    // The rows cover ASCII punctuation, accents, another script and names that merely begin with
    // "xml" or "xmlns"; only the bare xmlns attribute is refused.
    for (const Caso& caso : {Caso{XmlEncoding::Utf8, u"_a-b.c1"_s, u"x"_s}, Caso{XmlEncoding::Utf8, u"Situação"_s, u"ação"_s},
                             Caso{XmlEncoding::Utf16LE, u"中文"_s, u"語"_s}, Caso{XmlEncoding::Latin1, u"ação"_s, u"é"_s},
                             Caso{XmlEncoding::Utf8, u"xmlfoo"_s, u"xmlnsx"_s}}) {
        SCOPED_TRACE(caso.elemento.toStdString());
        TZavXmlSaxBuilder builder(u"nao-usado.xml"_s);
        builder.configEncoding(caso.codificacao).beginTag(caso.elemento).attrTag(caso.atributo, u"1"_s);
        // The inner element repeats the name and the attribute of the outer one, which shows that
        // the check for repeated attributes starts afresh for each element.
        builder.beginTag(caso.elemento).attrTag(caso.atributo, u"2"_s).endTag(caso.elemento).endTag(caso.elemento);
        QBuffer destino;
        ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
        ASSERT_TRUE(builder.gravaEm(destino));
        // For Latin-1 the bytes actually written are decoded, to show that the accented names
        // survive the conversion. For the other encodings the text in memory is enough here, as
        // their bytes are checked elsewhere.
        const QString texto = caso.codificacao == XmlEncoding::Latin1 ? QString::fromLatin1(destino.data())
                                                                      : builder.texto();
        QXmlStreamReader leitor(texto);
        QStringList lidos;
        while (!leitor.atEnd()) {
            // Each start tag becomes "name@value", so the final list checks names, attribute
            // values and nesting order together, outer element first.
            if (leitor.readNext() == QXmlStreamReader::StartElement)
                lidos << leitor.name().toString() + u'@' + leitor.attributes().value(caso.atributo).toString();
        }
        EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
        EXPECT_EQ(lidos, (QStringList{caso.elemento + u"@1"_s, caso.elemento + u"@2"_s}));
    }
}

// Each encoding: its byte-order mark, its declaration (if any) and the text encoded with it.
struct CasoCodificacao {
    // The mark and the declaration vary independently: UTF-8 has both, UTF-16 only the mark,
    // Latin-1 neither, and Ansi only the declaration.
    const char* nome;
    XmlEncoding codificacao;
    QByteArray bom;
    QString declaracao;
    QStringConverter::Encoding decodificador;
};

void PrintTo(const CasoCodificacao& caso, std::ostream* os) { *os << caso.nome; }

// WithParamInterface adds the parameter alone. Deriving from TestWithParam as well as the fixture
// would bring in the GoogleTest base class twice and make its members ambiguous.
class CodificacaoTest : public XmlBuilderTest, public ::testing::WithParamInterface<CasoCodificacao> {};

TEST_P(CodificacaoTest, MarcaDeclaracaoETextoCodificado)
{
    const CasoCodificacao& caso = GetParam();
    const QString destino = caminho(u"codificado.xml"_s);
    auto builder = TZavXmlSaxBuilder::Create(destino);
    builder->configEncoding(caso.codificacao).configIndent().beginTag(u"Raiz"_s);
    campo(*builder, u"municipio"_s, u"Conceição"_s).endTag(u"Raiz"_s);
    builder->build();

    const QByteArray gravado = lerArquivo(destino);
    // Fatal, because sliced() below requires the file to be at least as long as the mark.
    ASSERT_TRUE(gravado.startsWith(caso.bom));
    // By default the decoder drops a leading byte-order mark. With this flag it keeps it as a
    // character, so a mark written twice would show up as a difference in the text.
    QStringDecoder decodificador(caso.decodificador, QStringConverter::Flag::ConvertInitialBom);
    const QString lido = decodificador.decode(gravado.sliced(caso.bom.size()));
    EXPECT_FALSE(decodificador.hasError());
    EXPECT_EQ(lido, caso.declaracao + u"\r\n<Raiz>\r\n\t<municipio>Conceição</municipio>\r\n</Raiz>"_s);
}

// The last row decodes with the system's own encoding, so the bytes it stands for depend on the
// machine running the test.
INSTANTIATE_TEST_SUITE_P(
    Xml, CodificacaoTest,
    ::testing::Values(
        CasoCodificacao{"utf8", XmlEncoding::Utf8, QByteArrayLiteral("\xEF\xBB\xBF"),
                        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s, QStringConverter::Utf8},
        CasoCodificacao{"utf16le", XmlEncoding::Utf16LE, QByteArrayLiteral("\xFF\xFE"), QString(),
                        QStringConverter::Utf16LE},
        CasoCodificacao{"latin1", XmlEncoding::Latin1, QByteArray(), QString(), QStringConverter::Latin1},
        CasoCodificacao{"ansi", XmlEncoding::Ansi, QByteArray(),
                        u"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>"_s, QStringConverter::System}),
    NomeDoCaso());

TEST_F(XmlBuilderTest, BuildRepetidoSubstituiArquivoComOsMesmosBytes)
{
    const QString destino = caminho(u"repetido.xml"_s);
    // Existing content that must disappear completely; it would remain in part if the builder
    // appended or wrote over the start without replacing the file.
    gravarArquivo(destino, "conteudo antigo que deve sumir");
    auto builder = TZavXmlSaxBuilder::Create(destino);
    montaAmostra(*builder);

    builder->build();
    const QByteArray primeiro = lerArquivo(destino);
    // The in-memory builder keeps its document after build(), so it can write it again. The
    // streaming one cannot: its second build() throws.
    builder->build();
    const QByteArray segundo = lerArquivo(destino);

    EXPECT_TRUE(primeiro.startsWith(kBomUtf8 + "<?xml"));
    EXPECT_TRUE(primeiro.endsWith("</Raiz>"));
    EXPECT_EQ(primeiro, segundo);
    // Listing the folder, not just checking the target, catches any temporary file that the
    // replacement did not move or remove.
    EXPECT_EQ(conteudoDaPasta(), QStringList{u"repetido.xml"_s}) << "sobrou arquivo temporário";
}

TEST_F(XmlBuilderTest, DocumentoGrandeComParesDeSurrogatesEmQualquerPosicao)
{
    // Several encoding blocks; with a period of three characters some pair straddles every
    // block boundary, whatever the block size.
    QString valor;
    // Gives 90,000 UTF-16 units, or 150,000 bytes in UTF-8, as each group takes one byte for the
    // letter and four for the pair.
    for (int i = 0; i < 30000; ++i)
        valor += comCodigos({u'a', 0xD83D, 0xDE00});
    const QString destino = caminho(u"grande.xml"_s);
    TZavXmlSaxBuilder builder(destino);
    builder.configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
    campo(builder, u"v"_s, valor).endTag(u"Raiz"_s);
    builder.build();

    const QByteArray gravado = lerArquivo(destino);
    ASSERT_TRUE(gravado.startsWith(kBomUtf8));
    QStringDecoder decodificador(QStringConverter::Utf8);
    const QString lido = decodificador.decode(gravado.sliced(kBomUtf8.size()));
    EXPECT_FALSE(decodificador.hasError());
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two very long
    // texts.
    EXPECT_TRUE(lido == builder.texto()) << "o texto relido difere do documento montado";
    // Guards against a loss that happens before the encoding: a pair dropped from the text in
    // memory would be missing from the file too, and the comparison above would still pass.
    EXPECT_TRUE(builder.texto().contains(valor));
}

TEST_F(XmlBuilderTest, CaracteresNasFronteirasDoUtf8TemOsBytesDoCodificadorDoQt)
{
    // First and last character of each UTF-8 length (1 to 4 bytes), and U+E0001 for the high bits
    // of a 4-byte one, in an attribute, a value and a comment, and of 2 and 3 bytes in a name (no
    // character above U+FFFF is a name character every reader accepts), against Qt's own encoder;
    // a surrogate without its pair in a comment (written as given) becomes U+FFFD, as Qt writes
    // it, so the file stays valid UTF-8.
    const QString fronteiras = comCodigos({0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xD800,
                                           0xDC00, 0xDB40, 0xDC01, 0xDBFF, 0xDFFF});
    const QString nome = u"n"_s + comCodigos({0xE9, 0x4E2D, 0x9FA5});
    const QString destino = caminho(u"fronteiras.xml"_s);
    TZavXmlSaxBuilder builder(destino);
    builder.configEncoding(XmlEncoding::Utf8).beginTag(nome).attrTag(u"a"_s, fronteiras);
    // The lone surrogates go in the comment because values and attributes drop them. They are in
    // reversed order, low before high, so they do not form a pair.
    builder.tagValue(fronteiras).comment(comCodigos({u'c', 0xDC00, 0xD800})).endTag(nome);
    builder.build();

    const QString esperado = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><"_s + nome + u" a=\""_s
                             + fronteiras + u"\">"_s + fronteiras + u"\r\n<!--c"_s
                             + comCodigos({0xFFFD, 0xFFFD}) + u"--></"_s + nome + u">"_s;
    // Hex dumps make a difference of a single byte visible in the failure message, where raw bytes
    // might not print.
    EXPECT_EQ(lerArquivo(destino).toHex(' ').toStdString(), (kBomUtf8 + esperado.toUtf8()).toHex(' ').toStdString());
    // Under UTF-8 the text in memory already shows U+FFFD in the comment, so texto() and the file
    // agree.
    EXPECT_EQ(builder.texto(), esperado);
}

// A document of several streaming buffers: records with attributes, empty elements, comments and
// characters of every UTF-8 length, so that every kind of call meets a buffer boundary somewhere.
void montaDocumentoGrande(IZavXmlSaxBuilder& b, XmlEncoding codificacao, int registros)
{
    b.configEncoding(codificacao).configIndent().beginTag(u"Raiz"_s);
    campo(b, u"MesAnoMovimento"_s, u"2024-03-31"_s);
    for (int i = 0; i < registros; ++i) {
        // Quotes and an accent in the attribute make both the escaping and the multi-byte encoding
        // take part at some of the buffer boundaries.
        b.beginTag(u"Empenhos"_s).attrTag(u"n"_s, QString::number(i) + u" \"ç\""_s);
        campo(b, u"numero"_s, QString::number(i));
        // The group of euro sign and surrogate pair is repeated 0 to 3 times, so record lengths
        // vary and the boundaries fall at different points of the record instead of repeating one
        // position.
        campo(b, u"nome"_s, u"Construtora Ávila & Filhos <São João> "_s + comCodigos({0x20AC, 0xD83D, 0xDE00}).repeated(i % 4));
        b.beginTag(u"observacao"_s).endTag(u"observacao"_s);
        // With 8000 records this writes 83 comments, at 0, 97 and so on up to 7954.
        if (i % 97 == 0)
            b.comment(u"bloco "_s + QString::number(i));
        b.endTag(u"Empenhos"_s);
    }
    b.endTag(u"Raiz"_s);
}

// Holds just the encoding: the expected bytes are not listed but come from the in-memory builder
// during the test.
struct CasoFluxo {
    const char* nome;
    XmlEncoding codificacao;
};

class EmFluxoTest : public XmlBuilderTest, public ::testing::WithParamInterface<CasoFluxo> {};

TEST_P(EmFluxoTest, MesmosBytesDoDocumentoEmMemoriaEAnteriorIntactoAteOBuild)
{
    constexpr int kRegistros = 8000;  // about 1 MB: several buffers go to the file before build()
    const QString emMemoria = caminho(u"memoria.xml"_s);
    // The in-memory builder serves as the reference, its own bytes being pinned by the tests
    // above; the streaming builder then receives the same calls.
    auto referencia = TZavXmlSaxBuilder::Create(emMemoria);
    montaDocumentoGrande(*referencia, GetParam().codificacao, kRegistros);
    referencia->build();

    const QString destino = caminho(u"fluxo.xml"_s);
    gravarArquivo(destino, "arquivo anterior");
    auto builder = TZavXmlSaxBuilder::CreateEmFluxo(destino);
    montaDocumentoGrande(*builder, GetParam().codificacao, kRegistros);

    // Checked after roughly a megabyte has been produced, so the streamed data must be going to
    // another file until build() puts it in place.
    EXPECT_EQ(lerArquivo(destino), QByteArray("arquivo anterior")) << "o destino só muda no build";
    // The cast to the concrete class gives access to texto() and relies on CreateEmFluxo returning
    // an object of that class.
    const auto& emFluxo = static_cast<const TZavXmlSaxBuilder&>(*builder);
    // For a streaming builder texto() covers only what has not yet been written out. The bound is
    // 524,288 characters, well below the size of the whole document, so it fails if the text is
    // kept in memory.
    EXPECT_LT(emFluxo.texto().size(), 1 << 19) << "o documento vai para o arquivo enquanto é montado; só um buffer pequeno fica";

    builder->build();
    EXPECT_TRUE(lerArquivo(destino) == lerArquivo(emMemoria)) << "bytes diferentes do documento montado em memória";
    EXPECT_EQ(conteudoDaPasta(), (QStringList{u"fluxo.xml"_s, u"memoria.xml"_s})) << "sobrou arquivo temporário";
    // After the first build() the text has already left the builder, so a second call has nothing
    // to write and must fail rather than replace the file with an incomplete one.
    EXPECT_THROW(builder->build(), XmlBuilderError) << "o arquivo é gravado uma vez";
}

INSTANTIATE_TEST_SUITE_P(Xml, EmFluxoTest,
                         ::testing::Values(CasoFluxo{"utf8", XmlEncoding::Utf8}, CasoFluxo{"utf16le", XmlEncoding::Utf16LE},
                                           CasoFluxo{"latin1", XmlEncoding::Latin1}, CasoFluxo{"ansi", XmlEncoding::Ansi}),
                         NomeDoCaso());

TEST_F(XmlBuilderTest, EmFluxoAbandonadoOuComFalhaNoMeioNaoDeixaTemporario)
{
    const QString destino = caminho(u"fluxo.xml"_s);
    gravarArquivo(destino, "arquivo anterior");
    {
        auto abandonado = TZavXmlSaxBuilder::CreateEmFluxo(destino);
        montaDocumentoGrande(*abandonado, XmlEncoding::Utf8, 4000);
    }
    EXPECT_EQ(lerArquivo(destino), QByteArray("arquivo anterior"));
    EXPECT_EQ(conteudoDaPasta(), QStringList{u"fluxo.xml"_s}) << "o temporário do builder destruído fica";

#ifndef Q_OS_WIN
    // A write refused while building fails the call that wrote, long before build() (a POSIX
    // file-size limit refuses it).
    auto builder = TZavXmlSaxBuilder::CreateEmFluxo(destino);
    // Declared outside the try block so that it can be examined after the exception, to see how
    // far the loop got.
    int registros = 0;
    {
        // Limits files to 102,400 bytes, while the 60,000 elements would need about 1.37 MB, so
        // the refusal has to come during the loop. The object lives in this inner block, and the
        // checks after it run once it is gone.
        teste::LimiteTamanhoArquivo limite(100 * 1024);
        ASSERT_TRUE(limite.ativo());
        try {
            builder->configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
            for (; registros < 60000; ++registros)
                campo(*builder, u"valor"_s, QString::number(registros));
            ADD_FAILURE() << "a gravação acima do limite deve falhar durante a montagem";
        } catch (const FileSystemError& e) {
            EXPECT_TRUE(e.mensagem().contains(u"o arquivo ultrapassa o tamanho máximo permitido"_s)) << e.mensagem().toStdString();
        }
    }
    EXPECT_LT(registros, 60000);
    EXPECT_EQ(lerArquivo(destino), QByteArray("arquivo anterior"));
    // The builder is still alive here, so the temporary file must have been removed when the write
    // failed, not by the destructor.
    EXPECT_EQ(conteudoDaPasta(), QStringList{u"fluxo.xml"_s}) << "sobrou arquivo temporário";
#endif
}

TEST_F(XmlBuilderTest, EmFluxoSemPastaFalhaAoCriar)
{
    const QString destino = caminho(u"nao-existe/arquivo.xml"_s);
    // The streaming builder needs its file from the start, so a missing folder is reported on
    // creation. The in-memory builder accepts the same path and fails only in build().
    EXPECT_THROW(TZavXmlSaxBuilder::CreateEmFluxo(destino), FileSystemError);
    // The missing folder must not be created as a side effect of the failed attempt.
    EXPECT_TRUE(conteudoDaPasta().isEmpty());
}

TEST(XmlConversaoTest, OutrasCodificacoesConvertemDocumentoGrandeSemPerderCaracteres)
{
    // Characters of 1, 2, 3 and 4 UTF-8 bytes repeated past several conversion blocks, so some
    // character straddles every block boundary whatever the block size.
    QString valor;
    for (int i = 0; i < 20000; ++i)
        valor += u"aç€"_s + comCodigos({0xD83D, 0xDE00});
    // Neither encoding in this test writes a declaration, so one expected text serves both.
    const QString esperado = u"\r\n<Raiz>\r\n\t<v>"_s + valor + u"</v>\r\n</Raiz>"_s;

    struct Caso {
        XmlEncoding codificacao;
        QStringConverter::Encoding codificador;
        QByteArray bom;
    };
    for (const Caso& caso : {Caso{XmlEncoding::Utf16LE, QStringConverter::Utf16LE, "\xFF\xFE"},
                             Caso{XmlEncoding::Latin1, QStringConverter::Latin1, QByteArray()}}) {
        SCOPED_TRACE(int(caso.codificacao));
        TZavXmlSaxBuilder builder(u"nao-usado.xml"_s);
        builder.configEncoding(caso.codificacao).configIndent().beginTag(u"Raiz"_s);
        campo(builder, u"v"_s, valor).endTag(u"Raiz"_s);
        QBuffer destino;
        ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
        ASSERT_TRUE(builder.gravaEm(destino));
        // This encoder adds no byte-order mark by default, so the expected mark is put in front by
        // hand below. For Latin-1 the euro sign and the surrogate pairs cannot be represented, and
        // the builder must give the same substitutes as Qt, even where a pair is split between two
        // blocks.
        QStringEncoder codificador(caso.codificador);
        EXPECT_TRUE(destino.data() == caso.bom + codificador.encode(esperado))
            << "bytes diferentes da conversão direta do texto";
    }
}

// A device that takes only its first 'limite' bytes, then refuses every write.
class DispositivoLimitado final : public QIODevice {
public:
    // Unbuffered makes QIODevice hand each write directly to writeData, so a refusal is returned
    // to the writer at once instead of surfacing later.
    explicit DispositivoLimitado(qint64 limite) : FLimite(limite) { open(WriteOnly | Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Takes a write whole or not at all, never in part, and a refused write is not counted. With a
    // limit of 10 and 8 bytes taken, a write of 3 returns -1 and the count stays at 8.
    qint64 writeData(const char*, qint64 tamanho) override
    {
        if (FGravados + tamanho > FLimite) {
            setErrorString(u"disco cheio"_s);
            return -1;
        }
        FGravados += tamanho;
        return tamanho;
    }

private:
    qint64 FLimite;
    qint64 FGravados = 0;
};

TEST(XmlGravaEmTest, InformaQuandoODispositivoRecusaBytes)
{
    TZavXmlSaxBuilder builder(u"nao-usado.xml"_s);
    builder.configEncoding(XmlEncoding::Utf8).beginTag(u"Raiz"_s);
    for (int i = 0; i < 5000; ++i)
        campo(builder, u"n"_s, QString::number(i));
    builder.endTag(u"Raiz"_s);
    // texto() leaves out the byte-order mark, so its three bytes are added to get the exact size
    // of the output.
    const qint64 tamanho = builder.texto().toUtf8().size() + kBomUtf8.size();

    struct Caso {
        qint64 limite;
        bool aceito;
    };
    // The limits fall before the first byte, inside the three-byte mark, midway, one byte short
    // and exactly at the end. One byte short is the hardest to notice, as only the last write is
    // refused.
    for (const Caso caso : {Caso{0, false}, Caso{2, false}, Caso{tamanho / 2, false},
                            Caso{tamanho - 1, false}, Caso{tamanho, true}}) {
        SCOPED_TRACE(caso.limite);
        DispositivoLimitado destino(caso.limite);
        EXPECT_EQ(builder.gravaEm(destino), caso.aceito);
        // The device's error text must be set exactly when gravaEm reports failure, so a caller
        // can use errorString() for the reason.
        EXPECT_EQ(destino.errorString() == u"disco cheio"_s, !caso.aceito);
    }
}

// Destinations that cannot be written, even by root.
struct CasoDestinoInvalido {
    // Covers conditions that do not depend on permissions, because root would pass a permission
    // check and the test would then fail for that user.
    const char* nome;
    // Receives the temporary folder and may create in it what the case needs before returning the
    // path.
    std::function<QString(const QDir&)> prepara; // returns the target path
};

void PrintTo(const CasoDestinoInvalido& caso, std::ostream* os) { *os << caso.nome; }

class DestinoInvalidoTest : public XmlBuilderTest,
                            public ::testing::WithParamInterface<CasoDestinoInvalido> {};

TEST_P(DestinoInvalidoTest, LancaFileSystemErrorComOCaminho)
{
    const QString destino = GetParam().prepara(QDir(pasta.path()));
    // Taken after the preparation, as one case makes the target itself a folder; the test then
    // checks that this has not changed.
    const bool eraPasta = QFileInfo(destino).isDir();
    auto builder = TZavXmlSaxBuilder::Create(destino);
    montaAmostra(*builder);

    try {
        builder->build();
        FAIL() << "esperava FileSystemError";
    } catch (const FileSystemError& erro) {
        // Only the beginning of the message is fixed: the text up to the path, in the platform's
        // own separators, and the colon. The reason that follows is left open.
        EXPECT_TRUE(erro.mensagem().startsWith(u"Não foi possível gravar o arquivo "_s
                                               + QDir::toNativeSeparators(destino) + u": "_s))
            << erro.what();
    }
    EXPECT_EQ(QFileInfo(destino).isDir(), eraPasta);
    // The failed build() must not leave a regular file at the target, not even an empty or partial
    // one.
    EXPECT_FALSE(QFileInfo(destino).isFile());
}

INSTANTIATE_TEST_SUITE_P(
    Xml, DestinoInvalidoTest,
    ::testing::Values(
        CasoDestinoInvalido{"pasta_inexistente",
                            [](const QDir& d) { return d.filePath(u"nao-existe/arquivo.xml"_s); }},
        CasoDestinoInvalido{"pai_eh_arquivo",
                            [](const QDir& d) {
                                // A plain file stands where the path needs a folder, so nothing
                                // can be created beneath it.
                                gravarArquivo(d.filePath(u"comum"_s), "x");
                                return d.filePath(u"comum/arquivo.xml"_s);
                            }},
        CasoDestinoInvalido{"destino_eh_pasta",
                            [](const QDir& d) {
                                // The target name is already taken by a folder, which build() must
                                // neither replace nor remove.
                                d.mkdir(u"pasta.xml"_s);
                                return d.filePath(u"pasta.xml"_s);
                            }}),
    NomeDoCaso());

#ifndef Q_OS_WIN
using teste::LimiteTamanhoArquivo;

TEST_F(XmlBuilderTest, FalhaNoMeioDaGravacaoPreservaArquivoAnterior)
{
    const QString destino = caminho(u"preservado.xml"_s);
    // The previous file is produced by the builder itself, so the test covers the usual case of a
    // submission being generated again over an older one.
    auto anterior = TZavXmlSaxBuilder::Create(destino);
    montaAmostra(*anterior);
    anterior->build();
    const QByteArray conteudoAnterior = lerArquivo(destino);

    auto novo = TZavXmlSaxBuilder::Create(destino);
    novo->configEncoding(XmlEncoding::Utf8).configIndent().beginTag(u"Raiz"_s);
    // Makes about 43 KB, far beyond the limit set below, so the write is refused partway. Nothing
    // has reached the disk at this point, so it is build() that fails.
    for (int i = 0; i < 2000; ++i)
        campo(*novo, u"valor"_s, QString::number(i));
    novo->endTag(u"Raiz"_s);
    {
        // Confined to the block so that the checks below are not made while the limit object
        // exists.
        LimiteTamanhoArquivo limite(1024);
        ASSERT_TRUE(limite.ativo());
        EXPECT_THROW(novo->build(), FileSystemError);
    }

    // The old content must survive byte for byte, which requires the new document to be written
    // elsewhere and put in place only once complete.
    EXPECT_EQ(lerArquivo(destino), conteudoAnterior);
    EXPECT_EQ(conteudoDaPasta(), QStringList{u"preservado.xml"_s}) << "sobrou arquivo temporário";
}

#endif

} // namespace
} // namespace tcero
