#pragma once
// Public works files: RolObras.xml and AcompanhamentoObras.xml.

#include "generator/TdmGerador.h"

namespace tcero {

DefinicaoArquivo ArquivoRolObras();
DefinicaoArquivo ArquivoAcompanhamentoObras();

/// What identifies a record of the file for the court, to match the records of two runs ("comparar").
QStringList IdentidadeRolObras();
QStringList IdentidadeAcompanhamentoObras();

} // namespace tcero
