// ConcBancaria.xml through the run: the rebuild of CONCILIACAO_RO and REGULARIZACAO_RO (amounts,
// operation and document types, numbering, regularisations before and after the month's end),
// the court code checked before anything is deleted, one transaction per rebuild, refused rows
// logged as data problems, and duplicate numbers shown as the documented warning.

#include "files/accounting/conc_bancaria.h"

#include "errors/TceroError.h"
#include "files/accounting/ContabilTeste.h"
#include "support/ArquivoXmlTeste.h"

#include <QDate>
#include <QFileInfo>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture for the tests below. SetUp lays down accounts and document types, Item adds the source
// rows, Gerar runs the generation, and PorItem and Numeracao give two views of the outcome: what
// reached the file and what was stored in the working tables.
class ConcBancaria : public ContabilTeste {
protected:
    // The base set-up has to run first, since the lines after it already use g and banco.
    void SetUp() override
    {
        ContabilTeste::SetUp();
        Selecionar({"ConcBancaria"});
        g.FiltroTela.EdCodAudesp = u"101"_s;
        // The accounts differ only in CONTA, EMPRESA and BALCO. Bank, branch and account number
        // are the same for all three, so a test that must tell accounts apart has to look at the
        // code or the entity.
        const auto conta = [this](qint64 codigo, qint64 empresa, const char* balco) {
            Inserir(*banco, u"DESCON"_s, {{u"CONTA"_s, codigo}, {u"EMPRESA"_s, empresa}, {u"BANCO"_s, u"001"_s}, {u"AGENCIA"_s, u"1234-5"_s},
                                          {u"CONTAC"_s, u"12345-6"_s}, {u"BALCO"_s, QString::fromLatin1(balco)},
                                          {u"BALCO_TCE"_s, u"111110100000000"_s}});
        };
        conta(1, 1, "111110101");
        conta(2, 2, "111110101");
        conta(3, 1, "311110100");   // not a bank account for the court
        // The position in this list sets the code: the loop stores entry i - 1 under CODIGO i, so
        // TRANSFERÊNCIA is 2 and DEPÓSITO is 8. The tests pass these codes to Item, so reordering
        // the list changes what they mean.
        const char* documentos[] = {"CHEQUE", "TRANSFERÊNCIA", "ORDEM BANCÁRIA", "AVISO DE DÉBITO", "DÉBITO AUTOMÁTICO", "TARIFA",
                                    "AVISO DE CRÉDITO", "DEPÓSITO"};
        for (qint64 i = 1; i <= 8; ++i)
            Inserir(*banco, u"TIPO_DOC_FINANCEIRO"_s, {{u"CODIGO"_s, i}, {u"DESCR"_s, QString::fromUtf8(documentos[i - 1])}});
    }

    /// One reconciliation item of account 1 (entity 1) unless told otherwise.
    void Item(qint64 reg, qint64 grupo, FbValor documento, const QDate& data, const char* debito, const char* credito,
              FbValor regularizado = {}, qint64 conta = 1)
    {
        // The number reg goes into REG, into CHEQN as "DOC n" and into NOME as "ITEM n", and the
        // last of these lets PorItem find the record again. Amounts are written with a decimal
        // comma ("125,5"), and an empty regularizado stands for an item not yet regularised.
        Inserir(*banco, u"CONCBANCARIA"_s, {{u"REG"_s, reg}, {u"CONTA"_s, conta}, {u"GRUPO"_s, grupo}, {u"ORIGEM"_s, u"TES"_s},
                                            {u"TIPODOCFINAN"_s, documento}, {u"DTLAN"_s, data}, {u"CHEQN"_s, u"DOC %1"_s.arg(reg)},
                                            {u"NOME"_s, u"ITEM %1"_s.arg(reg)}, {u"DEBIT"_s, Moeda::DeTexto(QString::fromLatin1(debito))},
                                            {u"CREDI"_s, Moeda::DeTexto(QString::fromLatin1(credito))}, {u"DTREGULARIZA"_s, regularizado}});
    }

    // May be called several times in one test. The working tables keep what the previous run left,
    // which the renumbering tests depend on.
    std::vector<Registro> Gerar()
    {
        g.GeraArquivos();
        return LerArquivo(saida + u"ConcBancaria.xml"_s, u"ConcBancaria"_s).registros;
    }

