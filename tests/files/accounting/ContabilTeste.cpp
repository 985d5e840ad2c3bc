/*
 * Prepares a year database and a generator for the accounting tests, and gives them short ways to
 * add journal rows and read back the resulting numbers. SetUp has to run first, since it opens the
 * banco connection used by most helpers and fills the entities, the accounts and the screen filter
 * of g. Tests then adjust the month or the selected files, insert rows into CONDIA_TCE, run the
 * code under test and compare the numbers and the database generator. The year is 2024 throughout,
 * in the filter as in the rows.
 */
#include "files/accounting/ContabilTeste.h"

#include "accounts/TPCASP.h"
#include "accounts/TPCASPDataVORB.h"
#include "files/arquivos.h"
#include "format/datas.h"

#include <QDir>
#include <QStringList>

namespace tcero::teste {

using namespace Qt::Literals::StringLiterals;

// Names, markers and values grow in the same loop, so the nth marker takes the nth value: columns
// DB and EST give "(DB, EST) VALUES (?, ?)". Table and column names enter the SQL as text and must
// be valid identifiers, and at least one column is required.
void Inserir(FbConexao& banco, const QString& tabela, const Colunas& colunas)
{
    QStringList nomes, marcas;
    FbParametros valores;
    for (const auto& [nome, valor] : colunas) {
        nomes << nome;
        marcas << u"?"_s;
        valores.push_back(valor);
    }
    banco.Executar(u"INSERT INTO "_s + tabela + u" ("_s + nomes.join(u", "_s) + u") VALUES ("_s + marcas.join(u", "_s) + u")"_s, valores);
}

void ContabilTeste::SetUp()
{
    banco.emplace(base.Ano());
    Inserir(*banco, u"CADCLI"_s, {{u"DB"_s, qint64(1)}, {u"EMPRESA"_s, qint64(1)}, {u"EST"_s, u"RO"_s}, {u"MEXER"_s, qint64(2024)},
                                  {u"CGC"_s, u"12.345.678/0001-90"_s}, {u"PCASP"_s, u"S"_s}});
    Inserir(*banco, u"TABEMPRESA"_s, {{u"EMPRESA"_s, qint64(1)}, {u"NOME"_s, u"PREFEITURA"_s}, {u"CGC"_s, u"12.345.678/0001-90"_s},
                                      {u"CODAUDESP"_s, u"101"_s}, {u"CODLO_TCE"_s, u"0101"_s}});
    // The second entity is needed by LancarMes, which spreads its rows over UG 1 and 2.
    Inserir(*banco, u"TABEMPRESA"_s, {{u"EMPRESA"_s, qint64(2)}, {u"NOME"_s, u"CÂMARA"_s}, {u"CGC"_s, u"98.765.432/0001-10"_s},
                                      {u"CODAUDESP"_s, u"102"_s}, {u"CODLO_TCE"_s, u"0201"_s}});
    // Each entry is the account code, its ESPECIFIC text and its IDENTIFICADOR_SUP_FINAN;
    // FbValor{} leaves that column without a value. The mix covers accounts with both, with only
    // one of them, with two marks in one text, and a last code of 12 digits instead of 15.
    const std::vector<std::tuple<QString, FbValor, FbValor>> contas{
        {u"111110100000000"_s, u"(05) DOMICÍLIO BANCÁRIO"_s, u"F"_s},
        {u"622130100000000"_s, u"(03) DOTAÇÃO"_s, FbValor{}},
        {u"213110100000000"_s, u"(15P) CONTRATO (07F) RESTOS A PAGAR"_s, FbValor{}},
        {u"237110100000000"_s, FbValor{}, u"P"_s},
        {u"211110100000000"_s, u"(06) CREDOR"_s, u"F"_s},
        {u"221310100000000"_s, u"(10) DÍVIDA"_s, u"P"_s},
        {u"895110100000000"_s, u"(18) OUTROS"_s, FbValor{}},
        {u"111110200012"_s, FbValor{}, u"F"_s},
    };
    for (const auto& [balco, especific, isf] : contas)
        Inserir(*banco, u"CONPLA_TCE"_s, {{u"BALCO"_s, balco}, {u"TITCO"_s, u"CONTA "_s + balco}, {u"TIPO"_s, u"A"_s},
                                          {u"ESPECIFIC"_s, especific}, {u"IDENTIFICADOR_SUP_FINAN"_s, isf}});

    // Both connections are configured before TPCASPDataVORB receives them. The catalogue is a
    // separate database but takes the user and password of the year one.
    conexao.Params() = base.ParametrosAno();
    catalogo.Params().local = base.localCatalogo();
    catalogo.Params().usuario = conexao.Params().usuario;
    catalogo.Params().senha = conexao.Params().senha;
    catalogo.Params().aparaChar = false;
    g.DefinirPCASP(std::make_shared<TPCASP>(u"RO"_s, -1, std::make_shared<TPCASPDataVORB>(conexao, catalogo), u"2024"_s));

    // The trailing slash matters because file names are joined to this folder as plain text.
    saida = base.pasta() + u"saida/"_s;
    QDir().mkpath(saida);
    g.FiltroTela.EdCaminho = saida;
    g.FiltroTela.Mexer = u"2024"_s;
    Mes(3);
    // The callback captures this, so g must not call it once the fixture is gone.
    g.EventMemo = [this](const QString& v) { memo.push_back(v); };
}

// Sets the month and its first and last day together, so that the three never disagree: 3 gives
// "03", "01.03.2024" and "31.03.2024".
void ContabilTeste::Mes(int mes)
{
    const QString mm = u"%1"_s.arg(mes, 2, 10, QLatin1Char('0'));
    g.FiltroTela.Mes = mm;
    g.FiltroTela.DtIni = u"01."_s + mm + u".2024"_s;
    g.FiltroTela.DtFim = u"%1."_s.arg(retorna_ultimo_dia_mes(static_cast<std::uint16_t>(mes), 2024), 2, 10, QLatin1Char('0')) + mm + u".2024"_s;
}

// Inserts one journal row from defaults (entity 1, debit 10, credit zero, not a reversal), which
// mais can change or extend.
void ContabilTeste::Lancar(qint64 sequencia, const QDate& data, const QString& balco, FbValor evento, const Colunas& mais)
{
    Colunas colunas{{u"SEQUENCIA"_s, sequencia},
                    {u"UG"_s, qint64(1)},
                    {u"DATAE"_s, data},
                    {u"BALCO"_s, balco},
                    {u"IE"_s, qint64(5)},
                    {u"EVENTO"_s, evento},
                    {u"ESTORNO"_s, u"N"_s},
                    {u"DEBIT"_s, Moeda::DeTexto(u"10"_s)},
                    {u"CREDI"_s, Moeda()},
                    {u"DISCRI"_s, u"LANÇAMENTO %1"_s.arg(sequencia)},
                    {u"ISF"_s, u"F"_s}};
    // A name already present has its value replaced, because an INSERT cannot name a column twice;
    // a new name is appended. The match is exact, including case: {UG, 2} moves the row to entity
    // 2.
    for (const auto& [nome, valor] : mais) {
        const auto it = std::find_if(colunas.begin(), colunas.end(), [&](const auto& c) { return c.first == nome; });
        if (it != colunas.end())
            it->second = valor;
        else
            colunas.emplace_back(nome, valor);
    }
    Inserir(*banco, u"CONDIA_TCE"_s, colunas);
}

void ContabilTeste::LancarMes(int mes, qint64 primeira, qint64 quantas)
{
    std::vector<FbParametros> linhas;
    // The values follow from the sequence number, so runs are repeatable. The day stays between 1
    // and 28, valid in every month: sequence 30 gives entity 1, day 3 and event 3.
    for (qint64 i = primeira; i < primeira + quantas; ++i)
        linhas.push_back({i, qint64(1 + i % 2), QDate(2024, mes, static_cast<int>(i % 28) + 1), i % 9});
    banco->ExecutarLote(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, EVENTO, DEBIT, CREDI) "
                        u"VALUES (?, ?, ?, '111110100000000', 5, ?, 1, 0)"_s,
                        linhas);
}

