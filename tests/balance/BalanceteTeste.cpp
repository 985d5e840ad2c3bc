/*
 * Fills a year database through `banco`, while the module under test works through its own
 * `conexao`, so a test writes and checks rows outside the code it exercises. Accounts must enter
 * the chart before a calculation can place their postings, because the N1..N10 columns built here
 * are what the grouped queries join on to reach the ancestors. SaldosDocumentados merges the same
 * queries in memory, giving rows to compare with stored ones, and GuardarLinhas turns such texts
 * back into rows. The account mask is process-wide, so it is set before each test and reset after
 * it.
 */
#include "balance/BalanceteTeste.h"

#include "accounts/mascara.h"

#include <array>
#include <map>
#include <vector>

namespace tcero::teste {

using namespace Qt::Literals::StringLiterals;

namespace {

/// Digits up to the end of each level of the mask 9.9.9.9.9.99.99.99.99.99.
constexpr std::array<int, 10> kFimDoNivel{1, 2, 3, 4, 5, 7, 9, 11, 13, 15};

/// The account's level: the last level whose digits are not all zeros.
int Nivel(const QString& balco)
{
    // Trailing zeros are dropped before the level is looked up: 111110100000000 leaves 7
    // significant digits, which is level 6.
    qsizetype significativos = balco.size();
    while (significativos > 0 && balco[significativos - 1] == u'0')
        --significativos;
    // The comparison is >= because a two-digit level may itself end in zero: 6 significant digits
    // still belong to level 6, which ends at digit 7. An all-zero or empty code gives level 1.
    for (int n = 0; n < 10; ++n)
        if (kFimDoNivel[static_cast<std::size_t>(n)] >= significativos)
            return n + 1;
    return 10;
}

// `nivel` runs from 1 to 10. Level 5 of 111110100000000 keeps 11111 and pads it to
// 111110000000000.
QString Ancestral(const QString& balco, int nivel)
{
    return balco.left(kFimDoNivel[static_cast<std::size_t>(nivel - 1)]).leftJustified(15, u'0');
}

/// BALCO, TITCO, TIPO, IDENTIFICADOR_SUP_FINAN, N1..N10 of an account of the chart.
FbParametros LinhaDoPlano(const QString& balco, const QString& tipo, const FbValor& isf)
{
    // The values follow the column order of kInsertPlano. The column of the account's own level
    // holds the account itself, and deeper levels stay null, so they add no row at those levels.
    FbParametros linha{balco, u"CONTA "_s + balco, tipo, isf};
    const int nivel = Nivel(balco);
    for (int n = 1; n <= 10; ++n)
        linha.push_back(n <= nivel ? FbValor{Ancestral(balco, n)} : FbValor{});
    return linha;
}

const QString kInsertPlano = u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, IDENTIFICADOR_SUP_FINAN, N1, N2, N3, N4, N5, N6, N7, N8, N9, N10) "_s
                             u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;


} // namespace

QStringList Formatar(const std::vector<FbLinha>& linhas)
{
    QStringList r;
    for (const FbLinha& l : linhas) {
        QStringList campos;
        for (int i = 0; i < l.count(); ++i)
            campos << l[i];
        r << campos.join(u'|');
    }
    return r;
}

// The mask comes first and must give ten levels, since the level table above assumes them. The
// client row is written before `conexao` opens and TCadCli is built on it.
void BalanceteTeste::SetUp()
{
    DefinirMascaraPlano(CalcularMascaraPlano({u"RO"_s, 2024}, false));
    ASSERT_EQ(GET_NIVEL(), 10);
    banco.emplace(base.Ano());
    banco->Executar(u"INSERT INTO CADCLI (DB, EMPRESA, EST, MEXER, CGC) VALUES (1, 1, 'RO', 2024, '12.345.678/0001-90')"_s);
    banco->ExecutarLote(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (?, ?, ?, ?)"_s,
                        {{qint64(1), u"PREFEITURA"_s, u"12.345.678/0001-90"_s, u"101"_s},
                         {qint64(2), u"CÂMARA"_s, u"98.765.432/0001-10"_s, u"102"_s}});
    conexao.Params() = base.ParametrosAno();
    conexao.Open();
    cadcli = std::make_unique<TCadCli>(conexao, -1);
    balancete = std::make_unique<TDmBalanceteAUDESP>(conexao, *cadcli);
}

void BalanceteTeste::TearDown()
{
    balancete.reset();
    DefinirMascaraPlano({});
}

void BalanceteTeste::Conta(const QString& balco, const FbValor& isfPadrao)
{
    InserirContas({balco}, isfPadrao);
}

void BalanceteTeste::Contas(const QStringList& contas)
{
    InserirContas(contas, {});
}

// FContas lasts across calls, so ancestors shared by several accounts are inserted once. A level 6
// account with no known ancestor gives 6 rows: five of type S and itself as A. An account already
// in the set is skipped, and a different `isfPadrao` for it has no effect.
void BalanceteTeste::InserirContas(const QStringList& contas, const FbValor& isfPadrao)
{
    std::vector<FbParametros> linhas;
    for (const QString& balco : contas) {
        for (int n = 1; n < Nivel(balco); ++n) {
            const QString ancestral = Ancestral(balco, n);
            if (FContas.insert(ancestral).second)
                linhas.push_back(LinhaDoPlano(ancestral, u"S"_s, {}));
        }
        if (FContas.insert(balco).second)
            linhas.push_back(LinhaDoPlano(balco, u"A"_s, isfPadrao));
    }
    banco->ExecutarLote(kInsertPlano, linhas);
}

