/*
 * Runs the chart-of-accounts queries over two borrowed connections, closing the catalogue one
 * after each read and leaving the year one as it is.
 */
#include "accounts/TPCASPDataVORB.h"

#include "db/ConexaoGerenciada.h"
#include "db/TDM.h"

#include <QScopeGuard>

namespace tcero {

TPCASPDataVORB::TPCASPDataVORB(ConexaoGerenciada& Conexao, ConexaoGerenciada& ConexaoPCASP)
    : FConexao(Conexao), FConexaoPCASP(ConexaoPCASP)
{
}

TPCASPDataVORB::TPCASPDataVORB(TDM& dm)
    : TPCASPDataVORB(dm.Conexao, dm.ConexaoPCASP)
{
}

std::vector<FbLinha> TPCASPDataVORB::getData(const QString& SQL, const FbParametros& parametros)
{
    // The catalogue is read rarely: disconnect after every read, failed or not.
    const auto desconectar = qScopeGuard([this] { FConexaoPCASP.Close(); });
    // The result is built before desconectar is destroyed, so Close runs once the rows are already
    // out of the query.
    return FConexaoPCASP.Banco().Consultar(SQL, parametros);
}

std::vector<FbLinha> TPCASPDataVORB::getDataVORB(const QString& SQL, const FbParametros& parametros)
{
    return FConexao.Banco().Consultar(SQL, parametros);
}

} // namespace tcero
