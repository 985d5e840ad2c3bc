// The monthly balance computation against a fresh database per case: the period windows, the
// entry types left out, indicators and synthetic ancestors, holes in the chart, the rows of other
// entities and periods, the chart message, a row the database refuses, a failure in the movement
// pass, bad entity codes, and the number of statements.

#include "balance/BalanceteTeste.h"
#include "db/concorrencia.h"

#include "errors/TceroError.h"
#include "format/ret.h"

#include <algorithm>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBanco = u"111110100000000"_s;       // level 6, default indicator F
const QString kPessoal = u"211110100000000"_s;     // level 6, default indicator F
const QString kSemPadrao = u"218810100000000"_s;   // level 6, no default indicator
const QString kEmprestimo = u"222110101020304"_s;  // level 10, default indicator P

QStringList Filtrar(const QStringList& linhas, const QString& balco)
{
    QStringList r;
    for (const QString& l : linhas)
        if (l.startsWith(balco + u'|'))
            r << l;
    return r;
}

} // namespace

TEST(PeriodoDoBalancete, JanelasDeCadaPeriodo)
{
    const struct {
        int mes, ano;
        const char* inicio;
        const char* fim;
    } casos[] = {{0, 2024, "01/01/2024", "01/01/2024"}, {1, 2024, "01/02/2024", "01/31/2024"}, {2, 2024, "02/01/2024", "02/29/2024"},
                 {2, 2023, "02/01/2023", "02/28/2023"}, {4, 2024, "04/01/2024", "04/30/2024"}, {12, 2024, "12/01/2024", "12/31/2024"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mes);
        const PeriodoBalancete p = PeriodoDoBalancete(c.mes, c.ano);
        EXPECT_EQ(p.INICIO, QString::fromLatin1(c.inicio));
        EXPECT_EQ(p.FIM, QString::fromLatin1(c.fim));
    }
    for (int mes : {-1, 13})
        EXPECT_THROW(PeriodoDoBalancete(mes, 2024), ConversionError) << mes;
}

TEST(SqlSaldosBalancete, UmMembroPorNivelMaisAConta)
{
    const QString sql = SqlSaldosBalancete(10, u"B.DATAE<'03/01/2024'"_s);
    EXPECT_EQ(sql.count(u" UNION "_s), 10);
    EXPECT_EQ(sql.count(u'?'), 11) << "the entity code is a parameter of every member";
    EXPECT_TRUE(sql.startsWith(u"SELECT A.N1 BALCO, UG, "_s));
    EXPECT_TRUE(sql.contains(u"UNION SELECT A.BALCO BALCO, UG, "_s));
    EXPECT_TRUE(sql.contains(u"GROUP BY A.N10, CASE WHEN C.TIPO = 'S' THEN '-' ELSE COALESCE(D.ISF, A.IDENTIFICADOR_SUP_FINAN) END, UG"_s));
}

class Balancete : public BalanceteTeste {};

