// LancContabil.xml through the run: the month's entry-type rules, entries of two conta-corrente
// kinds counted as two records, the elements of an entry, debts whose number is not a number,
// the entity filter, empty months, and a number of queries that does not grow with the entries.

#include "files/accounting/lanc_contabil.h"

#include "accounts/IPCASP.h"
#include "errors/TceroError.h"
#include "files/accounting/ContabilTeste.h"
#include "support/ArquivoXmlTeste.h"

#include <QDate>
#include <QRegularExpression>

#include <set>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBanco = u"111110100000000"_s;   // (05)
const QString kCredor = u"211110100000000"_s;  // (06)
const QString kSemEspecific = u"237110100000000"_s;
const QString kDivida = u"221310100000000"_s;  // (10)

// The tests put rows in the journal with Lancar, run the generation and check the file as it reads
// back from disk, together with the status table, the error log and the callbacks.
class LancContabil : public ContabilTeste {
protected:
    void SetUp() override
    {
        ContabilTeste::SetUp();
        Selecionar({"LancContabil"});
        // The lambda holds this, so the labels land in the fixture's own vector, in the order the
        // run announces them.
        g.EventLabel = [this](const QString& v) { rotulos.push_back(v); };
    }

    /// Generates the file and returns its records.
    std::vector<Registro> Gerar()
    {
        // Each call is a whole run and renumbers the journal again, so entry numbers from two
        // calls in one test can't be compared.
        g.GeraArquivos();
        return LerArquivo(saida + u"LancContabil.xml"_s, u"LancContabil"_s).registros;
    }

    // An absent element gives nullopt and an empty one gives an empty string.
    // ElementosDoLancamento needs the difference: kind 0 has an empty ccc, kind 18 has none. With
    // a repeated name the first one wins.
    static std::optional<QString> Filho(const Registro& r, const char* nome)
    {
        for (const auto& [n, v] : r)
            if (n == QString::fromLatin1(nome))
                return v;
        return std::nullopt;
    }

    std::vector<QString> rotulos;
};

/// The rules of Rondônia, except that two kinds also select different columns under one name.
class CatalogoComNomeRepetido final : public IPCASP {
public:
    // Shares ownership of the real catalogue, which has to outlive its replacement in the
    // generator because the calls below still go to it.
    explicit CatalogoComNomeRepetido(std::shared_ptr<IPCASP> real) : F(std::move(real)) {}
    // Kinds 5 and 6 each gain a column called DETALHE, taken from BANCO for one and from
    // FORN_IDENT for the other. One query can't give both meanings to one name, so the two kinds
    // have to be read apart. The lists of the other kinds stay as they were, and those can still
    // share a query.
    RespostaCampos GetCampos_ContaCorrente(int ContaCorrente, const QString& Tipo) const override
    {
        const RespostaCampos r = F->GetCampos_ContaCorrente(ContaCorrente, Tipo);
        if (ContaCorrente == 5)
            return RespostaCampos::Texto(r.text() + u", CONDIA_TCE.BANCO AS DETALHE"_s);
        if (ContaCorrente == 6)
            return RespostaCampos::Texto(r.text() + u", CONDIA_TCE.FORN_IDENT AS DETALHE"_s);
        return r;
    }
    // From here on the calls are forwarded unchanged, so any difference in a run with this
    // catalogue comes from the column lists alone.
    TPCASPDespesaResult GetFiltroDespesa(const TCatec& c) const override { return F->GetFiltroDespesa(c); }
    TPCASPReceitaResult GetFiltroReceita(const TCodre& c) const override { return F->GetFiltroReceita(c); }
    bool GetEstadoUtilizaPcasp() override { return F->GetEstadoUtilizaPcasp(); }
    bool GetEstadoUtilizaSubdesdobro() const override { return F->GetEstadoUtilizaSubdesdobro(); }
    bool GetEstadoUtilizaPlanoPadrao() const override { return F->GetEstadoUtilizaPlanoPadrao(); }
    QString GetReceitaUFPadrao() const override { return F->GetReceitaUFPadrao(); }
    QString GetDespesaUFPadrao() const override { return F->GetDespesaUFPadrao(); }
    QString GetPlanoUFPadrao() const override { return F->GetPlanoUFPadrao(); }
    bool GetNovoEmentarioReceita() const override { return F->GetNovoEmentarioReceita(); }
    int GetNivelReceita() const override { return F->GetNivelReceita(); }
    QString GetMascaraReceita() const override { return F->GetMascaraReceita(); }
    QString GetMascaraFonteSTN() const override { return F->GetMascaraFonteSTN(); }
    int GetSubdesdobroLength(const QString& u) const override { return F->GetSubdesdobroLength(u); }
    QStringList GetPlanoRP_Virada(const QString& b) const override { return F->GetPlanoRP_Virada(b); }
    RespostaCampos GetCampos_Matriz(int c, const QString& t) const override { return F->GetCampos_Matriz(c, t); }
    std::vector<FbLinha> GetArqAux(const QString& a) const override { return F->GetArqAux(a); }
    QString GetFonteOrdinario(const QString& t) const override { return F->GetFonteOrdinario(t); }
    bool ValidaNaturezaMSC(const QString& n) const override { return F->ValidaNaturezaMSC(n); }
    QString FiltroNaturezaMSC(const QString& c) const override { return F->FiltroNaturezaMSC(c); }
    QStringList GetFiltrosPadraoReceita() const override { return F->GetFiltrosPadraoReceita(); }
    QStringList GetFiltrosPadraoCC() const override { return F->GetFiltrosPadraoCC(); }
    QStringList GetFiltrosPadraoDespesa() const override { return F->GetFiltrosPadraoDespesa(); }
    bool GetObrigaMovimentoDiario(const QString& e, int m) const override { return F->GetObrigaMovimentoDiario(e, m); }
    QStringList GetComplementoFonteSTN(const QString& f) const override { return F->GetComplementoFonteSTN(f); }
    QStringList GetComplementoFonteSTNCC(const QString& f) const override { return F->GetComplementoFonteSTNCC(f); }
    std::vector<FbLinha> GetTabCatecMatriz() const override { return F->GetTabCatecMatriz(); }
    bool GetControlaEstoqueConsumoImediato(const TCatec& c) const override { return F->GetControlaEstoqueConsumoImediato(c); }
    QString GetContaControleRenuncia() const override { return F->GetContaControleRenuncia(); }

private:
    std::shared_ptr<IPCASP> F;
};

} // namespace

