#pragma once
// The data module of the year database: the connections Conexao (year database, CHAR trimmed)
// and ConexaoPCASP (catalogue database, CHAR kept), their before-connect steps, the client
// parameters CadCli, the root of the generated files, the suite's parameter reader and the entity
// lock operations. One instance lives for the whole program (DM()).

#include "db/ConexaoGerenciada.h"

#include <QString>
#include <optional>
#include <memory>

namespace tcero {

class TCadCli;
class IPCASP;

class TDM {
public:
    /// Creates the module: opens Conexao with "SELECT * FROM CADCLI" (its before-connect step runs
    /// first) and builds CadCli. Installs the reconnection routine of the error handler and makes
    /// itself the instance DM() returns. Throws DatabaseError when the database cannot be opened
    /// (after showing the documented message and requesting termination). The chart-of-accounts
    /// rules object PCASP_OBJ is set by the start-up of the data modules (ModulosDados).
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    ConexaoGerenciada Conexao{QStringLiteral("Conexao")};
    ConexaoGerenciada ConexaoPCASP{QStringLiteral("ConexaoPCASP")};
    std::shared_ptr<IPCASP> PCASP_OBJ;
    std::unique_ptr<TCadCli> CadCli;

    /// "Diretorio_Servidor" + "TCE_RO" + separator: root of the generated files (set at every
    /// opening of Conexao).
    QString VarLocalServidor;
    /// Output folder: reset to VarLocalServidor at every opening of Conexao, set by the generator window.
    QString VarLocalArquivos;

    /// One more than the number of "." in X.
    static int QUANTOS_NIVEIS(const QString& X);

    /// VALOR (trimmed) of CONFIG_VORB for the module and parameter; "" when there is no row.
    QString RETORNA_PARAMETRO(const QString& MODULO, const QString& PARAMETRO);

    /// Removes the lock of kind Tipo ("TDO" daily journal, "TRA" general) of entity E.
    void TiraTravaEntidade(const QString& Tipo, const QString& E);
    /// Sets the lock of kind Tipo of entity E to the date DT ("dd/mm/yyyy"), never moving a later
    /// lock back. Throws ConversionError when DT is not a date.
    void PoeTravaEntidade(const QString& Tipo, const QString& E, const QString& DT);

    void ConexaoBeforeConnect(ConexaoGerenciada& conexao);
    void ConexaoPCASPBeforeConnect(ConexaoGerenciada& conexao);

    /// The exception handler's reconnection after a lost connection: closes `Conexao` (and the
    /// FireDAC-side connection, which reopens at its next use) and opens it again, with `Tag` 33
    /// when `marca` is 33 so the opening proceeds even when the test connection fails. Throws the
    /// opening's error.
    void Reconectar(int marca);
};

/// The data module created at start-up; nullptr before it exists and after it is destroyed.
TDM* DM();

/// The FireDAC-side data module: FDCnx to the year database (opened at creation) and FDCnxPCasp
/// to the catalogue database.
class TdmFD {
public:
    /// Opens FDCnx. Makes itself the instance dmFD() returns.
    TdmFD();
    ~TdmFD();
    TdmFD(const TdmFD&) = delete;
    TdmFD& operator=(const TdmFD&) = delete;

    ConexaoGerenciada FDCnx{QStringLiteral("FDCnx")};
    ConexaoGerenciada FDCnxPCasp{QStringLiteral("FDCnxPCasp")};

    void FDCnxBeforeConnect(ConexaoGerenciada& conexao);
    void FDCnxPCaspBeforeConnect(ConexaoGerenciada& conexao);
};

TdmFD* dmFD();

/// Whether the database at CaminhoDB(Tipo with its first "D" replaced by "B") + Caminho can be
/// opened with a throw-away connection. Never throws.
bool StatusConexao(const QString& Caminho, const QString& Tipo);

/// The same test connection; nothing when it opens, otherwise why not, in Portuguese (the
/// configuration file missing or unreadable comes first). Never throws.
std::optional<QString> FalhaStatusConexao(const QString& Caminho, const QString& Tipo);

/// The multi-database filter of the client parameters ("" when DM or its CadCli do not exist).
QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO);

} // namespace tcero
