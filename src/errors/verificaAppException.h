#pragma once
// Installation of the application-wide exception handler. The configuration folder routine calls
// verificaAppException() every time it runs, so the handler is in place from the first time any
// part of the program resolves that folder. The front end decides what "installing" means.

#include <functional>

namespace tcero {

/// Runs the installer set by the front end (nothing when none is set). Never throws.
void verificaAppException();

/// Sets the routine that installs the application-wide exception handler.
void DefinirInstaladorAppException(std::function<void()> instalador);

} // namespace tcero
