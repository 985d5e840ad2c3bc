#pragma once
// A named connection of a data module: its parameters are set by a before-connect step that runs
// again at every (re)opening (location read anew from the configuration, test connection), and it
// stays open while the program uses it.

#include "db/FbConexao.h"

#include <QString>
#include <functional>
#include <optional>

namespace tcero {

class ConexaoGerenciada {
public:
    using AntesDeConectar = std::function<void(ConexaoGerenciada&)>;

    explicit ConexaoGerenciada(QString nome);

    const QString& Nome() const { return FNome; }
    void DefinirAntesDeConectar(AntesDeConectar passo) { FAntes = std::move(passo); }

    /// Parameters the next opening uses; the before-connect step sets them.
    ParametrosConexao& Params() { return FParametros; }
    const ParametrosConexao& Params() const { return FParametros; }

    bool Connected() const { return FBanco.has_value(); }
    /// Runs the before-connect step, then attaches with the parameters it left. Throws
    /// DatabaseError or ClientLibraryError when the attachment fails.
    void Open();
    /// Detaches (nothing when closed).
    void Close() { FBanco.reset(); }
    /// The open attachment, opening it first when closed.
    FbConexao& Banco();

    /// Mark set by the error handler when it reconnects after a lost connection (1 or 33).
    int Tag = 0;

private:
    QString FNome;
    AntesDeConectar FAntes;
    ParametrosConexao FParametros;
    std::optional<FbConexao> FBanco;
};

} // namespace tcero