TEST_F(LancContabil, FiltroDosTiposDeLancamentoPorMes)
{
    // January takes type 2 as well, the later months begin above 2, and December has no upper
    // limit. The spaces at both ends matter because the text is joined into a larger WHERE clause.
    EXPECT_EQ(MovFiltroDoMes(u"01"_s), u" AND CONDIA_TCE.IE >= 2 AND CONDIA_TCE.IE < 30 "_s);
    EXPECT_EQ(MovFiltroDoMes(u"02"_s), u" AND CONDIA_TCE.IE > 2 AND CONDIA_TCE.IE < 30 "_s);
    EXPECT_EQ(MovFiltroDoMes(u"11"_s), u" AND CONDIA_TCE.IE > 2 AND CONDIA_TCE.IE < 30 "_s);
    EXPECT_EQ(MovFiltroDoMes(u"12"_s), u" AND CONDIA_TCE.IE > 2 "_s);

    // Of the types 1, 2, 3, 29, 30 and 32 entered in each month, January keeps 2, 3 and 29,
    // February drops 2, and December also drops 2 but gains 30 and 32. The values sit on both
    // sides of each limit.
    const struct {
        int mes;
        std::set<QString> tipos;
    } casos[] = {{1, {u"2"_s, u"3"_s, u"29"_s}}, {2, {u"3"_s, u"29"_s}}, {12, {u"3"_s, u"29"_s, u"30"_s, u"32"_s}}};
    // SEQUENCIA runs on across the three months, 1 to 18, so no two rows share it. DISCRI repeats
    // the type, which lets the test read it back from "his".
    qint64 seq = 0;
    for (const int mes : {1, 2, 12})
        for (const qint64 ie : {1, 2, 3, 29, 30, 32})
            Lancar(++seq, QDate(2024, mes, 10), kSemEspecific, ie, {{u"IE"_s, ie}, {u"DISCRI"_s, QString::number(ie)}});
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mes);
        Mes(caso.mes);
        std::set<QString> tipos;
        for (const Registro& r : Gerar())
            tipos.insert(Valor(r, "his"));
        EXPECT_EQ(tipos, caso.tipos);
    }
}

