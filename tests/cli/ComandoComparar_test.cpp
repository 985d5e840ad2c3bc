// The headless comparison "vorb-tcero comparar" over small hand-built submissions: each case of the
// table changes one file of a copy and must give exactly the difference listed (and none in the
// other files); a folder against itself gives none; a file that cannot be read and bad arguments
// end with their exit codes.

#include "cli/ComandoComparar.h"
#include "generator/TdmGerador.h"
#include "support/AplicacaoGrafica.h"
#include "support/PdfTeste.h"
#include "verification/verificacao.h"
#include "xml/TZavXmlSaxBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

using Campos = std::vector<std::pair<QString, QString>>;

/// A submission as the test writes it: the records of each file kind, every file written (an
/// empty one with no records).
struct Remessa {
    // Keyed by the file kind without ".xml". The order inside each vector is the order of the
    // records in the file, and it matters because the report gives positions ("registro 2 → 2").
    std::map<QString, std::vector<Campos>> arquivos;

    // Adds the kind when it is absent, which is how RemessaBase fills an empty submission. definir
    // goes through at() instead, so a misspelt kind there throws rather than adding an empty
    // entry.
    std::vector<Campos>& operator[](const QString& tipo) { return arquivos[tipo]; }

    // Changes the first field of that name in record `i`, counted from 0: definir(u"Empenhos"_s,
    // 1, ...) touches the record that the report calls "registro 2". A kind or an index that does
    // not exist throws std::out_of_range.
    void definir(const QString& tipo, std::size_t i, const QString& campo, const QString& valor)
    {
        for (auto& [nome, v] : arquivos.at(tipo).at(i))
            if (nome == campo) {
                v = valor;
                return;
            }
        // Reached only when the record has no such field. FAIL() returns from this function alone,
        // which must therefore stay void; the caller goes on with the submission unchanged and the
        // test marked as failed.
        FAIL() << "campo " << campo.toStdString();
    }

    // Walks the kinds of the submission, not the map, so a kind without records still gets its
    // file with Raiz and MesAnoMovimento. The comparison needs that: an absent file ends it with
    // an error instead of counting as empty. A map entry whose kind is not in TiposDaRemessa() is
    // not written.
    void gravar(const QString& pasta) const
    {
        QDir().mkpath(pasta);
        for (const DefinicaoArquivo& d : TiposDaRemessa()) {
            TZavXmlSaxBuilder xml(QDir(pasta).filePath(d.tipo + u".xml"_s));
            xml.configEncoding(XmlEncoding::Utf8).configIndent();
            xml.beginTag(u"Raiz"_s).beginTag(u"MesAnoMovimento"_s).tagValue(u"2024-03-31"_s).endTag(u"MesAnoMovimento"_s);
            // find and not operator[], because the method is const and looking up a kind must not
            // add it.
            if (const auto registros = arquivos.find(d.tipo); registros != arquivos.end())
                for (const Campos& r : registros->second) {
                    // The file is named after `tipo`, while each record is wrapped in `elemento`;
                    // the two come from separate fields of the definition.
                    xml.beginTag(d.elemento);
                    for (const auto& [nome, valor] : r)
                        xml.beginTag(nome).tagValue(valor).endTag(nome);
                    xml.endTag(d.elemento);
                }
            xml.endTag(u"Raiz"_s);
            xml.build();
        }
    }
};

// The same in all the records, so it tells no two of them apart; it only shows in the text by
// which the report identifies a record.
const QString kCnpj = u"04092706000181"_s;

// One line of an accounting entry; lines that share `num` belong to the same entry. Date, source,
// history and the two flags are fixed, so lines differ only in the four arguments. The date must
// stay the third field: the case "lançamento a mais" changes it by index.
Campos Linha(const QString& num, const QString& cod, const QString& tipo, const QString& val)
{
    return {{u"cnpj"_s, kCnpj}, {u"num"_s, num},   {u"data"_s, u"2024-03-10"_s}, {u"cod"_s, cod},     {u"ccc"_s, u"101"_s},
            {u"tipo"_s, tipo},  {u"his"_s, u"PAGAMENTO"_s}, {u"val"_s, val},  {u"est"_s, u"N"_s}, {u"manual"_s, u"N"_s}};
}