    /// The file's records by the item's text ("ITEM n").
    std::map<QString, Registro> PorItem(const std::vector<Registro>& registros)
    {
        // Records with the same op fall together and the later one stays, so the size of the map
        // is the number of distinct items.
        std::map<QString, Registro> porItem;
        for (const Registro& r : registros)
            porItem[Valor(r, "op")] = r;
        return porItem;
    }

    /// Rows of a working table as "REG_ORIGEM:ID" texts, ordered by REG_ORIGEM.
    std::vector<QString> Numeracao(const char* tabela, const char* id)
    {
        // Each text also carries the court code: "3:2@101" means that source item 3 got number 2
        // under court code 101. The table and column names are put into the SQL text itself,
        // because identifiers cannot be bound as parameters.
        std::vector<QString> v;
        for (const FbLinha& l : banco->Consultar(u"SELECT REG_ORIGEM, %1, EMPRESA_TCE FROM %2 ORDER BY REG_ORIGEM"_s.arg(
                 QString::fromLatin1(id), QString::fromLatin1(tabela))))
            v.push_back(l[0] + u":"_s + l[1] + u"@"_s + l[2]);
        return v;
    }
};

} // namespace

// The debit is taken when it is not zero, otherwise the credit: 0 and 125,5 give 125.50, while 10
// and 20 give 10.00. Groups 3 and 4 change places on the way to the file, so group 3 is written as
// 04 and group 4 as 03.
TEST_F(ConcBancaria, ValorTipoEDocumentoDeCadaItem)
{
    struct Caso {
        qint64 grupo;
        FbValor documento;
        const char* debito;
        const char* credito;
        const char* tipo;    // in the file
        const char* valor;
        const char* doc;
    };
    // The order matters: the case at index i is stored as REG i + 1 and looked up later as "ITEM i
    // + 1".
    const std::vector<Caso> casos{
        {1, qint64(2), "0", "125,5", "01", "125.50", "01"},   // credit only; transfer
        {2, qint64(3), "10", "20", "02", "10.00", "02"},      // debit first; bank order
        {4, qint64(4), "1", "0", "03", "1.00", "03"},         // group 4 -> 3; debit notice
        {3, qint64(5), "1", "0", "04", "1.00", "04"},         // group 3 -> 4; types 5 and 6 -> 4
        {3, qint64(6), "1", "0", "04", "1.00", "04"},
        {1, qint64(1), "1", "0", "01", "1.00", "06"},         // cheque -> 6
        {1, qint64(7), "1", "0", "01", "1.00", "07"},         // credit notice
        {1, qint64(8), "1", "0", "01", "1.00", "01"},         // anything else -> 1
        {1, FbValor{}, "1", "0", "01", "1.00", "01"},
    };
    qint64 reg = 0;
    for (const Caso& c : casos)
        Item(++reg, c.grupo, c.documento, QDate(2024, 3, 10), c.debito, c.credito);
    // This item and the next are valid in everything but one point, the group here and the account
    // there. Both must stay out, which the size check below confirms by expecting just the nine
    // cases.
    Item(++reg, 5, qint64(1), QDate(2024, 3, 10), "1", "0");                     // group outside 1..4
    Item(++reg, 1, qint64(1), QDate(2024, 3, 10), "1", "0", FbValor{}, 3);       // account under 3111

    const auto porItem = PorItem(Gerar());
    ASSERT_EQ(porItem.size(), casos.size());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const Registro& r = porItem.at(u"ITEM %1"_s.arg(i + 1));
        EXPECT_EQ(Valor(r, "tipo"), QString::fromLatin1(casos[i].tipo));
        EXPECT_EQ(Valor(r, "val"), QString::fromLatin1(casos[i].valor));
        EXPECT_EQ(Valor(r, "doc"), QString::fromLatin1(casos[i].doc));
    }
    // The whole record is compared once, to fix the formats. Bank 001 is filled to 0001, and
    // branch 1234-5 loses its dash and is filled to 012345. The element conta holds the code CONTA
    // (1), not the account number 12345-6 of CONTAC.
    EXPECT_EQ(porItem.at(u"ITEM 1"_s), (Registro{{u"cnpj"_s, u"12345678000190"_s},
                                                 {u"banco"_s, u"0001"_s},
                                                 {u"ag"_s, u"012345"_s},
                                                 {u"conta"_s, u"1"_s},
                                                 {u"conc"_s, u"0001"_s},
                                                 {u"tipo"_s, u"01"_s},
                                                 {u"dataop"_s, u"2024-03-10"_s},
                                                 {u"val"_s, u"125.50"_s},
                                                 {u"doc"_s, u"01"_s},
                                                 {u"num"_s, u"DOC 1"_s},
                                                 {u"op"_s, u"ITEM 1"_s}}));
    // The table holds the already converted values without the file's formatting: 125,5 instead of
    // 125.50, and type 1 instead of 01. MES is the exception, kept with its leading zero as "03".
    const auto valores = banco->Consultar(u"SELECT VALOR, TIPO_OPER, TIPODOCFINAN, MES FROM CONCILIACAO_RO WHERE REG_ORIGEM IN (1, 2) "
                                          u"ORDER BY REG_ORIGEM"_s);
    ASSERT_EQ(valores.size(), 2u);
    EXPECT_EQ(valores[0][0], u"125,5"_s);
    EXPECT_EQ(valores[1][0], u"10"_s);
    EXPECT_EQ(valores[0][1], u"1"_s);
    EXPECT_EQ(valores[0][2], u"1"_s);
    EXPECT_EQ(valores[0][3], u"03"_s);
    // A run that succeeds has status 1, the number of records as text and the file name. Compare
    // the refused-item test, where both texts become " ERRO ".
    EXPECT_EQ(g.mtbGerando()[0], (LinhaStatus{1, u"ConcBancaria"_s, QString::number(casos.size()), u"ConcBancaria.xml"_s}));

    // The rebuild shows one waiting window, and it must be closed again by the time the run
    // returns.
    ASSERT_EQ(gravador->aguardes.size(), 1u);
    EXPECT_EQ(gravador->aguardes[0]->rotulos, std::vector<QString>{u"Gerando Sequência TCE"_s});
    EXPECT_FALSE(gravador->aguardes[0]->aberta);
}

