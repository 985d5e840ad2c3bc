#include "balance/TDmBalanceteAUDESP.h"

#include "accounts/mascara.h"
#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "db/TCadCli.h"
#include "db/concorrencia.h"
#include "errors/TceroError.h"
#include "errors/aguarde.h"
#include "format/datas.h"
#include "format/mensagens.h"
#include "format/moeda.h"
#include "format/ret.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

TDmBalanceteAUDESP* gBalancete = nullptr;

const QString kPlanoDesatualizado =
    u"É necessário atualizar o plano de contas! Entre no módulo de prestação de contas Audesp, no menu plano de contas, "_s
    u"opção atualizar plano, e efetue a atualização! "_s;

const QString kInsert = u"INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "_s
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;

/// An account code as the engine compares it: trailing blanks do not count.
QString CodigoComparado(const QString& codigo)
{
    qsizetype fim = codigo.size();
    while (fim > 0 && codigo[fim - 1] == u' ')
        --fim;
    return codigo.left(fim);
}

/// Key of a stored balance row: account (as compared), entity, indicator.
struct ChaveSaldo {
    QString BALCO;
    qint64 UG = 0;
    QString ISF;
    bool operator<(const ChaveSaldo& o) const { return std::tie(BALCO, UG, ISF) < std::tie(o.BALCO, o.UG, o.ISF); }
};

/// One stored balance row being computed. SALDO_INICIAL is set by the opening pass; a row the
/// movement pass creates starts from zero. `codigo` is the account's text as the chart gives it.
struct Saldo {
    QString codigo;
    bool temSaldoInicial = false;
    Moeda SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL;
};

/// The working set: the month's rows of the entity, found by their key.
using ConjuntoDeSaldos = std::map<ChaveSaldo, Saldo>;

/// A sum as the engine's SUM gives it: null when every value summed was null.
class SomaSql {
public:
    void Somar(const std::optional<Moeda>& valor, const ChaveSaldo& chave)
    {
        if (!valor)
            return;
        std::int64_t soma = 0;
        if (__builtin_add_overflow(FValor.value_or(Moeda()).dezMilesimos(), valor->dezMilesimos(), &soma))
            throw ConversionError(u"Soma da conta %1 (entidade %2) grande demais para ser guardada."_s.arg(chave.BALCO).arg(chave.UG));
        FValor = Moeda::DeDezMilesimos(soma);
    }
    const std::optional<Moeda>& valor() const { return FValor; }

private:
    std::optional<Moeda> FValor;
};

/// One row of a pass, as the documented grouped query gives it for one account at any level of
/// the chart: the sums of the postings at and under the account, for one entity and indicator.
struct LinhaDoPasso {
    QString codigo;
    SomaSql CREDI, DEBIT;
};

/// The chart as the computation needs it: every account's type ("S" synthetic), found by its code
/// as compared; and whether the chart was updated (no account without N1).
struct PlanoDoBalancete {
    QHash<QString, QString> tipos;
    bool desatualizado = false;
};

PlanoDoBalancete LerPlano(FbTransacao& t)
{
    PlanoDoBalancete plano;
    FbComando consulta = t.Preparar(u"SELECT BALCO, TIPO, N1 FROM CONPLA_TCE"_s);
    for (FbCursor cursor = consulta.Abrir(); cursor.Proxima();) {
        const FbLinha& l = cursor.Linha();
        plano.tipos.insert(CodigoComparado(l[0]), l.nulo(1) ? QString() : l[1]);
        plano.desatualizado = plano.desatualizado || l.nulo(2);
    }
    return plano;
}

std::optional<Moeda> ValorOuNulo(const FbLinha& l, int coluna)
{
    if (l.nulo(coluna))
        return std::nullopt;
    return Moeda::DeTexto(l[coluna]);
}

Moeda Valor(const std::optional<Moeda>& valor)
{
    return valor.value_or(Moeda());
}

/// inicial + debitos - creditos. Throws ConversionError when it does not fit.
Moeda SaldoFinal(const ChaveSaldo& chave, Moeda inicial, Moeda debitos, Moeda creditos)
{
    std::int64_t soma = 0;
    if (__builtin_add_overflow(inicial.dezMilesimos(), debitos.dezMilesimos(), &soma)
        || __builtin_sub_overflow(soma, creditos.dezMilesimos(), &soma))
        throw ConversionError(u"Saldo final da conta %1 (entidade %2) grande demais para ser guardado."_s.arg(chave.BALCO).arg(chave.UG));
    return Moeda::DeDezMilesimos(soma);
}