/// A March with two or three records in the files the cases change: two entries of two lines, a
/// trial balance of three accounts, commitments, liquidations, payments, two bank items, a
/// contract, a work measurement.
Remessa RemessaBase()
{
    // The cases quote totals and counts taken from these values, so a change here has to be
    // carried into their expected lines. LancContabil adds up to 100 + 100 + 40 + 40 = 280.00 in 4
    // records that form 2 entries.
    Remessa r;
    r[u"LancContabil"_s] = {Linha(u"2024000000000001"_s, u"111110101"_s, u"01"_s, u"100.00"_s),
                            Linha(u"2024000000000001"_s, u"218810101"_s, u"02"_s, u"100.00"_s),
                            Linha(u"2024000000000002"_s, u"111110101"_s, u"01"_s, u"40.00"_s),
                            Linha(u"2024000000000002"_s, u"218810101"_s, u"02"_s, u"40.00"_s)};
    // The three accounts differ only in `cod`, so swapping two of them changes their position and
    // nothing else.
    for (const char* cod : {"111110101", "218810101", "821110000"})
        r[u"BalanceteVerificacao"_s].push_back({{u"cnpj"_s, kCnpj}, {u"cod"_s, QString::fromLatin1(cod)}, {u"saldoini"_s, u"0.00"_s},
                                               {u"credito"_s, u"140.00"_s}, {u"debito"_s, u"0.00"_s}, {u"saldofim"_s, u"-140.00"_s}});
    // Two commitments of 100.00 give the "total val: 200.00" of the cases and of the PDF test.
    for (const char* num : {"2024000000000010", "2024000000000011"})
        r[u"Empenhos"_s].push_back(
            {{u"cnpj"_s, kCnpj}, {u"num"_s, QString::fromLatin1(num)}, {u"val"_s, u"100.00"_s}, {u"his"_s, u"MATERIAL"_s}});
    // Both belong to commitment 10 and add up to 100.00; the case that adds one of 7.50 expects
    // 107.50.
    for (const char* num : {"2024000000000020", "2024000000000021"})
        r[u"Liquidacao"_s].push_back({{u"cnpj"_s, kCnpj}, {u"emp"_s, u"2024000000000010"_s}, {u"num"_s, QString::fromLatin1(num)},
                                      {u"data"_s, u"2024-03-12"_s}, {u"val"_s, u"50.00"_s}});
    // 2 × 25.00 = 50.00, which becomes 25.00 when the first payment is erased.
    for (const char* num : {"2024000000000030", "2024000000000031"})
        r[u"PgtoDoEmpenho"_s].push_back({{u"cnpj"_s, kCnpj}, {u"emp"_s, u"2024000000000010"_s}, {u"num"_s, QString::fromLatin1(num)},
                                         {u"val"_s, u"25.00"_s}});
    // The last digit of `conc` also ends the date: "0001" gives 2024-03-21 and "0002" gives
    // 2024-03-22. Beyond `conc` the date is the only difference between the two items, so it is
    // what tells them apart once they are renumbered.
    for (const char* conc : {"0001", "0002"})
        r[u"ConcBancaria"_s].push_back({{u"cnpj"_s, kCnpj}, {u"banco"_s, u"0001"_s}, {u"ag"_s, u"000123"_s}, {u"conta"_s, u"4567-8"_s},
                                        {u"conc"_s, QString::fromLatin1(conc)}, {u"tipo"_s, u"02"_s},
                                        {u"dataop"_s, u"2024-03-2"_s + QString::fromLatin1(conc).right(1)},
                                        {u"val"_s, u"10.00"_s}, {u"doc"_s, u"01"_s}, {u"num"_s, u"77"_s}, {u"op"_s, u"TARIFA"_s}});
    r[u"RolContratos"_s] = {{{u"cnpj"_s, kCnpj}, {u"contrato"_s, u"12/2024"_s}, {u"objeto"_s, u"OBRA"_s}, {u"valini"_s, u"900.00"_s}}};
    r[u"AcompanhamentoObras"_s] = {
        {{u"cnpj"_s, kCnpj}, {u"contrato"_s, u"12/2024"_s}, {u"medicaonum"_s, u"1"_s}, {u"medicaoval"_s, u"300.00"_s}}};
    return r;
}