// With March as the month, items 1 to 3 enter CONCILIACAO_RO, but 1 and 3 are regularised by the
// 31st and so are left out of the file. The last day itself still counts as within the month.
// Items 4 and 5 enter neither table.
TEST_F(ConcBancaria, RegularizadosAteOFimDoMesSaemDoArquivo)
{
    Item(1, 3, qint64(1), QDate(2024, 2, 10), "100", "0", QDate(2024, 3, 18));   // regularised in March
    Item(2, 3, qint64(1), QDate(2024, 3, 25), "200", "0", QDate(2024, 4, 5));    // regularised after March
    Item(3, 3, qint64(1), QDate(2024, 3, 31), "300", "0", QDate(2024, 3, 31));   // on the last day
    Item(4, 3, qint64(1), QDate(2024, 4, 3), "400", "0");                        // dated after March
    Item(5, 3, qint64(1), QDate(2023, 11, 20), "500", "0", QDate(2023, 12, 5));  // regularised last year

    const auto porItem = PorItem(Gerar());
    EXPECT_EQ(porItem.size(), 1u);
    EXPECT_TRUE(porItem.contains(u"ITEM 2"_s));
    // Items hidden from the file still take a number, which is why item 2 has number 2 although it
    // is the only one written.
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"1:1@101"_s, u"2:2@101"_s, u"3:3@101"_s}));
    // Regularisations are counted in a sequence of their own: item 3 has number 3 in the first
    // table but 2 here, because item 2 is not regularised within the month.
    EXPECT_EQ(Numeracao("REGULARIZACAO_RO", "ID_REGULARIZACAO"), (std::vector<QString>{u"1:1@101"_s, u"3:2@101"_s}));
    // ORDER BY 1 sorts by ID_CONCILIACAO, so the first row belongs to item 1. Its EMPRESA is the
    // entity, 1, and not the court code 101.
    const auto regularizacao = banco->Consultar(u"SELECT ID_CONCILIACAO, DATA_REGULARIZA, EMPRESA FROM REGULARIZACAO_RO ORDER BY 1"_s);
    EXPECT_EQ(regularizacao[0][0], u"1"_s);
    EXPECT_EQ(regularizacao[0][1], u"18/03/2024"_s);
    EXPECT_EQ(regularizacao[0][2], u"1"_s);
}