/// SUM(DEBIT) - SUM(CREDI): null when either sum is.
std::optional<Moeda> SaldoDoPasso(const LinhaDoPasso& l, const ChaveSaldo& chave)
{
    if (!l.CREDI.valor() || !l.DEBIT.valor())
        return std::nullopt;
    return SaldoFinal(chave, Moeda(), *l.DEBIT.valor(), *l.CREDI.valor());
}

int Exercicio(const TCadCli& cadcli)
{
    try {
        return ToInteger(cadcli.Exercicio().trimmed());
    } catch (const ConversionError&) {
        throw ConversionError(u"Exercício inválido nos parâmetros do cliente (CADCLI): \"%1\"."_s.arg(cadcli.Exercicio()));
    }
}

QString Data(int mes, int dia, int ano)
{
    return u"%1/%2/%3"_s.arg(mes, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
}

/// A row of the documented union before it meets the working set: account (as compared),
/// entity, and the indicator as the query gives it (null apart from blank).
struct ChaveDoPasso {
    QString BALCO;
    qint64 UG = 0;
    std::optional<QString> ISF;
    bool operator<(const ChaveDoPasso& o) const { return std::tie(BALCO, UG, ISF) < std::tie(o.BALCO, o.UG, o.ISF); }
};

/// The rows of one pass, keyed as the working set is: the entity's postings of `condicaoData`
/// with entry type below 32, grouped by account, entity and indicator by the engine in one read,
/// each group added once to every account of its account's ancestry (the level columns N1..Nn and
/// the account itself) that is in the chart. The indicator is "-" for a synthetic account, else
/// the posting's or else the account's default. This is the documented union of one grouped query
/// per level, its identical rows collapsed, with one difference: where the union gives one account
/// two different rows of one indicator (postings of its own and postings under it), the row here
/// holds them all. Rows whose indicators differ but meet in one key of the working set (null,
/// blank and "-" are all "-") replace each other in the union's order, the last one kept.
std::map<ChaveSaldo, LinhaDoPasso> SomarPasso(FbTransacao& t, int niveis, const QString& condicaoData, qint64 entidade,
                                              const PlanoDoBalancete& plano)
{
    QStringList colunas{u"A.BALCO"_s};
    for (int i = 1; i <= niveis; ++i)
        colunas << u"A.N%1"_s.arg(i);
    const int kPadrao = niveis + 1, kIsf = niveis + 2, kCredi = niveis + 3, kDebit = niveis + 4, kUg = niveis + 5;
    const QString sql = u"SELECT "_s + colunas.join(u", "_s)
        + u", A.IDENTIFICADOR_SUP_FINAN, D.ISF, D.CREDI, D.DEBIT, D.UG "_s
          u"FROM (SELECT B.BALCO, UG, B.ISF, SUM(B.CREDI) CREDI, SUM(B.DEBIT) DEBIT FROM CONDIA_TCE B WHERE B.UG= ? AND "_s
        + condicaoData + u" AND IE<32 GROUP BY 1,2,3) D INNER JOIN CONPLA_TCE A ON D.BALCO = A.BALCO"_s;

    std::map<ChaveDoPasso, LinhaDoPasso> uniao;
    std::vector<QString> contadas;  // the accounts one group was already added to
    FbComando consulta = t.Preparar(sql);
    for (FbCursor cursor = consulta.Abrir({entidade}); cursor.Proxima();) {
        const FbLinha& l = cursor.Linha();
        const qint64 ug = l[kUg].toLongLong();
        const std::optional<Moeda> credi = ValorOuNulo(l, kCredi), debit = ValorOuNulo(l, kDebit);
        // COALESCE(D.ISF, A.IDENTIFICADOR_SUP_FINAN): a blank indicator is a value, a null is not.
        const std::optional<QString> isfLancamento =
            !l.nulo(kIsf) ? std::optional(l[kIsf]) : !l.nulo(kPadrao) ? std::optional(l[kPadrao]) : std::nullopt;
        contadas.clear();
        for (int coluna = 0; coluna <= niveis; ++coluna) {
            if (l.nulo(coluna) || l[coluna].isEmpty())
                continue;
            const QString codigo = CodigoComparado(l[coluna]);
            const auto tipo = plano.tipos.constFind(codigo);
            if (tipo == plano.tipos.cend() || std::find(contadas.begin(), contadas.end(), codigo) != contadas.end())
                continue;
            contadas.push_back(codigo);
            const ChaveDoPasso chave{codigo, ug, *tipo == u"S" ? std::optional(u"-"_s) : isfLancamento};
            LinhaDoPasso& linha = uniao[chave];
            if (linha.codigo.isNull())
                linha.codigo = l[coluna];
            const ChaveSaldo nome{codigo, ug, chave.ISF.value_or(QString())};
            linha.CREDI.Somar(credi, nome);
            linha.DEBIT.Somar(debit, nome);
        }
    }
    // The union's order: account, entity, indicator (null first); a later row of the same working
    // key replaces an earlier one.
    std::map<ChaveSaldo, LinhaDoPasso> linhas;
    for (auto& [chave, linha] : uniao) {
        const QString isf = chave.ISF.value_or(QString());
        linhas[ChaveSaldo{chave.BALCO, chave.UG, isf.trimmed().isEmpty() ? u"-"_s : isf}] = std::move(linha);
    }
    return linhas;
}

Saldo& LinhaDeTrabalho(ConjuntoDeSaldos& saldos, const ChaveSaldo& chave, const LinhaDoPasso& linha)
{
    Saldo& s = saldos[chave];
    if (s.codigo.isNull())
        s.codigo = linha.codigo;
    return s;
}

/// Opening pass: every row sets its key's opening and closing balance.
void PassoAbertura(const std::map<ChaveSaldo, LinhaDoPasso>& linhas, ConjuntoDeSaldos& saldos)
{
    for (const auto& [chave, linha] : linhas) {
        Saldo& s = LinhaDeTrabalho(saldos, chave, linha);
        s.temSaldoInicial = true;
        s.SALDO_INICIAL = Valor(SaldoDoPasso(linha, chave));
        s.SALDO_FINAL = s.SALDO_INICIAL;
        s.CREDI = Moeda();
        s.DEBIT = Moeda();
    }
}

/// Movement pass: every row sets its key's credits and debits and the closing balance from the
/// opening one (zero for a row without opening balance).
void PassoMovimento(const std::map<ChaveSaldo, LinhaDoPasso>& linhas, ConjuntoDeSaldos& saldos)
{
    for (const auto& [chave, linha] : linhas) {
        Saldo& s = LinhaDeTrabalho(saldos, chave, linha);
        if (!s.temSaldoInicial) {
            s.temSaldoInicial = true;
            s.SALDO_INICIAL = Moeda();
        }
        s.CREDI = Valor(linha.CREDI.valor());
        s.DEBIT = Valor(linha.DEBIT.valor());
        s.SALDO_FINAL = SaldoFinal(chave, s.SALDO_INICIAL, s.DEBIT, s.CREDI);
    }
}

/// Writes the working set with one insert executed in batches; the wait window advances after
/// each batch. Returns the database's message of every row it refused for itself (left out). A
/// conflict with another transaction is not a refusal: it ends the write (and the attempt).
std::vector<QString> Gravar(FbTransacao& t, int MES, const ConjuntoDeSaldos& saldos, Aguarde& aguarde, const Tentativa& tentativa)
{
    std::vector<QString> recusas;
    if (saldos.empty())
        return recusas;
    FbComando insert = t.Preparar(kInsert);
    const int total = static_cast<int>(saldos.size());
    int gravadas = 0;
    std::vector<FbParametros> lote;
    lote.reserve(kLoteBalancete);
    for (auto it = saldos.begin(); it != saldos.end();) {
        lote.clear();
        for (; it != saldos.end() && lote.size() < static_cast<std::size_t>(kLoteBalancete); ++it) {
            const auto& [chave, s] = *it;
            lote.push_back({qint64(MES), chave.UG, s.codigo, chave.ISF, s.SALDO_INICIAL, s.CREDI, s.DEBIT, s.SALDO_FINAL});
        }
        insert.ExecutarLote(lote, [&recusas, &tentativa](std::size_t, const DatabaseError& e) {
            // The month's rows were deleted first while the entity is held: a key that exists
            // anyway was inserted by another transaction, unless it comes back after that
            // transaction ended (two of the month's rows that the database takes for one key).
            if (tentativa.OutraEstacao(e))
                throw e;
            recusas.push_back(e.mensagem());
        });
        gravadas += static_cast<int>(lote.size());
        aguarde.Progresso(gravadas, total);
    }
    return recusas;
}

void MostrarRecusa(const QString& mensagem)
{
    uniShowMessage(u"Atenção: O seguinte erro ocorreu: "_s + Pulo() + Pulo() + mensagem + Pulo() + Pulo() + u"Operação Cancelada !!!"_s,
                   TMsgDlgType::mtInformation);
}

} // namespace

