#pragma once
// Court entry numbers of the journal: before the accounting entries are written, every journal
// row of the period gets in CONDIA_TCE.SEQ_SAGRES the number of the entry (posting) it belongs
// to, drawn from the generator GEN_CONPLA_SAGRES_ID.

#include <QString>

namespace tcero {

class FbConexao;

/// Number of parameter sets of one execution of the update.
inline constexpr int kLoteSequenciaSagres = 5000;

/// Renumbers SEQ_SAGRES of every journal row dated from ADataIni to ADataFim ("dd.mm.yyyy", both
/// included) with an account, that passes AFiltroEmpresa (a condition on TABEMPRESA, "" for every
/// entity). Rows ordered by estorno flag, class, type, date, event, key, location, sign and
/// conta-corrente kind take a new number whenever type, date or event change. The numbers are
/// reserved with one generator call, which leaves the generator one above the last number given
/// (one above where it was when nothing was numbered), so no other run or program can draw them.
/// The daily-journal lock of every locked entity is lifted for the updates and put back with its
/// date, and all of it commits together: other users never see a lock lifted, and a failure (or
/// the process dying) leaves numbers and locks as they were. Shows the wait window "Gerando
/// Sequência TCE" with the rows written so far. Throws DatabaseError; ConversionError when a lock
/// date cannot be read back.
void AcertaSequenciaSAGRES(FbConexao& banco, const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa);

} // namespace tcero