// One journal on the bank account whose amounts are powers of two, so the sums say which postings
// each window took; entry types 32 and above (and a null one) never count.
TEST_F(Balancete, JanelasDosPeriodosETiposDeLancamento)
{
    Conta(kBanco, u"F"_s);
    Conta(kPessoal, u"F"_s);
    const struct {
        QDate data;
        const char* debito;
        qint64 ie;
    } lancamentos[] = {
        {QDate(2023, 12, 31), "1", 5},   {QDate(2024, 1, 1), "2", 2},    {QDate(2024, 1, 2), "4", 5},
        {QDate(2024, 1, 31), "8", 31},   {QDate(2024, 2, 1), "16", 5},   {QDate(2024, 2, 29), "32", 5},
        {QDate(2024, 3, 1), "64", 5},    {QDate(2024, 3, 31), "128", 5}, {QDate(2024, 4, 1), "256", 5},
        // Left out in both passes: before the window, on its first and last day, inside it.
        {QDate(2023, 12, 31), "100000", 32}, {QDate(2024, 1, 1), "100000", 40}, {QDate(2024, 1, 31), "100000", 32},
        {QDate(2024, 3, 1), "100000", 32},   {QDate(2024, 3, 31), "100000", 99}, {QDate(2024, 2, 15), "100000", 32},
    };
    for (const auto& l : lancamentos)
        Lancar(1, l.data, kBanco, QString::fromLatin1(l.debito), u"0"_s, u"F"_s, l.ie);
    Lancar(1, QDate(2024, 3, 15), kBanco, u"100000"_s, u"0"_s, u"F"_s, FbValor{});  // no entry type
    Lancar(1, QDate(2024, 3, 20), kPessoal, u"0"_s, u"7,5"_s);

    const struct {
        int mes;
        const char* banco;   // BALCO|ISF|opening|credits|debits|closing of the bank account
        const char* raiz;    // the same for its level-1 ancestor
    } casos[] = {
        {0, "111110100000000|F|1|0|2|3", "100000000000000|-|1|0|2|3"},
        {1, "111110100000000|F|3|0|12|15", "100000000000000|-|3|0|12|15"},
        {2, "111110100000000|F|15|0|48|63", "100000000000000|-|15|0|48|63"},
        {3, "111110100000000|F|63|0|192|255", "100000000000000|-|63|0|192|255"},
        {4, "111110100000000|F|255|0|256|511", "100000000000000|-|255|0|256|511"},
        {5, "111110100000000|F|511|0|0|511", "100000000000000|-|511|0|0|511"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mes);
        EXPECT_TRUE(Calcular(c.mes, u"1"_s));
        const QStringList linhas = Linhas(c.mes, 1);
        EXPECT_EQ(Filtrar(linhas, kBanco), QStringList{QString::fromLatin1(c.banco)});
        EXPECT_EQ(Filtrar(linhas, u"100000000000000"_s), QStringList{QString::fromLatin1(c.raiz)});
    }
    // Movement only (no opening balance): the payroll account in March.
    EXPECT_EQ(Filtrar(Linhas(3, 1), kPessoal), QStringList{u"211110100000000|F|0|7,5|0|-7,5"_s});
    EXPECT_EQ(Filtrar(Linhas(4, 1), kPessoal), QStringList{u"211110100000000|F|-7,5|0|0|-7,5"_s});
    EXPECT_EQ(Filtrar(Linhas(3, 1), u"200000000000000"_s), QStringList{u"200000000000000|-|0|7,5|0|-7,5"_s});
}

TEST_F(Balancete, IndicadoresDasContasAnaliticasESinteticaComUmaLinha)
{
    Conta(kBanco, u"F"_s);
    Conta(kSemPadrao);
    Conta(kEmprestimo, u"P"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"100"_s, u"0"_s, u"F"_s);
    Lancar(1, QDate(2024, 3, 6), kBanco, u"20"_s, u"0"_s, FbValor{});   // default indicator of the account: F
    Lancar(1, QDate(2024, 3, 7), kBanco, u"0"_s, u"3"_s, u"P"_s);
    Lancar(1, QDate(2024, 2, 7), kBanco, u"1000"_s, u"0"_s, u"P"_s);
    Lancar(1, QDate(2024, 3, 8), kSemPadrao, u"0"_s, u"50"_s, FbValor{});  // neither the row nor the account: "-"
    Lancar(1, QDate(2024, 3, 9), kEmprestimo, u"0"_s, u"400"_s, FbValor{});

    EXPECT_TRUE(Calcular(3, u"1"_s));
    EXPECT_EQ(Linhas(3, 1), (QStringList{
                                u"100000000000000|-|1000|3|120|1117"_s,
                                u"110000000000000|-|1000|3|120|1117"_s,
                                u"111000000000000|-|1000|3|120|1117"_s,
                                u"111100000000000|-|1000|3|120|1117"_s,
                                u"111110000000000|-|1000|3|120|1117"_s,
                                u"111110100000000|F|0|0|120|120"_s,
                                u"111110100000000|P|1000|3|0|997"_s,
                                u"200000000000000|-|0|450|0|-450"_s,
                                u"210000000000000|-|0|50|0|-50"_s,
                                u"218000000000000|-|0|50|0|-50"_s,
                                u"218800000000000|-|0|50|0|-50"_s,
                                u"218810000000000|-|0|50|0|-50"_s,
                                u"218810100000000|-|0|50|0|-50"_s,
                                u"220000000000000|-|0|400|0|-400"_s,
                                u"222000000000000|-|0|400|0|-400"_s,
                                u"222100000000000|-|0|400|0|-400"_s,
                                u"222110000000000|-|0|400|0|-400"_s,
                                u"222110100000000|-|0|400|0|-400"_s,
                                u"222110101000000|-|0|400|0|-400"_s,
                                u"222110101020000|-|0|400|0|-400"_s,
                                u"222110101020300|-|0|400|0|-400"_s,
                                u"222110101020304|P|0|400|0|-400"_s,
                            }));
    EXPECT_TRUE(Linhas(3, 2).empty()) << "the other entity's postings are its own";
}

