/*
 * Collects from the database, for one month and optionally one entity, the reference figures held
 * in DadosDaBase. Leitura turns year, month and entity code into a date range and an SQL condition
 * in its constructor, and Ler then runs one method per subject, each adding to the same FDados
 * through a shared read transaction. Results are keyed by entity CNPJ plus account, commitment or
 * contract. Within the commitments, the first query also builds the map that the later queries
 * need to find their entry.
 */
#include "verification/dados_da_base.h"

#include "db/FbConexao.h"
#include "db/codigo_tce.h"
#include "files/accounting/lanc_contabil.h"
#include "format/ret.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

/// A date the program formatted itself, as the file queries write it.
QString Literal(QDate d)
{
    // The quotes are part of the result, so it goes into the SQL text directly and takes no
    // parameter.
    return u"'"_s + d.toString(u"dd.MM.yyyy"_s) + u"'"_s;
}

/// Moeda of a money column read as text (empty: zero).
Moeda Dinheiro(const FbLinha& l, const QString& coluna)
{
    // Text that cannot be converted also counts as zero instead of raising an error.
    return Moeda::TentarDeTexto(l[coluna]).value_or(Moeda());
}

/// Budget lines the liquidation, payment and reversal files take.
const QString kLinhasOrcamentarias = u" ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%')) "_s;

// Meant for a single reading: the constructor fixes the period and the filter, and Ler empties the
// object.
class Leitura {
public:
    // The last day is the first of the next month minus one day, so February 2024 ends on the
    // 29th. FFim is computed from FInicio and must stay declared after it.
    Leitura(FbConexao& banco, int ano, int mes, const QString& codigoTce)
        : FTransacao(banco.TransacaoDeLeitura()), FMes(mes), FInicio(ano, mes, 1), FFim(FInicio.addMonths(1).addDays(-1))
    {
        // A blank code leaves the condition and the parameters empty, which means all entities.
        if (!codigoTce.trimmed().isEmpty()) {
            FFiltro = u" AND "_s + SqlCodigoTceNormalizado(u"TABEMPRESA.CODAUDESP"_s) + u" = ? "_s;
            FParametros = {CodigoTceNormalizado(codigoTce)};
        }
    }

    DadosDaBase Ler()
    {
        Entidades();
        Contas();
        Diario();
        Empenhos();
        Contratos();
        // Moves the data out, so a second call would not start from a usable state.
        return std::move(FDados);
    }

private:
    // `comFiltro` must agree with the SQL: the one parameter belongs to the "?" in FFiltro, so a
    // query without that condition has to pass false.
    std::vector<FbLinha> Consultar(const QString& sql, bool comFiltro = true)
    {
        return FTransacao.Consultar(sql, comFiltro ? FParametros : FbParametros{});
    }

    void Entidades()
    {
        // "WHERE 1 = 1" is there because FFiltro begins with AND, and may also be empty.
        for (const FbLinha& l : Consultar(u"SELECT TABEMPRESA.CGC FROM TABEMPRESA WHERE 1 = 1 "_s + FFiltro))
            FDados.cnpjs.insert(ToReplace(l[u"CGC"_s]));
    }

    void Contas()
    {
        // COALESCE keeps accounts whose TIPO is null, which a plain comparison with 'S' would
        // drop. This query has no TABEMPRESA to filter on.
        for (const FbLinha& l : Consultar(u"SELECT BALCO FROM CONPLA_TCE WHERE COALESCE(TIPO, '') <> 'S'"_s, false))
            FDados.contasAnaliticas.insert(ToReplace(l[u"BALCO"_s]).left(9));
    }