PeriodoBalancete PeriodoDoBalancete(int MES, int ANO)
{
    if (MES < 0 || MES > 12)
        throw ConversionError(u"Período do balancete inválido: %1 (de 0 a 12)."_s.arg(MES));
    if (ANO < 1 || ANO > 9999)
        throw ConversionError(u"Exercício inválido: %1."_s.arg(ANO));
    if (MES == 0)
        return {Data(1, 1, ANO), Data(1, 1, ANO)};
    if (MES == 1)
        return {Data(1, 2, ANO), Data(1, 31, ANO)};
    const int ultimo = retorna_ultimo_dia_mes(static_cast<std::uint16_t>(MES), static_cast<std::uint16_t>(ANO));
    return {Data(MES, 1, ANO), Data(MES, ultimo, ANO)};
}

QString SqlSaldosBalancete(int niveis, const QString& condicaoData)
{
    const QString isf = u"CASE WHEN C.TIPO = 'S' THEN '-' ELSE COALESCE(D.ISF, A.IDENTIFICADOR_SUP_FINAN) END"_s;
    QStringList colunas;
    for (int i = 1; i <= niveis; ++i)
        colunas << u"N%1"_s.arg(i);
    colunas << u"BALCO"_s;
    QStringList membros;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString& x = colunas[i];
        const bool apelido = i == 0 || i == colunas.size() - 1;
        membros << u"SELECT A."_s + x + (apelido ? u" BALCO"_s : QString()) + u", UG, "_s + isf
                       + u" ISF, SUM(D.CREDI) CREDI, SUM(D.DEBIT) DEBIT, SUM(D.DEBIT) - SUM(D.CREDI) SALDO "_s
                         u"FROM (SELECT B.BALCO, UG, B.ISF, SUM(B.CREDI) CREDI, SUM(B.DEBIT) DEBIT, SUM(B.DEBIT) - SUM(B.CREDI) SALDO "_s
                         u"FROM CONDIA_TCE B WHERE B.UG= ? AND "_s
                       + condicaoData + u" AND IE<32 GROUP BY 1,2,3) D "_s
                       + u"INNER JOIN CONPLA_TCE A ON D.BALCO = A.BALCO INNER JOIN CONPLA_TCE C ON C.BALCO = A."_s + x
                       + u" GROUP BY A."_s + x + u", "_s + isf + u", UG"_s;
    }
    return membros.join(u" UNION "_s);
}