TEST_F(LancContabil, EntradaComDoisTiposDeContaCorrenteSaoDoisRegistros)
{
    // Same date and same event for the three rows, so they share one entry number. The creditor is
    // entered between the two bank rows so that the expected order 1, 3, 2 can only come from
    // grouping by kind and not from the order of entry.
    Lancar(1, QDate(2024, 3, 5), kBanco, qint64(1), {{u"CONTA"_s, FbValor{}}, {u"BANCO"_s, u"1"_s}, {u"FONINDUSO"_s, u"1"_s}});
    Lancar(2, QDate(2024, 3, 5), kCredor, qint64(1), {{u"FORN_TIPO"_s, u"2"_s}, {u"FORN_IDENT"_s, u"123.456.789-01"_s}});
    Lancar(3, QDate(2024, 3, 5), kBanco, qint64(1), {{u"BANCO"_s, u"104"_s}});
    std::vector<int> progresso;
    // Folds both uses of the callback into one list: a call that sets the total is kept as that
    // total, a step forward as -1.
    g.OnProgresso1 = [&](bool, bool inc, int total) { progresso.push_back(inc ? -1 : total); };

    const std::vector<Registro> registros = Gerar();

    ASSERT_EQ(registros.size(), 3u);
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    // The record count is "2", one per pair of entry number and kind, although the file holds
    // three LancContabil elements.
    EXPECT_EQ(g.mtbGerando()[0], (LinhaStatus{1, u"LancContabil"_s, u"2"_s, u"LancContabil.xml"_s}));
    // A total of 2 followed by two steps: progress advances by group, not by row.
    EXPECT_EQ(progresso, (std::vector<int>{2, -1, -1}));
    // One entry number; the bank group (05) first, its rows in journal order, then the creditor (06).
    EXPECT_EQ(Valor(registros[0], "num"), Valor(registros[2], "num"));
    EXPECT_EQ(Valor(registros[0], "his"), u"LANÇAMENTO 1"_s);
    EXPECT_EQ(Valor(registros[1], "his"), u"LANÇAMENTO 3"_s);
    EXPECT_EQ(Valor(registros[2], "his"), u"LANÇAMENTO 2"_s);
    // The bank code is padded to four digits, so "1" starts the ccc as 0001 and "104" as 0104.
    EXPECT_TRUE(Valor(registros[0], "ccc").startsWith(u"0001"_s));
    EXPECT_TRUE(Valor(registros[1], "ccc").startsWith(u"0104"_s));
    // The creditor's number loses its punctuation: "123.456.789-01" is written as 12345678901.
    EXPECT_EQ(Valor(registros[2], "ccc"), u"12345678901"_s);
    // The file pads the number with zeros on the left and the label shows it plain, so it goes
    // through an integer before the comparison.
    const QString num = Valor(registros[0], "num");
    EXPECT_EQ(rotulos, (std::vector<QString>{u"campo CONDIA_TCE.SEQUENCIA: 1, campo CONDIA_TCE.SEQ_SAGRES: "_s + QString::number(num.toLongLong()),
                                             u"campo CONDIA_TCE.SEQUENCIA: 3, campo CONDIA_TCE.SEQ_SAGRES: "_s + QString::number(num.toLongLong()),
                                             u"campo CONDIA_TCE.SEQUENCIA: 2, campo CONDIA_TCE.SEQ_SAGRES: "_s + QString::number(num.toLongLong())}));
}

