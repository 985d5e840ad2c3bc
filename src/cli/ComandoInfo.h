#pragma once
// The diagnostic command "vorb-tcero info": starts the core exactly as the window does
// (configuration, connections, client parameters, chart-of-accounts rules, account mask) and prints
// what it found as key=value lines, for IT staff. Never prints a password.

#include <QStringList>
#include <QTextStream>

namespace tcero {

/// Exit code 0 on success, 3 when the start-up fails (the translated message goes to `erro`).
int ExecutarInfo(const QStringList& argumentos, QTextStream& saida, QTextStream& erro);

} // namespace tcero
