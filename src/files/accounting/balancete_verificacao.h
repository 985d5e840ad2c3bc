#pragma once
// The trial-balance file BalanceteVerificacao.xml, the first file of the run: the stored monthly
// balances of every entity of the court code are recomputed from the journal (TDmBalanceteAUDESP),
// then one record per (entity CNPJ, account) gives opening balance, credits, debits and closing
// balance. Entities sharing a CNPJ are summed into one record; rows without credits, debits or
// closing balance are left out.

#include "generator/TdmGerador.h"

#include <QString>

namespace tcero {

DefinicaoArquivo ArquivoBalanceteVerificacao();
/// What identifies a record of the file for the court, to match the records of two runs ("comparar").
QStringList IdentidadeBalanceteVerificacao();

/// The period code the file reports for the run's month ("01".."12"): 1 for January (January
/// without its opening day), the month's number otherwise; the recomputation stores it and the
/// file reads it. Throws ConversionError for another month text.
int PeriodoDoArquivo(const QString& Mes);

/// The file's query over the stored balances of the reported period, with the entity filter.
QString SqlBalanceteVerificacao(const TdmGerador& g);

/// Recomputes the stored balances of the run's month for every entity of the court code (every
/// entity of the database when the run has none): January as period 0 and then period 1, any
/// other month as its own period. Returns false (it logs no problem). Throws what the
/// recomputation throws; TceroError when the trial-balance module does not exist.
bool RecalculaBalancetes(TdmGerador& g);

} // namespace tcero