TEST_F(LancContabil, ElementosDoLancamento)
{
    // With the generator at 41 the first number given out is 42, which lets the expected record
    // below spell out "num" in full.
    DefinirGerador(41);
    // One row carries several edge cases: a lower-case indicator, a negative debit with a decimal
    // comma, a reversal mark and a description longer than the file accepts.
    Lancar(1, QDate(2024, 3, 7), u"111110200012"_s, qint64(1),
           {{u"ISF"_s, u"p"_s}, {u"DEBIT"_s, Moeda::DeTexto(u"-35,5"_s)}, {u"IE"_s, qint64(10)}, {u"ESTORNO"_s, u"S"_s},
            {u"DISCRI"_s, QString(200, u'h')}});
    // No indicator on the row and a debit of zero, so both the indicator and the value have to
    // come from somewhere else.
    Lancar(2, QDate(2024, 3, 7), kSemEspecific, qint64(1), {{u"ISF"_s, FbValor{}}, {u"DEBIT"_s, Moeda()}, {u"CREDI"_s, Moeda::DeTexto(u"7"_s)}});
    Lancar(3, QDate(2024, 3, 7), u"895110100000000"_s, qint64(1), {{u"ISF"_s, u"F"_s}});

    const std::vector<Registro> registros = Gerar();
    ASSERT_EQ(registros.size(), 3u);
    // Looked up by account because the file orders records by number and kind, not by order of
    // entry. The three accounts differ, so no record replaces another.
    std::map<QString, Registro> porConta;
    for (const Registro& r : registros)
        porConta[Valor(r, "cod")] = r;

    const Registro& curta = porConta.at(u"111110200"_s);   // a 12-character account cut to 9
    // Comparing the whole record also fixes the order of the elements and shows that none is
    // added. -35,5 is written as 35.50 without its sign, and the 200 letters of the description
    // are cut to 150.
    EXPECT_EQ(curta, (Registro{{u"cnpj"_s, u"12345678000190"_s},
                               {u"num"_s, u"0000000000000042"_s},
                               {u"data"_s, u"2024-03-07"_s},
                               {u"cod"_s, u"111110200"_s},
                               {u"ccc"_s, QString()},
                               {u"tipo"_s, u"01"_s},
                               {u"his"_s, QString(150, u'h')},
                               {u"val"_s, u"35.50"_s},
                               {u"est"_s, u"S"_s},
                               {u"manual"_s, u"S"_s}}))
        << "\"p\" gives no asf; kind 0 an empty ccc";
    const Registro& semIndicador = porConta.at(u"237110100"_s);
    EXPECT_EQ(Filho(semIndicador, "asf"), u"P"_s) << "the chart's indicator when the row has none";
    EXPECT_EQ(Valor(semIndicador, "tipo"), u"01"_s);
    // The debit is zero, so the value is the credit of 7, written with two decimals.
    EXPECT_EQ(Valor(semIndicador, "val"), u"7.00"_s);
    EXPECT_EQ(Valor(semIndicador, "manual"), u"N"_s);
    const Registro& semCcc = porConta.at(u"895110100"_s);
    EXPECT_FALSE(Filho(semCcc, "ccc")) << "kind 18 has no ccc";
    EXPECT_EQ(Filho(semCcc, "asf"), u"F"_s);
    EXPECT_EQ(Valor(semCcc, "tipo"), u"02"_s);
}

TEST_F(LancContabil, DividaQueNaoEhNumeroFicaSemDividaEVaiParaORegistroDeErros)
{
    // The debt is keyed by number and year, 12 and 2021, and points through CODIF 201 to the
    // creditor whose number ends the ccc.
    Inserir(*banco, u"DESFOR"_s, {{u"CODIF"_s, qint64(201)}, {u"NOME"_s, u"BANCO DO BRASIL S.A."_s}, {u"AUDESP_NUMERO"_s, u"00000000000191"_s}});
    Inserir(*banco, u"DIVIDA"_s, {{u"NDIV"_s, qint64(12)}, {u"ANODIV"_s, u"2021"_s}, {u"CODIF"_s, qint64(201)}, {u"ORIGEM_PROCESSO"_s, u"02"_s},
                                  {u"NATUREZA_TCE"_s, u"01"_s}});
    // The text holds the number in its first six characters, a slash, then the year from the
    // eighth. Row 3 keeps those positions with blanks in place of zeros, while row 2 has no number
    // at all.
    Lancar(1, QDate(2024, 3, 20), kDivida, qint64(1), {{u"DIVIDA"_s, u"000012/2021"_s}});
    Lancar(2, QDate(2024, 3, 20), kDivida, qint64(1), {{u"DIVIDA"_s, u"EM ANÁLISE"_s}});
    Lancar(3, QDate(2024, 3, 20), kDivida, qint64(1), {{u"DIVIDA"_s, u"  12  /2021"_s}});

    std::map<QString, QString> ccc;
    for (const Registro& r : Gerar())
        ccc[Valor(r, "his")] = Valor(r, "ccc");
    // Reads as year 2021, the number 12 padded to 16 digits, origin 02, nature 01 and the
    // creditor's 14 digits: 38 characters in all.
    EXPECT_EQ(ccc[u"LANÇAMENTO 1"_s], u"20210000000000000012020100000000000191"_s);
    // The same 38 characters without a linked debt: year, number and creditor are zeros, and 03
    // and 02 stand where the linked debt has 02 and 01.
    EXPECT_EQ(ccc[u"LANÇAMENTO 2"_s], u"00000000000000000000030200000000000000"_s);
    EXPECT_EQ(ccc[u"LANÇAMENTO 3"_s], ccc[u"LANÇAMENTO 1"_s]) << "blanks around the number, as a cast reads it";

    // The entry without a debt number is written with the debt's fields zeroed and told in the log.
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
    // One error for three rows: the debt with blanks counts as valid and is not reported. Status 0
    // does not mean a missing file here, since all three records were read from it above.
    ASSERT_EQ(g.cdsXMLErros().Linhas().size(), 1u);
    const LinhaErro& erro = g.cdsXMLErros().Linhas()[0];
    EXPECT_EQ(erro.SEQ, 6);
    EXPECT_EQ(erro.TIPO, u"LANCCONTABIL.XML"_s);
    // The ID is the SEQUENCIA of the journal row, which lets the user find the entry.
    EXPECT_EQ(erro.ID, u"2"_s);
    EXPECT_EQ(erro.ERRO, u"NÚMERO DA DÍVIDA INVÁLIDO NO LANÇAMENTO"_s);
    EXPECT_TRUE(erro.SOLUCAO.contains(u"DÍVIDA INFORMADA: EM ANÁLISE"_s)) << erro.SOLUCAO.toStdString();
    EXPECT_TRUE(erro.SOLUCAO.contains(u"LANÇAMENTO (SEQUÊNCIA): 2"_s)) << erro.SOLUCAO.toStdString();

    // The join that casts every row's text stops at the row that is not a number; where it
    // works, it links the same debts.
    const QString comCast = u"SELECT CONDIA_TCE.SEQUENCIA, DIV.NDIV FROM CONDIA_TCE LEFT JOIN DIVIDA DIV ON "_s
                            u"DIV.NDIV = CAST(SUBSTRING(CONDIA_TCE.DIVIDA FROM 1 FOR 6) AS INTEGER) "_s
                            u"AND DIV.ANODIV = SUBSTRING(CONDIA_TCE.DIVIDA FROM 8 FOR 4) "_s;
    // Without a WHERE clause the cast reaches row 2, whose first six characters are "EM ANÁ", and
    // the whole statement fails.
    EXPECT_THROW(banco->Consultar(comCast + u"ORDER BY 1"_s), DatabaseError);
    const auto numericas = banco->Consultar(comCast + u"WHERE CONDIA_TCE.SEQUENCIA IN (1, 3) ORDER BY 1"_s);
    ASSERT_EQ(numericas.size(), 2u);
    EXPECT_EQ(numericas[0][1], u"12"_s);
    EXPECT_EQ(numericas[1][1], u"12"_s);
}

