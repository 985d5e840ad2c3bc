// The chart-of-accounts rules object: construction checks and reads, the standard-plan answers,
// the cached PCASP answer, the conta-corrente dispatch, and the catalogue data access over real
// databases (the catalogue connection is closed after every read, also after a failed one).

#include "accounts/TPCASP.h"
#include "accounts/TPCASPDataVORB.h"
#include "db/ConexaoGerenciada.h"
#include "errors/TceroError.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace tcero {
// GoogleTest finds this overload by argument-dependent lookup, which is why it sits in namespace
// tcero and not in the anonymous one below. A failed EXPECT_EQ then shows the kind of answer next
// to its text, so an unanswered "sem resposta[]" can be told from an answered "texto[]" that is
// empty.
void PrintTo(const RespostaCampos& r, std::ostream* os)
{
    *os << (r.respondida() ? (r.ehCampos() ? "campos[" : "texto[") : "sem resposta[") << r.text().toStdString() << "]";
}
} // namespace tcero

namespace {

// Names and values are paired by position, so a caller must list both in the same order and
// number. The flag vector is sized from valores and holds false throughout.
FbLinha Linha(const QStringList& colunas, const std::vector<QString>& valores)
{
    return FbLinha(std::make_shared<const FbColunas>(colunas), valores, std::vector<bool>(valores.size(), false));
}

/// Answers the queries the rules object runs from a few settings and records every query.
class AcessoFalso : public IPCASPDataAccess {
public:
    QString clientes = u"1"_s;
    QString pcasp = u"N"_s;
    QString cgc = u"04.092.706/0001-81"_s;
    /// Receita, despesa, plano flags of the state's ESTADOS_PCASP row; nullopt = no row.
    std::optional<std::array<QString, 3>> padrao = std::array<QString, 3>{u"N"_s, u"N"_s, u"N"_s};
    // Two different absences can be set here: nullopt makes the query return no row, while
    // QString() returns one row whose value is empty. UtilizaPcaspPeloPrimeiroExercicioDoEstado
    // tries both.
    std::optional<QString> exercInicial = u"2014"_s;

    // catalogo tells which of the two methods received the query: true from getData, false from
    // getDataVORB. Tests use it to check that a query went to the right database.
    struct Consulta {
        bool catalogo;
        QString sql;
        FbParametros parametros;
    };
    // Both methods append to this one list, so an index is the position in the overall call order
    // across the two databases. The tests rely on that when they look at consultas[0], front() or
    // back().
    std::vector<Consulta> consultas;