qint64 ValidarEntidadeBalancete(const QString& ENTIDADE)
{
    try {
        return ToInteger(ENTIDADE.trimmed());
    } catch (const ConversionError&) {
        throw ConversionError(u"Código de entidade inválido: \"%1\" (o cálculo do balancete precisa de um número inteiro)."_s.arg(ENTIDADE));
    }
}

TDmBalanceteAUDESP* DmBalanceteAUDESP()
{
    return gBalancete;
}

TDmBalanceteAUDESP::TDmBalanceteAUDESP(ConexaoGerenciada& conexao, const TCadCli& cadcli) : FConexao(conexao), FCadCli(cadcli)
{
    gBalancete = this;
}

TDmBalanceteAUDESP::~TDmBalanceteAUDESP()
{
    if (gBalancete == this)
        gBalancete = nullptr;
}

FbConexao& TDmBalanceteAUDESP::Banco()
{
    return FConexao.Banco();
}

ImpressaoBalancete TDmBalanceteAUDESP::ImpressaoDoBalancete(FbTransacao& t, int MES, const QString& ENTIDADE)
{
    const qint64 entidade = ValidarEntidadeBalancete(ENTIDADE);
    const PeriodoBalancete periodo = PeriodoDoBalancete(MES, Exercicio(FCadCli));
    const QString m = u"1000000007"_s;
    const auto centavos = [&m](const char* coluna) {
        return u"MOD(CAST(COALESCE(%1, 0) * 100 AS BIGINT), %2)"_s.arg(QString::fromLatin1(coluna), m);
    };
    QStringList saldos;
    const FbLinha l = t.Consultar(u"SELECT COUNT(*), SUM(SALDO_INICIAL), SUM(DEBIT), SUM(CREDI), SUM(SALDO_FINAL), SUM(MOD(MOD(HASH(BALCO || '|' || ISF), "_s
                                      + m + u") + "_s + centavos("SALDO_INICIAL") + u" * 3 + "_s + centavos("DEBIT") + u" * 5 + "_s
                                      + centavos("CREDI") + u" * 7 + "_s + centavos("SALDO_FINAL") + u" * 11, "_s + m
                                      + u")) FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ?"_s,
                                  {qint64(MES), entidade})
                          .front();
    for (int i = 0; i < l.count(); ++i)
        saldos << l[i];
    // "DATAE + 0": the entity's rows through the index on (UG, DATAE); the index on the date alone
    // covers nearly the whole journal up to the month and made each entity read every row.
    return {LerImpressaoDiario(t, u"FROM CONDIA_TCE A WHERE A.UG = ? AND A.DATAE + 0 <= '"_s + periodo.FIM + u"' AND A.IE < 32"_s, {entidade},
                               {u"SEQUENCIA"_s, u"BALCO"_s, u"ISF"_s, u"DATAE"_s, u"IE"_s, u"DEBIT"_s, u"CREDI"_s}),
            saldos.join(u'|')};
}

