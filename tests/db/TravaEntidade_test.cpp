// Lifting and putting back the lock dates of the accounting entities (TABEMPRESA TRAVA and
// TRAVADIARIO), against fresh year databases whose triggers honour the daily-journal lock.

#include "db/TDM.h"
#include "errors/DatabaseError.h"
#include "errors/TceroError.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tcero;

namespace {

/// Entity 1 locked (TRAVA 31/01/2024, TRAVADIARIO 31/03/2024), entity 2 without locks.
class Travas : public ::testing::Test {
protected:
    // The rows go in before the module is built, because its start-up loads the client.
    void SetUp() override
    {
        {
            // One connection serves the three insertions, and the inner block closes it before
            // `TDM` opens its own.
            FbConexao banco = base.Ano();
            banco.Executar(QStringLiteral("INSERT INTO CADCLI (EST, MEXER, CLNT1) VALUES ('RO', 2024, 'PREFEITURA')"));
            banco.Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TRAVA, TRAVADIARIO) "
                                          "VALUES (1, 'PREFEITURA', 3, '2024-01-31', '2024-03-31')"));
            banco.Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CAMARA', 1)"));
        }
        // Built here and not as a plain member, which would be constructed before the rows exist.
        dm = std::make_unique<TDM>();
    }

    /// "TRAVA|TRAVADIARIO|record version" of one entity ("-" for a null date).
    QString Estado(int empresa) const
    {
        // Reads through a new connection, so it sees what was committed and not what `dm` holds in
        // memory. The record version changes when the row is updated, even to equal values, so an
        // unchanged string means no write took place.
        const auto linhas = base.Ano().Consultar(
            QStringLiteral("SELECT TRAVA, TRAVADIARIO, RDB$RECORD_VERSION FROM TABEMPRESA WHERE EMPRESA = ?"),
            FbParametros{qint64(empresa)});
        if (linhas.empty())
            return QStringLiteral("ausente");
        const FbLinha& l = linhas.front();
        // Entity 1 starts as "31/01/2024|31/03/2024|" followed by its version.
        return (l.nulo(0) ? QStringLiteral("-") : l[0]) + QLatin1Char('|') + (l.nulo(1) ? QStringLiteral("-") : l[1])
            + QLatin1Char('|') + l[2];
    }
    /// The lock dates only ("TRAVA|TRAVADIARIO").
    QString Datas(int empresa) const { return Estado(empresa).section(QLatin1Char('|'), 0, 1); }
    // Writes the column directly, bypassing the module, so a test can start from any date or from
    // null.
    void DefinirTravaDiario(int empresa, const FbValor& data) const
    {
        base.Ano().Executar(QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?"), {data, qint64(empresa)});
    }
    // Shows that a call for an unknown entity did not insert a row.
    int Entidades() const
    {
        return base.Ano().Consultar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")).front()[0].toInt();
    }

    teste::GravadorInstalado gravador;
    teste::BaseDeTeste base;
    // Declared last and so destroyed first, while the databases and the recorder still exist.
    std::unique_ptr<TDM> dm;
};

} // namespace

// --- putting a lock ------------------------------------------------------------------------------

struct CasoPoe {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* nome;
    const char* atual;  // nullptr = not locked
    // Day first, as the module takes it, while the current date is written year first for the
    // database.
    const char* dt;
    const char* esperado;
};

class PoeTravaDiario : public Travas, public ::testing::WithParamInterface<CasoPoe> {};

// The later of the current and the requested date must remain, and a missing lock gives way to the
// requested date. The general lock and the other entity stay as they were.
TEST_P(PoeTravaDiario, NuncaRecuaUmaTravaPosterior)
{
    const CasoPoe& c = GetParam();
    DefinirTravaDiario(1, c.atual ? FbValor{QString::fromLatin1(c.atual)} : FbValor{});
    dm->PoeTravaEntidade(QStringLiteral("TDO"), QStringLiteral("1"), QString::fromLatin1(c.dt));
    EXPECT_EQ(Datas(1), QStringLiteral("31/01/2024|") + QString::fromLatin1(c.esperado));
    EXPECT_EQ(Datas(2), u"-|-");
}

