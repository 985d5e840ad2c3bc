#pragma once
// Commitment files: Empenhos.xml and EstornoEmpenho.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoEmpenhos();
DefinicaoArquivo ArquivoEstornoEmpenho();

/// What identifies a record of the file for the court, to match the records of two runs ("comparar").
QStringList IdentidadeEmpenhos();
QStringList IdentidadeEstornoEmpenho();

} // namespace tcero
