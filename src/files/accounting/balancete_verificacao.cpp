/*
 * Recomputes the stored monthly balances and then reads them back as the records of the
 * trial-balance file. ArquivoBalanceteVerificacao hands the generator the recomputation, the query
 * and the row writer. Recomputation and query both take their period from PeriodoDoArquivo, so the
 * month stored is the month read. RecalculaBalancetes also registers a check that compares the
 * reading transaction's data with what the computation used.
 */
#include "files/accounting/balancete_verificacao.h"

#include "balance/TDmBalanceteAUDESP.h"
#include "db/FbConexao.h"
#include "db/codigo_tce.h"
#include "errors/TceroError.h"
#include "files/registro.h"
#include "format/ret.h"

#include <optional>
#include <vector>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

/// The entities whose balances the run recomputes.
std::vector<QString> EntidadesDoCodigo(FbTransacao& t, const QString& codigo)
{
    // Column and parameter go through the same normalisation, so entities whose code is spelled
    // differently in TABEMPRESA still match.
    const std::vector<FbLinha> linhas =
        codigo.isEmpty() ? t.Consultar(u"SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"_s)
                         : t.Consultar(u"SELECT EMPRESA FROM TABEMPRESA WHERE "_s + SqlCodigoTceNormalizado(u"CODAUDESP"_s)
                                           + u" = ? ORDER BY EMPRESA"_s,
                                       {CodigoTceNormalizado(codigo)});
    std::vector<QString> entidades;
    entidades.reserve(linhas.size());
    for (const FbLinha& l : linhas)
        entidades.push_back(l[0]);
    return entidades;
}

void EscreverBalanceteVerificacao(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    const QString V = u"V"_s;
    Tag(xml, u"cnpj"_s, ToReplace(Campo(l, "CGC")));
    // Cut to nine characters, the width the layout declares for cod.
    Tag(xml, u"cod"_s, ToReplace(Campo(l, "BALCO")).left(9));
    Tag(xml, u"saldoini"_s, Ret(V, Campo(l, "SALDO_INICIAL"), 16));
    Tag(xml, u"credito"_s, Ret(V, Campo(l, "CREDI"), 16));
    Tag(xml, u"debito"_s, Ret(V, Campo(l, "DEBIT"), 16));
    Tag(xml, u"saldofim"_s, Ret(V, Campo(l, "SALDO_FINAL"), 16));
}

} // namespace

int PeriodoDoArquivo(const QString& Mes)
{
    const bool digitos = Mes.size() == 2 && Mes[0].isDigit() && Mes[1].isDigit();
    // Malformed text becomes 0, so one range check refuses both "1" (wrong length, 0) and "13".
    const int mes = digitos ? Mes.toInt() : 0;
    if (mes < 1 || mes > 12)
        throw ConversionError(u"Mês inválido: \"%1\" (informe de 01 a 12)."_s.arg(Mes));
    return mes;
}

QString SqlBalanceteVerificacao(const TdmGerador& g)
{
    // The zero test applies to stored rows before the sum: two entities under one CNPJ closing at
    // 100 and -100 still give a record, with 0. An opening balance alone does not keep a row.
    return u"SELECT TABEMPRESA.CGC, L.BALCO, SUM(L.SALDO_INICIAL) AS SALDO_INICIAL, SUM(L.DEBIT) AS DEBIT, SUM(L.CREDI) AS CREDI, "_s
           u"SUM(L.SALDO_FINAL) AS SALDO_FINAL "_s
           u"FROM CONPLA_TCE_MES L "_s
           u"INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = L.BALCO "_s
           u"INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = L.UG "_s
           u"WHERE L.MES = "_s
        + QString::number(PeriodoDoArquivo(g.FiltroTela.Mes)) + u" AND (L.credi <> 0 OR L.debit <> 0 OR L.saldo_final <> 0) "_s
        + g.FiltroEmpresa + u" "_s + u"GROUP BY 1,2 "_s;
}

bool RecalculaBalancetes(TdmGerador& g)
{
    TDmBalanceteAUDESP* balancete = DmBalanceteAUDESP();
    if (!balancete)
        throw TceroError(u"O módulo do balancete (DmBalanceteAUDESP) não foi criado."_s);
    // Checked first, so an invalid month throws before any balance is recomputed.
    const int periodo = PeriodoDoArquivo(g.FiltroTela.Mes);
    const QString codigo = g.FiltroTela.EdCodAudesp.trimmed();
    FbTransacao leitura = balancete->Banco().TransacaoDeLeitura();
    const std::vector<QString> entidades = EntidadesDoCodigo(leitura, codigo);
    leitura.Commit();
    const auto aguardando = [&g] { g.Aguardando(); };
    std::vector<std::optional<ImpressaoBalancete>> leram;
    for (const QString& entidade : entidades) {
        // January's period 0 run adds nothing to leram, which keeps one entry per entity at the
        // same index as entidades.
        if (periodo == 1)
            balancete->CALCULA_BALANCETE(0, 0, entidade, aguardando);
        // The pointer refers to the newest element and is good only until the next emplace_back,
        // which may move the vector.
        balancete->CALCULA_BALANCETE(periodo, 0, entidade, aguardando, &leram.emplace_back());
    }
    // The file reads the balances of the entities the run finds then, as this run computed them
    // from the journal the other files read: an entity that joined or left the court code in
    // between, a journal row of theirs that another user posted, removed or edited, or another
    // workstation's computation of the same month from other data, makes them computed again first.
    g.ConfirmarNaLeitura([balancete, entidades, codigo, periodo, leram](FbTransacao& t) {
        // Both lists are ordered by EMPRESA, so they differ only when the entities do. Equality
        // also makes index i below name the same entity. The captured lists are copies because the
        // locals are gone if the check runs after this function returns.
        if (EntidadesDoCodigo(t, codigo) != entidades)
            return false;
        // An entity whose computation left no impression is skipped.
        for (std::size_t i = 0; i < entidades.size(); ++i)
            if (leram[i] && balancete->ImpressaoDoBalancete(t, periodo, entidades[i]) != *leram[i])
                return false;
        return true;
    });
    return false;
}

DefinicaoArquivo ArquivoBalanceteVerificacao()
{
    DefinicaoArquivo a;
    a.tipo = u"BalanceteVerificacao"_s;
    a.titulo = u"BALANCETE VERIFICAÇÃO"_s;
    a.elemento = u"BalanceteVerificacao"_s;
    a.preparar = RecalculaBalancetes;
    a.sql = SqlBalanceteVerificacao;
    a.escrever = EscreverBalanceteVerificacao;
    using namespace layout;
    a.layout = {{Cnpj(), Digitos(u"cod"_s, 9), Valor(u"saldoini"_s), Valor(u"credito"_s), Valor(u"debito"_s), Valor(u"saldofim"_s)},
                {u"cod"_s}};
    return a;
}

QStringList IdentidadeBalanceteVerificacao()
{
    return {u"cnpj"_s, u"cod"_s};
}

} // namespace tcero