/// Every entry number of LancContabil moved by `deslocamento`, as another run numbers them.
void Renumerar(Remessa& r, int deslocamento)
{
    // The numbers have 16 digits, hence the 64-bit conversion: 2024000000000001 moved by 5000
    // becomes 2024000000005001. Lines of one entry move together, so the grouping into entries is
    // kept. A number with leading zeros would lose them here.
    for (Campos& c : r[u"LancContabil"_s])
        for (auto& [nome, v] : c)
            if (nome == u"num"_s)
                v = QString::number(v.toLongLong() + deslocamento);
}

// Runs the command inside the test process on two folders of a temporary directory and keeps what
// it wrote to each stream for the checks.
class Comparar : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite: Qt allows a single application object per
    // process.
    static void SetUpTestSuite() { teste::GarantirAplicacaoGrafica(); }

    // The two names are prepended in reverse, so the list starts with "vorb-tcero", "comparar", as
    // a command line would. Both texts are emptied first because a QTextStream over a string
    // appends to it; the tests that loop would otherwise find messages of an earlier case.
    int Executar(QStringList argumentos)
    {
        argumentos.prepend(u"comparar"_s);
        argumentos.prepend(u"vorb-tcero"_s);
        textoSaida.clear();
        textoErro.clear();
        QTextStream s(&textoSaida);
        QTextStream e(&textoErro);
        return ExecutarComparar(argumentos, s, e);
    }

    int CompararPastas() { return Executar({u"--antes="_s + antes, u"--depois="_s + depois}); }

    // Must be declared before `antes` and `depois`: members are initialised in declaration order
    // and both paths are built from it. Its destructor deletes the folder with all that a test
    // wrote.
    QTemporaryDir tmp;
    const QString antes = tmp.filePath(u"antes"_s);
    const QString depois = tmp.filePath(u"depois"_s);
    QString textoSaida;
    QString textoErro;
};

} // namespace

