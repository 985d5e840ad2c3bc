// The element ccc of an accounting entry: its composition for every conta-corrente kind, the
// empty element of kind 0, no element for unknown kinds, the project/activity types read once,
// and the conversion errors that stop a run.

#include "files/accounting/conta_corrente_tag.h"

#include "db/FbConexao.h"
#include "errors/TceroError.h"
#include "xml/IZavXmlSaxBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// Keeps the elements written (name and text) instead of building a document.
class XmlGravado final : public IZavXmlSaxBuilder {
public:
    // Settings, comments, attributes and end tags are ignored, and each call returns the object so
    // that calls can be chained as with a real builder.
    IZavXmlSaxBuilder& configEncoding(XmlEncoding) override { return *this; }
    IZavXmlSaxBuilder& configIndent() override { return *this; }
    IZavXmlSaxBuilder& comment(const QString&) override { return *this; }
    // The text starts out empty, so an element that never gets a value is recorded with "", which
    // is how the empty element of kind 0 is recognised.
    IZavXmlSaxBuilder& beginTag(const QString& name) override
    {
        elementos.emplace_back(name, QString());
        return *this;
    }
    IZavXmlSaxBuilder& attrTag(const QString&, const QString&) override { return *this; }
    // Text is added to the element begun last, so several calls for one element are joined. A
    // beginTag must come first, because back() on an empty vector is undefined.
    IZavXmlSaxBuilder& tagValue(const QString& value) override
    {
        elementos.back().second += value;
        return *this;
    }
    IZavXmlSaxBuilder& endTag(const QString&) override { return *this; }
    void build() override {}

    std::vector<std::pair<QString, QString>> elementos;
};

/// A row of the entry query with the given columns (every value as the database layer gives it).
FbLinha Linha(const std::vector<std::pair<QString, QString>>& valores)
{
    // Names and texts are filled in the same pass, so position i in one belongs to position i in
    // the other. The row has just the columns passed in, and reading another one raises
    // DatabaseError, as the error test shows.
    QStringList nomes;
    std::vector<QString> textos;
    for (const auto& [nome, valor] : valores) {
        nomes << nome;
        textos.push_back(valor);
    }
    return FbLinha(std::make_shared<FbColunas>(nomes), textos, std::vector<bool>(textos.size(), false));
}

// The four source columns end up as nine digits, with widths 1, 1, 3 and 4. For example 1, 5, 000
// and 1 give 150000001, and an empty FONRO becomes 0000.
std::vector<std::pair<QString, QString>> Fonte(const char* induso, const char* grupo, const char* codigo, const char* ro)
{
    return {{u"FONINDUSO"_s, QString::fromUtf8(induso)},
            {u"FONGRUPO"_s, QString::fromUtf8(grupo)},
            {u"FONCODIGO"_s, QString::fromUtf8(codigo)},
            {u"FONRO"_s, QString::fromUtf8(ro)}};
}

// Joins column lists so that a case can add its own columns to a shared set. The left list is
// taken by value, so the caller's list is not changed.
std::vector<std::pair<QString, QString>> operator+(std::vector<std::pair<QString, QString>> a, const std::vector<std::pair<QString, QString>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The entries cover each outcome of the lookup: types 1, 2 and 4 have a code (01, 02 and 03), type
// 7 has none, and 0006 has no type at all. The blanks after 1003 are deliberate.
TiposProjAtiv Tipos()
{
    TiposProjAtiv tipos;
    tipos.Incluir(u"2001"_s, u"2"_s);
    tipos.Incluir(u"1002"_s, u"1"_s);
    tipos.Incluir(u"1003  "_s, u"4"_s);
    tipos.Incluir(u"0005"_s, u"7"_s);
    tipos.Incluir(u"0006"_s, QString());
    return tipos;
}

// An empty ccc and a missing one are different results: QString() expects an element without text,
// nullopt expects that nothing was begun.
struct Caso {
    const char* nome;
    std::vector<std::pair<QString, QString>> colunas;
    std::optional<QString> ccc;   // nullopt: no element
};

} // namespace

