#pragma once
// What the submission check needs from the database the files came from: the entities of the
// court code, the chart's analytic and synthetic account codes, the journal rows that only one of
// the two accounting files takes (so trial balance and entries are compared like with like), the
// commitments with what they had before the month, and the contracts and works.

#include "format/moeda.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace tcero {

class FbConexao;

/// Debit and credit amounts.
struct DebitoCredito {
    Moeda debito;
    Moeda credito;
};

/// A commitment as the database has it up to the month's end, with the amounts of its stages
/// dated before the month (the month's own amounts come from the files).
struct EmpenhoNaBase {
    Moeda empenhadoAntes;       // commitment value dated before the month (nothing in January)
    Moeda empenhadoNoMes;       // commitment value dated in the month (January: every date up to its end)
    Moeda estornadoAntes;       // commitment reversals before the month
    Moeda liquidadoAntes;
    Moeda liquidacaoEstornadaAntes;
    Moeda pagoAntes;
    Moeda pagamentoEstornadoAntes;
};

struct DadosDaBase {
    /// CNPJs (digits only) of the entities the files may carry: those of the court code, or every
    /// entity when the check has none.
    QSet<QString> cnpjs;
    /// Nine-character codes (as the files carry them) of the chart's analytic accounts.
    QSet<QString> contasAnaliticas;
    /// Per "cnpj|cod": what to add to the trial balance's debits and credits of the account to get
    /// the debit and credit sides of the month's accounting entries. It is made of the journal
    /// rows only one file takes: entry types outside the entries' filter (the trial balance takes
    /// every type below 32), the month's first day in January (the trial balance's period starts
    /// on the 2nd), and negative amounts (the entries file carries their absolute value on the
    /// other side).
    QHash<QString, DebitoCredito> ajusteLancamentos;
    /// Per "cnpj|emp" (emp: year + twelve-digit number, as the files carry it).
    QHash<QString, EmpenhoNaBase> empenhos;
    /// "cnpj|court contract number" of every contract.
    QSet<QString> contratos;
    /// "cnpj|court contract number" of every work (empty number: a work without a contract).
    QSet<QString> obras;
};

/// Key of the maps above.
inline QString ChaveCnpj(const QString& cnpj, const QString& codigo)
{
    return cnpj + QLatin1Char('|') + codigo;
}

/// Reads what the check needs for month `mes` of exercise `ano`, limited to the entities of the
/// court code `codigoTce` (every entity when it is empty). Throws DatabaseError.
DadosDaBase LerDadosDaBase(FbConexao& banco, int ano, int mes, const QString& codigoTce);

} // namespace tcero
