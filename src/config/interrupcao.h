#pragma once
// Ctrl+C, a service stop or `timeout` (SIGINT, SIGTERM, SIGHUP) reach the program as a request to
// stop, the way the Cancel button does: the run ends after the current file and the program
// closes normally, so its database connections end cleanly and no file is left half-written. A
// second signal ends the program at once. The database engine installs handlers of its own when
// it first attaches (they shut the engine down and leave the program running), so these are
// installed after the first attachment.

namespace tcero {

/// Installs the handlers (again). Safe to call more than once.
void InstalarPedidoDeInterrupcao();

/// Whether a stop was requested by a signal since the handlers were installed.
bool InterrupcaoPedida();

} // namespace tcero
