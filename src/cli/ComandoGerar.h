#pragma once
// The headless command "vorb-tcero gerar": the same generation the window runs, for IT staff and
// scheduled jobs. Exit codes: 0 all files clean, 1 files written with data problems logged,
// 2 bad arguments (nothing written, database untouched), 3 the run failed.

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tcero {

enum CodigoSaida { kSaidaOk = 0, kSaidaComProblemas = 1, kSaidaArgumentos = 2, kSaidaFalha = 3 };

/// Checks the arguments of "gerar" before anything else happens: no database, no folder, no
/// application object needed. Returns the exit code to end with at once (bad input: the message
/// is written to `erro`), or nothing when the run may start (also for --help).
std::optional<int> VerificarArgumentosGerar(const QStringList& argumentos, QTextStream& erro);

/// Runs "gerar" with its arguments (argumentos[0] is the program name, argumentos[1] "gerar").
/// Progress, the status grid and the places of the files go to `saida`; messages to `erro`.
int ExecutarGerar(const QStringList& argumentos, QTextStream& saida, QTextStream& erro);

} // namespace tcero
