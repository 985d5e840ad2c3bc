#include "files/accounting/sequencia_sagres.h"

#include "db/FbConexao.h"
#include "db/concorrencia.h"
#include "db/impressao_diario.h"
#include "db/travas_entidade.h"
#include "errors/TceroError.h"
#include "errors/aguarde.h"
#include "files/accounting/conta_corrente_tag.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTravaDiario = u"TDO"_s;

/// An entity whose daily-journal lock was lifted, and the date to put back.
struct TravaLevantada {
    QString empresa;
    QString data;
};

/// A journal row and its entry among those of the period (1, 2, ...).
struct NumeroDaLinha {
    qint64 sequencia;
    qint64 lancamento;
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

/// The period's journal rows in the order of the numbering. The positions of the select list
/// are those the ordering names: estorno flag, class, type, date, event, key, location, sign and
/// conta-corrente kind.
QString SqlLancamentos(const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa)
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
        + u" ORDER BY 2,3,4,5,6,7,8,9,10"_s;
}

/// A value as the grouping compares it: a null equals only a null.
struct Valor {
    bool nulo = true;
    QString texto;
    bool operator==(const Valor&) const = default;
};

Valor LerValor(const FbLinha& l, int coluna)
{
    return {l.nulo(coluna), l[coluna]};
}

/// Reads the period's rows in order and numbers the entries 1, 2, ...: a new entry whenever type,
/// date or event differ from the previous row's.
std::vector<NumeroDaLinha> NumerarLancamentos(FbTransacao& t, const QString& sql)
{
    constexpr int kSequencia = 0, kTipo = 3, kData = 4, kEvento = 5;
    std::vector<NumeroDaLinha> numeros;
    Valor tipo, data, evento;
    qint64 lancamento = 0;
    FbComando consulta = t.Preparar(sql);
    for (FbCursor cursor = consulta.Abrir(); cursor.Proxima();) {
        const FbLinha& l = cursor.Linha();
        const Valor t1 = LerValor(l, kTipo), d1 = LerValor(l, kData), e1 = LerValor(l, kEvento);
        if (lancamento == 0 || !(t1 == tipo && d1 == data && e1 == evento)) {
            ++lancamento;
            tipo = t1;
            data = d1;
            evento = e1;
        }
        numeros.push_back({l[kSequencia].toLongLong(), lancamento});
    }
    return numeros;
}

/// The largest number the column CONDIA_TCE.SEQ_SAGRES (INTEGER) holds.
constexpr qint64 kMaiorSeqSagres = std::numeric_limits<qint32>::max();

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

/// Reserves `quantidade` numbers with one generator call, which also leaves the generator one
/// above the last of them; returns the generator's value after the call. When the numbers would
/// not fit SEQ_SAGRES, throws TceroError before reserving (or, when another workstation moved the
/// generator meanwhile, right after).
qint64 ReservarNumeros(FbTransacao& t, qint64 quantidade)
{
    VerificarQueOsNumerosCabem(AvancarGerador(t, 0), quantidade);
    const qint64 depois = AvancarGerador(t, quantidade + 1);
    VerificarQueOsNumerosCabem(depois - quantidade - 1, quantidade);
    return depois;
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

/// Rows whose numbers one execution writes: the update runs inside the engine for all of them,
/// so a renumbering through a server costs one round trip per block instead of one per row.
constexpr int kLinhasPorBloco = 100;

/// "EXECUTE BLOCK" that writes `linhas` numbers: its parameters are (SEQUENCIA, SEQ_SAGRES) pairs,
/// each row updated by the documented statement's SET and WHERE.
QString SqlBlocoDeNumeros(int linhas)
{
    QStringList parametros, comandos;
    for (int i = 1; i <= linhas; ++i) {
        parametros << u"S%1 BIGINT = ?, N%1 BIGINT = ?"_s.arg(i);
        comandos << u"UPDATE CONDIA_TCE A SET A.SEQ_SAGRES = :N%1 WHERE A.SEQUENCIA = :S%1;"_s.arg(i);
    }
    return u"EXECUTE BLOCK ("_s + parametros.join(u", "_s) + u") AS BEGIN "_s + comandos.join(u' ') + u" END"_s;
}

/// Writes each row's number. The rows go in the order of their key, not of their entries: the
/// journal is stored roughly in key order, so the updates walk its pages once instead of jumping
/// across the month (with the engine's page cache smaller than the month, the entries' order made
/// the updates three times slower at a large municipality's size). The numbers are the same. One
/// statement writes every block; a last block of fewer rows fills the rest with nulls, which
/// update nothing. The wait window advances every kLoteSequenciaSagres rows.
void GravarNumeros(FbTransacao& t, std::vector<NumeroDaLinha> numeros, qint64 base, Aguarde& aguarde)
{
    if (numeros.empty())
        return;
    std::sort(numeros.begin(), numeros.end(), [](const NumeroDaLinha& a, const NumeroDaLinha& b) { return a.sequencia < b.sequencia; });
    FbComando bloco = t.Preparar(SqlBlocoDeNumeros(kLinhasPorBloco));
    FbParametros valores;
    valores.reserve(2 * kLinhasPorBloco);
    const int total = static_cast<int>(numeros.size());
    for (std::size_t lote = 0; lote < numeros.size(); lote += kLoteSequenciaSagres) {
        const std::size_t fimDoLote = std::min(numeros.size(), lote + kLoteSequenciaSagres);
        for (std::size_t inicio = lote; inicio < fimDoLote; inicio += kLinhasPorBloco) {
            valores.clear();
            for (std::size_t i = inicio; i < std::min(fimDoLote, inicio + kLinhasPorBloco); ++i) {
                valores.emplace_back(numeros[i].sequencia);
                valores.emplace_back(base + numeros[i].lancamento);
            }
            valores.resize(2 * kLinhasPorBloco);
            bloco.Executar(valores);
        }
        aguarde.Progresso(static_cast<int>(fimDoLote), total);
    }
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
            std::vector<NumeroDaLinha> numeros = NumerarLancamentos(t, SqlLancamentos(ADataIni, ADataFim, AFiltroEmpresa));
            const qint64 lancamentos = numeros.empty() ? 0 : numeros.back().lancamento;
            const qint64 gerador = ReservarNumeros(t, lancamentos);
            const qint64 base = gerador - (lancamentos + 1);
            NumeracaoSagres feita{static_cast<qint64>(numeros.size()), lancamentos ? base + 1 : 0, lancamentos ? base + lancamentos : 0,
                                  gerador, entidades, {}};
            GravarNumeros(t, std::move(numeros), base, aguarde);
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
