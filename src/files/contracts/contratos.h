#pragma once
// Contracts files: RolContratos.xml and AcompanhamentoContratos.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoRolContratos();
DefinicaoArquivo ArquivoAcompanhamentoContratos();

} // namespace tcero