// The number in ESPECIFIC selects the kind, and each kind reads its own columns. The expected
// texts are fixed-width parts set side by side without separators, so a wrong width in one part
// shifts all that follow.
TEST(ContaCorrente, ComposicaoPorTipo)
{
    // For 2001 the text is 02001 (from CODLO 0201), 02 (the activity's type), 002001, 339039 (the
    // first six digits of CDCATEC) and 150000001. When the type has no code its two digits are
    // dropped, not filled with zeros, which makes the text 26 characters long instead of 28.
    const auto local = [](const char* projativ) {
        return std::vector<std::pair<QString, QString>>{{u"ESPECIFIC"_s, u"(03)"_s},
                                                        {u"CODLO"_s, u"0201"_s},
                                                        {u"CDPROJATIV"_s, QString::fromUtf8(projativ)},
                                                        {u"CDCATEC"_s, u"3.3.90.39.00"_s}}
            + Fonte("1", "5", "000", "1");
    };
    // FORN_TIPO decides the length of the document: 2 gives 11 digits and 1 gives 14, after
    // punctuation is removed. An empty type counts as 0 and also gives 14, so "123" becomes
    // 00000000000123.
    const auto fornecedor = [](const char* especific, const char* tipo, const char* ident) {
        return std::vector<std::pair<QString, QString>>{{u"ESPECIFIC"_s, QString::fromUtf8(especific)},
                                                        {u"FORN_TIPO"_s, QString::fromUtf8(tipo)},
                                                        {u"FORN_IDENT"_s, QString::fromUtf8(ident)}};
    };
    // The contract is preferred, with 02 after its year. If it is blank the agreement is used,
    // with 01 after its year, and with neither only the supplier's document remains. Two blanks
    // count as no contract, which the agreement case relies on.
    const auto contrato = [&](const char* contratoTce, const char* convenioTce) {
        return fornecedor("(14)", "2", "123.456.789-01")
            + std::vector<std::pair<QString, QString>>{{u"CONTRATO_TCE"_s, QString::fromUtf8(contratoTce)},
                                                       {u"ANO_CONTRATO_TCE"_s, u"2024"_s},
                                                       {u"CONVENIO_TCE"_s, QString::fromUtf8(convenioTce)},
                                                       {u"ANO_CONVENIO_TCE"_s, u"2023"_s}};
    };
    // Only the year of the date is used: 28/02/2024 gives 2024. An empty date and 30/12/1899, the
    // day zero of Delphi dates, both give 0000.
    const auto ato = [&](const char* data) {
        return fornecedor("(12)", "1", "07.318.442/0001-15")
            + std::vector<std::pair<QString, QString>>{{u"ATO_DATA"_s, QString::fromUtf8(data)}, {u"NUMEROATO"_s, u"101/2024"_s}};
    };
    // In kind 5 the order of steps shows in the result: "  1234-56789" is trimmed, cut to
    // "1234-5", and only then loses its dash, giving 012345. Removing the dash first would give
    // 123456. Kind 10 keeps the punctuation of DOC_CREDOR, unlike the supplier documents, and kind
    // 17 cuts 12345 to 1234.
    const std::vector<Caso> casos{
        {"tipo 0: elemento vazio", {{u"ESPECIFIC"_s, u"(00)"_s}}, QString()},
        {"tipo 1", std::vector<std::pair<QString, QString>>{{u"ESPECIFIC"_s, u"(01)"_s}, {u"TIPO_RECEITA"_s, u"95"_s}, {u"CODRE"_s, u"1112.50.01"_s}}
                       + Fonte("1", "5", "500", ""),
         u"9511125001155000000"_s},
        {"tipo 2: 1, 1, 500 e RO vazio dão nove dígitos", std::vector<std::pair<QString, QString>>{{u"ESPECIFIC"_s, u"(02)"_s}} + Fonte("1", "1", "500", ""),
         u"115000000"_s},
        {"tipo 3 com projeto/atividade", local("2001"), u"0200102002001339039150000001"_s},
        {"tipo 3 sem projeto/atividade: 26 caracteres", local("  "), u"02001000000339039150000001"_s},
        {"tipo 3 com operação especial (tipo 4)", local("1003"), u"0200103001003339039150000001"_s},
        {"tipo 3 com projeto/atividade fora da tabela", local("9999"), u"02001009999339039150000001"_s},
        {"tipo 3 com tipo que não tem código", local("0005"), u"02001000005339039150000001"_s},
        {"tipo 4", {{u"ESPECIFIC"_s, u"(04)"_s}, {u"DECRETO_TIPOALT"_s, u"07"_s}}, u"07"_s},
        {"tipo 4 sem alteração", {{u"ESPECIFIC"_s, u"(04)"_s}, {u"DECRETO_TIPOALT"_s, QString()}}, u"00"_s},
        {"tipo 5: agência aparada e cortada em seis",
         std::vector<std::pair<QString, QString>>{{u"ESPECIFIC"_s, u"(05)"_s},
                                                  {u"BANCO"_s, u"1"_s},
                                                  {u"AGENCIA"_s, u"  1234-56789"_s},
                                                  {u"CONTA_BANCARIA_TCE"_s, u"12345-6"_s}}
             + Fonte("1", "5", "000", "1"),
         u"0001012345000000000123456150000001"_s},
        {"tipo 6: CPF com pontos e traço", fornecedor("(06)", "2", "123.456.789-01"), u"12345678901"_s},
        {"tipo 6: CNPJ de 14 dígitos", fornecedor("(06)", "1", "07318442000115"), u"07318442000115"_s},
        {"tipo 6: CNPJ em tipo 2 dá só os 11 primeiros", fornecedor("(06)", "2", "07318442000115"), u"07318442000"_s},
        {"tipo 6: tipo vazio vale 0", fornecedor("(06)", "", "123"), u"00000000000123"_s},
        {"tipo 7",
         {{u"ESPECIFIC"_s, u"(07)"_s}, {u"CGC"_s, u"12.345.678/0001-90"_s}, {u"ANO_DOC"_s, u"2023"_s}, {u"NDOC"_s, u"2587"_s}},
         u"1234567800019020230000000000002587"_s},
        {"tipo 8", std::vector<std::pair<QString, QString>>{{u"ESPECIFIC"_s, u"(08)"_s}, {u"TIPO_MOV"_s, u"1"_s}} + Fonte("1", "5", "000", "1"),
         u"01150000001"_s},
        {"tipo 9 sem unidade gestora", {{u"ESPECIFIC"_s, u"(09)"_s}, {u"UNID_GESTORA"_s, QString()}}, u"00000000000000"_s},
        {"tipo 10",
         {{u"ESPECIFIC"_s, u"(10)"_s},
          {u"ANO_DIVIDA"_s, u"2021"_s},
          {u"NUMERO_DIVIDA"_s, u"12"_s},
          {u"ORIGEM_PRECAT"_s, u"01"_s},
          {u"NATUREZA_PRECAT"_s, u"02"_s},
          {u"DOC_CREDOR"_s, u"00.000.000/0001-91"_s}},
         u"20210000000000000012010200.000.000/0001-91"_s},
        {"tipo 11",
         {{u"ESPECIFIC"_s, u"(11)"_s},
          {u"ANO_LEI_AUTORIZA"_s, u"2021"_s},
          {u"NRO_LEI_AUTORIZA"_s, u"1.234/2021"_s},
          {u"ANO_CONTRATO_DIV"_s, u"2024"_s},
          {u"CONTRATO_TCE_DIV"_s, u"0011/2024"_s},
          {u"CREDOR_DIV"_s, u"3"_s}},
         u"202100000000123420212024000000000011202403"_s},
        {"tipo 12 com data do ato", ato("28/02/2024"), u"20240000000000000101202407318442000115"_s},
        {"tipo 12 sem data do ato", ato(""), u"00000000000000000101202407318442000115"_s},
        {"tipo 12 com a data zero", ato("30/12/1899"), u"00000000000000000101202407318442000115"_s},
        {"tipo 13", {{u"ESPECIFIC"_s, u"(13)"_s}}, u"0"_s},
        {"tipo 14 com contrato", contrato("0011/2024", "0034/2023"), u"202402000000000011202412345678901"_s},
        {"tipo 14 com convênio", contrato("  ", "0034/2023"), u"202301000000000034202312345678901"_s},
        {"tipo 14 sem contrato nem convênio", contrato("", ""), u"12345678901"_s},
        {"tipo 15", {{u"ESPECIFIC"_s, u"(15)"_s}}, u"0"_s},
        {"tipo 16", fornecedor("(16)", "1", "07.318.442/0001-15") + std::vector<std::pair<QString, QString>>{{u"ANO_DOC"_s, u"2024"_s}},
         u"202407318442000115"_s},
        {"tipo 17", {{u"ESPECIFIC"_s, u"(17)"_s}, {u"CDPROJATIV"_s, u"12345"_s}}, u"1234"_s},
        {"tipo 18: sem elemento", {{u"ESPECIFIC"_s, u"(18)"_s}}, std::nullopt},
        {"número sem parênteses (1234): sem elemento", {{u"ESPECIFIC"_s, u"1234"_s}}, std::nullopt},
    };
    const TiposProjAtiv tipos = Tipos();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new recorder for each case, so that the element count below refers to this case alone.
        XmlGravado xml;
        PreencheTagContaCorrente(xml, Linha(caso.colunas), tipos);
        if (!caso.ccc) {
            EXPECT_TRUE(xml.elementos.empty());
            continue;
        }
        // ASSERT and not EXPECT, because the next lines index the first element. A failure here
        // ends the whole test, leaving the later cases unchecked.
        ASSERT_EQ(xml.elementos.size(), 1u);
        EXPECT_EQ(xml.elementos[0].first, u"ccc"_s);
        EXPECT_EQ(xml.elementos[0].second, *caso.ccc);
    }
}