TEST_F(Comparar, CadaAlteracaoApareceSoNoSeuArquivo)
{
    // `alterar` works on a copy of the base submission. With `arquivo` empty no file name matches
    // it, so all the files must be reported without differences.
    struct Caso {
        const char* nome;
        std::function<void(Remessa&)> alterar;
        int codigo;
        QString arquivo;        // the file that differs; empty: none
        QStringList trechos;    // what its lines must show
    };
    const Caso casos[] = {
        {"valor alterado", [](Remessa& r) { r.definir(u"Empenhos"_s, 1, u"val"_s, u"150.00"_s); }, kComparacaoComDiferencas,
         u"Empenhos.xml"_s,
         {u"Empenhos.xml: 0 só antes, 0 só depois, 1 alterado(s) (2 → 2 registros)."_s,
          u"alterado: cnpj 04092706000181, num 2024000000000011 (registro 2 → 2)"_s, u"val: \"100.00\" → \"150.00\""_s,
          u"total val: 200.00 → 250.00"_s}},
        {"registro incluído",
         [](Remessa& r) {
             // A third record with a number of its own: nothing pairs with it, so it counts as "só
             // depois" at position 3 and the other two stay equal.
             r[u"Liquidacao"_s].push_back({{u"cnpj"_s, kCnpj}, {u"emp"_s, u"2024000000000011"_s}, {u"num"_s, u"2024000000000022"_s},
                                           {u"data"_s, u"2024-03-15"_s}, {u"val"_s, u"7.50"_s}});
         },
         kComparacaoComDiferencas, u"Liquidacao.xml"_s,
         {u"Liquidacao.xml: 0 só antes, 1 só depois, 0 alterado(s) (2 → 3 registros)."_s,
          u"só depois: cnpj 04092706000181, num 2024000000000022 (registro 3)"_s, u"total val: 100.00 → 107.50"_s}},
        {"registro excluído", [](Remessa& r) { r[u"PgtoDoEmpenho"_s].erase(r[u"PgtoDoEmpenho"_s].begin()); }, kComparacaoComDiferencas,
         u"PgtoDoEmpenho.xml"_s,
         {u"PgtoDoEmpenho.xml: 1 só antes, 0 só depois, 0 alterado(s) (2 → 1 registros)."_s,
          u"só antes: cnpj 04092706000181, num 2024000000000030 (registro 1)"_s, u"total val: 50.00 → 25.00"_s}},
        {"registro em outra posição",
         [](Remessa& r) { std::swap(r[u"BalanceteVerificacao"_s][0], r[u"BalanceteVerificacao"_s][2]); }, kComparacaoIgual, {}, {}},
        {"lançamentos renumerados", [](Remessa& r) { Renumerar(r, 5000); }, kComparacaoIgual, {}, {}},
        {"lançamentos renumerados em outra ordem",
         [](Remessa& r) {
             Renumerar(r, 7);
             auto& l = r[u"LancContabil"_s];
             // Lines A1 A2 B1 B2 become B1 B2 A1 A2, and the swap below makes them B1 B2 A2 A1.
             // With the numbers moved as well, the entries can be paired neither by number nor by
             // position, nor their lines by order.
             std::rotate(l.begin(), l.begin() + 2, l.end());
             std::swap(l[2], l[3]);
         },
         kComparacaoIgual, {}, {}},
        {"uma linha de um lançamento alterada",
         [](Remessa& r) {
             // Index 3 is the second line of the second entry, so that one entry is reported as
             // changed, from number ...002 to ...102. The report gives the position of the entry's
             // first line (3) and names the line by its account; the total goes from 280.00 to
             // 285.00.
             Renumerar(r, 100);
             r.definir(u"LancContabil"_s, 3, u"val"_s, u"45.00"_s);
         },
         kComparacaoComDiferencas, u"LancContabil.xml"_s,
         {u"LancContabil.xml: 0 só antes, 0 só depois, 1 alterado(s) (4 → 4 registros)."_s,
          u"alterado: num 2024000000000002 → num 2024000000000102, cnpj 04092706000181, data 2024-03-10, 2 linha(s) (registro 3 → 3)"_s,
          u"val (cod 218810101): \"40.00\" → \"45.00\""_s, u"total val: 280.00 → 285.00"_s}},
        {"lançamento que perdeu uma linha",
         [](Remessa& r) {
             // The first entry, now ...004, is left with one line of two. It must still be paired
             // with ...001 and shown as one changed entry with an absent line, not as one entry
             // removed and another added.
             Renumerar(r, 3);
             r[u"LancContabil"_s].erase(r[u"LancContabil"_s].begin() + 1);
         },
         kComparacaoComDiferencas, u"LancContabil.xml"_s,
         {u"LancContabil.xml: 0 só antes, 0 só depois, 1 alterado(s) (4 → 3 registros)."_s,
          u"alterado: num 2024000000000001 → num 2024000000000004, cnpj 04092706000181, data 2024-03-10, 1 linha(s)"_s,
          u"linha (cod 218810101): \"cod 218810101, ccc 101, tipo 02, his PAGAMENTO, val 100.00, est N, manual N\" → "
          "\"(ausente)\""_s}},
        {"lançamento a mais",
         [](Remessa& r) {
             // An entry with a single line, appended as record 5. Index 2 in the next line is the
             // date of Linha, moved to a day that no other entry has.
             r[u"LancContabil"_s].push_back(Linha(u"2024000000000003"_s, u"111110101"_s, u"01"_s, u"1.00"_s));
             r[u"LancContabil"_s].back()[2].second = u"2024-03-20"_s;
         },
         kComparacaoComDiferencas, u"LancContabil.xml"_s,
         {u"LancContabil.xml: 0 só antes, 1 só depois, 0 alterado(s) (4 → 5 registros)."_s,
          u"só depois: num 2024000000000003, cnpj 04092706000181, data 2024-03-20, 1 linha(s) (registro 5)"_s}},
        {"itens da conciliação renumerados",
         [](Remessa& r) {
             // The items change places and then `conc` is set again by position, so the item of 22
             // March ends up as 0001 and that of 21 March as 0002. Expecting equality means that
             // `conc` is not part of what identifies an item.
             auto& itens = r[u"ConcBancaria"_s];
             std::swap(itens[0], itens[1]);
             r.definir(u"ConcBancaria"_s, 0, u"conc"_s, u"0001"_s);
             r.definir(u"ConcBancaria"_s, 1, u"conc"_s, u"0002"_s);
         },
         kComparacaoIgual, {}, {}},
        {"item da conciliação com outro valor", [](Remessa& r) { r.definir(u"ConcBancaria"_s, 1, u"val"_s, u"12.00"_s); },
         kComparacaoComDiferencas, u"ConcBancaria.xml"_s,
         {u"ConcBancaria.xml: 0 só antes, 0 só depois, 1 alterado(s) (2 → 2 registros)."_s, u"dataop 2024-03-22"_s,
          u"val: \"10.00\" → \"12.00\""_s, u"total val: 20.00 → 22.00"_s}},
        {"medição com outro número",
         [](Remessa& r) { r.definir(u"AcompanhamentoObras"_s, 0, u"medicaonum"_s, u"2"_s); }, kComparacaoComDiferencas,
         u"AcompanhamentoObras.xml"_s,
         {u"AcompanhamentoObras.xml: 1 só antes, 1 só depois, 0 alterado(s)"_s,
          u"só antes: cnpj 04092706000181, contrato 12/2024, medicaonum 1 (registro 1)"_s,
          u"só depois: cnpj 04092706000181, contrato 12/2024, medicaonum 2 (registro 1)"_s, u"total medicaoval: 300.00 → 300.00"_s}},
    };
    const Remessa base = RemessaBase();
    // Written once for all the cases; only the other folder is made again for each.
    base.gravar(antes);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh copy per case, so that changes do not add up from one case to the next.
        Remessa outra = base;
        c.alterar(outra);
        // Clears the folder of the previous case before the changed submission is written.
        QDir(depois).removeRecursively();
        outra.gravar(depois);

        EXPECT_EQ(CompararPastas(), c.codigo) << textoSaida.toStdString() << textoErro.toStdString();
        for (const DefinicaoArquivo& d : TiposDaRemessa()) {
            const QString nome = d.tipo + u".xml"_s;
            // The file named by the case is judged by `trechos`; the others must each have their
            // own line without differences, so a change that leaks into a second file fails.
            if (nome != c.arquivo) {
                EXPECT_TRUE(textoSaida.contains(nome + u": sem diferenças"_s)) << nome.toStdString() << "\n" << textoSaida.toStdString();
            }
        }
        for (const QString& t : c.trechos)
            EXPECT_TRUE(textoSaida.contains(t)) << t.toStdString() << "\n" << textoSaida.toStdString();
    }
}

