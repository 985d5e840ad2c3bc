#pragma once
// The court code of an entity (TABEMPRESA.CODAUDESP) is text: "1" and "01" are the same code.
// Every query that selects, holds, deletes or checks by court code compares it in one normalised
// form (no blanks, no leading zeros), so two spellings never make two codes.

#include <QString>

namespace tcero {

/// The code as every comparison uses it: trimmed, without leading zeros ("007" -> "7"). A code of
/// zeros only stays "0", which no stored code matches (blank codes are no code at all).
QString CodigoTceNormalizado(const QString& codigo);

/// The SQL expression of column `coluna` (a CODAUDESP) in the same form, to compare with
/// CodigoTceNormalizado's result.
QString SqlCodigoTceNormalizado(const QString& coluna);

} // namespace tcero