bool TDmBalanceteAUDESP::CALCULA_BALANCETE(int MES, int TIPO, const QString& ENTIDADE, const std::function<void()>& aguardando,
                                           std::optional<ImpressaoBalancete>* impressao)
{

    if (TIPO != 0)
        throw TceroError(u"Escopo %1 do cálculo do balancete não existe: só o escopo 0 (uma entidade)."_s.arg(TIPO));
    const qint64 entidade = ValidarEntidadeBalancete(ENTIDADE);
    const PeriodoBalancete periodo = PeriodoDoBalancete(MES, Exercicio(FCadCli));
    const QString rotulo = u"Aguarde um Momento..."_s;
    Aguarde aguarde(rotulo);
    const EsperaPorOutraEstacao espera{u"o cálculo do balancete da entidade %1"_s.arg(entidade), [&] {
                                           aguarde.Rotulo(kAguardandoOutraEstacao);
                                           if (aguardando)
                                               aguardando();
                                       }};
    bool planoDesatualizado = false;
    std::vector<QString> recusas;
    // The delete and both passes' rows commit together, or nothing changes. A snapshot: both
    // passes read the same journal. The entity's row is held first, so two workstations computing
    // the same entity take turns instead of writing over each other's rows.
    ExecutarAguardandoOutrasEstacoes(Banco(), OpcoesTransacao::Isolamento::Instantaneo, espera, [&](FbTransacao& t, const Tentativa& tentativa) {
        if (impressao)
            impressao->reset();
        const PlanoDoBalancete plano = LerPlano(t);
        planoDesatualizado = plano.desatualizado;
        if (planoDesatualizado) {
            t.Rollback();
            return;
        }
        t.Executar(u"SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ? WITH LOCK"_s, {entidade});
        if (tentativa.numero > 1)
            aguarde.Rotulo(rotulo);  // the other workstation is done
        t.Executar(u"DELETE FROM conpla_tce_mes where mes=? and UG= ?"_s, {qint64(MES), entidade});
        const int niveis = std::max(GET_NIVEL(), 0);
        ConjuntoDeSaldos saldos;
        PassoAbertura(SomarPasso(t, niveis, u"B.DATAE<'"_s + periodo.INICIO + u"'"_s, entidade, plano), saldos);
        PassoMovimento(SomarPasso(t, niveis, u"B.DATAE>='"_s + periodo.INICIO + u"' AND B.DATAE<='"_s + periodo.FIM + u"'"_s, entidade, plano),
                       saldos);
        recusas = Gravar(t, MES, saldos, aguarde, tentativa);
        if (impressao)
            impressao->emplace(ImpressaoDoBalancete(t, MES, ENTIDADE));
    });
    if (planoDesatualizado) {
        uniShowMessage(kPlanoDesatualizado, TMsgDlgType::mtInformation);
        return true;
    }
    // Shown after the commit, so no message box waits while the month's rows are held.
    for (const QString& recusa : recusas)
        MostrarRecusa(recusa);
    return true;
}

} // namespace tcero
