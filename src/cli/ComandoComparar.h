#pragma once
// The headless command "vorb-tcero comparar": two submission folders of the same month side by
// side (before and after a correction, two runs), per file the records only before, only after
// and changed, field by field, and the money totals. Exit codes: 0 no difference, 1 differences,
// 2 bad arguments, 3 a folder or file that cannot be read.

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tcero {

enum CodigoSaidaComparacao { kComparacaoIgual = 0, kComparacaoComDiferencas = 1, kComparacaoArgumentos = 2, kComparacaoImpossivel = 3 };

/// Checks the arguments of "comparar" before anything else happens: the exit code to end with at
/// once (the message on `erro`), or nothing when the comparison may start.
std::optional<int> VerificarArgumentosComparar(const QStringList& argumentos, QTextStream& erro);

/// Runs "comparar" (argumentos[0] is the program name, argumentos[1] "comparar"). The result goes
/// to `saida`; messages to `erro`.
int ExecutarComparar(const QStringList& argumentos, QTextStream& saida, QTextStream& erro);

} // namespace tcero