// The cases separate a true date comparison from one of text or of days. With 10/06/2024 stored
// and 15/03/2024 asked, day 15 exceeds day 10, yet June must stay; 02/01/2025 likewise outlasts
// 31/12/2024. The last case reads 5/4/2024 as 5 April.
INSTANTIATE_TEST_SUITE_P(
    Datas, PoeTravaDiario,
    ::testing::Values(CasoPoe{"Posterior", "2024-03-31", "15/03/2024", "31/03/2024"},
                      CasoPoe{"PosteriorNoAno", "2024-06-10", "15/03/2024", "10/06/2024"},
                      CasoPoe{"PosteriorEmOutroAno", "2025-01-02", "31/12/2024", "02/01/2025"},
                      CasoPoe{"Igual", "2024-03-31", "31/03/2024", "31/03/2024"},
                      CasoPoe{"Anterior", "2024-03-31", "30/04/2024", "30/04/2024"},
                      CasoPoe{"AnteriorNoAno", "2024-01-20", "15/03/2024", "15/03/2024"},
                      CasoPoe{"AnteriorEmOutroAno", "2023-12-31", "05/01/2024", "05/01/2024"},
                      CasoPoe{"Nula", nullptr, "15/03/2024", "15/03/2024"},
                      CasoPoe{"NulaDiaEMesComUmDigito", nullptr, "5/4/2024", "05/04/2024"}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// TRA works on the general lock under the same rule: null takes the date, 10/01 does not move
// 31/01 back, and 29/02 moves it forward. The daily-journal date keeps its value throughout.
TEST_F(Travas, PoeTravaGeral)
{
    dm->PoeTravaEntidade(QStringLiteral("TRA"), QStringLiteral("2"), QStringLiteral("15/03/2024"));
    EXPECT_EQ(Datas(2), u"15/03/2024|-");
    dm->PoeTravaEntidade(QStringLiteral("TRA"), QStringLiteral("1"), QStringLiteral("10/01/2024"));
    EXPECT_EQ(Datas(1), u"31/01/2024|31/03/2024");
    dm->PoeTravaEntidade(QStringLiteral("TRA"), QStringLiteral("1"), QStringLiteral("29/02/2024"));
    EXPECT_EQ(Datas(1), u"29/02/2024|31/03/2024");
}

// An empty date is accepted quietly, unlike the unreadable texts tested next; the equal record
// version shows that nothing was written.
TEST_F(Travas, PoeComDataVaziaNaoFazNada)
{
    const QString antes = Estado(2);
    dm->PoeTravaEntidade(QStringLiteral("TDO"), QStringLiteral("2"), QString());
    EXPECT_EQ(Estado(2), antes);
}

class DataInvalida : public Travas, public ::testing::WithParamInterface<const char*> {};

// Both a free and a locked entity are tried, since a date is compared only where a lock exists.
// The error must come before any write in either case.
TEST_P(DataInvalida, FalhaComErroDeConversaoSemAlterar)
{
    const QString antes1 = Estado(1), antes2 = Estado(2);
    EXPECT_THROW(dm->PoeTravaEntidade(QStringLiteral("TDO"), QStringLiteral("2"), QString::fromLatin1(GetParam())), ConversionError);
    EXPECT_THROW(dm->PoeTravaEntidade(QStringLiteral("TDO"), QStringLiteral("1"), QString::fromLatin1(GetParam())), ConversionError);
    EXPECT_EQ(Estado(1), antes1);
    EXPECT_EQ(Estado(2), antes2);
}

// A day that does not exist, plain text, year-first order and a thirteenth month.
INSTANTIATE_TEST_SUITE_P(Textos, DataInvalida, ::testing::Values("31/02/2024", "abc", "2024-03-15", "15/13/2024"));

// The entity is looked up before the date is converted, so an unreadable date for an unknown
// entity raises no error.
TEST_F(Travas, DataInvalidaEmEntidadeInexistenteNaoFazNada)
{
    const QString antes1 = Estado(1), antes2 = Estado(2);
    EXPECT_NO_THROW(dm->PoeTravaEntidade(QStringLiteral("TDO"), QStringLiteral("99"), QStringLiteral("abc")));
    EXPECT_EQ(Estado(1), antes1);
    EXPECT_EQ(Estado(2), antes2);
    EXPECT_EQ(Entidades(), 2);
}

// --- lifting a lock ------------------------------------------------------------------------------

TEST_F(Travas, TiraTravaDiarioDeEntidadeTravada)
{
    // Each type clears its own column: TDO leaves the general lock in place, and TRA then removes
    // that too.
    dm->TiraTravaEntidade(QStringLiteral("TDO"), QStringLiteral("1"));
    EXPECT_EQ(Datas(1), u"31/01/2024|-");
    dm->TiraTravaEntidade(QStringLiteral("TRA"), QStringLiteral("1"));
    EXPECT_EQ(Datas(1), u"-|-");
}

TEST_F(Travas, TiraTravaGeralMantemADoDiario)
{
    dm->TiraTravaEntidade(QStringLiteral("TRA"), QStringLiteral("1"));
    EXPECT_EQ(Datas(1), u"-|31/03/2024");
}

// A null lock is noticed before writing, so lifting it is not an update that happens to store null
// again.
TEST_F(Travas, TiraDeEntidadeSemTravaNaoGravaNada)
{
    const QString antes = Estado(2);
    dm->TiraTravaEntidade(QStringLiteral("TDO"), QStringLiteral("2"));
    dm->TiraTravaEntidade(QStringLiteral("TRA"), QStringLiteral("2"));
    EXPECT_EQ(Estado(2), antes);  // same dates and the same record version: no update ran
}

// --- what changes nothing ------------------------------------------------------------------------

struct CasoNada {
    const char* nome;
    const char* tipo;
    const char* empresa;
};

class NadaMuda : public Travas, public ::testing::WithParamInterface<CasoNada> {};

// The date is later than both locks of entity 1, so a wrongly accepted put would change it. A lift
// could not hide that, because the record version would differ.
TEST_P(NadaMuda, PoeETiraNaoAlteramNenhumaEntidade)
{
    const QString antes1 = Estado(1), antes2 = Estado(2);
    const QString tipo = QString::fromLatin1(GetParam().tipo), empresa = QString::fromLatin1(GetParam().empresa);
    dm->PoeTravaEntidade(tipo, empresa, QStringLiteral("31/12/2024"));
    dm->TiraTravaEntidade(tipo, empresa);
    EXPECT_EQ(Estado(1), antes1);
    EXPECT_EQ(Estado(2), antes2);
    EXPECT_EQ(Entidades(), 2);
}

// The type is matched exactly, capitals included. An entity that is not a number is ignored
// without an error, and text beginning with 1 must not be taken for entity 1.
INSTANTIATE_TEST_SUITE_P(Casos, NadaMuda,
                         ::testing::Values(CasoNada{"TipoMinusculoTravada", "tdo", "1"}, CasoNada{"TipoMinusculoLivre", "tdo", "2"},
                                           CasoNada{"TraMinusculo", "tra", "1"}, CasoNada{"TipoDesconhecido", "XYZ", "1"},
                                           CasoNada{"TipoVazio", "", "1"}, CasoNada{"EntidadeInexistente", "TDO", "99"},
                                           CasoNada{"EntidadeInexistenteTRA", "TRA", "99"},
                                           CasoNada{"EntidadeNaoNumerica", "TDO", "ABC"},
                                           CasoNada{"EntidadeNaoNumericaComAspas", "TDO", "1' OR '1' = '1"}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// --- the daily-journal lock in the database ------------------------------------------------------

TEST_F(Travas, TirarATravaDoDiarioLiberaLancamentoNoPeriodoTravado)
{
    const QString inserir = QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE) VALUES (?, 1, ?)");
    // The insertion uses a connection of its own, so the refusal comes from the database and not
    // from the module.
    EXPECT_THROW(base.Ano().Executar(inserir, {qint64(1), QDate(2024, 3, 15)}), DatabaseError);

    dm->TiraTravaEntidade(QStringLiteral("TDO"), QStringLiteral("1"));
    // Sequence 1 can be used again because the refused insertion left no row.
    EXPECT_NO_THROW(base.Ano().Executar(inserir, {qint64(1), QDate(2024, 3, 15)}));

    dm->PoeTravaEntidade(QStringLiteral("TDO"), QStringLiteral("1"), QStringLiteral("31/03/2024"));
    EXPECT_EQ(Datas(1), u"31/01/2024|31/03/2024");
    EXPECT_THROW(base.Ano().Executar(inserir, {qint64(2), QDate(2024, 3, 20)}), DatabaseError);
    // 1 April is the day after the restored lock date, so it passes while 20 March was refused.
    EXPECT_NO_THROW(base.Ano().Executar(inserir, {qint64(3), QDate(2024, 4, 1)}));
    // Sequences 1 and 3 were stored and 2 was refused, which leaves two rows.
    EXPECT_EQ(base.Ano().Consultar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).front()[0], u"2");
}
