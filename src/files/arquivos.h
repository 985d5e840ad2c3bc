#pragma once
// The submission files in run order, handed to the generation driver by whoever runs it (the
// window, the command, the checks). Each file family adds its definitions here.

#include "generator/TdmGerador.h"

#include <vector>

namespace tcero {

/// Every file of the submission, in the documented order (built once).
const std::vector<DefinicaoArquivo>& ArquivosDaRemessa();

} // namespace tcero
