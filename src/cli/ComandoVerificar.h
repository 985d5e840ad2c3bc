#pragma once
// The headless command "vorb-tcero verificar": checks a submission folder before it is sent
// (layout of every file, trial balance, entries against the trial balance, budget execution,
// dates, entities, contracts and works) and lists what to fix. Exit codes: 0 nothing found,
// 1 findings, 2 bad arguments, 3 the check could not run (folder or database missing).

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tcero {

enum CodigoSaidaVerificacao { kVerificacaoLimpa = 0, kVerificacaoComAchados = 1, kVerificacaoArgumentos = 2, kVerificacaoImpossivel = 3 };

/// Checks the arguments of "verificar" before anything else happens. Returns the exit code to end
/// with at once (bad input: the message is written to `erro`), or nothing when the check may start.
std::optional<int> VerificarArgumentosVerificar(const QStringList& argumentos, QTextStream& erro);

/// Runs "verificar" (argumentos[0] is the program name, argumentos[1] "verificar"). The findings
/// table goes to `saida`; messages to `erro`.
int ExecutarVerificar(const QStringList& argumentos, QTextStream& saida, QTextStream& erro);

} // namespace tcero