std::map<qint64, QString> ContabilTeste::Numeros()
{
    // The map orders the rows by SEQUENCIA, so the query needs no ORDER BY; if a sequence repeats,
    // the last row read stays.
    std::map<qint64, QString> numeros;
    for (const FbLinha& l : banco->Consultar(u"SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE"_s))
        numeros[l[0].toLongLong()] = l[1];
    return numeros;
}

qint64 ContabilTeste::Gerador()
{
    // A step of 0 reads the generator without advancing it, and RDB$DATABASE has exactly one row,
    // so front() is valid.
    return banco->Consultar(u"SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 0) FROM RDB$DATABASE"_s).front()[0].toLongLong();
}

void ContabilTeste::DefinirGerador(qint64 valor)
{
    // The value is written into the text because this statement takes no parameters; the next
    // GEN_ID with step 1 returns valor + 1.
    banco->Executar(u"SET GENERATOR GEN_CONPLA_SAGRES_ID TO %1"_s.arg(valor));
}

QString ContabilTeste::TravaDiario(qint64 empresa)
{
    // A separate connection sees only committed data, so a change still pending in banco does not
    // show here. The entity must exist, as front() needs a row.
    FbConexao outra = base.Ano();
    return outra.Consultar(u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?"_s, {empresa}).front()[0];
}

void ContabilTeste::Selecionar(std::initializer_list<const char*> tipos)
{
    // The list is rebuilt with an entry for each file of the remittance, in its order, marked S or
    // N. A type that matches no file is ignored, and an empty selection marks them all N.
    g.mtbGerarArquivos.clear();
    for (const DefinicaoArquivo& a : ArquivosDaRemessa()) {
        const bool escolhido = std::any_of(tipos.begin(), tipos.end(), [&](const char* t) { return a.tipo == QString::fromLatin1(t); });
        g.mtbGerarArquivos.push_back({a.tipo, escolhido ? u"S"_s : u"N"_s});
    }
}

} // namespace tcero::teste
