#pragma once
// The progress totals of a run's files, counted while the run writes. Counting a statement before
// reading it (SELECT COUNT(*) FROM (statement)) evaluates it twice: the grouped statements twice
// over. Here the counts run on an attachment and in a thread of their own, in the order of the
// files, while the run writes the files before them; a file takes its count when it starts.
// The thread uses no Qt facility that keeps data per thread (regular expressions, objects, thread
// storage): Qt would adopt it, and on Windows Qt released an adopted thread's data from another
// thread after it ended, crashing the program in the middle of a run.

#include "db/FbConexao.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tcero {

class ContagemEmParalelo {
public:
    /// Attaches with `parametros` and starts counting the rows of `comandos` (plain SELECTs), in
    /// order, in one read-only snapshot started now. Throws DatabaseError when it cannot attach
    /// (nothing runs then).
    ContagemEmParalelo(const ParametrosConexao& parametros, std::vector<QString> comandos);
    /// Stops the counting (the statement being counted is cancelled) and waits for the thread.
    ~ContagemEmParalelo();
    ContagemEmParalelo(const ContagemEmParalelo&) = delete;
    ContagemEmParalelo& operator=(const ContagemEmParalelo&) = delete;

    /// The row count of statement `indice`, waiting for it; nothing when counting it failed or
    /// was stopped (the caller counts it itself).
    std::optional<qint64> Quantidade(std::size_t indice);
    /// Stops counting: the statement being counted is cancelled, the rest are not counted.
    void Parar();

private:
    void Contar();

    FbConexao FBanco;
    std::vector<QString> FComandos;
    std::vector<std::optional<qint64>> FQuantidades;
    std::size_t FProntas = 0;  // statements done (counted or failed), in order
    bool FParar = false;
    std::mutex FTrava;
    std::condition_variable FPronta;
    std::thread FThread;
};

} // namespace tcero
