#pragma once
// The lock dates of an entity (TABEMPRESA.TRAVA, the general lock, and TRAVADIARIO, the lock of
// the daily journal) changed inside a transaction of the caller, so that lifting a lock, the work
// it allows and putting it back can commit together. TDM's lock operations run them in a
// transaction of their own.

#include <QString>

namespace tcero {

class FbTransacao;

/// Removes the lock of kind Tipo ("TDO" daily journal, "TRA" general; compared with letter case)
/// of entity E (its code as text). Nothing happens for another kind, an entity that does not
/// exist, or one without that lock. Throws DatabaseError.
void TiraTravaEntidade(FbTransacao& t, const QString& Tipo, const QString& E);

/// Sets the lock of kind Tipo of entity E to the date DT ("dd/mm/yyyy"), never moving a later
/// lock back; nothing for an empty DT, another kind or an entity that does not exist. Throws
/// ConversionError when DT is not a date, DatabaseError.
void PoeTravaEntidade(FbTransacao& t, const QString& Tipo, const QString& E, const QString& DT);

} // namespace tcero