// Two rows of the query with one key (an indicator left null and one left blank, both "-"): the
// second replaces the first; the amounts are not added up.
TEST_F(Balancete, SegundaLinhaDaMesmaChaveSubstituiAPrimeira)
{
    Conta(kSemPadrao);
    Lancar(1, QDate(2024, 3, 8), kSemPadrao, u"0"_s, u"50"_s, FbValor{});
    Lancar(1, QDate(2024, 3, 9), kSemPadrao, u"0"_s, u"7"_s, u" "_s);
    EXPECT_TRUE(Calcular(3, u"1"_s));
    const QStringList conta = Filtrar(Linhas(3, 1), kSemPadrao);
    ASSERT_EQ(conta.size(), 1);
    EXPECT_TRUE(conta[0] == u"218810100000000|-|0|50|0|-50"_s || conta[0] == u"218810100000000|-|0|7|0|-7"_s) << conta[0].toStdString();
    EXPECT_EQ(Filtrar(Linhas(3, 1), u"218810000000000"_s), QStringList{u"218810000000000|-|0|57|0|-57"_s})
        << "the synthetic ancestor groups both in the query";
}

// A null level column, a level column naming the empty code and an account outside the chart give
// no row at that level. A posting on the empty code counts only where its chart row names a real
// ancestor (N1): the member of the account itself gives a row with an empty BALCO, which is skipped.
TEST_F(Balancete, NivelNuloContaForaDoPlanoELinhaSemConta)
{
    Conta(kBanco, u"F"_s);
    Conta(u"111120100000000"_s, u"F"_s);
    banco->Executar(u"UPDATE CONPLA_TCE SET N3 = NULL WHERE BALCO = '111120100000000'"_s);
    banco->Executar(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, N1) VALUES ('', 'SEM CÓDIGO', 'S', '100000000000000')"_s);
    banco->Executar(u"UPDATE CONPLA_TCE SET N2 = '' WHERE BALCO = '111110100000000'"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"100"_s, u"0"_s);
    Lancar(1, QDate(2024, 3, 5), u"111120100000000"_s, u"10"_s, u"0"_s);
    Lancar(1, QDate(2024, 3, 5), u"999999999999999"_s, u"1"_s, u"0"_s);
    Lancar(1, QDate(2024, 3, 5), u""_s, u"1"_s, u"0"_s);

    EXPECT_TRUE(Calcular(3, u"1"_s));
    EXPECT_EQ(Linhas(3, 1), (QStringList{
                                u"100000000000000|-|0|0|111|111"_s,  // with the posting on the empty code, whose N1 is set
                                u"110000000000000|-|0|0|10|10"_s,
                                u"111000000000000|-|0|0|100|100"_s,
                                u"111100000000000|-|0|0|110|110"_s,
                                u"111110000000000|-|0|0|100|100"_s,
                                u"111110100000000|F|0|0|100|100"_s,
                                u"111120000000000|-|0|0|10|10"_s,
                                u"111120100000000|F|0|0|10|10"_s,
                            }));
}