// Non-numeric text in the kind or in the supplier's type is a conversion error, while a column
// missing from the row is a database error. All three calls share one recorder, and its being
// empty at the end shows that no element is begun before its value is complete.
TEST(ContaCorrente, ErrosDeConversaoParamOArquivo)
{
    const TiposProjAtiv tipos = Tipos();
    XmlGravado xml;
    EXPECT_THROW(PreencheTagContaCorrente(xml, Linha({{u"ESPECIFIC"_s, u"(AB)"_s}}), tipos), ConversionError);
    EXPECT_THROW(PreencheTagContaCorrente(
                     xml, Linha({{u"ESPECIFIC"_s, u"(06)"_s}, {u"FORN_TIPO"_s, u"J"_s}, {u"FORN_IDENT"_s, u"1"_s}}), tipos),
                 ConversionError);
    EXPECT_THROW(PreencheTagContaCorrente(xml, Linha({{u"ESPECIFIC"_s, u"(07)"_s}}), tipos), DatabaseError) << "a column the kind needs";
    EXPECT_TRUE(xml.elementos.empty());
}

TEST(ContaCorrente, TiposDeProjetoAtividade)
{
    // The lookup ignores blanks around the code asked for as well as those stored in the table,
    // but otherwise needs the whole code to match, so 2001X does not find 2001. Unknown code,
    // blank code and type without a code all give the same empty text.
    const TiposProjAtiv tipos = Tipos();
    EXPECT_EQ(tipos.Tipo(u" 2001 "_s), u"02"_s);
    EXPECT_EQ(tipos.Tipo(u"1002"_s), u"01"_s);
    EXPECT_EQ(tipos.Tipo(u"1003"_s), u"03"_s) << "trailing blanks of the table's code are ignored, as the database compares";
    EXPECT_EQ(tipos.Tipo(u"0005"_s), QString());
    EXPECT_EQ(tipos.Tipo(u"0006"_s), QString()) << "a type without value reads as 0";
    EXPECT_EQ(tipos.Tipo(u"   "_s), QString());
    EXPECT_EQ(tipos.Tipo(u"2001X"_s), QString());
}