// FSequencia starts at 1 and grows with each call; tests that insert journal rows directly use
// numbers far above it.
void BalanceteTeste::Lancar(qint64 ug, const QDate& data, const QString& balco, const QString& debito, const QString& credito,
                            const FbValor& isf, const FbValor& ie)
{
    banco->Executar(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, EVENTO, DEBIT, CREDI, ISF) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"_s,
                    {FSequencia++, ug, data, balco, ie, Moeda::DeTexto(debito), Moeda::DeTexto(credito), isf});
}

// The value serves as both opening balance and debits, with no credits, so "5" stores a closing
// balance of 10.
void BalanceteTeste::Guardar(int mes, qint64 ug, const QString& balco, const QString& isf, const QString& valor)
{
    const Moeda v = Moeda::DeTexto(valor);
    banco->Executar(u"INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {qint64(mes), ug, balco, isf, v, Moeda(), v, v + v});
}

QStringList BalanceteTeste::Linhas(int mes, qint64 ug)
{
    return Formatar(banco->Consultar(u"SELECT BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL FROM CONPLA_TCE_MES "_s
                                     u"WHERE MES = ? AND UG = ? ORDER BY BALCO, ISF"_s,
                                     {qint64(mes), ug}));
}

QStringList BalanceteTeste::TodasAsLinhas()
{
    return Formatar(banco->Consultar(u"SELECT MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL FROM CONPLA_TCE_MES "_s
                                     u"ORDER BY MES, UG, BALCO, ISF"_s));
}

QStringList SaldosDocumentados(FbConexao& banco, int mes, qint64 ug, int ano, int niveis)
{
    struct Linha {
        bool temInicial = false;
        Moeda inicial, creditos, debitos, final;
    };
    // An empty amount counts as zero.
    const auto valor = [](const FbLinha& l, int coluna) { return l[coluna].isEmpty() ? Moeda() : Moeda::DeTexto(l[coluna]); };
    const PeriodoBalancete periodo = PeriodoDoBalancete(mes, ano);
    // The query has one placeholder per level plus one for the account itself, so ten levels need
    // 11 copies of the entity code.
    const FbParametros porMembro(static_cast<std::size_t>(niveis) + 1, FbValor{ug});
    std::map<std::pair<QString, QString>, Linha> linhas;
    const auto chave = [](const FbLinha& l) { return std::pair{l[0], l[2].trimmed().isEmpty() ? u"-"_s : l[2]}; };
    for (const FbLinha& l : banco.Consultar(SqlSaldosBalancete(niveis, u"B.DATAE<'"_s + periodo.INICIO + u"'"_s), porMembro)) {
        if (l[0].isEmpty())
            continue;
        Linha& linha = linhas[chave(l)];
        // The whole entry is replaced, so a repeated key keeps the last row instead of adding up.
        // The closing balance equals the opening one until the movement pass changes it.
        linha = {true, valor(l, 5), Moeda(), Moeda(), valor(l, 5)};
    }
    for (const FbLinha& l : banco.Consultar(
             SqlSaldosBalancete(niveis, u"B.DATAE>='"_s + periodo.INICIO + u"' AND B.DATAE<='"_s + periodo.FIM + u"'"_s), porMembro)) {
        if (l[0].isEmpty())
            continue;
        Linha& linha = linhas[chave(l)];
        // A key with movement but no opening balance starts from zero.
        if (!linha.temInicial)
            linha = {true, Moeda(), Moeda(), Moeda(), Moeda()};
        // Amounts are assigned, not accumulated, and the closing balance is recomputed from the
        // opening one: 1000 with credits of 3 and no debits gives 997.
        linha.creditos = valor(l, 3);
        linha.debitos = valor(l, 4);
        linha.final = linha.inicial + linha.debitos - linha.creditos;
    }
    QStringList r;
    for (const auto& [c, l] : linhas)
        r << QStringList{c.first, c.second, l.inicial.TextoBR(), l.creditos.TextoBR(), l.debitos.TextoBR(), l.final.TextoBR()}.join(u'|');
    r.sort();
    return r;
}

// Each text needs its six fields in order: account, indicator, opening, credits, debits and
// closing. The old rows go first, so an empty list just clears the period for that entity.
void GuardarLinhas(FbConexao& banco, int mes, qint64 ug, const QStringList& linhas)
{
    banco.Executar(u"DELETE FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ?"_s, {qint64(mes), ug});
    std::vector<FbParametros> lote;
    for (const QString& linha : linhas) {
        const QStringList c = linha.split(u'|');
        lote.push_back({qint64(mes), ug, c[0], c[1], Moeda::DeTexto(c[2]), Moeda::DeTexto(c[3]), Moeda::DeTexto(c[4]), Moeda::DeTexto(c[5])});
    }
    banco.ExecutarLote(u"INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                       lote);
}

} // namespace tcero::teste