TEST_F(Comparar, PastaComElaMesmaNaoTemDiferencas)
{
    RemessaBase().gravar(antes);
    EXPECT_EQ(Executar({u"--antes="_s + antes, u"--depois="_s + antes}), kComparacaoIgual) << textoSaida.toStdString();
    EXPECT_TRUE(textoSaida.contains(u"Nenhuma diferença entre as remessas."_s)) << textoSaida.toStdString();
    // The 4 counts lines of the file, not the 2 entries that they form.
    EXPECT_TRUE(textoSaida.contains(u"LancContabil.xml: sem diferenças (4 registro(s))."_s)) << textoSaida.toStdString();
}

TEST_F(Comparar, RelatorioPdfMostraAsDiferencas)
{
    Remessa base = RemessaBase();
    base.gravar(antes);
    // Renumbering alone is no difference, so LancContabil must stay out of the report's detail;
    // the commitment changed next is the only real one (99.00 + 100.00 = 199.00).
    Renumerar(base, 10);
    base.definir(u"Empenhos"_s, 0, u"val"_s, u"99.00"_s);
    base.gravar(depois);
    const QString pdf = tmp.filePath(u"comparacao.pdf"_s);
    EXPECT_EQ(Executar({u"--antes="_s + antes, u"--depois="_s + depois, u"--relatorio="_s + pdf}), kComparacaoComDiferencas)
        << textoErro.toStdString();
    EXPECT_TRUE(textoSaida.contains(u"Relatório: "_s + QDir::toNativeSeparators(pdf))) << textoSaida.toStdString();

    // Without a text the test ends here, having checked the exit code and the line that names the
    // report.
    const std::optional<QString> lido = teste::TextoDoPdf(pdf);
    if (!lido)
        return;
    // Line breaks and runs of blanks become single blanks, so a table row can be searched as one
    // string: "Empenhos.xml 2 2 0 0 1" is 2 before, 2 after, 0 new, 0 removed, 1 changed.
    const QString texto = lido->simplified();
    for (const QString& trecho : {u"RELATÓRIO DE COMPARAÇÃO DE REMESSAS"_s, u"Remessa anterior: "_s + QDir::toNativeSeparators(antes),
                                  u"Remessa nova: "_s + QDir::toNativeSeparators(depois),
                                  u"Arquivo Antes Depois Novos Removidos Alterados Totais (antes → depois)"_s,
                                  u"Empenhos.xml 2 2 0 0 1 val: 200.00 → 199.00"_s,
                                  u"ARQUIVO: Empenhos.xml"_s, u"Alterado: cnpj 04092706000181, num 2024000000000010"_s,
                                  u"val: \"100.00\" → \"99.00\""_s, u"Total val: 200.00 → 199.00"_s,
                                  u"DIFERENÇA: Alterado"_s})
        EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"ARQUIVO: LancContabil.xml"_s)) << "a file without differences only in the summary";
}

