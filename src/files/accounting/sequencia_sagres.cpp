#include "files/accounting/sequencia_sagres.h"

#include "db/FbConexao.h"
#include "db/concorrencia.h"
#include "db/impressao_diario.h"
#include "db/travas_entidade.h"
#include "errors/TceroError.h"
#include "errors/aguarde.h"
#include "files/accounting/conta_corrente_tag.h"

#include <limits>
#include <optional>
#include <vector>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTravaDiario = u"TDO"_s;

/// The largest number the column CONDIA_TCE.SEQ_SAGRES (INTEGER) holds.
constexpr qint64 kMaiorSeqSagres = std::numeric_limits<qint32>::max();

/// An entity whose daily-journal lock was lifted, and the date to put back.
struct TravaLevantada {
    QString empresa;
    QString data;
};

/// The entities of the filter, in the order of their codes.
QString SqlEntidades(const QString& AFiltroEmpresa)
{
    return u"SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA WHERE 1 = 1 "_s + AFiltroEmpresa + u" ORDER BY EMPRESA"_s;
}

/// Holds the run's entities (their rows locked, in the order of their codes, so two renumberings
/// never wait for each other in a circle) and lifts the daily-journal lock of those that have one.
std::vector<TravaLevantada> LevantarTravas(FbTransacao& t, const QString& AFiltroEmpresa, QStringList& entidades)
{
    std::vector<TravaLevantada> travas;
    for (const FbLinha& l : t.Consultar(SqlEntidades(AFiltroEmpresa) + u" WITH LOCK"_s)) {
        entidades << l[0];
        if (l.nulo(1))
            continue;
        TiraTravaEntidade(t, kTravaDiario, l[0]);
        travas.push_back({l[0], l[1].left(10)});
    }
    return travas;
}

void RestaurarTravas(FbTransacao& t, const std::vector<TravaLevantada>& travas)
{
    for (const TravaLevantada& trava : travas)
        PoeTravaEntidade(t, kTravaDiario, trava.empresa, trava.data);
}

} // namespace

QString SqlLinhasDaNumeracao(const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa, bool ordenadas)
{
    const QString classe = u"CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('1', '2', '3', '4') THEN 'P' "_s
                           u"WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('5', '6') THEN 'O' "_s
                           u"WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('7', '8') THEN 'C' END AS CLASSE"_s;
    const QString tipo = u"CASE WHEN A.IE IS NULL THEN '0' WHEN A.IE < 4 THEN '1' WHEN A.IE <= 31 THEN '2' ELSE '3' END AS TIPO"_s;
    const QString local = u"CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('5', '6') THEN COALESCE(A.CODLO, TABEMPRESA.CODLO_TCE) "_s
                          u"ELSE TABEMPRESA.CODLO_TCE END AS CODLO_TCE"_s;
    const QString sinal = u"CASE WHEN (A.CREDI-A.DEBIT) >= 0 THEN 'P' ELSE 'N' END AS SINAL"_s;
    return u"SELECT A.SEQUENCIA, COALESCE(A.ESTORNO, 'N') AS ESTORNO, "_s + classe + u", "_s + tipo + u", A.DATAE, A.EVENTO, A.CHAVE, "_s
        + local + u", "_s + sinal + u", "_s + ExpressaoTipoContaCorrente(u"A"_s) + u" AS ESPECIFIC, 0 AS SEQ_SAGRES "_s
        + u"FROM CONDIA_TCE A "_s
          u"INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = A.BALCO "_s
          u"INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = A.UG "_s
          u"WHERE (A.DATAE >= '"_s
        + ADataIni + u"' AND A.DATAE <= '"_s + ADataFim + u"') "_s + u"AND (NOT A.BALCO IS NULL) "_s + AFiltroEmpresa
        + (ordenadas ? u" ORDER BY 2,3,4,5,6,7,8,9,10"_s : QString());
}

