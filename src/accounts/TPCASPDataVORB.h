#pragma once
// The data access of the chart-of-accounts rules over the data module's connections: the catalogue
// connection is opened for each read and closed after it (also when the read fails); the year
// connection stays as the program keeps it.

#include "accounts/IPCASPDataAccess.h"

namespace tcero {

class ConexaoGerenciada;
class TDM;

class TPCASPDataVORB final : public IPCASPDataAccess {
public:
    /// Keeps both connections (not owned; they must outlive this object).
    TPCASPDataVORB(ConexaoGerenciada& Conexao, ConexaoGerenciada& ConexaoPCASP);
    /// Over dm.Conexao and dm.ConexaoPCASP.
    explicit TPCASPDataVORB(TDM& dm);

    std::vector<FbLinha> getData(const QString& SQL, const FbParametros& parametros) override;
    std::vector<FbLinha> getDataVORB(const QString& SQL, const FbParametros& parametros) override;

private:
    ConexaoGerenciada& FConexao;
    ConexaoGerenciada& FConexaoPCASP;
};

} // namespace tcero