    // Counts queries, not occurrences: a query that contains the fragment twice adds one. The
    // match ignores case, unlike the matching in getData and getDataVORB, which is case-sensitive.
    int Contar(const QString& trecho) const
    {
        int n = 0;
        for (const Consulta& c : consultas)
            n += c.sql.contains(trecho, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

    std::vector<FbLinha> getData(const QString& SQL, const FbParametros& parametros) override
    {
        // Recorded before the answer is chosen, so a query that ends in the exception below is in
        // the list as well.
        consultas.push_back({true, SQL, parametros});
        // The query is recognised by a column name it mentions. The bound state is recorded but
        // does not affect the answer, so each test sets the row for the state it builds.
        if (SQL.contains(u"UTILIZA_PLANO_PADRAO"_s)) {
            if (!padrao)
                return {};
            return {Linha({u"UTILIZA_RECEITA_PADRAO"_s, u"UTILIZA_DESPESA_PADRAO"_s, u"UTILIZA_PLANO_PADRAO"_s},
                          {(*padrao)[0], (*padrao)[1], (*padrao)[2]})};
        }
        if (SQL.contains(u"exerc_inicial"_s)) {
            if (!exercInicial)
                return {};
            return {Linha({u"EXERC_INICIAL"_s}, {*exercInicial})};
        }
        // An unknown query throws instead of returning no rows, because an empty result is a
        // legitimate answer here (no row for the state) and would hide a changed or added query.
        throw TceroError(u"consulta inesperada no catálogo: "_s + SQL);
    }

    std::vector<FbLinha> getDataVORB(const QString& SQL, const FbParametros& parametros) override
    {
        consultas.push_back({false, SQL, parametros});
        // These prefixes are exact, including case and spacing, and none is the start of another,
        // so the order of the three tests does not matter. Rewording a query in the rules object
        // means changing the prefix here too.
        if (SQL.startsWith(u"select count(CGC)"_s))
            return {Linha({u"COUNT"_s}, {clientes})};
        if (SQL.startsWith(u"select pcasp"_s))
            return {Linha({u"PCASP"_s}, {pcasp})};
        if (SQL.startsWith(u"select cgc"_s))
            return {Linha({u"CGC"_s}, {cgc})};
        throw TceroError(u"consulta inesperada no ano: "_s + SQL);
    }
};

// Returns a shared pointer so that a test can keep its own handle after giving one to TPCASP, to
// change settings between calls and to read the recorded queries.
std::shared_ptr<AcessoFalso> Acesso(std::optional<std::array<QString, 3>> padrao = std::array<QString, 3>{u"N"_s, u"N"_s, u"N"_s})
{
    auto a = std::make_shared<AcessoFalso>();
    a->padrao = std::move(padrao);
    return a;
}

// The expected answers of the generic rule for forms "A", "S" and "G": a list of field names, a
// select list, and one concatenated expression. The blank that ends the "S" text is part of the
// comparison.
const RespostaCampos kGenericoA = RespostaCampos::Campos({u"UG"_s, u"BALCO"_s, u"ISF"_s});
const RespostaCampos kGenericoS = RespostaCampos::Texto(
    u"CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "_s);
const RespostaCampos kGenericoG = RespostaCampos::Texto(
    u"CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"_s);

} // namespace

// --- construction ----------------------------------------------------------------------------

TEST(TPCASP, SemDBComMaisDeUmClienteRecusaAConstrucao)
{
    auto acesso = Acesso();
    acesso->clientes = u"2"_s;
    try {
        TPCASP p(u"RO"_s, -1, acesso, u"2024"_s);
        // Reached when the constructor does not throw; without it the test would pass silently, as
        // the only expectation is in the handler.
        FAIL() << "construiu com dois clientes";
    } catch (const TceroError& e) {
        EXPECT_EQ(e.mensagem(), u"Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"_s);
    }
}

// Two clients are set on purpose: the same data without a DB is refused by the test above, so a
// successful construction here shows that a given DB makes the count unnecessary.
TEST(TPCASP, ComDBNaoContaClientesEFiltraPeloDB)
{
    auto acesso = Acesso();
    acesso->clientes = u"2"_s;
    acesso->pcasp = u"S"_s;
    TPCASP p(u"RO"_s, 3, acesso, u"2024"_s);
    EXPECT_EQ(acesso->Contar(u"count("_s), 0);
    ASSERT_FALSE(acesso->consultas.empty());
    EXPECT_EQ(acesso->consultas.front().sql, u"select pcasp from cadcli   WHERE DB = 3 "_s);
    EXPECT_TRUE(p.PCASPAtivo());
}

TEST(TPCASP, UmClienteSemDBLeOPCASPSemFiltro)
{
    auto acesso = Acesso();
    acesso->pcasp = u"s"_s;  // only "S" counts
    TPCASP p(u"RO"_s, -1, acesso, u"2024"_s);
    // Three queries in this order: client count, PCASP flag, standard-plan row. ASSERT stops the
    // test here if the number differs, before the indexing below could run past the end.
    ASSERT_EQ(acesso->consultas.size(), 3u);
    EXPECT_EQ(acesso->consultas[0].sql, u"select count(CGC) from cadcli "_s);
    EXPECT_EQ(acesso->consultas[1].sql, u"select pcasp from cadcli "_s);
    EXPECT_FALSE(p.PCASPAtivo());
    // The state goes to the catalogue as a parameter, not inside the SQL text.
    const auto& padrao = acesso->consultas[2];
    EXPECT_TRUE(padrao.catalogo);
    EXPECT_EQ(padrao.sql, u"select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from ESTADOS_PCASP where uf = ?"_s);
    ASSERT_EQ(padrao.parametros.size(), 1u);
    EXPECT_EQ(std::get<QString>(padrao.parametros[0]), u"RO"_s);
    EXPECT_TRUE(p.FiltroFonte().isEmpty());
}

TEST(TPCASP, FonteDeMinasGeraisPeloCNPJEExercicio)
{
    // The blanks at both ends belong to the expected text, as the comparison is exact.
    const QString antiga = u" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo "_s;
    // Worked values: foncodigo '5' is padded to '05' and position 2 gives '5'; vingrupo '12' is
    // padded to '012' and positions 2 to 3 give '12', so the result is '512'. NULLIF turns an
    // empty code into NULL, and in SQL a NULL operand makes the whole concatenation NULL.
    const QString nova = u"SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
                         u"SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)"_s;
    // The first CNPJ changes expression between 2017 and 2018, while the second already has the
    // new one in 2016, so neither the year nor the state alone decides.
    const struct {
        QString cgc;
        QString exercicio;
        QString esperado;
    } casos[] = {
        {u"21401757/0001-67"_s, u"2017"_s, antiga},
        {u"21401757/0001-67"_s, u"2018"_s, nova},
        {u"18.715.383/0001-40"_s, u"2016"_s, nova},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.cgc + u' ' + c.exercicio).toStdString());
        auto acesso = Acesso();
        acesso->cgc = c.cgc;
        EXPECT_EQ(TPCASP(u"MG"_s, -1, acesso, c.exercicio).FiltroFonte(), c.esperado);
    }
}

