#pragma once
// The progress totals of a run's files, counted while the run writes. Counting a statement before
// reading it (SELECT COUNT(*) FROM (statement)) evaluates it twice: the grouped statements twice
// over. Here the counts run on an attachment and in a thread of their own, in the order of the
// files, while the run writes the files before them; a file takes its count when it starts.
// The thread uses no Qt facility that keeps data per thread (regular expressions, objects, thread
// storage): Qt would adopt it, and on Windows Qt released an adopted thread's data from another
// thread after it ended, crashing the program in the middle of a run. For the same reason it is a
// std::thread, not a QThread (one of those hung the program at exit on Windows).
//
// A file never waits long for its count: a count not ready in a few seconds is given up and the
// file counts its rows itself, as it does without this. Neither does the end of a run: the thread
// owns what it uses, so a count whose server stopped answering is left to end on its own.

#include "db/FbConexao.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tcero {

class ContagemEmParalelo {
public:
    /// How long a file waits for its count by default.
    static constexpr std::chrono::milliseconds kEsperaPadrao{5000};
    /// How often a waiting file calls back (the window processes its events there).
    static constexpr std::chrono::milliseconds kFatia{100};

    /// Attaches with `parametros` and starts counting the rows of `comandos` (plain SELECTs), in
    /// order, in one read-only snapshot started now. Throws DatabaseError when it cannot attach
    /// (nothing runs then).
    ContagemEmParalelo(const ParametrosConexao& parametros, std::vector<QString> comandos);
    /// Stops the counting (the statement being counted is cancelled) and waits a moment for the
    /// thread; when its server does not answer, the count's connection is closed, and a thread that
    /// still has not ended is left to end by itself. Never waits without bound.
    ~ContagemEmParalelo();
    ContagemEmParalelo(const ContagemEmParalelo&) = delete;
    ContagemEmParalelo& operator=(const ContagemEmParalelo&) = delete;

    /// The row count of statement `indice`, waiting for it at most `espera`, in slices of kFatia
    /// with `aguardando` called between them. Nothing when counting it failed, was stopped, or was
    /// not done within `espera` (the count is then given up; the caller counts it itself). When
    /// `aguardando` throws (the person stopped the run), the counting stops and the exception
    /// goes on.
    std::optional<qint64> Quantidade(std::size_t indice, const std::function<void()>& aguardando = {},
                                     std::chrono::milliseconds espera = kEsperaPadrao);
    /// Stops counting: the statement being counted is cancelled, the rest are not counted.
    void Parar();

private:
    struct Estado;
    static void Contar(const std::shared_ptr<Estado>& estado);
    /// Waits up to `espera` for the thread to end; true when it did.
    bool EsperarFim(std::chrono::milliseconds espera);

    std::shared_ptr<Estado> FEstado;
    std::thread FThread;
};

} // namespace tcero
