#pragma once
// Liquidation and payment files: Liquidacao.xml, EstornoLiquidacao.xml, PgtoDoEmpenho.xml and
// EstornoPgtoDoEmpenho.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoLiquidacao();
DefinicaoArquivo ArquivoEstornoLiquidacao();
DefinicaoArquivo ArquivoPgtoDoEmpenho();
DefinicaoArquivo ArquivoEstornoPgtoDoEmpenho();

} // namespace tcero