TEST_F(LancContabil, SoAEntidadeDoCodigoEMesVazio)
{
    Lancar(1, QDate(2024, 3, 5), kSemEspecific, qint64(1));
    Lancar(2, QDate(2024, 3, 5), kSemEspecific, qint64(1), {{u"UG"_s, qint64(2)}});
    // Code 102 belongs to the second entity, so the row of entity 1 has to stay out. The code
    // remains set for the empty month below.
    g.FiltroTela.EdCodAudesp = u"102"_s;
    std::vector<Registro> registros = Gerar();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(Valor(registros[0], "cnpj"), u"98765432000110"_s);

    Mes(4);
    // Read before the run, since the run itself moves the generator.
    const qint64 gerador = Gerador();
    registros = Gerar();
    EXPECT_TRUE(registros.empty());
    // An empty month has its own status, 3, with placeholder texts where the count and the file
    // name would be.
    EXPECT_EQ(g.mtbGerando()[0], (LinhaStatus{3, u"LancContabil"_s, u" VAZIO "_s, u" - "_s}));
    EXPECT_EQ(Gerador(), gerador + 1) << "the month was renumbered even though it is empty";
}

TEST_F(LancContabil, ConsultasNaoCrescemComOsLancamentos)
{
    // Each i adds a bank row and a creditor row with the same date and event: one entry number,
    // two groups. SEQUENCIA takes 2i and 2i+1, so the calls for 1 to 3 and for 4 to 103 use 2 to 7
    // and 8 to 207 and never collide. The day stays between 1 and 28.
    const auto lancarEntradas = [this](qint64 primeira, qint64 quantas) {
        for (qint64 i = primeira; i < primeira + quantas; ++i) {
            Lancar(2 * i, QDate(2024, 3, 1 + static_cast<int>(i % 28)), kBanco, i, {{u"BANCO"_s, u"1"_s}});
            Lancar(2 * i + 1, QDate(2024, 3, 1 + static_cast<int>(i % 28)), kCredor, i, {{u"FORN_TIPO"_s, u"1"_s}, {u"FORN_IDENT"_s, u"1"_s}});
        }
    };
    const auto consultasDaGeracao = [this] {
        // The counter only grows, so the cost of one run is the difference around it. The memo is
        // emptied first so that the titles checked at the end belong to the last run alone.
        const qint64 antes = conexao.Banco().comandosPreparados();
        memo.clear();
        g.GeraArquivos();
        return conexao.Banco().comandosPreparados() - antes;
    };
    lancarEntradas(1, 3);
    const qint64 poucas = consultasDaGeracao();
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, u"6"_s);
    lancarEntradas(4, 100);
    const qint64 muitas = consultasDaGeracao();
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, u"206"_s);
    // Entries go from 3 to 103 and groups from 6 to 206, yet the number of prepared statements is
    // the same. Both runs have the same two kinds, which matters because kinds, unlike entries,
    // may add queries.
    EXPECT_EQ(muitas, poucas);

    // The SQL log shows the queries run: the groups, then the entries of every kind of the month.
    std::vector<QString> titulos;
    for (const QString& linha : memo)
        if (linha.startsWith(u"--####"_s))
            titulos.push_back(linha);
    EXPECT_EQ(titulos, (std::vector<QString>{u"--############ (LancContabil.xml) ############"_s,
                                             u"--############ (LancContabil.xml - Conta Corrente:(05), (06)) ############"_s}));
}

