// Liquidation and payment files run through the generation contract over small fixtures: the
// records and their elements, the accountability-date rule, optional dates, apportioned payments,
// reversals, empty months and the entity filter.

#include "db/ConexaoGerenciada.h"
#include "files/budget/liquidacoes_pagamentos.h"
#include "format/moeda.h"
#include "generator/TdmGerador.h"
#include "support/BaseDeTeste.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tcero;

namespace {

// The null alternative of FbValor. As a parameter it stores SQL NULL, which the fixtures use for a
// column the case leaves unset.
const FbValor Nulo = std::monostate{};

// A file that cannot be opened reads as empty bytes. Registros then reports an XML error for it,
// because an empty document ends before its root.
QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The records of a file, each as "name=value" of its children in order, joined by blanks.
std::vector<QString> Registros(const QString& caminho, const QString& elemento)
{
    std::vector<QString> registros;
    QXmlStreamReader xml(Ler(caminho));
    // The reader steps into Raiz and then moves across its children. Each branch has to leave it
    // at the end of the element it handled, or the next call would descend into that element
    // instead of moving to the following one.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Raiz")
            continue;
        // Siblings of the records, such as MesAnoMovimento, are skipped whole so that their text
        // is not taken for a record.
        if (xml.name() != elemento) {
            xml.skipCurrentElement();
            continue;
        }
        QStringList filhos;
        while (xml.readNextStartElement()) {
            // The name is copied before the text is read, since name() refers to the current token
            // and readElementText moves the reader on to the closing tag.
            const QString nome = xml.name().toString();
            filhos << nome + u'=' + xml.readElementText();
        }
        registros.push_back(filhos.join(u' '));
    }
    // The loops end in the same way at the end of Raiz and at malformed XML, so the error state is
    // what tells a short list from a broken file.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Sorting makes the comparison independent of the order in the file. Expected lists must
    // therefore be in text order: emp=2022... comes before emp=2024....
    std::sort(registros.begin(), registros.end());
    return registros;
}

// Takes day, month, year, the reverse of QDate's own order; D(31, 3) is 2024-03-31.
QDate D(int dia, int mes, int ano = 2024)
{
    return QDate(ano, mes, dia);
}

// Amounts are written as text with a decimal comma: "1234,5" ends up in the file as 1234.50.
FbValor V(const char* valor)
{
    return Moeda::DeTexto(QString::fromUtf8(valor));
}

