/*
 * Resolves, at construction, which state's revenue, expense and chart rules apply to a client,
 * then answers questions from that stored result. The constructor first settles the client filter
 * and the PCASP switch, then the fund-source expression, and last the three rule states.
 * Conta-corrente requests are routed by the resolved chart state, not by the client's own state,
 * to a full catalogue, to a table of known kinds and forms, or to a generic field list. Whether
 * the state uses PCASP is queried on first demand and kept.
 */
#include "accounts/TPCASP.h"

#include "errors/DatabaseError.h"

#include "accounts/conta_corrente_ro.h"
#include "errors/TceroError.h"

#include <array>
#include <tuple>
#include <initializer_list>
#include <utility>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

// --- RespostaCampos --------------------------------------------------------------------------

RespostaCampos RespostaCampos::Campos(QStringList nomes)
{
    // An empty list still counts as an answer: respondida() and ehCampos() are true, unlike for a
    // default-constructed object.
    RespostaCampos r;
    r.FValor.emplace(std::in_place_type<QStringList>, std::move(nomes));
    return r;
}

RespostaCampos RespostaCampos::Texto(QString texto)
{
    // Texto("") and no answer both read as "" through text(); only respondida() tells them apart.
    RespostaCampos r;
    r.FValor.emplace(std::in_place_type<QString>, std::move(texto));
    return r;
}

QStringList RespostaCampos::campos() const
{
    return ehCampos() ? std::get<QStringList>(*FValor) : QStringList();
}

QString RespostaCampos::text() const
{
    if (!FValor)
        return QString();
    if (const auto* texto = std::get_if<QString>(&*FValor))
        return *texto;
    return std::get<QStringList>(*FValor).join(u',');
}

// --- construction --------------------------------------------------------------------------

namespace {

const QString kMensagemSemDB = u"Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"_s;
const QString kCnpjFonteAntiga = u"21401757/0001-67"_s;

/// First column of the first row, "" when there is no row.
QString PrimeiroValor(const std::vector<FbLinha>& linhas)
{
    return linhas.empty() || linhas.front().count() == 0 ? QString() : linhas.front()[0];
}

bool Entre(int valor, std::initializer_list<std::pair<int, int>> faixas)
{
    // Both ends of a range are included, so a single kind is written as a pair such as {14, 14}.
    for (const auto& [de, ate] : faixas)
        if (valor >= de && valor <= ate)
            return true;
    return false;
}

/// Which kinds and forms a state's conta-corrente member holds.
struct MembroContaCorrente {
    QStringView uf;
    // A plain function pointer, so the table's lambdas cannot capture; the year and the exercise
    // text come in as arguments.
    bool (*tipos)(int ContaCorrente, int ano, const QString& exercicio);
    QStringView formas;
};

// The members of the states other than Rondônia, with the kinds and forms each holds ("SP" is the
// national standard and also serves Goiás).
const std::array<MembroContaCorrente, 15> kMembros{{
    {u"AC", [](int t, int, const QString&) { return Entre(t, {{0, 9}}); }, u"ASG"},
    {u"AL", [](int t, int ano, const QString&) { return ano >= 2022 && Entre(t, {{0, 9}}); }, u"ASGL"},
    {u"AM", [](int t, int, const QString&) { return Entre(t, {{0, 33}}); }, u"ASG"},
    {u"BA", [](int t, int ano, const QString&) {
         // An exercise that is not a number arrives as year 0 and takes the older ranges.
         return ano <= 2015 ? Entre(t, {{0, 8}, {19, 25}, {27, 35}, {99, 99}})
                            : Entre(t, {{1, 11}, {14, 14}, {17, 18}, {99, 99}});
     }, u"AS"},
    {u"MT", [](int t, int, const QString& exercicio) {
         return exercicio == u"2015" ? Entre(t, {{0, 27}})
                                     : Entre(t, {{0, 34}, {37, 37}, {40, 44}, {47, 50}, {55, 66}, {68, 83}});
     }, u"AS"},
    {u"MG", [](int t, int ano, const QString&) { return Entre(t, {{0, 0}, {11, ano <= 2020 ? 28 : 31}}); }, u"ASG"},
    {u"PA", [](int t, int, const QString&) { return Entre(t, {{0, 15}, {17, 18}}); }, u"AS"},
    {u"PB", [](int t, int, const QString&) { return Entre(t, {{0, 10}}); }, u"ASG"},
    // Paraná also gives "G" for two kinds that are not known here.
    {u"PR", [](int t, int, const QString&) { return Entre(t, {{0, 0}, {2, 3}, {9, 9}, {14, 15}}); }, u"AS"},
    {u"PE", [](int t, int, const QString&) { return Entre(t, {{0, 7}}); }, u"ASG"},
    {u"PI", [](int t, int, const QString&) { return Entre(t, {{0, 21}}); }, u"ASG"},
    {u"RR", [](int t, int, const QString&) { return Entre(t, {{0, 21}}); }, u"ASG"},
    {u"SE", [](int t, int, const QString&) { return Entre(t, {{0, 21}}); }, u"ASG"},
    {u"SP", [](int t, int, const QString&) { return Entre(t, {{0, 36}}); }, u"AS"},
    {u"GO", [](int t, int, const QString&) { return Entre(t, {{0, 36}}); }, u"AS"},
}};

const MembroContaCorrente* Membro(const QString& uf)
{
    // The match is exact and case-sensitive. The pointer refers to the static table, so it stays
    // valid; null means the state has no entry, which callers use to choose another route.
    for (const MembroContaCorrente& m : kMembros)
        if (m.uf == uf)
            return &m;
    return nullptr;
}

bool FormaValida(const QString& Tipo, QStringView formas)
{
    // The length test comes first because front() needs a non-empty string, and because a longer
    // text such as "AS" must not pass as a form.
    return Tipo.size() == 1 && formas.contains(Tipo.front());
}

} // namespace