// The rebuild for a month also takes the items of earlier months, so March stores January's two
// items again under 1 and 2 and its own item gets 3.
TEST_F(ConcBancaria, NumeracaoComecaEm1MesmoDepoisDeUmMesPosterior)
{
    Item(1, 1, qint64(1), QDate(2024, 1, 10), "1", "0");
    Item(2, 1, qint64(1), QDate(2024, 1, 11), "1", "0");
    Mes(1);
    Gerar();
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"1:1@101"_s, u"2:2@101"_s}));

    Item(3, 1, qint64(1), QDate(2024, 3, 10), "1", "0");
    Mes(3);
    const std::vector<Registro> marco = Gerar();
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"1:1@101"_s, u"2:2@101"_s, u"3:3@101"_s}));

    // What April's run leaves (its items numbered among the earlier ones) does not move March's
    // numbers: the rebuild takes the court code's rows whatever their date, and April's run makes
    // them again.
    banco->Executar(u"DELETE FROM CONCILIACAO_RO"_s);
    // This row stands in for the later month. It takes number 2, which March needs for its own
    // item 2, and its REG_ORIGEM 90 has no source item. If the rebuild spared rows dated after
    // March, "90:2@101" would still show up in the list below.
    Inserir(*banco, u"CONCILIACAO_RO"_s, {{u"EMPRESA_TCE"_s, qint64(101)}, {u"ID_CONCILIACAO"_s, qint64(2)}, {u"EMPRESA"_s, qint64(1)},
                                          {u"DATA_OPER"_s, QDate(2024, 4, 2)}, {u"REG_ORIGEM"_s, qint64(90)}});
    EXPECT_EQ(Gerar(), marco);
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"1:1@101"_s, u"2:2@101"_s, u"3:3@101"_s}));
}

// Numbers follow REG, not the date, so an item of February can come before those of January. That
// makes the numbers of the January items depend on which month was generated last.
TEST_F(ConcBancaria, JaneiroDepoisDeFevereiroComoNumaBaseNova)
{
    Item(1, 1, qint64(1), QDate(2024, 2, 5), "1", "0");   // February, first in the order
    Item(2, 1, qint64(1), QDate(2024, 1, 5), "1", "0");
    Item(3, 1, qint64(1), QDate(2024, 1, 6), "1", "0");
    Mes(1);
    const std::vector<Registro> janeiro = Gerar();
    ASSERT_EQ(janeiro.size(), 2u);
    Mes(2);
    Gerar();
    // Item 1, dated 5 February, takes number 1 and moves the January items from 1 and 2 to 2 and
    // 3.
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"1:1@101"_s, u"2:2@101"_s, u"3:3@101"_s}));

    // January again: the February item's number 1 no longer collides with January's first.
    Mes(1);
    EXPECT_EQ(Gerar(), janeiro);
    // February's item is out of range again and its row is gone, so items 2 and 3 return to the
    // numbers 1 and 2 of the first January run.
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"2:1@101"_s, u"3:2@101"_s}));
    EXPECT_TRUE(gravador->mensagens.empty());
    EXPECT_FALSE(g.FiltroTela.ComErro);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 1);
}

// What hides an item is judged against the month being generated, so the same item may be absent
// from April's file and present in March's, whichever was generated last.
TEST_F(ConcBancaria, SoARegularizacaoDoProprioItemAteOFimDoMesOEsconde)
{
    Item(1, 3, qint64(1), QDate(2024, 3, 25), "200", "0", QDate(2024, 4, 5));   // regularised in April
    Item(2, 3, qint64(1), QDate(2024, 3, 26), "300", "0");
    Mes(3);
    const std::vector<Registro> marco = Gerar();
    ASSERT_EQ(PorItem(marco).size(), 2u);

    // April regularises item 1; March generated again still lists it.
    Mes(4);
    // Only item 2 is left. It dates from March but is still open, so it is carried into April's
    // file, while item 1 was regularised on 5 April.
    EXPECT_EQ(PorItem(Gerar()).size(), 1u);
    Mes(3);
    EXPECT_EQ(Gerar(), marco);

    // Regularisations of the same origin number in another court code, entity or origin hide nothing.
    const auto regularizacao = [this](qint64 empresaTce, qint64 empresa, const QString& origem) {
        // REG_ORIGEM 2 and a date inside March would hide item 2 if the search looked at those
        // alone. The number 50 + empresa, here 52, keeps the planted row away from the numbers the
        // run gives out.
        Inserir(*banco, u"REGULARIZACAO_RO"_s, {{u"EMPRESA_TCE"_s, empresaTce}, {u"ID_REGULARIZACAO"_s, qint64(50 + empresa)},
                                                {u"EMPRESA"_s, empresa}, {u"DATA_REGULARIZA"_s, QDate(2024, 3, 1)},
                                                {u"ORIGEM"_s, origem}, {u"REG_ORIGEM"_s, qint64(2)}});
    };
    // Origin TES is the same as the item's own, so the court code and the entity are what keep
    // this row from matching.
    regularizacao(102, 2, u"TES"_s);
    EXPECT_EQ(Gerar(), marco);
}

