#pragma once
// What a folder already holds before a run writes into it. A month's folder keeps the submission
// that was sent: a run of another month, or of other entities, must not replace it without the
// person knowing (the window asks, the command refuses unless told to replace).

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tcero {

class FbConexao;

/// The CNPJs (digits only) of the entities a run covers: those of the court code, or of every
/// entity when the code is empty. Throws DatabaseError.
QStringList CnpjsDaGeracao(FbConexao& banco, const QString& codigoTce);

/// When `pasta` holds submission files (of the kinds `tipos`) of another month than `mesAno`
/// ("2024-03-31", as MesAnoMovimento reads) or of an entity outside `cnpjs` (digits; empty: any
/// entity), the Portuguese description of what is there, naming the files, their month and their
/// entities; otherwise nothing. Only the start of each file is read (its MesAnoMovimento and its
/// first record's cnpj). A file that cannot be read is taken as not a submission file.
std::optional<QString> OutraRemessaNaPasta(const QString& pasta, const QString& mesAno, const QStringList& cnpjs,
                                           const std::vector<QString>& tipos);

} // namespace tcero