// Each test inserts rows through db, runs one file definition through the generator g and reads
// the XML back from saida. The generator reads through conexao, a separate connection, so the
// fixture sets both up from the same base. SetUp leaves one entity, one ordinary budget line and
// March 2024 as the period; the tests add commitments, liquidations, installments and
// apportionments, linked by the commitment key.
class LiquidacoesPagamentos : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexao.Params() = base.ParametrosAno();
        // The path keeps its trailing slash because file names are appended to it directly.
        saida = base.pasta() + QStringLiteral("saida/");
        QDir().mkpath(saida);
        // The two limits and the month number describe the same period and have to be changed
        // together, as the empty-month test does.
        g.FiltroTela.DtIni = QStringLiteral("01.03.2024");
        g.FiltroTela.DtFim = QStringLiteral("31.03.2024");
        g.FiltroTela.Mes = QStringLiteral("03");
        g.FiltroTela.EdCaminho = saida;
        g.FiltroTela.EdCodAudesp = QStringLiteral("101");
        // The CGC is stored with its punctuation, while the records show digits alone:
        // 12.345.678/0001-90 becomes 12345678000190.
        Exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (?, ?, ?, ?)",
             {qint64(1), QStringLiteral("PREFEITURA"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("101")});
        Exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (?, ?, ?, ?)", {qint64(1), qint64(1), QStringLiteral("N"), Nulo});
    }

    void Exec(const char* sql, const FbParametros& p) { db.Executar(QString::fromUtf8(sql), p); }

    /// A commitment of budget line `ficha`; its key is its number.
    void Empenho(qint64 nempg, const FbValor& anoResto = Nulo, qint64 ficha = 1, const FbValor& elemento = QStringLiteral("39"),
                 const FbValor& tpem = QStringLiteral("OR"), const FbValor& convenio = Nulo)
    {
        // PKEMP and NEMPG receive the same number, so the other helpers can refer to a commitment
        // by the number seen in the file. With a null ANO_RESTO the expected records carry 2024 as
        // its year.
        Exec("INSERT INTO DESPES (PKEMP, NEMPG, DATAE, ANO_RESTO, FICHA, ELEMENTO, TPEM, CONVENIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {nempg, nempg, D(2, 1), anoResto, ficha, elemento, tpem, convenio});
    }
    void Liquidacao(qint64 pkemp, qint64 numsub, QDate data, const char* valor, const FbValor& numsuba = Nulo,
                    const char* produ = "MATERIAL ENTREGUE")
    {
        // A reversal is a row of the same table with a negative amount, whose NUMSUBA names the
        // NUMSUB it reverses.
        Exec("INSERT INTO VIEWLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, PRODU, VADEM) VALUES (?, ?, ?, ?, ?, ?)",
             {pkemp, numsub, numsuba, data, QString::fromUtf8(produ), V(valor)});
    }
    void Parcela(qint64 pkemp, qint64 numsub, qint64 numliq, const FbValor& venci = Nulo, const FbValor& prestacao = Nulo,
                 const FbValor& numsuba = Nulo, const FbValor& dtpag = Nulo, const char* produ = "PAGAMENTO")
    {
        // NUMLIQ names the liquidation being paid and NUMSUBA the installment being reversed. The
        // amount is not stored here but in the rows added by Rateio. The column order differs from
        // the parameter order: DTPAG comes before DT_PREST_AD.
        Exec("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA, VENCI, DTPAG, DT_PREST_AD, PRODU) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {pkemp, numsub, numliq, numsuba, venci, dtpag, prestacao, QString::fromUtf8(produ)});
    }
    void Rateio(qint64 pkemp, qint64 numsub, QDate data, const char* valor, qint64 ordpgseq = 1)
    {
        // The counter gives each row its own ID, so one installment can have several rows with the
        // same date and order.
        Exec("INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NUMSUB, ORDPGSEQ, DTLAN, VALOR) VALUES (?, ?, ?, ?, ?, ?)",
             {++ultimoRateio, pkemp, numsub, ordpgseq, data, V(valor)});
    }
    /// A commitment with a liquidation and one payment in March: the smallest paid commitment.
    void EmpenhoPago(qint64 nempg, const char* valor = "100", qint64 ficha = 1)
    {
        Empenho(nempg, Nulo, ficha);
        Liquidacao(nempg, 1, D(1, 3), valor);
        Parcela(nempg, 1, 1);
        Rateio(nempg, 1, D(5, 3), valor);
    }

    void Gerar(const DefinicaoArquivo& arquivo)
    {
        // The selection list is replaced on each call, so it holds just the file being generated,
        // marked "S".
        g.mtbGerarArquivos = {{arquivo.tipo, QStringLiteral("S")}};
        g.GeraArquivos({arquivo});
    }
    std::vector<QString> Gerados(const DefinicaoArquivo& arquivo)
    {
        Gerar(arquivo);
        // The type names the file on disk and elemento the record inside it; both come from the
        // definition, so no test repeats them.
        return Registros(saida + arquivo.tipo + QStringLiteral(".xml"), arquivo.elemento);
    }

    // Members are built in the order of declaration: db needs base, and g needs conexao.
    teste::BaseDeTeste base;
    FbConexao db = base.Ano();
    ConexaoGerenciada conexao{QStringLiteral("qryAux")};
    TdmGerador g{conexao};
    QString saida;
    qint64 ultimoRateio = 0;
};

/// A record of the entity of the fixture: its identification followed by `resto`.
QString Reg(const char* resto)
{
    // The text ends at "emp=" without a blank, so `resto` has to start with the commitment number:
    // four digits of year and twelve of sequence.
    return QStringLiteral("cnpj=12345678000190 emp=") + QString::fromUtf8(resto);
}

} // namespace