TPCASP::TPCASP(const QString& Estado, int _DB, std::shared_ptr<IPCASPDataAccess> DataAccess, const QString& Exercicio)
    : FDataAccess(std::move(DataAccess)), FExercicio(Exercicio), FDB(_DB), FEstado(Estado)
{
    // Without a client database number the queries below must not mix several clients' rows.
    if (_DB <= -1) {
        // The parameter was moved into FDataAccess above, so the body must go through the member.
        const auto contagem = FDataAccess->getDataVORB(u"select count(CGC) from cadcli "_s, {});
        if (PrimeiroValor(contagem).toInt() > 1)
            throw TceroError(kMensagemSemDB);
    }

    try {
        // With FDB 7 the query ends in "WHERE DB = 7"; with a negative FDB it has no condition,
        // and the count above has ensured that at most one client row can be read. No row leaves
        // the switch off.
        FPCASPAtivo = PrimeiroValor(FDataAccess->getDataVORB(u"select pcasp from cadcli "_s + FiltraDB(QString(), u"WHERE"_s), {})) == u"S";
    } catch (const DatabaseError& e) {
        // An old database has no PCASP column yet (the client parameters add it right after):
        // the switch is off.
        constexpr std::int64_t kColunaDesconhecida = 335544578;
        // Other database errors are rethrown unchanged, so a failed query is not mistaken for a
        // switch that is off.
        if (!e.temCodigo(kColunaDesconhecida))
            throw;
        FPCASPAtivo = false;
    }

    // Minas Gerais: one municipality kept the old fund-source coding up to 2017.
    if (FEstado == u"MG") {
        // The later coding takes one digit of the source and two of the group: foncodigo '1' pads
        // to '01' and gives '1', vingrupo '7' pads to '007' and gives '07', together '107'. An
        // empty column becomes NULL through nullif, which makes the whole concatenation NULL.
        const QString cgc = PrimeiroValor(FDataAccess->getDataVORB(u"select cgc from cadcli "_s + FiltraDB(QString(), u"WHERE"_s), {}));
        if (cgc == kCnpjFonteAntiga && Ano() <= 2017)
            FFiltroFonte = u" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo "_s;
        else
            FFiltroFonte = u"SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
                           u"SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)"_s;
    }

    // Relies on FEstado, FExercicio and FDataAccess being set already.
    _getEstadoPadrao();
}

QString TPCASP::FiltraDB(const QString& ALIAS, const QString& TPFILTRO) const
{
    // Database number 0 is a real filter; only negative numbers drop it. TPFILTRO is passed in
    // rather than written by the caller so that the keyword disappears together with the
    // condition. With FDB 3, alias "A" and "WHERE" the result is "  WHERE A.DB = 3 ".
    if (FDB < 0)
        return QString();
    QString filtro = u" "_s;
    if (!TPFILTRO.trimmed().isEmpty())
        filtro += u" "_s + TPFILTRO.trimmed() + u" "_s;
    if (!ALIAS.trimmed().isEmpty())
        filtro += ALIAS.trimmed() + u"."_s;
    return filtro + u"DB = "_s + QString::number(FDB) + u" "_s;
}

