#pragma once
// How the chart-of-accounts rules read their data: the catalogue database and the year database.
// A seam, so the rules can be exercised without databases.

#include "db/FbConexao.h"

#include <QString>
#include <vector>

namespace tcero {

class IPCASPDataAccess {
public:
    virtual ~IPCASPDataAccess() = default;
    /// All rows of the query on the catalogue database. Throws DatabaseError.
    virtual std::vector<FbLinha> getData(const QString& SQL, const FbParametros& parametros) = 0;
    /// All rows of the query on the year database. Throws DatabaseError.
    virtual std::vector<FbLinha> getDataVORB(const QString& SQL, const FbParametros& parametros) = 0;
};

} // namespace tcero