TEST_F(ConcBancaria, CodigoTceInvalidoNaoMudaNada)
{
    Item(1, 1, qint64(1), QDate(2024, 3, 5), "1", "0");
    Gerar();
    const auto antes = Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO");
    ASSERT_EQ(antes.size(), 1u);
    // With the source emptied, a rebuild that went ahead would leave CONCILIACAO_RO empty, so
    // finding the old row afterwards shows that nothing was deleted.
    banco->Executar(u"DELETE FROM CONCBANCARIA"_s);

    // Three ways to be invalid: a letter among digits, text that would change the meaning of an
    // SQL condition, and digits only but beyond the 2147483647 of a 32-bit integer.
    for (const QString& codigo : {u"10A"_s, u"1 OR 1=1"_s, u"99999999999"_s}) {
        SCOPED_TRACE(codigo.toStdString());
        // The first run left a file here. It has to go, or the check at the end of the loop could
        // not tell an old file from a new one.
        QFile::remove(saida + u"ConcBancaria.xml"_s);
        g.FiltroTela.EdCodAudesp = codigo;
        // Caught by hand instead of with EXPECT_THROW so that the message can be checked too. An
        // exception of another type is not caught here and fails the test.
        try {
            g.GeraArquivos();
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_TRUE(e.mensagem().startsWith(u"Código TCE RO inválido: \""_s)) << e.mensagem().toStdString();
        }
        EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), antes);
        EXPECT_FALSE(QFileInfo::exists(saida + u"ConcBancaria.xml"_s));
    }
}

TEST_F(ConcBancaria, ReconstrucaoQueFalhaDeixaAsLinhasAnteriores)
{
    Item(1, 1, qint64(1), QDate(2024, 3, 5), "1", "0");
    // The regularisation on 20 March gives the rebuild a row to write to the second table, without
    // which the failure provoked below might not be reached.
    Item(2, 1, qint64(1), QDate(2024, 3, 6), "1", "0", QDate(2024, 3, 20));
    Gerar();
    const auto conciliacao = Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO");
    const auto regularizacao = Numeracao("REGULARIZACAO_RO", "ID_REGULARIZACAO");
    ASSERT_EQ(conciliacao.size(), 2u);

    // New items, then a rebuild whose second table can no longer be written.
    Item(3, 1, qint64(1), QDate(2024, 3, 7), "1", "0");
    // CONCILIACAO_RO stays writable and only REGULARIZACAO_RO breaks. Unchanged contents in the
    // first table, without item 3, therefore show that its new rows were undone together with the
    // failed part.
    banco->Executar(u"ALTER TABLE REGULARIZACAO_RO DROP ORIGEM"_s);
    EXPECT_THROW(g.GeraArquivos(), DatabaseError);
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), conciliacao);
    EXPECT_EQ(Numeracao("REGULARIZACAO_RO", "ID_REGULARIZACAO"), regularizacao);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
    // One window for each of the two runs. The second must be closed even though its run ended in
    // an exception.
    ASSERT_EQ(gravador->aguardes.size(), 2u);
    EXPECT_FALSE(gravador->aguardes[1]->aberta);
}