/// The numbering inside the engine, one statement. Rows of equal estorno flag, class, type, date
/// and event (a group) are next to each other in the numbering's order, which starts with them, so
/// they are always one entry; a group starts a new entry when its type, date or event differ from
/// the previous group's (LAG, a null equal only to a null). The groups, a few thousand in a month,
/// are numbered with a running count; every row takes its group's number through one join on the
/// group's key text, and is written `BASE` + its entry in the order of its own key: the journal is
/// stored roughly in key order, so the updates walk its pages once (in the entries' order they
/// were twice as slow at a large municipality's size, and counting the entries over all the rows
/// with window functions took the engine longer than all the writes).
QString SqlNumeracaoNoMotor(const QString& linhas, bool baseDoGerador)
{
    // The group as text: a null class is "" (the classes are letters), a null event "N".
    const QString chave = u"L.ESTORNO || '|' || COALESCE(L.CLASSE, '') || '|' || L.TIPO || '|' || L.DATAE || '|' || "_s
                          u"COALESCE(CAST(L.EVENTO AS VARCHAR(12)), 'N')"_s;
    const QString grupos = u"SELECT DISTINCT "_s + chave + u" AS GRUPO, L.ESTORNO, L.CLASSE, L.TIPO, L.DATAE, L.EVENTO FROM ("_s + linhas
        + u") L"_s;
    const QString ordem = u"ORDER BY ESTORNO, CLASSE, TIPO, DATAE, EVENTO"_s;
    const QString inicio = u"CASE WHEN ROW_NUMBER() OVER (%1) > 1 "_s
                           u"AND LAG(TIPO) OVER (%1) IS NOT DISTINCT FROM TIPO "_s
                           u"AND LAG(DATAE) OVER (%1) IS NOT DISTINCT FROM DATAE "_s
                           u"AND LAG(EVENTO) OVER (%1) IS NOT DISTINCT FROM EVENTO THEN 0 ELSE 1 END"_s.arg(ordem);
    const QString numerados = u"SELECT G.GRUPO, SUM(G.NOVO) OVER ("_s + ordem + u") AS LANCAMENTO FROM (SELECT X.*, "_s + inicio
        + u" AS NOVO FROM ("_s + grupos + u") X) G"_s;
    const QString porLinha = u"SELECT L.SEQUENCIA, N.LANCAMENTO FROM ("_s + linhas + u") L JOIN ("_s + numerados + u") N ON N.GRUPO = "_s
        + chave + u" ORDER BY L.SEQUENCIA"_s;
    const QString cabeca = baseDoGerador
        ? u"EXECUTE BLOCK RETURNS (LINHAS BIGINT, LANCAMENTOS BIGINT) AS DECLARE BASE BIGINT; DECLARE S BIGINT; DECLARE N BIGINT; "_s
          u"BEGIN BASE = GEN_ID(GEN_CONPLA_SAGRES_ID, 0); "_s
        : u"EXECUTE BLOCK (BASE BIGINT = ?) RETURNS (LINHAS BIGINT, LANCAMENTOS BIGINT) AS DECLARE S BIGINT; DECLARE N BIGINT; BEGIN "_s;
    return cabeca + u"LINHAS = 0; LANCAMENTOS = 0; FOR "_s + porLinha
        + u" INTO :S, :N DO BEGIN "_s
          u"LINHAS = LINHAS + 1; IF (N > LANCAMENTOS) THEN LANCAMENTOS = N; "_s
          u"IF (BASE + N <= "_s
        + QString::number(kMaiorSeqSagres)
        + u") THEN UPDATE CONDIA_TCE A SET A.SEQ_SAGRES = :BASE + :N WHERE A.SEQUENCIA = :S; "_s
          u"END SUSPEND; END"_s;
}

namespace {

/// The generator (BIGINT, read as such) after adding `avanco` to it.
qint64 AvancarGerador(FbTransacao& t, qint64 avanco)
{
    return t.Consultar(u"SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, "_s + QString::number(avanco) + u") AS COD FROM RDB$DATABASE"_s)
        .front()[0]
        .toLongLong();
}

/// Throws TceroError when `quantidade` numbers after `gerador` do not fit SEQ_SAGRES.
void VerificarQueOsNumerosCabem(qint64 gerador, qint64 quantidade)
{
    if (quantidade == 0 || gerador + quantidade <= kMaiorSeqSagres)
        return;
    throw TceroError(u"Os números do tribunal dos lançamentos contábeis passaram do limite: o gerador GEN_CONPLA_SAGRES_ID "
                     u"está em %1 e os %2 lançamentos do período precisariam de números até %3, mas a coluna "
                     u"CONDIA_TCE.SEQ_SAGRES guarda no máximo %4. Nenhum lançamento foi renumerado; procure o suporte "
                     u"técnico para reiniciar o gerador."_s.arg(gerador).arg(quantidade).arg(gerador + quantidade).arg(kMaiorSeqSagres));
}

/// The fingerprint of the period's rows of `entidades` (the run's, "" in the filter: every
/// entity) over what decides their numbers (which rows, their estorno flag, account, entry type,
/// date and event) and the numbers themselves: another user posting, removing or editing one of
/// them, or another renumbering, changes it. Rows whose account is not in the court chart (never
/// numbered) count too: without the joins of the numbering the engine reads the month once.
ImpressaoDiario ImpressaoDaNumeracao(FbTransacao& t, const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa,
                                     const QStringList& entidades)
{
    QString origem = u"FROM CONDIA_TCE A WHERE (A.DATAE >= '"_s + ADataIni + u"' AND A.DATAE <= '"_s + ADataFim + u"') AND (NOT A.BALCO IS NULL)"_s;
    if (!AFiltroEmpresa.trimmed().isEmpty()) {
        QStringList codigos;
        for (const QString& e : entidades)
            codigos << QString::number(e.toLongLong());
        origem += codigos.isEmpty() ? u" AND 1 = 0"_s : u" AND A.UG IN ("_s + codigos.join(u", "_s) + u")"_s;
    }
    return LerImpressaoDiario(t, origem, {}, {u"SEQUENCIA"_s, u"UG"_s, u"ESTORNO"_s, u"BALCO"_s, u"IE"_s, u"DATAE"_s, u"EVENTO"_s, u"SEQ_SAGRES"_s});
}

/// What one execution of the numbering did.
struct Numerado {
    qint64 linhas = 0;
    qint64 lancamentos = 0;
};

Numerado NumerarNoMotor(FbComando& numeracao, qint64 base)
{
    const std::optional<FbLinha> r = numeracao.Executar({base});
    if (!r)
        throw TceroError(u"A numeração dos lançamentos contábeis não devolveu o seu resumo."_s);
    return {(*r)[0].toLongLong(), (*r)[1].toLongLong()};
}

} // namespace