// --- standard-plan answers -------------------------------------------------------------------

TEST(TPCASP, RespostasDoPlanoPadrao)
{
    using Flags = std::optional<std::array<QString, 3>>;
    const Flags N = std::array<QString, 3>{u"N"_s, u"N"_s, u"N"_s};
    const Flags S = std::array<QString, 3>{u"S"_s, u"S"_s, u"S"_s};
    const Flags semLinha = std::nullopt;
    // The three flags act independently: RO 2024 with S, N, S gives SP for receita, RO for despesa
    // and SP for plano. State and year can outweigh them: MA 2020 stays MA with all flags S, and
    // PE 2013 takes SP for the plan alone with all flags N. In each row planoPadrao is true
    // exactly when plano is SP.
    const struct {
        QString uf;
        QString exercicio;
        Flags flags;
        QString receita, despesa, plano;
        bool planoPadrao;
    } casos[] = {
        {u"MA"_s, u"2020"_s, S, u"MA"_s, u"MA"_s, u"MA"_s, false},
        {u"MA"_s, u"2019"_s, N, u"SP"_s, u"SP"_s, u"SP"_s, true},
        {u"MA"_s, u"2024"_s, semLinha, u"MA"_s, u"MA"_s, u"MA"_s, false},
        {u"RR"_s, u"2013"_s, N, u"SP"_s, u"SP"_s, u"SP"_s, true},
        {u"PI"_s, u"2013"_s, N, u"SP"_s, u"SP"_s, u"SP"_s, true},
        {u"PB"_s, u"2013"_s, semLinha, u"SP"_s, u"SP"_s, u"SP"_s, true},
        {u"PE"_s, u"2013"_s, N, u"PE"_s, u"PE"_s, u"SP"_s, true},
        {u"PE"_s, u"2014"_s, N, u"PE"_s, u"PE"_s, u"PE"_s, false},
        {u"RR"_s, u"2014"_s, N, u"RR"_s, u"RR"_s, u"RR"_s, false},
        {u"RO"_s, u"2024"_s, N, u"RO"_s, u"RO"_s, u"RO"_s, false},
        {u"RO"_s, u"2024"_s, std::array<QString, 3>{u"S"_s, u"N"_s, u"S"_s}, u"SP"_s, u"RO"_s, u"SP"_s, true},
        {u"GO"_s, u"2024"_s, std::array<QString, 3>{u"N"_s, u"S"_s, u"N"_s}, u"GO"_s, u"SP"_s, u"GO"_s, false},
        {u"RJ"_s, u"2024"_s, semLinha, u"RJ"_s, u"RJ"_s, u"RJ"_s, false},
        {u"CE"_s, u"2012"_s, S, u"SP"_s, u"SP"_s, u"SP"_s, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.uf + u' ' + c.exercicio).toStdString());
        const TPCASP p(c.uf, -1, Acesso(c.flags), c.exercicio);
        EXPECT_EQ(p.GetReceitaUFPadrao(), c.receita);
        EXPECT_EQ(p.GetDespesaUFPadrao(), c.despesa);
        EXPECT_EQ(p.GetPlanoUFPadrao(), c.plano);
        EXPECT_EQ(p.GetEstadoUtilizaPlanoPadrao(), c.planoPadrao);
    }
}

