#pragma once
// The submission files in run order, handed to the generation driver by whoever runs it (the
// window, the command, the checks). Each file family adds its definitions here.

#include "generator/TdmGerador.h"

#include <vector>

namespace tcero {

/// Every file of the submission, in the documented order (built once).
const std::vector<DefinicaoArquivo>& ArquivosDaRemessa();

/// The elements that identify a record of the file kind for the court, each family's own
/// (IdentidadeEmpenhos, ...). Empty for LancContabil, whose entries are matched by their content
/// (NumeroDoLancamento) and for an unknown kind.
QStringList IdentidadeDoRegistro(const QString& tipo);

/// The elements of the file kind that every run numbers anew (the entry number of LancContabil,
/// the item number of ConcBancaria): left out when two runs' records are compared.
QStringList CamposRenumerados(const QString& tipo);

} // namespace tcero