NumeracaoSagres AcertaSequenciaSAGRES(FbConexao& banco, const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa,
                                      const std::function<void()>& aguardando)
{
    const QString rotulo = u"Gerando Sequência TCE"_s;
    Aguarde aguarde(rotulo);
    const EsperaPorOutraEstacao espera{u"a numeração dos lançamentos contábeis"_s, [&] {
                                           aguarde.Rotulo(kAguardandoOutraEstacao);
                                           if (aguardando)
                                               aguardando();
                                       }};
    // One transaction: the locks are lifted, the rows renumbered and the locks put back together.
    // A snapshot: the rows numbered are exactly the rows read, whatever others commit meanwhile.
    return ExecutarAguardandoOutrasEstacoes<NumeracaoSagres>(
        banco, OpcoesTransacao::Isolamento::Instantaneo, espera, [&](FbTransacao& t, const Tentativa& tentativa) {
            QStringList entidades;
            const std::vector<TravaLevantada> travas = LevantarTravas(t, AFiltroEmpresa, entidades);
            if (tentativa.numero > 1)
                aguarde.Rotulo(rotulo);  // the other workstation is done
            // The rows are numbered from where the generator is; the numbers are then reserved with
            // one call, which leaves it one above the last. When another run drew numbers meanwhile,
            // the rows are numbered again from the reservation's start (both in this transaction).
            FbComando numeracao = t.Preparar(SqlNumeracaoNoMotor(SqlLinhasDaNumeracao(ADataIni, ADataFim, AFiltroEmpresa, false), false));
            const qint64 inicio = AvancarGerador(t, 0);
            const Numerado n = NumerarNoMotor(numeracao, inicio);
            VerificarQueOsNumerosCabem(inicio, n.lancamentos);
            const qint64 gerador = AvancarGerador(t, n.lancamentos + 1);
            const qint64 base = gerador - (n.lancamentos + 1);
            if (base != inicio) {
                VerificarQueOsNumerosCabem(base, n.lancamentos);
                NumerarNoMotor(numeracao, base);
            }
            aguarde.Progresso(static_cast<int>(n.linhas), static_cast<int>(n.linhas));
            NumeracaoSagres feita{n.linhas, n.lancamentos ? base + 1 : 0, n.lancamentos ? base + n.lancamentos : 0, gerador, entidades, {}};
            feita.impressao = ImpressaoDaNumeracao(t, ADataIni, ADataFim, AFiltroEmpresa, entidades);
            RestaurarTravas(t, travas);
            return feita;
        });
}

bool NumeracaoConfere(FbTransacao& t, const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa,
                      const NumeracaoSagres& feita)
{
    // The rows themselves tell: another user may post or edit journal rows of the month without
    // moving the generator, and another renumbering rewrites the numbers.
    QStringList entidades;
    for (const FbLinha& l : t.Consultar(SqlEntidades(AFiltroEmpresa)))
        entidades << l[0];
    return entidades == feita.entidades && ImpressaoDaNumeracao(t, ADataIni, ADataFim, AFiltroEmpresa, entidades) == feita.impressao;
}

} // namespace tcero
