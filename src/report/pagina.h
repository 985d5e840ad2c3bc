#pragma once
// Page geometry shared by the printed reports: A4 portrait with 6.35 mm margins.

#include <QPageLayout>

namespace tcero {

/// A4 portrait, 6.35 mm on every side.
QPageLayout LayoutPaginaRelatorio();

} // namespace tcero
