#pragma once
// Contracts files: RolContratos.xml and AcompanhamentoContratos.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoRolContratos();
DefinicaoArquivo ArquivoAcompanhamentoContratos();

/// What identifies a record of the file for the court, to match the records of two runs ("comparar").
QStringList IdentidadeRolContratos();
QStringList IdentidadeAcompanhamentoContratos();

} // namespace tcero
