#pragma once
// Commitment files: Empenhos.xml and EstornoEmpenho.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoEmpenhos();
DefinicaoArquivo ArquivoEstornoEmpenho();

} // namespace tcero