TEST_F(ConcBancaria, ItemRecusadoPeloBancoViraProblemaNoRegistroDeErros)
{
    // Only the 4800 of item 2 breaks the limit of 1000 set below. It sits between two accepted
    // items, so the test shows both that the run goes on after the refusal and what happens to the
    // numbering.
    Item(1, 1, qint64(1), QDate(2024, 3, 5), "10", "0");
    Item(2, 3, qint64(1), QDate(2024, 3, 6), "4800", "0");
    Item(3, 1, qint64(1), QDate(2024, 3, 7), "30", "0");
    banco->Executar(u"ALTER TABLE CONCILIACAO_RO ADD CONSTRAINT CK_TESTE_VALOR CHECK (VALOR < 1000)"_s);

    const auto porItem = PorItem(Gerar());
    // The file is still written with the two accepted items, although the status row reports an
    // error.
    EXPECT_EQ(porItem.size(), 2u);
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"1:1@101"_s, u"3:3@101"_s}))
        << "the refused item's number is not given to the next";
    EXPECT_EQ(g.mtbGerando()[0], (LinhaStatus{0, u"ConcBancaria"_s, u" ERRO "_s, u" ERRO "_s}));
    EXPECT_TRUE(g.FiltroTela.ComErro);
    ASSERT_EQ(g.cdsXMLErros().Linhas().size(), 1u);
    const LinhaErro& erro = g.cdsXMLErros().Linhas()[0];
    EXPECT_EQ(erro.SEQ, 5);
    EXPECT_EQ(erro.TIPO, u"CONCBANCARIA.XML"_s);
    // ID is the REG of the refused item, which leads back to the source row. SOLUCAO adds account,
    // date and entity, followed by the database's message.
    EXPECT_EQ(erro.ID, u"2"_s);
    EXPECT_EQ(erro.ERRO, u"ITEM DA CONCILIAÇÃO BANCÁRIA NÃO GRAVADO"_s);
    EXPECT_TRUE(erro.SOLUCAO.startsWith(u"CONCILIAÇÃO BANCÁRIA: CONTA 1 REGISTRO 2 DATA 06/03/2024 ENTIDADE 1"_s)) << erro.SOLUCAO.toStdString();
    EXPECT_TRUE(erro.SOLUCAO.contains(u"CK_TESTE_VALOR"_s)) << "the database's own message";
    EXPECT_TRUE(gravador->mensagens.empty());
}

// With no court code given, each code is rebuilt with a numbering of its own. Account 1 belongs to
// entity 1 (code 101) and account 2 to entity 2 (code 102), so both items get number 1.
TEST_F(ConcBancaria, SemCodigoReconstroiCadaCodigoDaBase)
{
    Item(1, 1, qint64(1), QDate(2024, 3, 5), "1", "0");
    Item(2, 1, qint64(1), QDate(2024, 3, 6), "1", "0", FbValor{}, 2);
    g.FiltroTela.EdCodAudesp.clear();
    const auto porItem = PorItem(Gerar());
    EXPECT_EQ(porItem.size(), 2u);
    EXPECT_EQ(Numeracao("CONCILIACAO_RO", "ID_CONCILIACAO"), (std::vector<QString>{u"1:1@101"_s, u"2:1@102"_s}));
    EXPECT_EQ(Valor(porItem.at(u"ITEM 2"_s), "cnpj"), u"98765432000110"_s);
}

TEST_F(ConcBancaria, ContaGravadaComoTextoComSeusZeros)
{
    // An installation whose bank accounts are coded as text ("0123"): the item keeps the code as
    // written, and the file finds the account's bank and branch by it.
    banco->Executar(u"ALTER TABLE DESCON DROP CONSTRAINT PK_DESCON"_s);
    // The accounts from SetUp remain as rows, now with text codes, so the new account has to be
    // picked out among them.
    banco->Executar(u"ALTER TABLE DESCON ALTER CONTA TYPE VARCHAR(20)"_s);
    Inserir(*banco, u"DESCON"_s, {{u"CONTA"_s, u"0123"_s}, {u"EMPRESA"_s, qint64(1)}, {u"BANCO"_s, u"104"_s}, {u"AGENCIA"_s, u"0042"_s},
                                  {u"CONTAC"_s, u"777-1"_s}, {u"BALCO"_s, u"111110101"_s}, {u"BALCO_TCE"_s, u"111110100000000"_s}});
    // The item carries the number 123 while the account is coded "0123". The expected "0123" can
    // therefore only come from DESCON, with the two matched by value and not as equal texts.
    Item(1, 1, qint64(1), QDate(2024, 3, 5), "1", "0", FbValor{}, 123);

    const std::vector<Registro> registros = Gerar();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(Valor(registros[0], "conta"), u"0123"_s);
    EXPECT_EQ(Valor(registros[0], "banco"), u"0104"_s);
    EXPECT_EQ(Valor(registros[0], "ag"), u"000042"_s);
    EXPECT_EQ(banco->Consultar(u"SELECT CONTA FROM CONCILIACAO_RO"_s).front()[0], u"0123"_s);
}