TEST_F(LiquidacoesPagamentos, LiquidacaoDoMesEmLinhasOrcamentarias)
{
    Exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (?, ?, ?, ?)", {qint64(2), qint64(1), QStringLiteral("S"), QStringLiteral("321100")});
    Exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (?, ?, ?, ?)", {qint64(3), qint64(1), QStringLiteral("S"), QStringLiteral("111100")});
    Empenho(7, qint64(2022));           // carried over: the commitment keeps its year of origin
    Liquidacao(7, 3, D(31, 3), "1234,5");
    Liquidacao(7, 4, D(29, 2), "10");    // previous month
    Liquidacao(7, 5, D(1, 4), "10");     // next month
    Liquidacao(7, 6, D(15, 3), "-10", qint64(3)); // a reversal is not a liquidation
    Empenho(8, Nulo, 2);                // extra-budgetary on a 3211 account counts
    Liquidacao(8, 1, D(1, 3), "0,5", Nulo, "ENTREGA & <NF 12>");
    Empenho(9, Nulo, 3);                // other extra-budgetary lines do not
    Liquidacao(9, 1, D(10, 3), "99");

    const DefinicaoArquivo arquivo = ArquivoLiquidacao();
    // Both ends of the month are included, 1 and 31 March. Number 3 dated in 2024 becomes
    // 2024000000000003, while its commitment shows 2022. The ampersand is dropped from the
    // history, leaving two blanks, but the angle brackets survive the round trip.
    EXPECT_EQ(Gerados(arquivo), (std::vector<QString>{
                                    Reg("2022000000000007 num=2024000000000003 his=MATERIAL ENTREGUE data=2024-03-31 val=1234.50"),
                                    Reg("2024000000000008 num=2024000000000001 his=ENTREGA  <NF 12> data=2024-03-01 val=0.50"),
                                }));
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 1);
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral("2"));
    EXPECT_EQ(g.mtbGerando()[0].ARQUIVO, QStringLiteral("Liquidacao.xml"));
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("LIQUIDAÇÃO"));
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
}

TEST_F(LiquidacoesPagamentos, EstornoDeLiquidacaoPelaPropriaDataComValorPositivo)
{
    Empenho(7);
    Liquidacao(7, 1, D(20, 2), "200");                          // reversed in March
    // NUMSUBA 1 leads to the liquidation of 20 February, which supplies dataliq. The reversal's
    // own date, 10 March, places it in the month, and -80 is written as 80.00.
    Liquidacao(7, 2, D(10, 3), "-80", qint64(1), "NOTA CANCELADA");
    Liquidacao(7, 3, D(12, 3), "50");                           // reversed only in April
    Liquidacao(7, 4, D(2, 4), "-50", qint64(3));

    const DefinicaoArquivo arquivo = ArquivoEstornoLiquidacao();
    EXPECT_EQ(Gerados(arquivo),
              (std::vector<QString>{Reg("2024000000000007 dataliq=2024-02-20 num=2024000000000002 data=2024-03-10 motivo=NOTA CANCELADA val=80.00")}));
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 1);
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("ESTORNO DE LIQUIDAÇÃO"));
}

