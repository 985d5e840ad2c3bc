// Court entry numbers of the journal: the grouping rule, the generator (and another run's
// reservation meanwhile), the numbering in one statement, the entity
// filter, and the daily-journal locks, which other connections never see lifted and which come
// back with their exact dates after success and after a failing update.

#include "files/accounting/sequencia_sagres.h"

#include "files/accounting/ContabilTeste.h"

#include <QDate>

#include <set>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPeriodoIni = u"01.03.2024"_s;
const QString kPeriodoFim = u"31.03.2024"_s;
const QString kBanco = u"111110100000000"_s;   // class P (first digit 1)
const QString kDotacao = u"622130100000000"_s; // class O (first digit 6)

class SequenciaSagres : public ContabilTeste {
protected:
    // Runs on the connection of conexao, while the tests prepare and inspect data through banco.
    // An empty filter means all entities.
    void Renumerar(const QString& filtro = {}) { AcertaSequenciaSAGRES(conexao.Banco(), kPeriodoIni, kPeriodoFim, filtro); }
};

} // namespace

TEST_F(SequenciaSagres, TresLinhasRecebem101101E102EOGeradorTermina103)
{
    // Rows 1 and 2 agree in date and event and share 101; row 3 has another event and gets 102.
    // The generator ends one past the last number given.
    DefinirGerador(100);
    Lancar(1, QDate(2024, 3, 5), kBanco, qint64(1));
    Lancar(2, QDate(2024, 3, 5), kBanco, qint64(1));
    Lancar(3, QDate(2024, 3, 5), kBanco, qint64(2));
    Lancar(4, QDate(2024, 4, 1), kBanco, qint64(1), {{u"SEQ_SAGRES"_s, qint64(77)}});  // outside the period
    Renumerar();
    EXPECT_EQ(Numeros(), (std::map<qint64, QString>{{1, u"101"_s}, {2, u"101"_s}, {3, u"102"_s}, {4, u"77"_s}}));
    EXPECT_EQ(Gerador(), 103);

    ASSERT_EQ(gravador->aguardes.size(), 1u);
    EXPECT_EQ(gravador->aguardes[0]->rotulos, std::vector<QString>{u"Gerando Sequência TCE"_s});
    EXPECT_FALSE(gravador->aguardes[0]->aberta);
}

// Another run draws numbers while this one writes its rows (a trigger moves the generator, which
// no transaction undoes, as another workstation's reservation would): the reservation then starts
// after the other run's numbers, and the rows are numbered again from there.
TEST_F(SequenciaSagres, OutraReservaDuranteANumeracaoNumeraDeNovoDepoisDela)
{
    DefinirGerador(100);
    Lancar(1, QDate(2024, 3, 5), kBanco, qint64(1));
    Lancar(2, QDate(2024, 3, 5), kBanco, qint64(1));
    Lancar(3, QDate(2024, 3, 5), kBanco, qint64(2));
    banco->Executar(u"CREATE TRIGGER T_OUTRA_RESERVA FOR CONDIA_TCE AFTER UPDATE AS DECLARE X BIGINT; "
                    u"BEGIN IF (NEW.SEQUENCIA = 1 AND GEN_ID(GEN_CONPLA_SAGRES_ID, 0) < 1000) THEN "
                    u"X = GEN_ID(GEN_CONPLA_SAGRES_ID, 1000); END"_s);
    Renumerar();
    EXPECT_EQ(Numeros(), (std::map<qint64, QString>{{1, u"1101"_s}, {2, u"1101"_s}, {3, u"1102"_s}}))
        << "101 to 1100 are the other run's";
    EXPECT_EQ(Gerador(), 1103);
}

