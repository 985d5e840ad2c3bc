/*
 * Stores a database failure's codes and answers questions about them by searching the whole list
 * or the SQLSTATE prefix.
 */
#include "errors/DatabaseError.h"

#include <algorithm>

namespace tcero {

DatabaseError::DatabaseError(const QString& mensagem, std::vector<std::int64_t> codigosGds, int sqlcode, QString sqlstate,
                             int codigoSistema)
    : TceroError(mensagem), FCodigosGds(std::move(codigosGds)), FSqlcode(sqlcode), FSqlstate(std::move(sqlstate)),
      FCodigoSistema(codigoSistema)
{
}

bool DatabaseError::temCodigo(std::int64_t codigo) const
{
    return std::find(FCodigosGds.begin(), FCodigosGds.end(), codigo) != FCodigosGds.end();
}

bool DatabaseError::falhaDaConexao() const
{
    // Only the first two characters, the SQLSTATE class, count: "40001" gives true, "42000" and an
    // empty state false.
    return FSqlstate.startsWith(u"08") || FSqlstate.startsWith(u"40") || FSqlstate.startsWith(u"57");
}

} // namespace tcero