TEST_F(LiquidacoesPagamentos, PagamentoRateadoEscritoUmaVezComASoma)
{
    Empenho(7, qint64(2023));
    // The date of this liquidation decides the year in liq: installment 2 names NUMLIQ 1, so the
    // payment shows 2023000000000001 although it was paid in 2024.
    Liquidacao(7, 1, D(12, 12, 2023), "500"); // liquidated last year: liq carries that year
    Parcela(7, 2, 1, D(8, 3));
    // The rows of one installment, order and date are added into one record: 60 + 40.5 = 100.50.
    // If the -20 row were counted, the record would show 80.50.
    Rateio(7, 2, D(9, 3), "60");
    Rateio(7, 2, D(9, 3), "40,5");
    Rateio(7, 2, D(9, 3), "-20");             // a reversal is not a payment
    Parcela(7, 3, 1);
    Rateio(7, 3, D(9, 3), "1", 2);            // another payment order is another record
    // The publication date reaches the payment through the link row below, which names installment
    // 2 alone; installment 3 therefore has an empty datapub.
    Exec("INSERT INTO DESSUB_JUST (ID, DATA_PUBLI) VALUES (?, ?)", {qint64(1), D(7, 3)});
    Exec("INSERT INTO DESSUB_JUST_EMP (PKEMP, NUMSUB, ID) VALUES (?, ?, ?)", {qint64(7), qint64(2), qint64(1)});

    const DefinicaoArquivo arquivo = ArquivoPgtoDoEmpenho();
    const QString comum = Reg("2023000000000007 liq=2023000000000001 ");
    EXPECT_EQ(Gerados(arquivo),
              (std::vector<QString>{
                  comum + QString::fromUtf8("num=2024000000000002 data=2024-03-09 tiporec=00 val=100.50 dataexige=2024-03-08 datapub=2024-03-07 datapc=2024-03-09"),
                  comum + QString::fromUtf8("num=2024000000000003 data=2024-03-09 tiporec=00 val=1.00 dataexige= datapub= datapc=2024-03-09"),
              }));
    // The raw bytes are checked because the XML reader gives the same empty text for a pair of
    // tags and for a self-closing one.
    const QByteArray bytes = Ler(saida + QStringLiteral("PgtoDoEmpenho.xml"));
    EXPECT_TRUE(bytes.contains("<dataexige></dataexige>") && bytes.contains("<datapub></datapub>")) << "empty, never 0000-00-00";
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral("2"));
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("PAGAMENTOS"));
}