TEST_F(SequenciaSagres, NovoNumeroQuandoTipoDataOuEventoMudam)
{
    // Each row: SEQUENCIA, entry type, day of March, event (null when empty), estorno, account;
    // the expected numbers count from the generator's value before the call.
    struct Linha {
        qint64 seq;
        qint64 ie;
        int dia;
        std::optional<qint64> evento;
        const char* estorno;
        QString balco;
        int numero;
    };
    struct Caso {
        const char* nome;
        std::vector<Linha> linhas;
    };
    // Rows are sorted first and each is compared with the one before it. In the second case type 4
    // is entered last but sorts beside type 31 and shares its number 2. In the last case the
    // reversal of day 5 sorts after the row of day 6, so its neighbour has another date and it
    // gets 3, although row 1 has the same type, date and event.
    const std::vector<Caso> casos{
        {"um evento nulo só é igual a outro nulo",
         {{1, 5, 5, std::nullopt, "N", kBanco, 1}, {2, 5, 5, std::nullopt, "N", kBanco, 1}, {3, 5, 5, 1, "N", kBanco, 2}}},
        {"o tipo (1 abaixo de 4, 2 de 4 a 31, 3 acima) separa",
         {{1, 3, 5, 1, "N", kBanco, 1}, {2, 31, 5, 1, "N", kBanco, 2}, {3, 32, 5, 1, "N", kBanco, 3}, {4, 4, 5, 1, "N", kBanco, 2}}},
        {"a data separa", {{1, 5, 5, 1, "N", kBanco, 1}, {2, 5, 6, 1, "N", kBanco, 2}}},
        {"vizinhos de estorno diferente com tipo, data e evento iguais dividem o número",
         {{1, 5, 5, 1, "N", kBanco, 1}, {2, 5, 5, 1, "S", kBanco, 1}}},
        {"vizinhos de classe diferente com tipo, data e evento iguais dividem o número",
         {{1, 5, 5, 1, "N", kDotacao, 1}, {2, 5, 5, 1, "N", kBanco, 1}}},
        {"linhas iguais que não ficam vizinhas na ordem recebem números diferentes",
         {{1, 5, 5, 1, "N", kBanco, 1}, {2, 5, 6, 1, "N", kBanco, 2}, {3, 5, 5, 1, "S", kBanco, 3}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // SEQUENCIA starts again at 1 in each case and Numeros is compared whole, so rows of the
        // case before must be gone. The generator is not reset, which is why the expected numbers
        // are relative to it.
        banco->Executar(u"DELETE FROM CONDIA_TCE"_s);
        const qint64 antes = Gerador();
        std::map<qint64, QString> esperado;
        for (const Linha& l : caso.linhas) {
            // An absent event is stored as null, not as zero, since the first case depends on null
            // being equal only to null.
            Lancar(l.seq, QDate(2024, 3, l.dia), l.balco, l.evento ? FbValor{*l.evento} : FbValor{},
                   {{u"IE"_s, l.ie}, {u"ESTORNO"_s, QString::fromLatin1(l.estorno)}});
            esperado[l.seq] = QString::number(antes + l.numero);
        }
        Renumerar();
        EXPECT_EQ(Numeros(), esperado);
    }
}

TEST_F(SequenciaSagres, PeriodoVazioNaoMudaLinhasEAvancaOGeradorEmUm)
{
    DefinirGerador(100);
    // One day before the period begins, so the row keeps its 55.
    Lancar(1, QDate(2024, 2, 29), kBanco, qint64(1), {{u"SEQ_SAGRES"_s, qint64(55)}});
    Lancar(2, QDate(2024, 3, 10), QString(), qint64(1), {{u"BALCO"_s, FbValor{}}});  // no account: not numbered
    Renumerar();
    EXPECT_EQ(Numeros(), (std::map<qint64, QString>{{1, u"55"_s}, {2, QString()}}));
    // The generator moves from 100 to 101 although no row was numbered, the same extra step as
    // after a run with rows.
    EXPECT_EQ(Gerador(), 101);
}

TEST_F(SequenciaSagres, DozeMilEUmaLinhasNumeradasNumaInstrucao)
{
    std::vector<FbParametros> linhas;
    std::set<std::pair<qint64, qint64>> lancamentos;   // (day, event)
    for (qint64 i = 1; i <= 12001; ++i) {
        linhas.push_back({i, QDate(2024, 3, static_cast<int>(i % 28) + 1), i % 5});
        lancamentos.emplace(i % 28, i % 5);
    }
    const QString quantos = QString::number(lancamentos.size());
    banco->ExecutarLote(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, EVENTO, DEBIT, CREDI) "
                        u"VALUES (?, 1, ?, '111110100000000', 5, ?, 1, 0)"_s,
                        linhas);
    DefinirGerador(0);
    Renumerar();

    ASSERT_EQ(gravador->aguardes.size(), 1u);
    EXPECT_EQ(gravador->aguardes[0]->progresso, (std::vector<std::pair<int, int>>{{12001, 12001}}));
    const auto resumo = banco->Consultar(u"SELECT COUNT(*), COUNT(SEQ_SAGRES), COUNT(DISTINCT SEQ_SAGRES), MIN(SEQ_SAGRES), MAX(SEQ_SAGRES) "
                                         u"FROM CONDIA_TCE"_s);
    EXPECT_EQ(resumo[0][0], u"12001"_s);
    EXPECT_EQ(resumo[0][1], u"12001"_s);
    EXPECT_EQ(resumo[0][2], quantos) << "one entry per day and event";
    EXPECT_EQ(resumo[0][3], u"1"_s);
    EXPECT_EQ(resumo[0][4], quantos);
    EXPECT_EQ(Gerador(), static_cast<qint64>(lancamentos.size()) + 1);
}

TEST_F(SequenciaSagres, SoAsEntidadesDoFiltro)
{
    Lancar(1, QDate(2024, 3, 5), kBanco, qint64(1));
    Lancar(2, QDate(2024, 3, 5), kBanco, qint64(1), {{u"UG"_s, qint64(2)}});
    DefinirGerador(10);
    // The filter is a piece of SQL that starts with AND and names TABEMPRESA, because it is added
    // to conditions already there. Row 1, of the other entity, stays without a number and uses
    // none up, so row 2 gets 11.
    Renumerar(u" AND TABEMPRESA.CODAUDESP = '102' "_s);
    EXPECT_EQ(Numeros(), (std::map<qint64, QString>{{1, QString()}, {2, u"11"_s}}));
}

TEST_F(SequenciaSagres, TravasVoltamComSuasDatasEOutrosUsuariosNuncaAsVeemLevantadas)
{
    // The Chamber's journal is locked up to the end of March: its March rows can only be
    // renumbered with the lock lifted.
    LancarMes(3, 1, 6000);
    banco->Executar(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.03.2024' WHERE EMPRESA = 2"_s);
    banco->Executar(u"UPDATE TABEMPRESA SET TRAVADIARIO = '29.02.2024' WHERE EMPRESA = 1"_s);
    EXPECT_THROW(banco->Executar(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = 1 WHERE SEQUENCIA = 1"_s), DatabaseError)
        << "the lock is enforced by the database";

    std::vector<std::pair<QString, QString>> vistasDuranteARenumeracao;
    gravador->aoProgredir = [&](int, int) { vistasDuranteARenumeracao.emplace_back(TravaDiario(1), TravaDiario(2)); };
    Renumerar();

    ASSERT_EQ(vistasDuranteARenumeracao.size(), 1u) << "the numbers are written, the locks not yet back";
    for (const auto& [prefeitura, camara] : vistasDuranteARenumeracao) {
        EXPECT_EQ(prefeitura, u"29/02/2024"_s);
        EXPECT_EQ(camara, u"31/03/2024"_s);
    }
    EXPECT_EQ(TravaDiario(1), u"29/02/2024"_s);
    EXPECT_EQ(TravaDiario(2), u"31/03/2024"_s);
    EXPECT_EQ(banco->Consultar(u"SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL"_s)[0][0], u"0"_s);
}

TEST_F(SequenciaSagres, AtualizacaoQueFalhaNaoMudaNumerosNemTravas)
{
    LancarMes(3, 1, 6000);
    Lancar(6001, QDate(2024, 3, 31), kBanco, qint64(9), {{u"UG"_s, qint64(2)}});  // the last row of the order
    banco->Executar(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = SEQUENCIA + 900000"_s);
    banco->Executar(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.03.2024' WHERE EMPRESA = 2"_s);
    // The database refuses the last row, in the second batch.
    banco->Executar(u"ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE_FALHA CHECK (SEQUENCIA <> 6001 OR SEQ_SAGRES > 900000)"_s);
    const auto antes = Numeros();
    const qint64 gerador = Gerador();

    EXPECT_THROW(Renumerar(), DatabaseError);

    EXPECT_EQ(Numeros(), antes) << "the first batch was not kept";
    EXPECT_EQ(TravaDiario(2), u"31/03/2024"_s);
    EXPECT_EQ(TravaDiario(1), QString());
    EXPECT_EQ(Gerador(), gerador) << "the numbers are reserved once written";
    ASSERT_EQ(gravador->aguardes.size(), 1u);
    EXPECT_FALSE(gravador->aguardes[0]->aberta);
}

// The generator is BIGINT: past 2^31 it is read as it is. Numbers that still fit SEQ_SAGRES
// (INTEGER) are given; numbers that do not are refused in Portuguese, with nothing renumbered and
// nothing reserved.
TEST_F(SequenciaSagres, GeradorAlemDe2Elevado31)
{
    struct Caso {
        const char* nome;
        qint64 gerador;
        std::map<qint64, QString> numeros;  // expected; empty: refused
        qint64 geradorDepois;
    };
    const Caso casos[] = {
        {"o gerador passa de 2^31 e os números ainda cabem", 2147483645, {{1, u"2147483646"_s}, {2, u"2147483646"_s}, {3, u"2147483647"_s}},
         2147483648},
        {"números que não cabem na coluna", 2147483646, {}, 2147483646},
        {"o gerador já além de 2^31", 4294967296, {}, 4294967296},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        banco->Executar(u"DELETE FROM CONDIA_TCE"_s);
        Lancar(1, QDate(2024, 3, 5), kBanco, qint64(1), {{u"SEQ_SAGRES"_s, qint64(7)}});
        Lancar(2, QDate(2024, 3, 5), kBanco, qint64(1), {{u"SEQ_SAGRES"_s, qint64(7)}});
        Lancar(3, QDate(2024, 3, 5), kBanco, qint64(2), {{u"SEQ_SAGRES"_s, qint64(8)}});
        banco->Executar(u"ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH %1"_s.arg(c.gerador));
        ASSERT_EQ(Gerador(), c.gerador);
        if (!c.numeros.empty()) {
            Renumerar();
            EXPECT_EQ(Numeros(), c.numeros);
        } else {
            try {
                Renumerar();
                ADD_FAILURE() << "numbers past the column must be refused";
            } catch (const DatabaseError& e) {
                ADD_FAILURE() << "raw database error: " << e.what();
            } catch (const TceroError& e) {
                EXPECT_EQ(e.mensagem(), u"Os números do tribunal dos lançamentos contábeis passaram do limite: o gerador "
                                        u"GEN_CONPLA_SAGRES_ID está em %1 e os 2 lançamentos do período precisariam de números até "
                                        u"%2, mas a coluna CONDIA_TCE.SEQ_SAGRES guarda no máximo 2147483647. Nenhum lançamento foi "
                                        u"renumerado; procure o suporte técnico para reiniciar o gerador."_s.arg(c.gerador).arg(c.gerador + 2));
            }
            EXPECT_EQ(Numeros(), (std::map<qint64, QString>{{1, u"7"_s}, {2, u"7"_s}, {3, u"8"_s}}));
        }
        EXPECT_EQ(Gerador(), c.geradorDepois);
    }
}