void TPCASP::_getEstadoPadrao()
{
    // The column order matters: resposta below picks the flags by position, 0 for revenue, 1 for
    // expense and 2 for the chart.
    const auto linhas = FDataAccess->getData(
        u"select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from ESTADOS_PCASP where uf = ?"_s,
        {FEstado});
    const int ano = Ano();

    // Which state's rules apply, and whether that is the national standard ("SP").
    const auto resposta = [&](int coluna, bool plano) -> std::pair<QString, bool> {
        // Maranhão is decided by year alone, before the table flags are looked at: "SP" up to
        // 2019, its own rules from 2020.
        if (FEstado == u"MA")
            return ano >= 2020 ? std::pair{FEstado, false} : std::pair{u"SP"_s, true};
        // Pernambuco joins this group only for the chart: in 2013 its chart state is "SP", while
        // its revenue and expense states still depend on their flags.
        const bool antigoPadrao = FEstado == u"RR" || FEstado == u"PI" || FEstado == u"PB" || (plano && FEstado == u"PE");
        if (antigoPadrao && ano < 2014)
            return {u"SP"_s, true};
        // Without a catalogue row, or with a flag other than "S", the state keeps its own rules.
        if (!linhas.empty() && linhas.front()[coluna] == u"S")
            return {u"SP"_s, true};
        return {FEstado, false};
    };

    F_UF_RECEITA = resposta(0, false).first;
    F_UF_DESPESA = resposta(1, false).first;
    // The flag is stored apart from the name because they can differ: a client in São Paulo whose
    // flag is not "S" gets "SP" with FUtilizaPlanoPadrao false.
    std::tie(F_UF_PLANO, FUtilizaPlanoPadrao) = resposta(2, true);
}

// --- answers ---------------------------------------------------------------------------------

bool TPCASP::GetEstadoUtilizaPcasp()
{
    if (!FCunsultaUtilizaPcasp)
        return FUtilizaPcasp;
    // Pará in 2014 follows the client's own switch when it is on; when it is off, the catalogue
    // decides as for other states.
    if (FEstado == u"PA" && FExercicio == u"2014" && FPCASPAtivo) {
        FUtilizaPcasp = true;
    } else {
        // Text comparison of four-digit years; a state without a first exercise does not use it.
        const QString inicial = PrimeiroValor(
            FDataAccess->getData(u"select exerc_inicial from ESTADOS_PCASP where uf = ?"_s, {FEstado})).trimmed();
        // Trimming matters for the text comparison: "2014" followed by blanks would sort after
        // "2014" and turn the first year into a no.
        FUtilizaPcasp = !inicial.isEmpty() && inicial <= FExercicio;
    }
    // Cleared only after the answer is known, so a query that throws is tried again on the next
    // call.
    FCunsultaUtilizaPcasp = false;
    return FUtilizaPcasp;
}

bool TPCASP::GetNovoEmentarioReceita() const
{
    if (Ano() < 2018)
        return false;
    // Tocantins starts one year later, in 2019. A non-numeric exercise reads as year 0 and was
    // refused above.
    return !(FEstado == u"TO" && Ano() == 2018);
}

RespostaCampos TPCASP::GetCampos_ContaCorrente(int ContaCorrente, const QString& Tipo) const
{
    // Maranhão shows the effect of routing by F_UF_PLANO: in 2019 it resolves to "SP", which is in
    // the table, and gets no answer; in 2020 it resolves to "MA", which is not, and gets the
    // generic fields.
    if (F_UF_PLANO == u"RO")
        return GetCampos_ContaCorrenteRO(ContaCorrente, Tipo);
    if (Membro(F_UF_PLANO))
        return GetCampos_ContaCorrenteSemCatalogo(ContaCorrente, Tipo);
    return GetCampos_ContaCorrenteGenerico(Tipo);
}

RespostaCampos TPCASP::GetCampos_ContaCorrenteRO(int ContaCorrente, const QString& Tipo) const
{
    return CamposContaCorrenteRO(Ano(), ContaCorrente, Tipo);
}

