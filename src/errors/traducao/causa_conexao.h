#pragma once
// Why a database could not be opened, in words an accountant or the IT staff can act on. The
// test connection adds this line to its "database not found" message, which otherwise names only
// the file.

#include <QString>
#include <exception>

namespace tcero {

/// The cause of a failed attachment: wrong user or password, database in use by another program,
/// damaged or foreign file, missing file, server out of reach, or the server's own first line.
QString CausaFalhaConexao(const std::exception& erro);

} // namespace tcero
