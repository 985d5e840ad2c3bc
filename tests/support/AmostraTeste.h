#pragma once
// The sample municipality (scripts/create-sample) in a test's own folder.

#include <QString>

namespace tcero::teste {

/// Creates the sample's databases and VORB.INI in `pasta` at the given scale; a test failure
/// (fatal: wrap the call in ASSERT_NO_FATAL_FAILURE) with the script's output when it fails.
void CriarAmostra(const QString& pasta, int escala = 1);

} // namespace tcero::teste
