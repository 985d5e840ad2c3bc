#pragma once
// Errors of the database layer. A DatabaseError carries Firebird's whole status: the GDS codes,
// SQLCODE, SQLSTATE and the formatted message, so the error translation rules can decide on codes
// instead of parsing English text.

#include "errors/TceroError.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tcero {

class DatabaseError : public TceroError {
public:
    DatabaseError(const QString& mensagem, std::vector<std::int64_t> codigosGds = {}, int sqlcode = 0,
                  QString sqlstate = {}, int codigoSistema = 0);

    /// GDS codes in the order of the status vector (for example 335544344 for an I/O error).
    const std::vector<std::int64_t>& codigosGds() const { return FCodigosGds; }
    /// The first GDS code, 0 when there is none.
    std::int64_t codigoPrincipal() const { return FCodigosGds.empty() ? 0 : FCodigosGds.front(); }
    bool temCodigo(std::int64_t codigo) const;
    int sqlcode() const { return FSqlcode; }
    const QString& sqlstate() const { return FSqlstate; }
    /// The operating system's error number the status carries (errno, or a Windows error code
    /// on Windows), 0 when there is none: why a file could not be opened or read.
    int codigoSistema() const { return FCodigoSistema; }
    /// Whether the error is about the connection or the transaction rather than the statement
    /// (connection lost, transaction rolled back or in conflict, server shutting down): the work
    /// in that transaction cannot go on.
    bool falhaDaConexao() const;

private:
    std::vector<std::int64_t> FCodigosGds;
    int FSqlcode;
    QString FSqlstate;
    int FCodigoSistema;
};

/// An error that carries only a client error code, the way the suite's InterBase client components
/// raise them; the exception handler looks its code up in the client-error table. The database
/// layer never raises it: its errors carry Firebird's whole status (DatabaseError).
class ErroClienteInterBase : public TceroError {
public:
    ErroClienteInterBase(const QString& mensagem, std::int64_t codigo) : TceroError(mensagem), FCodigo(codigo) {}
    std::int64_t codigo() const { return FCodigo; }

private:
    std::int64_t FCodigo;
};

/// The Firebird client library could not be loaded.
class ClientLibraryError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

} // namespace tcero
