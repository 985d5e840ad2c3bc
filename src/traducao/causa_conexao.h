#pragma once
// Why a database could not be opened, in words an accountant or the IT staff can act on. The
// test connection adds this line to its "database not found" message, which otherwise names only
// the file.

#include <QString>
#include <exception>
#include <optional>

namespace tcero {

class DatabaseError;

/// The cause of a failed attachment: wrong user or password, database in use by another program,
/// damaged or foreign file, missing file, server out of reach, or the server's own first line.
QString CausaFalhaConexao(const std::exception& erro);

/// The same cause when the error is about the database file itself (missing, unreadable, damaged
/// or incomplete, not a Firebird database, held by another program, no permission), as an error
/// of a statement in the middle of a run also is; nothing for any other error.
std::optional<QString> CausaFalhaArquivoBanco(const DatabaseError& erro);

} // namespace tcero
