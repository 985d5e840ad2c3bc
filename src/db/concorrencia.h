#pragma once
// Work that other workstations may be doing on the same rows at the same moment. Several
// accountants generate their submissions at once against one server: a transaction that meets
// another one's rows waits a little, and when the other got there first (a deadlock, an update
// conflict, a row still held when the wait ran out, a key it inserted meanwhile) everything the
// attempt did is undone and the work starts again from the beginning, until it commits or the
// configured wait (EsperaMaxima) has passed. Such a conflict is never taken for a refusal of the
// data itself.

#include "db/FbConexao.h"
#include "errors/TceroError.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tcero {

/// The label the wait window shows while another workstation holds what the work needs.
inline const QString kAguardandoOutraEstacao = QStringLiteral("Aguardando outra estação terminar ...");

/// Another transaction may have stood in the way: a deadlock, an update conflict, a row it held
/// past the lock wait, or a duplicate key (a row another transaction inserted). The work was undone.
bool ConflitoComOutraTransacao(const DatabaseError& e);

/// A duplicate value of a primary or unique key.
bool ChaveDuplicada(const DatabaseError& e);

/// Another workstation held the rows the work needs for longer than the configured wait; nothing
/// of the work was kept.
class EsperaEsgotada : public TceroError {
public:
    using TceroError::TceroError;
};

/// One attempt of a piece of work that waits for other workstations.
struct Tentativa {
    int numero = 1;
    /// An earlier attempt of the same work ended on a duplicate key.
    bool chaveDuplicadaAntes = false;
    /// Whether error e of this attempt is another transaction's doing, to undo and try again: every
    /// conflict, and a duplicate key the first time. A duplicate key that comes back after that wait
    /// (the entities held, the other transaction ended) is the data's: a refused row.
    bool OutraEstacao(const DatabaseError& e) const;
};

/// Every wait of one run shares one deadline: the connection's esperaMaxima counted from the run's
/// first wait, across all the entities and preparations it waits for and the rounds of preparing
/// again that the run's reading asks for. While an object lives, the waits of its thread count
/// against it instead of starting a clock of their own. Not copyable; nests (the inner one counts).
class PrazoDeEspera {
public:
    explicit PrazoDeEspera(int segundos);
    ~PrazoDeEspera();
    PrazoDeEspera(const PrazoDeEspera&) = delete;
    PrazoDeEspera& operator=(const PrazoDeEspera&) = delete;

    /// A wait begins now (the clock starts at the first): false when the deadline has passed.
    bool Esperar();
    int segundos() const { return FSegundos; }
    /// The deadline of the calling thread's run, or nullptr.
    static PrazoDeEspera* Atual();

private:
    int FSegundos;
    qint64 FInicio = -1;  // milliseconds of a monotonic clock at the first wait
    PrazoDeEspera* FAnterior;
};

/// How a piece of work waits for other workstations.
struct EsperaPorOutraEstacao {
    /// What the work is, for the message when the wait runs out ("o cálculo do balancete da
    /// entidade 1", in lower case: it follows "não foi possível concluir").
    QString operacao;
    /// Called after an attempt met another transaction, before the next one: shows
    /// kAguardandoOutraEstacao and lets the person stop (it may throw, e.g. AbortoSilencioso).
    std::function<void()> aguardando;
    /// Seconds one attempt waits for a held row before it is undone and tried again: how often a
    /// stop request is seen while waiting.
    int esperaPorTentativa = 1;
};

/// Runs trabalho(t, tentativa) (tentativa.numero 1, 2, ...) in a new write transaction with the
/// given isolation and commits it, unless the work ended the transaction itself. When another
/// transaction gets in the way (Tentativa::OutraEstacao) the transaction is rolled back and the
/// work runs again, until it commits or the connection's esperaMaxima has passed since the first
/// conflict (since the run's first wait, inside a PrazoDeEspera): then EsperaEsgotada, with nothing
/// kept. Any other error (a duplicate key met again included) propagates after the rollback. The
/// work must keep nothing of an attempt outside the transaction.
void ExecutarAguardandoOutrasEstacoes(FbConexao& banco, OpcoesTransacao::Isolamento isolamento, const EsperaPorOutraEstacao& espera,
                                      const std::function<void(FbTransacao& t, const Tentativa& tentativa)>& trabalho);

/// The same for work that returns a value: the value of the attempt that committed.
template <typename R>
R ExecutarAguardandoOutrasEstacoes(FbConexao& banco, OpcoesTransacao::Isolamento isolamento, const EsperaPorOutraEstacao& espera,
                                   const std::function<R(FbTransacao& t, const Tentativa& tentativa)>& trabalho)
{
    std::optional<R> resultado;
    ExecutarAguardandoOutrasEstacoes(banco, isolamento, espera,
                                     [&](FbTransacao& t, const Tentativa& tentativa) { resultado.emplace(trabalho(t, tentativa)); });
    return std::move(*resultado);
}

} // namespace tcero