TEST(TPCASP, NovoEmentarioDaReceita)
{
    // The first year differs by state: 2018 for RO, 2019 for TO. The rows sit on both sides of
    // each boundary.
    const struct {
        QString uf;
        QString exercicio;
        bool esperado;
    } casos[] = {
        {u"RO"_s, u"2017"_s, false}, {u"RO"_s, u"2018"_s, true}, {u"TO"_s, u"2018"_s, false},
        {u"TO"_s, u"2019"_s, true}, {u"TO"_s, u"2017"_s, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.uf + u' ' + c.exercicio).toStdString());
        EXPECT_EQ(TPCASP(c.uf, -1, Acesso(), c.exercicio).GetNovoEmentarioReceita(), c.esperado);
    }
}

// --- PCASP in use ----------------------------------------------------------------------------

TEST(TPCASP, UtilizaPcaspEhCalculadoUmaVezEGuardado)
{
    auto acesso = Acesso();
    // The first year equals the year under test, so the true answer below also shows that the
    // boundary year itself counts.
    acesso->exercInicial = u"2015"_s;
    TPCASP p(u"RO"_s, -1, acesso, u"2015"_s);
    EXPECT_EQ(acesso->Contar(u"exerc_inicial"_s), 0) << "not read at construction";
    EXPECT_TRUE(p.GetEstadoUtilizaPcasp());
    // With 2030 as first year a fresh read would answer false for 2015. The second call still
    // returning true, with one query counted, shows that the stored answer is used.
    acesso->exercInicial = u"2030"_s;
    EXPECT_TRUE(p.GetEstadoUtilizaPcasp());
    EXPECT_EQ(acesso->Contar(u"exerc_inicial"_s), 1);
    const auto& consulta = acesso->consultas.back();
    EXPECT_TRUE(consulta.catalogo);
    ASSERT_EQ(consulta.parametros.size(), 1u);
    EXPECT_EQ(std::get<QString>(consulta.parametros[0]), u"RO"_s);
}

TEST(TPCASP, UtilizaPcaspPeloPrimeiroExercicioDoEstado)
{
    // RO compares its year with the first year: 2014 is before 2015 and gives false, 2016 gives
    // true. A missing row or an empty value gives false. For PA in 2014 the client's own PCASP
    // flag decides, since "S" gives true although the state's first year is 2015.
    const struct {
        QString uf;
        QString exercicio;
        QString pcasp;
        std::optional<QString> inicial;
        bool esperado;
    } casos[] = {
        {u"RO"_s, u"2014"_s, u"N"_s, u"2015"_s, false},
        {u"RO"_s, u"2016"_s, u"N"_s, u"2015"_s, true},
        {u"RO"_s, u"2024"_s, u"N"_s, std::nullopt, false},
        {u"RO"_s, u"2024"_s, u"N"_s, QString(), false},
        {u"PA"_s, u"2014"_s, u"S"_s, u"2015"_s, true},
        {u"PA"_s, u"2014"_s, u"N"_s, u"2015"_s, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.uf + u' ' + c.exercicio + u' ' + c.pcasp).toStdString());
        auto acesso = Acesso();
        acesso->pcasp = c.pcasp;
        acesso->exercInicial = c.inicial;
        EXPECT_EQ(TPCASP(c.uf, -1, acesso, c.exercicio).GetEstadoUtilizaPcasp(), c.esperado);
    }
}