// Only Rondônia is served: the other states' catalogues are not held, so their members give no
// field list (Alagoas' form "L", empty text by definition, is the one answer they have).
RespostaCampos TPCASP::GetCampos_ContaCorrenteSemCatalogo(int ContaCorrente, const QString& Tipo) const
{
    // AtendeContaCorrente limits this to kinds 0 to 9 from 2022 on. The empty text is returned as
    // a real answer, so respondida() is true.
    if (F_UF_PLANO == u"AL" && Tipo == u"L" && AtendeContaCorrente(ContaCorrente, Tipo))
        return RespostaCampos::Texto(QString());
    return {};
}

RespostaCampos TPCASP::GetCampos_ContaCorrenteGenerico(const QString& Tipo) const
{
    // The kind plays no part here. The three forms describe the same fields in the same order, so
    // a change to one needs the others changed too; in "S" and "G" a null ISF falls back to the
    // account's own indicator.
    if (Tipo == u"A")
        return RespostaCampos::Campos({u"UG"_s, u"BALCO"_s, u"ISF"_s});
    if (Tipo == u"S")
        return RespostaCampos::Texto(
            u"CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "_s);
    if (Tipo == u"G")
        return RespostaCampos::Texto(
            u"CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"_s);
    return {};
}

bool TPCASP::AtendeContaCorrente(int ContaCorrente, const QString& Tipo) const
{
    if (F_UF_PLANO == u"RO")
        return GetCampos_ContaCorrenteRO(ContaCorrente, Tipo).respondida();
    // True here does not mean that GetCampos_ContaCorrente answers: for Minas Gerais, kind 29 in
    // form "S" gives true in 2021 and false in 2020, yet no field list comes back in either year.
    if (const MembroContaCorrente* m = Membro(F_UF_PLANO))
        return FormaValida(Tipo, m->formas) && m->tipos(ContaCorrente, Ano(), FExercicio);
    return FormaValida(Tipo, u"ASG");
}

// The operations below are not used by the generation run and the catalogue database holds no
// table for them: each gives the answer of "nothing catalogued".

TPCASPDespesaResult TPCASP::GetFiltroDespesa(const TCatec&) const { return {}; }
TPCASPReceitaResult TPCASP::GetFiltroReceita(const TCodre&) const { return {}; }
bool TPCASP::GetEstadoUtilizaSubdesdobro() const { return false; }
int TPCASP::GetNivelReceita() const
{
    const QString mascara = GetMascaraReceita();
    // Levels are the dot-separated groups of the mask, so "9.9.99" would give 3; the empty mask is
    // tested first because it would otherwise count as one level.
    return mascara.isEmpty() ? 0 : static_cast<int>(mascara.count(u'.')) + 1;
}
QString TPCASP::GetMascaraReceita() const { return QString(); }
QString TPCASP::GetMascaraFonteSTN() const { return QString(); }
int TPCASP::GetSubdesdobroLength(const QString&) const { return 0; }
QStringList TPCASP::GetPlanoRP_Virada(const QString&) const { return {}; }
RespostaCampos TPCASP::GetCampos_Matriz(int, const QString&) const { return {}; }
std::vector<FbLinha> TPCASP::GetArqAux(const QString&) const { return {}; }
QString TPCASP::GetFonteOrdinario(const QString&) const { return QString(); }
// True means no restriction, in line with the empty condition that FiltroNaturezaMSC returns.
bool TPCASP::ValidaNaturezaMSC(const QString&) const { return true; }
QString TPCASP::FiltroNaturezaMSC(const QString&) const { return QString(); }
QStringList TPCASP::GetFiltrosPadraoReceita() const { return {}; }
QStringList TPCASP::GetFiltrosPadraoCC() const { return {}; }
QStringList TPCASP::GetFiltrosPadraoDespesa() const { return {}; }
bool TPCASP::GetObrigaMovimentoDiario(const QString&, int) const { return false; }
QStringList TPCASP::GetComplementoFonteSTN(const QString&) const { return {}; }
QStringList TPCASP::GetComplementoFonteSTNCC(const QString&) const { return {}; }
std::vector<FbLinha> TPCASP::GetTabCatecMatriz() const { return {}; }
bool TPCASP::GetControlaEstoqueConsumoImediato(const TCatec&) const { return false; }
QString TPCASP::GetContaControleRenuncia() const { return QString(); }

} // namespace tcero
