#pragma once
// Internal to the database layer: the Firebird client library loaded at run time, and the
// conversion of a Firebird status into DatabaseError. Only src/db includes this header.

#include "errors/DatabaseError.h"

#include <firebird/Interface.h>

#include <QString>
#include <QStringList>
#include <utility>

namespace tcero::fb {

/// Files to try, in order, for the configured client name. A name with a folder is used as it
/// stands. On Windows a bare name is tried in the folder of the default Firebird instance the
/// registry names (`raizFirebird`, and its "bin" folder as older versions install it), then beside
/// the program (`pastaPrograma`), then as the bare name (the system's search, PATH among it). On
/// other systems the Windows names map to this platform's client, found by the loader.
QStringList CandidatosDoCliente(const QString& nomeConfigurado, const QString& raizFirebird,
                                const QString& pastaPrograma);

/// The errno value for a Windows system error code (isc_arg_win32 in a Firebird status), so the
/// causes of a failed attachment read the same on every platform; EIO for codes without one.
int ErrnoDoCodigoWindows(int codigo);

/// One loaded client library. Libraries stay loaded until the process ends.
class Cliente {
public:
    /// The library for the configured name ("fbclient.dll" and other Windows names map to the
    /// platform's client). Throws ClientLibraryError when it cannot be loaded.
    static Cliente& Carregar(const QString& nomeConfigurado);

    Firebird::IMaster* master() const { return FMaster; }
    Firebird::IUtil* util() const { return FUtil; }
    Firebird::IProvider* provider() const { return FProvider; }

    /// DatabaseError from a failed status (GDS codes, SQLCODE, SQLSTATE, formatted message).
    DatabaseError Erro(Firebird::IStatus* status) const;

private:
    Cliente() = default;
    Firebird::IMaster* FMaster = nullptr;
    Firebird::IUtil* FUtil = nullptr;
    Firebird::IProvider* FProvider = nullptr;
    using SqlcodeFn = long (*)(const intptr_t*);
    using SqlstateFn = void (*)(char*, const intptr_t*);
    SqlcodeFn FSqlcode = nullptr;
    SqlstateFn FSqlstate = nullptr;
};

/// Status holder for one call sequence; Verificar() throws DatabaseError when the last call failed.
class Status {
public:
    explicit Status(const Cliente& cliente) : FCliente(cliente), FStatus(cliente.master()->getStatus()) {}
    ~Status() { FStatus.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &FStatus; }
    bool falhou() const { return (const_cast<Firebird::CheckStatusWrapper&>(FStatus).getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void Verificar()
    {
        if (falhou()) {
            DatabaseError erro = FCliente.Erro(&FStatus);
            FStatus.init();
            throw erro;
        }
    }

private:
    const Cliente& FCliente;
    Firebird::CheckStatusWrapper FStatus;
};

/// Owner of one reference-counted or disposable interface; releases it when destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : FPtr(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            reset();
            FPtr = std::exchange(o.FPtr, nullptr);
        }
        return *this;
    }
    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    T* release() { return std::exchange(FPtr, nullptr); }
    void reset()
    {
        if (T* p = std::exchange(FPtr, nullptr)) {
            if constexpr (requires { p->release(); })
                p->release();
            else
                p->dispose();
        }
    }

private:
    T* FPtr = nullptr;
};

} // namespace tcero::fb
