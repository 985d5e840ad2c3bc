#pragma once
// Liquidation and payment files: Liquidacao.xml, EstornoLiquidacao.xml, PgtoDoEmpenho.xml and
// EstornoPgtoDoEmpenho.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoLiquidacao();
DefinicaoArquivo ArquivoEstornoLiquidacao();
DefinicaoArquivo ArquivoPgtoDoEmpenho();
DefinicaoArquivo ArquivoEstornoPgtoDoEmpenho();

/// What identifies a record of the file for the court, to match the records of two runs ("comparar").
QStringList IdentidadeLiquidacao();
QStringList IdentidadeEstornoLiquidacao();
QStringList IdentidadePgtoDoEmpenho();
QStringList IdentidadeEstornoPgtoDoEmpenho();

} // namespace tcero