TEST_F(Balancete, EntidadeSemLancamentosPerdeAsLinhasDoMesENadaMais)
{
    Conta(kBanco, u"F"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"100"_s, u"0"_s);
    Guardar(3, 2, kBanco, u"F"_s, u"5"_s);
    Guardar(3, 2, u"100000000000000"_s, u"-"_s, u"5"_s);
    Guardar(4, 2, kBanco, u"F"_s, u"6"_s);
    Guardar(3, 1, kBanco, u"F"_s, u"7"_s);
    const QStringList antes = TodasAsLinhas();

    EXPECT_TRUE(Calcular(3, u"2"_s));
    QStringList esperado = antes;
    esperado.removeIf([](const QString& l) { return l.startsWith(u"3|2|"_s); });
    EXPECT_EQ(TodasAsLinhas(), esperado);
    ASSERT_EQ(gravador->aguardes.size(), 1u);
    EXPECT_EQ(gravador->aguardes[0]->rotulos, std::vector<QString>{u"Aguarde um Momento..."_s});
    EXPECT_FALSE(gravador->aguardes[0]->aberta);
}

TEST_F(Balancete, MesmoMesDuasVezesDaAsMesmasLinhas)
{
    Conta(kBanco, u"F"_s);
    Conta(kEmprestimo, u"P"_s);
    Lancar(1, QDate(2024, 1, 1), kBanco, u"500"_s, u"0"_s);
    Lancar(1, QDate(2024, 1, 1), kEmprestimo, u"0"_s, u"500"_s, FbValor{});
    Lancar(1, QDate(2024, 3, 10), kBanco, u"0"_s, u"120,35"_s, u"P"_s);
    Lancar(1, QDate(2024, 3, 10), kEmprestimo, u"120,35"_s, u"0"_s, u"P"_s);
    Guardar(3, 1, u"211110100000000"_s, u"F"_s, u"9"_s);  // stale row of an account without postings

    EXPECT_TRUE(Calcular(3, u"1"_s));
    const QStringList primeira = TodasAsLinhas();
    EXPECT_EQ(primeira.size(), 17) << "bank: 5 ancestors, indicators F and P; loan: 9 ancestors, indicator P";
    EXPECT_TRUE(Filtrar(Linhas(3, 1), u"211110100000000"_s).isEmpty());
    EXPECT_TRUE(Calcular(3, u"1"_s));
    EXPECT_EQ(TodasAsLinhas(), primeira);
    EXPECT_TRUE(gravador->mensagens.empty());
}

TEST_F(Balancete, PlanoSemN1MostraAMensagemENaoTocaNasLinhas)
{
    Conta(kBanco, u"F"_s);
    Conta(kPessoal, u"F"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"100"_s, u"0"_s);
    Guardar(3, 1, kBanco, u"F"_s, u"5"_s);
    Guardar(3, 1, u"900000000000000"_s, u"-"_s, u"5"_s);
    banco->Executar(u"UPDATE CONPLA_TCE SET N1 = NULL WHERE BALCO = ?"_s, {kPessoal});
    const QStringList antes = TodasAsLinhas();

    EXPECT_TRUE(Calcular(3, u"1"_s));
    EXPECT_EQ(TodasAsLinhas(), antes);
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_EQ(gravador->mensagens[0].texto,
              u"É necessário atualizar o plano de contas! Entre no módulo de prestação de contas Audesp, no menu plano de contas, "
              u"opção atualizar plano, e efetue a atualização! "_s);
    EXPECT_EQ(gravador->mensagens[0].tipo, TMsgDlgType::mtInformation);
    EXPECT_EQ(gravador->mensagens[0].botoes, TMsgDlgButtons(TMsgDlgBtn::mbOK));
    ASSERT_EQ(gravador->aguardes.size(), 1u);
    EXPECT_FALSE(gravador->aguardes[0]->aberta);
}