TEST_F(Comparar, ArquivoOuPastaIlegivelSaiComTres)
{
    struct Caso {
        const char* nome;
        std::function<void()> estragar;
        QString trecho;
    };
    // The expected messages are built with the table, while the lambdas run later, once both
    // folders are written. The cases damage one side or the other, so both are exercised.
    const Caso casos[] = {
        {"arquivo ausente", [&] { QFile::remove(QDir(depois).filePath(u"Empenhos.xml"_s)); },
         u"Arquivo não encontrado: "_s + QDir::toNativeSeparators(QDir(depois).filePath(u"Empenhos.xml"_s))},
        {"XML malformado",
         [&] {
             // A record whose `num` is not closed goes in before the end of Raiz, so the file
             // starts well and breaks only near its end. It is emptied before the write so that no
             // old bytes remain.
             QFile f(QDir(antes).filePath(u"Liquidacao.xml"_s));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const QByteArray bytes = f.readAll().replace("</Raiz>", "<Liquidacao><num>1</Liquidacao></Raiz>");
             f.resize(0);
             f.write(bytes);
         },
         u"Arquivo com XML inválido: "_s + QDir::toNativeSeparators(QDir(antes).filePath(u"Liquidacao.xml"_s))},
        {"pasta ausente", [&] { QDir(depois).removeRecursively(); },
         u"Pasta não encontrada: "_s + QDir::toNativeSeparators(depois)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both folders are made again, since the previous case may have damaged either.
        QDir(antes).removeRecursively();
        QDir(depois).removeRecursively();
        RemessaBase().gravar(antes);
        RemessaBase().gravar(depois);
        c.estragar();
        EXPECT_EQ(CompararPastas(), kComparacaoImpossivel) << textoSaida.toStdString();
        EXPECT_TRUE(textoErro.contains(c.trecho)) << textoErro.toStdString();
    }
}

TEST_F(Comparar, ArgumentosInvalidosSaemComDois)
{
    struct Caso {
        QStringList argumentos;
        const char* trecho;
    };
    // The expected texts also fix the order of the checks: with no argument at all, the message
    // asks for --antes first.
    const Caso casos[] = {
        {{}, "Informe a pasta da remessa anterior em --antes."},
        {{u"--antes=/tmp"_s}, "Informe a pasta da remessa nova em --depois."},
        {{u"--depois=/tmp"_s}, "Informe a pasta da remessa anterior em --antes."},
        {{u"--antes=/tmp"_s, u"--depois=/tmp"_s, u"sobra"_s}, "Argumento inesperado: \"sobra\""},
        {{u"--antes=/tmp"_s, u"--depois=/tmp"_s, u"--inexistente"_s}, "inexistente"},
        {{u"--antes=/tmp"_s, u"--depois=/tmp"_s, u"--relatorio=/nao/existe/r.pdf"_s}, "A pasta do relatório não existe"},
        {{u"--antes=/tmp"_s, u"--depois=/tmp"_s, u"--relatorio=/tmp"_s}, "O relatório deve ser um arquivo, não uma pasta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trecho);
        EXPECT_EQ(Executar(c.argumentos), kComparacaoArgumentos);
        EXPECT_TRUE(textoErro.contains(QString::fromUtf8(c.trecho))) << textoErro.toStdString();
        // A refused command line writes to the error stream only.
        EXPECT_TRUE(textoSaida.isEmpty()) << textoSaida.toStdString();
    }
    // The check on its own, without a comparison: it returns the exit code of a refusal, or
    // nullopt when the command may go on.
    QString erro;
    QTextStream e(&erro);
    EXPECT_EQ(VerificarArgumentosComparar({u"vorb-tcero"_s, u"comparar"_s, u"--antes=/tmp"_s}, e), kComparacaoArgumentos);
    // Only the command line is judged here. A folder that does not exist is found by the
    // comparison itself, which ends with kComparacaoImpossivel as in the test of unreadable files.
    EXPECT_EQ(VerificarArgumentosComparar({u"vorb-tcero"_s, u"comparar"_s, u"--antes=/a"_s, u"--depois=/b"_s}, e), std::nullopt);
}