    /// The month's journal per entity and account: the debit and credit sides the entries file
    /// takes (its entry types, the absolute value of each row on the side of its sign) against the
    /// debits and credits the trial balance takes (types below 32, from the 2nd in January).
    void Diario()
    {
        // Null amounts become zero, so that the sign tests below always have a definite answer.
        const QString C = u"COALESCE(CONDIA_TCE.CREDI, 0)"_s;
        const QString D = u"COALESCE(CONDIA_TCE.DEBIT, 0)"_s;
        // Absolute value of the row, looking at negative amounts first: a credit of -5 with no
        // debit gives 5.
        const QString valor = u"CASE WHEN %1 < 0 THEN -%1 WHEN %2 < 0 THEN -%2 WHEN %1 > 0 THEN %1 WHEN %2 > 0 THEN %2 ELSE 0 END"_s.arg(C, D);
        // A negative amount changes sides: a debit of -7 counts as a credit of 7, and a credit of
        // -5 as a debit of 5.
        const QString credito = u"((%1 > 0) OR (%2 < 0))"_s.arg(C, D);
        const QString debito = u"((%1 < 0) OR (%2 > 0))"_s.arg(C, D);
        const QString nosLancamentos = u"((NOT CONDIA_TCE.SEQ_SAGRES IS NULL) "_s
            + MovFiltroDoMes(u"%1"_s.arg(FMes, 2, 10, QLatin1Char('0'))) + u")"_s;
        const QDate inicioBalancete = FMes == 1 ? FInicio.addDays(1) : FInicio;
        const QString noBalancete = u"(CONDIA_TCE.DATAE >= "_s + Literal(inicioBalancete) + u" AND CONDIA_TCE.IE < 32)"_s;
        // A row with both amounts positive, say 10 and 10, satisfies both side tests; "AND NOT"
        // leaves it to the credit sum alone, so it is not counted twice.
        const QString sql = u"SELECT TABEMPRESA.CGC, CONDIA_TCE.BALCO, "_s
            + u"SUM(CASE WHEN %1 AND %2 AND NOT %3 THEN %4 ELSE 0 END) AS L_DEBITO, "_s.arg(nosLancamentos, debito, credito, valor)
            + u"SUM(CASE WHEN %1 AND %2 THEN %3 ELSE 0 END) AS L_CREDITO, "_s.arg(nosLancamentos, credito, valor)
            + u"SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS B_DEBITO, "_s.arg(noBalancete, D)
            + u"SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS B_CREDITO "_s.arg(noBalancete, C)
            + u"FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "_s
              u"INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG "_s
              u"WHERE CONDIA_TCE.DATAE >= "_s
            + Literal(FInicio) + u" AND CONDIA_TCE.DATAE <= "_s + Literal(FFim) + FFiltro + u" GROUP BY 1, 2"_s;
        for (const FbLinha& l : Consultar(sql)) {
            // Accounts are cut to nine characters, so several rows may fall on one key and have to
            // be added up.
            DebitoCredito& a = FDados.ajusteLancamentos[ChaveCnpj(ToReplace(l[u"CGC"_s]), ToReplace(l[u"BALCO"_s]).left(9))];
            // Stored as entries minus trial balance: 100 in the entries against 80 in the balance
            // leaves 20, the amount to add to the second to reach the first.
            a.debito += Dinheiro(l, u"L_DEBITO"_s) - Dinheiro(l, u"B_DEBITO"_s);
            a.credito += Dinheiro(l, u"L_CREDITO"_s) - Dinheiro(l, u"B_CREDITO"_s);
        }
    }

