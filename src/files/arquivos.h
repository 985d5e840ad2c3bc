#pragma once
// The submission files in run order. Each file family adds its definitions here.

#include "generator/TdmGerador.h"

#include <vector>

namespace tcero {

/// Every file the run knows, in the documented order.
std::vector<DefinicaoArquivo> ArquivosDaRemessa();

} // namespace tcero
