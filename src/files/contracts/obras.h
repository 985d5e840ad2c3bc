#pragma once
// Public works files: RolObras.xml and AcompanhamentoObras.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoRolObras();
DefinicaoArquivo ArquivoAcompanhamentoObras();

} // namespace tcero