TEST_F(LiquidacoesPagamentos, TipoDeRecursoEDataDaPrestacaoDeContas)
{
    Exec("INSERT INTO CADCONV (CONVENIO, TIPOPRES) VALUES (?, ?)", {qint64(1), QStringLiteral("1 - PRESTAÇÃO MENSAL")});
    Exec("INSERT INTO CADCONV (CONVENIO, TIPOPRES) VALUES (?, ?)", {qint64(2), QStringLiteral("6 - SEM PRESTAÇÃO")});
    Exec("INSERT INTO CADCONV (CONVENIO, TIPOPRES) VALUES (?, ?)", {qint64(3), Nulo});

    // One row for each combination of commitment, agreement and installment data, with the
    // resource type and accountability date expected from it.
    struct Caso {
        const char* nome;
        const char* elemento;
        FbValor convenio;
        FbValor tipoPrestacao;  // DESPESPRESTACAO.TIPO of the installment; null: no row
        const char* tpem;
        FbValor dataPrestacao;
        const char* tiporec;
        const char* datapc;
    };
    // The column receives a time of day as well, and the file must show the date alone.
    const QDateTime prestacao(D(20, 4), QTime(14, 30));
    // In these cases datapc takes the accountability date when the element is 41, 42, 43 or 48,
    // the agreement has a type that requires accountability and the date is filled in. Otherwise
    // it falls back to the payment date, 2024-03-05. Element 39 shows this: its date is set but
    // not used.
    const std::vector<Caso> casos = {
        {"element 43 with accountability", "43", qint64(1), qint64(1), "OR", prestacao, "04", "2024-04-20"},
        {"element 41", "41", qint64(1), qint64(3), "OR", prestacao, "04", "2024-04-20"},
        {"element 42", "42", qint64(1), qint64(2), "OR", prestacao, "03", "2024-04-20"},
        {"element 48", "48", qint64(1), Nulo, "OR", prestacao, "02", "2024-04-20"},
        {"without accountability", "43", qint64(2), qint64(4), "OR", prestacao, "02", "2024-03-05"},
        {"agreement without type", "43", qint64(3), Nulo, "OR", prestacao, "02", "2024-03-05"},
        {"without agreement, advance", "43", Nulo, Nulo, "AD", prestacao, "01", "2024-03-05"},
        {"without accountability date", "43", qint64(1), Nulo, "OR", Nulo, "02", "2024-03-05"},
        {"other element", "39", qint64(1), Nulo, "OR", prestacao, "02", "2024-03-05"},
        {"ordinary", "30", Nulo, Nulo, "OR", Nulo, "00", "2024-03-05"},
    };
    qint64 nempg = 0;
    for (const Caso& c : casos) {
        // Commitments are numbered from 1 in table order. Padding to twelve digits makes text
        // order equal to numeric order, so after sorting, record i still belongs to case i, even
        // for number 10.
        ++nempg;
        Empenho(nempg, Nulo, 1, QString::fromUtf8(c.elemento), QString::fromUtf8(c.tpem), c.convenio);
        Liquidacao(nempg, 1, D(1, 3), "10");
        Parcela(nempg, 1, 1, Nulo, c.dataPrestacao);
        Rateio(nempg, 1, D(5, 3), "10");
        if (!std::holds_alternative<std::monostate>(c.tipoPrestacao))
            Exec("INSERT INTO DESPESPRESTACAO (PKEMP, NUMSUB, TIPO) VALUES (?, ?, ?)", {nempg, qint64(1), c.tipoPrestacao});
    }

    const std::vector<QString> registros = Gerados(ArquivoPgtoDoEmpenho());
    // The loop below indexes the records by case, so a different count has to stop the test here.
    ASSERT_EQ(registros.size(), casos.size());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].nome);
        const QString esperado = QStringLiteral("cnpj=12345678000190 emp=") + QStringLiteral("2024%1 liq=2024000000000001 num=2024000000000001 data=2024-03-05 tiporec=%2 "
                                                       "val=10.00 dataexige= datapub= datapc=%3")
                                            .arg(i + 1, 12, 10, QLatin1Char('0'))
                                            .arg(QString::fromUtf8(casos[i].tiporec), QString::fromUtf8(casos[i].datapc));
        EXPECT_EQ(registros[i], esperado);
    }
}

TEST_F(LiquidacoesPagamentos, EstornoDePagamentoPelaPropriaDataComValorPositivo)
{
    // The original payment falls in February and its reversal in March. The record takes datapag
    // from the first and data from the second.
    Empenho(7);
    Liquidacao(7, 1, D(1, 2), "100");
    Parcela(7, 1, 1, Nulo, Nulo, Nulo, D(5, 2));
    Rateio(7, 1, D(5, 2), "100");
    Parcela(7, 2, 1, Nulo, Nulo, qint64(1), Nulo, "ESTORNO DO PAGAMENTO");
    // Two reversal rows of the same installment and date become one record with the positive sum,
    // 20 + 10 = 30.00.
    Rateio(7, 2, D(20, 3), "-20");
    Rateio(7, 2, D(20, 3), "-10");
    Parcela(7, 3, 1, Nulo, Nulo, qint64(1), Nulo, "ESTORNO DE ABRIL");
    Rateio(7, 3, D(1, 4), "-5");
    Parcela(7, 4, 1);                         // a payment of the month is not a reversal
    Rateio(7, 4, D(21, 3), "7");

    const DefinicaoArquivo arquivo = ArquivoEstornoPgtoDoEmpenho();
    EXPECT_EQ(Gerados(arquivo), (std::vector<QString>{Reg("2024000000000007 datapag=2024-02-05 num=2024000000000002 "
                                                             "data=2024-03-20 motivo=ESTORNO DO PAGAMENTO val=30.00")}));
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 1);
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("ESTORNO DE PAGAMENTOS"));
}