TEST_F(LancContabil, TipoSemNumeroEncerraAGeracao)
{
    // The kind comes from the chart's ESPECIFIC column, so text without a number there makes the
    // conversion fail for an entry of that account.
    banco->Executar(u"UPDATE CONPLA_TCE SET ESPECIFIC = 'ABCD' WHERE BALCO = '895110100000000'"_s);
    Lancar(1, QDate(2024, 3, 5), u"895110100000000"_s, qint64(1));
    EXPECT_THROW(g.GeraArquivos(), ConversionError);
    // The exception leaves GeraArquivos, but the status row already exists and stays at 0, and no
    // file is left under the final name.
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
    EXPECT_FALSE(QFileInfo::exists(saida + u"LancContabil.xml"_s));
}

TEST_F(LancContabil, TiposCujasColunasNaoCombinamSaoLidosEmConsultasSeparadas)
{
    // Three rows per event, one for each of the kinds 05, 06 and 00, so each of the three entry
    // numbers has three groups. SEQUENCIA runs from 3 to 11.
    for (qint64 i = 1; i <= 3; ++i) {
        Lancar(3 * i, QDate(2024, 3, 5), kBanco, i, {{u"BANCO"_s, u"%1"_s.arg(i)}});
        Lancar(3 * i + 1, QDate(2024, 3, 5), kCredor, i, {{u"FORN_TIPO"_s, u"1"_s}, {u"FORN_IDENT"_s, u"%1"_s.arg(i)}});
        Lancar(3 * i + 2, QDate(2024, 3, 5), kSemEspecific, i);
    }
    g.GeraArquivos();
    // The bytes are kept now because the second run writes to the same path.
    const QByteArray umaConsulta = LerBytes(saida + u"LancContabil.xml"_s);

    // The wrapper is built around the catalogue g holds at this moment and then takes its place.
    g.DefinirPCASP(std::make_shared<CatalogoComNomeRepetido>(g.getPCASP_OBJ()));
    memo.clear();
    g.GeraArquivos();
    std::vector<QString> titulos;
    for (const QString& linha : memo)
        if (linha.startsWith(u"--####"_s))
            titulos.push_back(linha);
    // Kinds 00 and 05 fit in one query. Kind 06 clashes with 05 over DETALHE and gets a second
    // one.
    EXPECT_EQ(titulos, (std::vector<QString>{u"--############ (LancContabil.xml) ############"_s,
                                             u"--############ (LancContabil.xml - Conta Corrente:(00), (05)) ############"_s,
                                             u"--############ (LancContabil.xml - Conta Corrente:(06)) ############"_s}));
    // The run renumbered the journal again: compare all but the entry numbers.
    const auto semNumeros = [](QByteArray bytes) {
        return QString::fromUtf8(bytes).remove(QRegularExpression(u"<num>[0-9]+</num>"_s));
    };
    // The rows now come from two queries, so equal text shows that they are put back in the order
    // of entry number and kind instead of following one query after the other.
    EXPECT_EQ(semNumeros(LerBytes(saida + u"LancContabil.xml"_s)), semNumeros(umaConsulta));
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, u"9"_s);
}