    void Empenhos()
    {
        const QString juncoes = u" FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA "_s;
        QHash<QString, QString> porPkemp; // PKEMP -> key (values of a QHash move when it grows)
        // The year is ANO_RESTO when filled, otherwise that of the commitment's date. The date
        // argument applies only to the literal it is called on and fills both %1.
        const QString empenhos = u"SELECT TABEMPRESA.CGC, A.PKEMP, A.NEMPG, COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO, "_s
            + u"SUM(CASE WHEN A.DATAE < %1 THEN A.VADEM ELSE 0 END) AS ANTES, SUM(CASE WHEN A.DATAE >= %1 THEN A.VADEM ELSE 0 END) AS NO_MES"_s
                  .arg(Literal(FInicio))
            + juncoes + u"WHERE "_s + kLinhasOrcamentarias + u" AND A.VADEM > 0 AND A.DATAE <= "_s + Literal(FFim) + FFiltro
            + u" GROUP BY 1, 2, 3, 4"_s;
        for (const FbLinha& l : Consultar(empenhos)) {
            const QString chave = ChaveCnpj(ToReplace(l[u"CGC"_s]), l[u"ANO"_s] + Ret(u"N"_s, l[u"NEMPG"_s], 12));
            EmpenhoNaBase& e = FDados.empenhos[chave];
            // January's commitments file carries every commitment up to the month's end.
            if (FMes == 1)
                e.empenhadoNoMes += Dinheiro(l, u"ANTES"_s) + Dinheiro(l, u"NO_MES"_s);
            else {
                e.empenhadoAntes += Dinheiro(l, u"ANTES"_s);
                e.empenhadoNoMes += Dinheiro(l, u"NO_MES"_s);
            }
            // Only commitments that passed the filters above get in, which is how the later
            // queries are limited.
            porPkemp.insert(l[u"PKEMP"_s], chave);
        }
        // Runs a query that must return a PKEMP column and applies each row to its commitment. The
        // queries carry no entity filter; rows of other entities, or of commitments not read
        // above, find no key and are skipped.
        const auto somar = [&](const QString& sql, auto aplicar) {
            for (const FbLinha& l : Consultar(sql, false))
                if (const auto chave = porPkemp.constFind(l[u"PKEMP"_s]); chave != porPkemp.cend())
                    aplicar(FDados.empenhos[*chave], l);
        };
        // The later queries stop strictly before the first day of the month, so they hold earlier
        // movements only.
        const QString antes = Literal(FInicio);
        // The rows are negative and are subtracted, so a sum of -30 adds 30 to the reversed
        // amount.
        somar(u"SELECT A.PKEMPA AS PKEMP, SUM(A.VADEM) AS VALOR"_s + juncoes + u"WHERE "_s + kLinhasOrcamentarias
                  + u" AND A.VADEM < 0 AND A.DATAE < "_s + antes + u" GROUP BY 1"_s,
              [](EmpenhoNaBase& e, const FbLinha& l) { e.estornadoAntes -= Dinheiro(l, u"VALOR"_s); });
        // Positive and negative rows are summed apart, both as positive values: 100 and -20 give
        // 100 liquidated and 20 reversed, not a net 80.
        somar(u"SELECT L.PKEMP, SUM(CASE WHEN L.VADEM > 0 THEN L.VADEM ELSE 0 END) AS POSITIVO, "
              "SUM(CASE WHEN L.VADEM < 0 THEN -L.VADEM ELSE 0 END) AS ESTORNO FROM VIEWLIQ L WHERE L.DATAE < "_s
                  + antes + u" GROUP BY 1"_s,
              [](EmpenhoNaBase& e, const FbLinha& l) {
                  e.liquidadoAntes += Dinheiro(l, u"POSITIVO"_s);
                  e.liquidacaoEstornadaAntes += Dinheiro(l, u"ESTORNO"_s);
              });
        // Same split for payments, taken from the apportionment rows by their own date column.
        somar(u"SELECT R.PKEMP, SUM(CASE WHEN R.VALOR > 0 THEN R.VALOR ELSE 0 END) AS POSITIVO, "
              "SUM(CASE WHEN R.VALOR < 0 THEN -R.VALOR ELSE 0 END) AS ESTORNO FROM RATEIO_PAGAMENTO R WHERE R.DTLAN < "_s
                  + antes + u" GROUP BY 1"_s,
              [](EmpenhoNaBase& e, const FbLinha& l) {
                  e.pagoAntes += Dinheiro(l, u"POSITIVO"_s);
                  e.pagamentoEstornadoAntes += Dinheiro(l, u"ESTORNO"_s);
              });
    }

    void Contratos()
    {
        for (const FbLinha& l : Consultar(u"SELECT TABEMPRESA.CGC, C.SACOP FROM CONTRATOS C "
                                          "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = C.EMPRESA WHERE 1 = 1 "_s
                                          + FFiltro))
            FDados.contratos.insert(ChaveCnpj(ToReplace(l[u"CGC"_s]), l[u"SACOP"_s]));
        // The entity comes from the work itself and the number from its contract. The left joins
        // keep a work without a contract in the result, and one with several contracts gives a key
        // for each distinct number.
        for (const FbLinha& l : Consultar(u"SELECT TABEMPRESA.CGC, C.SACOP FROM CADOBRA A "
                                          "LEFT JOIN CONTRATOS_OBRA CO ON CO.CODOBRA = A.SEQUENCIAL "
                                          "LEFT JOIN CONTRATOS C ON C.CODIGO = CO.CONTRATO "
                                          "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = A.EMPRESA WHERE 1 = 1 "_s
                                          + FFiltro))
            FDados.obras.insert(ChaveCnpj(ToReplace(l[u"CGC"_s]), l[u"SACOP"_s]));
    }

    FbTransacao FTransacao;
    int FMes;
    QDate FInicio, FFim;
    QString FFiltro;
    FbParametros FParametros;
    DadosDaBase FDados;
};

} // namespace

// The reader is a temporary, so its transaction object lives only for the duration of this call.
DadosDaBase LerDadosDaBase(FbConexao& banco, int ano, int mes, const QString& codigoTce)
{
    return Leitura(banco, ano, mes, codigoTce).Ler();
}

} // namespace tcero