// --- conta-corrente dispatch -----------------------------------------------------------------

TEST(TPCASP, RondoniaUsaOCatalogoDoExercicio)
{
    const TPCASP p2021(u"RO"_s, -1, Acesso(), u"2021"_s);
    const RespostaCampos s = p2021.GetCampos_ContaCorrente(3, u"S"_s);
    EXPECT_TRUE(s.text().contains(u"CONDIA_TCE.CODLO"_s));
    EXPECT_EQ(p2021.GetCampos_ContaCorrente(3, u"A"_s).campos().size(), 9);
    EXPECT_FALSE(p2021.GetCampos_ContaCorrente(3, u"G"_s).respondida());
    // An unanswered request still has a text(), and it is empty. Callers must therefore ask
    // respondida() to tell it from an answer.
    EXPECT_EQ(p2021.GetCampos_ContaCorrente(3, u"G"_s).text(), QString());

    const TPCASP p2019(u"RO"_s, -1, Acesso(), u"2019"_s);
    EXPECT_FALSE(p2019.GetCampos_ContaCorrente(5, u"A"_s).respondida());
    // In 2019 types 3 and 13 share one definition, while type 5 has none. The 2016 catalogue below
    // gives under type 1 what 2019 gives under type 3, so a type number has a meaning only
    // together with its year.
    EXPECT_EQ(p2019.GetCampos_ContaCorrente(13, u"S"_s), p2019.GetCampos_ContaCorrente(3, u"S"_s));
    EXPECT_TRUE(p2019.GetCampos_ContaCorrente(13, u"S"_s).text().contains(u"VINCODIGO"_s));

    const TPCASP p2016(u"RO"_s, -1, Acesso(), u"2016"_s);
    EXPECT_EQ(p2016.GetCampos_ContaCorrente(1, u"S"_s), p2019.GetCampos_ContaCorrente(3, u"S"_s));
    EXPECT_EQ(p2016.GetCampos_ContaCorrente(1, u"A"_s), p2019.GetCampos_ContaCorrente(3, u"A"_s));

    // On the standard plan Rondônia's own catalogue is not consulted.
    const TPCASP padrao(u"RO"_s, -1, Acesso(std::array<QString, 3>{u"N"_s, u"N"_s, u"S"_s}), u"2021"_s);
    EXPECT_FALSE(padrao.GetCampos_ContaCorrente(3, u"S"_s).respondida());
}

TEST(TPCASP, EstadoForaDoDespachoSemPlanoPadraoRecebeARespostaGenerica)
{
    const TPCASP p(u"RJ"_s, -1, Acesso(), u"2024"_s);
    // Types far apart give the same result, because the generic answer depends on the form alone.
    // Form "L" has no generic answer.
    for (int tipo : {0, 3, 17, 40}) {
        SCOPED_TRACE(tipo);
        EXPECT_EQ(p.GetCampos_ContaCorrente(tipo, u"A"_s), kGenericoA);
        EXPECT_EQ(p.GetCampos_ContaCorrente(tipo, u"S"_s), kGenericoS);
        EXPECT_EQ(p.GetCampos_ContaCorrente(tipo, u"G"_s), kGenericoG);
        EXPECT_FALSE(p.GetCampos_ContaCorrente(tipo, u"L"_s).respondida());
    }
}

