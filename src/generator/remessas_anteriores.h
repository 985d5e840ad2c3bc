#pragma once
// The submission a month's folder already holds is kept when the month is generated again: the
// court may ask for the month once more, and the accountant compares (and may re-send) the files
// that were sent. The earlier set moves, whole, into a dated subfolder of the month's folder
// ("anteriores/2025-04-10_14-32-05/"), so the folder itself holds only the new submission, which
// is what the court's upload takes.

#include <QDateTime>
#include <QString>

#include <vector>

namespace tcero {

class TIniFile;

/// Sets kept: [TCEROXML] REMESSASANTERIORES of VORB.INI, -1 (all of them) when absent; 0 keeps
/// none (the new run writes over the earlier files). Throws ConversionError naming the key for a
/// value that is not 0 to 9999.
int LerRemessasAnteriores(const TIniFile& ini);

/// Moves the files of kinds `tipos` (as "<tipo>.xml") that `pasta` holds, with its LOG_ERROS.XML,
/// into pasta/anteriores/<quando>/ as one set, then removes the oldest sets beyond `manter` (-1:
/// none removed). Returns the set's folder, or "" when the folder holds no such file or `manter`
/// is 0 (nothing moved). A file that cannot be moved puts back the ones moved before and throws
/// FileSystemError naming it.
QString GuardarRemessaAnterior(const QString& pasta, const std::vector<QString>& tipos, int manter, const QDateTime& quando);

/// The newest set kept in `pasta`/anteriores/, or "" when there is none.
QString RemessaMaisRecente(const QString& pasta);

} // namespace tcero