TEST_F(LiquidacoesPagamentos, MesVazioGeraSoRaizEMes)
{
    // The data exists in March, so an empty result for May comes from the period filter and not
    // from an empty database.
    EmpenhoPago(7);
    g.FiltroTela.DtIni = QStringLiteral("01.05.2024");
    g.FiltroTela.DtFim = QStringLiteral("31.05.2024");
    g.FiltroTela.Mes = QStringLiteral("05");
    for (const DefinicaoArquivo& arquivo : {ArquivoLiquidacao(), ArquivoEstornoLiquidacao(), ArquivoPgtoDoEmpenho(), ArquivoEstornoPgtoDoEmpenho()}) {
        SCOPED_TRACE(arquivo.tipo.toStdString());
        Gerar(arquivo);
        // The comparison covers the whole file: byte order mark, CRLF line ends, tab indentation,
        // the last day of the month and no line end after the root.
        EXPECT_EQ(Ler(saida + arquivo.tipo + QStringLiteral(".xml")),
                  QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n\t<MesAnoMovimento>2024-05-31</MesAnoMovimento>\r\n</Raiz>"));
        // One status row after each pass of the loop shows that a new generation starts the list
        // again.
        ASSERT_EQ(g.mtbGerando().size(), 1u);
        EXPECT_EQ(g.mtbGerando()[0].STATUS, 3);
        EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral(" VAZIO "));
        EXPECT_EQ(g.mtbGerando()[0].ARQUIVO, QStringLiteral(" - "));
    }
}

TEST_F(LiquidacoesPagamentos, FiltroPeloCodigoDaEntidadeNoTribunal)
{
    Exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (?, ?, ?, ?)",
         {qint64(2), QStringLiteral("CÂMARA"), QStringLiteral("98.765.432/0001-10"), QStringLiteral("102")});
    Exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (?, ?, ?, ?)", {qint64(2), qint64(2), QStringLiteral("N"), Nulo});
    // Each entity: a liquidation reversal and a payment reversal besides its paid commitment.
    for (const auto& [nempg, ficha] : {std::pair<qint64, qint64>{7, 1}, {8, 2}}) {
        EmpenhoPago(nempg, "100", ficha);
        Liquidacao(nempg, 2, D(6, 3), "-1", qint64(1));
        Parcela(nempg, 2, 1, Nulo, Nulo, qint64(1));
        Rateio(nempg, 2, D(7, 3), "-1");
    }

    struct Caso {
        const char* codigo;
        std::vector<QString> cnpjs;
    };
    // Blanks around the code are ignored, and an empty code selects both entities. The pair is
    // listed in text order because Registros sorts.
    const std::vector<Caso> casos = {
        {"102", {QStringLiteral("98765432000110")}},
        {" 101 ", {QStringLiteral("12345678000190")}},
        {"", {QStringLiteral("12345678000190"), QStringLiteral("98765432000110")}},
    };
    for (const Caso& c : casos) {
        g.FiltroTela.EdCodAudesp = QString::fromUtf8(c.codigo);
        for (const DefinicaoArquivo& arquivo : {ArquivoLiquidacao(), ArquivoEstornoLiquidacao(), ArquivoPgtoDoEmpenho(), ArquivoEstornoPgtoDoEmpenho()}) {
            SCOPED_TRACE(std::string("code \"") + c.codigo + "\", " + arquivo.tipo.toStdString());
            std::vector<QString> cnpjs;
            // The first blank-separated field is the cnpj pair, and what follows its equals sign
            // is the number. Each entity has one record per file, so a wrong filter shows as a
            // missing or an extra number.
            for (const QString& r : Gerados(arquivo))
                cnpjs.push_back(r.section(u' ', 0, 0).section(u'=', 1));
            EXPECT_EQ(cnpjs, c.cnpjs);
        }
    }
}