TEST(TPCASP, MaranhaoMudaDeRegrasEm2020)
{
    const TPCASP p2019(u"MA"_s, -1, Acesso(), u"2019"_s);
    EXPECT_EQ(p2019.GetPlanoUFPadrao(), u"SP"_s);
    EXPECT_TRUE(p2019.GetEstadoUtilizaPlanoPadrao());
    EXPECT_FALSE(p2019.GetCampos_ContaCorrente(0, u"A"_s).respondida()) << "the standard member, not held";
    // AtendeContaCorrente can be true where GetCampos_ContaCorrente has no answer for the state's
    // rules. The first tells whether type and form are known, the second whether the fields are
    // available.
    EXPECT_TRUE(p2019.AtendeContaCorrente(36, u"S"_s));

    const TPCASP p2020(u"MA"_s, -1, Acesso(), u"2020"_s);
    EXPECT_EQ(p2020.GetPlanoUFPadrao(), u"MA"_s);
    EXPECT_FALSE(p2020.GetEstadoUtilizaPlanoPadrao());
    EXPECT_EQ(p2020.GetCampos_ContaCorrente(0, u"A"_s), kGenericoA);
}

TEST(TPCASP, EstadosNaoAtendidosConhecemSeusTiposEFormas)
{
    // Rows come mostly in pairs around a limit, such as AC type 9 against 10 or MT 2015 type 27
    // against 28. The limits can depend on year and form too: BA type 0 with "S" is accepted in
    // 2015 and refused in 2016.
    const struct {
        QString uf;
        QString exercicio;
        int tipo;
        QString forma;
        bool atende;
    } casos[] = {
        {u"AC"_s, u"2024"_s, 9, u"G"_s, true},   {u"AC"_s, u"2024"_s, 10, u"A"_s, false},
        {u"AL"_s, u"2021"_s, 0, u"A"_s, false},  {u"AL"_s, u"2022"_s, 9, u"L"_s, true},
        {u"AM"_s, u"2024"_s, 33, u"S"_s, true},  {u"AM"_s, u"2024"_s, 34, u"S"_s, false},
        {u"BA"_s, u"2015"_s, 26, u"A"_s, false}, {u"BA"_s, u"2015"_s, 0, u"S"_s, true},
        {u"BA"_s, u"2016"_s, 0, u"S"_s, false},  {u"BA"_s, u"2016"_s, 99, u"A"_s, true},
        {u"BA"_s, u"2016"_s, 1, u"G"_s, false},
        {u"MT"_s, u"2015"_s, 27, u"A"_s, true},  {u"MT"_s, u"2015"_s, 28, u"A"_s, false},
        {u"MT"_s, u"2016"_s, 35, u"A"_s, false}, {u"MT"_s, u"2016"_s, 83, u"S"_s, true},
        {u"MG"_s, u"2020"_s, 29, u"A"_s, false}, {u"MG"_s, u"2021"_s, 31, u"G"_s, true},
        {u"MG"_s, u"2021"_s, 5, u"A"_s, false},
        {u"PA"_s, u"2024"_s, 16, u"A"_s, false}, {u"PA"_s, u"2024"_s, 18, u"S"_s, true},
        {u"PB"_s, u"2024"_s, 10, u"G"_s, true},  {u"PR"_s, u"2024"_s, 1, u"A"_s, false},
        {u"PR"_s, u"2024"_s, 15, u"S"_s, true},  {u"PE"_s, u"2024"_s, 8, u"A"_s, false},
        {u"PI"_s, u"2024"_s, 21, u"G"_s, true},  {u"RR"_s, u"2024"_s, 22, u"A"_s, false},
        {u"SE"_s, u"2024"_s, 21, u"S"_s, true},  {u"GO"_s, u"2024"_s, 36, u"A"_s, true},
        {u"GO"_s, u"2024"_s, 0, u"G"_s, false},
        {u"RO"_s, u"2019"_s, 5, u"A"_s, false},  {u"RO"_s, u"2019"_s, 13, u"A"_s, true},
        {u"RJ"_s, u"2024"_s, 99, u"G"_s, true},  {u"RJ"_s, u"2024"_s, 0, u"L"_s, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.uf + u' ' + c.exercicio + u' ' + QString::number(c.tipo) + c.forma).toStdString());
        const TPCASP p(c.uf, -1, Acesso(), c.exercicio);
        EXPECT_EQ(p.AtendeContaCorrente(c.tipo, c.forma), c.atende);
        const RespostaCampos r = p.GetCampos_ContaCorrente(c.tipo, c.forma);
        // For RJ and RO the two methods must agree row by row.
        if (c.uf == u"RJ" || c.uf == u"RO") {
            EXPECT_EQ(r.respondida(), c.atende);
        } else {
            // For the remaining states a known type is not enough: AC type 9 with "G" is accepted
            // yet unanswered, while AL 2022 type 9 with "L" is answered. Even that answer has an
            // empty text(), as the next check requires.
            EXPECT_EQ(r.respondida(), c.uf == u"AL" && c.forma == u"L" && c.atende) << "only Alagoas' \"L\" answers";
            EXPECT_EQ(r.text(), QString());
        }
    }
}