// The database itself refuses one row (a check constraint of the table): the row is reported
// with the database's message and left out; the others are written.
TEST_F(Balancete, LinhaRecusadaEAvisadaEAsOutrasGravadas)
{
    Conta(kBanco, u"F"_s);
    Conta(kPessoal, u"F"_s);
    banco->Executar(u"ALTER TABLE CONPLA_TCE_MES ADD CONSTRAINT CK_TESTE_RECUSA CHECK (BALCO <> '211110100000000')"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"100"_s, u"0"_s);
    Lancar(1, QDate(2024, 3, 5), kPessoal, u"0"_s, u"100"_s);

    EXPECT_TRUE(Calcular(3, u"1"_s));
    const QStringList linhas = Linhas(3, 1);
    EXPECT_TRUE(Filtrar(linhas, kPessoal).isEmpty());
    EXPECT_EQ(Filtrar(linhas, kBanco), QStringList{u"111110100000000|F|0|0|100|100"_s});
    EXPECT_EQ(Filtrar(linhas, u"211110000000000"_s), QStringList{u"211110000000000|-|0|100|0|-100"_s});
    EXPECT_EQ(linhas.size(), 11) << "6 rows per account (5 ancestors and itself), one refused";
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    const QString& texto = gravador->mensagens[0].texto;
    const QString cr2(2, QChar(13));
    EXPECT_TRUE(texto.startsWith(u"Atenção: O seguinte erro ocorreu: "_s + cr2)) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(cr2 + u"Operação Cancelada !!!"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CK_TESTE_RECUSA"_s)) << texto.toStdString();
    EXPECT_EQ(gravador->mensagens[0].tipo, TMsgDlgType::mtInformation);
    ASSERT_EQ(gravador->aguardes.size(), 1u);
    EXPECT_EQ(gravador->aguardes[0]->progresso.back(), std::make_pair(12, 12));
}

// Two of the month's rows that the database takes for one key (a trigger folds the indicator's
// case, as a case-insensitive collation would): the duplicate comes back after one wait for the
// other workstations, so it is the data's, told as a refused row naming the table, never a wait
// until EsperaMaxima for "another workstation".
TEST_F(Balancete, ChaveDuplicadaPelosDadosEhLinhaRecusadaDepoisDeUmaEspera)
{
    Conta(kBanco, u"F"_s);
    banco->Executar(u"CREATE TRIGGER TESTE_ISF_MAIUSCULO FOR CONPLA_TCE_MES BEFORE INSERT AS BEGIN NEW.ISF = UPPER(NEW.ISF); END"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"100"_s, u"0"_s, u"F"_s);
    Lancar(1, QDate(2024, 3, 6), kBanco, u"40"_s, u"0"_s, u"f"_s);

    EXPECT_TRUE(Calcular(3, u"1"_s));
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    const QString& texto = gravador->mensagens[0].texto;
    EXPECT_TRUE(texto.contains(u"CONPLA_TCE_MES"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Outra estação"_s)) << texto.toStdString();
    ASSERT_EQ(gravador->aguardes.size(), 1u);
    const std::vector<QString>& rotulos = gravador->aguardes[0]->rotulos;
    EXPECT_EQ(std::count(rotulos.begin(), rotulos.end(), kAguardandoOutraEstacao), 1) << "one wait, then the data's";
    EXPECT_EQ(Filtrar(Linhas(3, 1), kBanco).size(), 1) << "the first of the two rows written, the other refused";
}

// The movement query fails in the database (its sums overflow): the month keeps the rows it had
// before the call, although the delete and the opening pass had run.
TEST_F(Balancete, FalhaNoMovimentoDeixaOMesComoEstava)
{
    Conta(kBanco, u"F"_s);
    Lancar(1, QDate(2024, 2, 5), kBanco, u"100"_s, u"0"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"40"_s, u"0"_s);
    EXPECT_TRUE(Calcular(3, u"1"_s));
    Guardar(3, 2, kBanco, u"F"_s, u"5"_s);
    const QStringList antes = TodasAsLinhas();
    ASSERT_EQ(antes.size(), 7);

    Lancar(1, QDate(2024, 2, 6), kBanco, u"1000"_s, u"0"_s);
    // Each fits the journal's column; their sum does not, so the movement query itself fails.
    banco->Executar(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, DEBIT, CREDI, ISF) "
                    u"VALUES (900, 1, '06.03.2024', '111110100000000', 5, 90000000000000000.00, 0, 'F')"_s);
    banco->Executar(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, DEBIT, CREDI, ISF) "
                    u"VALUES (901, 1, '07.03.2024', '111110100000000', 5, 90000000000000000.00, 0, 'F')"_s);
    EXPECT_THROW(Calcular(3, u"1"_s), DatabaseError);
    EXPECT_EQ(TodasAsLinhas(), antes);
    ASSERT_EQ(gravador->aguardes.size(), 2u);
    EXPECT_FALSE(gravador->aguardes[1]->aberta);
}

TEST_F(Balancete, CodigoDeEntidadeValidadoAntesDeTudo)
{
    Conta(kBanco, u"F"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"100"_s, u"0"_s);
    Guardar(3, 1, kBanco, u"F"_s, u"5"_s);
    const QStringList antes = TodasAsLinhas();
    for (const char* codigo : {"", "abc", "1 OR 1=1", "1; DELETE FROM CONPLA_TCE_MES", "99999999999", "1.5"}) {
        SCOPED_TRACE(codigo);
        EXPECT_THROW(Calcular(3, QString::fromLatin1(codigo)), ConversionError);
    }
    EXPECT_EQ(TodasAsLinhas(), antes);
    EXPECT_TRUE(gravador->aguardes.empty());
    EXPECT_THROW(balancete->CALCULA_BALANCETE(3, 1, u"1"_s), TceroError) << "only the scope of one entity exists";
    EXPECT_THROW(Calcular(13, u"1"_s), ConversionError);
    EXPECT_EQ(TodasAsLinhas(), antes);

    EXPECT_TRUE(Calcular(3, u" 1 "_s));
    EXPECT_EQ(Filtrar(Linhas(3, 1), kBanco), QStringList{u"111110100000000|F|0|0|100|100"_s});
}

// The statements sent do not grow with the chart: the same for 3 accounts as for 1 500; only the
// executions of the prepared insert do. The wait window advances once per batch.
TEST_F(Balancete, ComandosNaoCrescemComAsContas)
{
    const auto medir = [this](int mes) {
        FbConexao& b = balancete->Banco();
        const qint64 preparados = b.comandosPreparados(), execucoes = b.execucoes();
        EXPECT_TRUE(Calcular(mes, u"1"_s));
        return std::make_pair(b.comandosPreparados() - preparados, b.execucoes() - execucoes);
    };
    Conta(kBanco, u"F"_s);
    Lancar(1, QDate(2024, 2, 5), kBanco, u"100"_s, u"0"_s);
    Lancar(1, QDate(2024, 3, 5), kBanco, u"40"_s, u"0"_s);
    const auto poucas = medir(3);

    QStringList contas;
    for (int i = 1; i <= 1500; ++i)
        contas << u"1211101%1"_s.arg(i, 8, 10, QLatin1Char('0'));
    Contas(contas);
    std::vector<FbParametros> lancamentos;
    for (qint64 i = 0; i < contas.size(); ++i)
        lancamentos.push_back({100000 + i, contas[static_cast<int>(i)]});
    banco->ExecutarLote(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, DEBIT, CREDI, ISF) VALUES (?, 1, '10.04.2024', ?, 5, 1, 0, 'F')"_s,
                        lancamentos);
    const auto muitas = medir(4);

    EXPECT_EQ(poucas.first, 6) << "chart check, the entity held, delete, opening query, movement query, insert";
    EXPECT_EQ(muitas.first, poucas.first);
    const qsizetype linhas = Linhas(4, 1).size();
    EXPECT_GT(linhas, 1500);
    EXPECT_EQ(muitas.second, linhas + 5) << "one execution per row written";
    const auto& progresso = gravador->aguardes.back()->progresso;
    ASSERT_EQ(progresso.size(), 2u);
    EXPECT_EQ(progresso[0], std::make_pair(1000, static_cast<int>(linhas)));
    EXPECT_EQ(progresso[1], std::make_pair(static_cast<int>(linhas), static_cast<int>(linhas)));
}