// --- catalogue data access over real databases -----------------------------------------------

TEST(TPCASPDataVORB, LeOsPadroesDoCatalogoEFechaAConexao)
{
    teste::BaseDeTeste base;
    // One client row, so the construction below may leave the DB out (-1) without being refused.
    base.Ano().Executar(u"INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, PCASP) VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'S')"_s);
    // UPDATE OR INSERT with MATCHING (UF) works whether or not the catalogue already has a row for
    // RO, and leaves the values the expectations below depend on.
    base.Catalogo().Executar(u"UPDATE OR INSERT INTO ESTADOS_PCASP (UF, NOME, EXERC_INICIAL, UTILIZA_RECEITA_PADRAO, "
                             u"UTILIZA_DESPESA_PADRAO, UTILIZA_PLANO_PADRAO) VALUES ('RO', 'Rondônia', '2015', 'S', 'N', 'N') "
                             u"MATCHING (UF)"_s);

    ConexaoGerenciada conexao(u"Conexao"_s);
    conexao.Params() = base.ParametrosAno();
    ConexaoGerenciada catalogo(u"ConexaoPCASP"_s);
    catalogo.Params() = base.ParametrosAno(false);
    // Same settings as the year's database apart from the path, which must be replaced before the
    // first read so that catalogue queries reach the catalogue file.
    catalogo.Params().local = base.localCatalogo();

    auto acesso = std::make_shared<TPCASPDataVORB>(conexao, catalogo);
    TPCASP p(u"RO"_s, -1, acesso, u"2024"_s);
    // The constructor has already read the standard-plan row, so a closed connection here means it
    // was opened and closed again, not that it was never used.
    EXPECT_FALSE(catalogo.Connected());
    EXPECT_TRUE(p.PCASPAtivo());
    EXPECT_EQ(p.GetReceitaUFPadrao(), u"SP"_s);
    EXPECT_EQ(p.GetDespesaUFPadrao(), u"RO"_s);
    EXPECT_EQ(p.GetPlanoUFPadrao(), u"RO"_s);
    // The first year is read from the catalogue at this call, not at construction, so the
    // connection has to open a second time. The check after it covers that read.
    EXPECT_TRUE(p.GetEstadoUtilizaPcasp());
    EXPECT_FALSE(catalogo.Connected());

    // The catalogue keeps CHAR blanks.
    const auto linhas = acesso->getData(u"select cast(uf as char(4)) from ESTADOS_PCASP where uf = ?"_s, {u"RO"_s});
    ASSERT_EQ(linhas.size(), 1u);
    // Casting the two-letter code to CHAR(4) pads it with two blanks. A data access that trimmed
    // values would return "RO" and fail here.
    EXPECT_EQ(linhas.front()[0], u"RO  "_s);

    // The table does not exist, so the failure comes from the database itself. The error must
    // reach the caller and the connection must still be closed on that path.
    EXPECT_THROW(acesso->getData(u"select nada from TABELA_QUE_NAO_EXISTE"_s, {}), DatabaseError);
    EXPECT_FALSE(catalogo.Connected()) << "closed also when the read fails";
}
