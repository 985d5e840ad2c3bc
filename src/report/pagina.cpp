/*
 * Builds the layout afresh on every call; the bare margin number means millimetres only because
 * that unit is passed along.
 */
#include "report/pagina.h"

#include <QMarginsF>
#include <QPageSize>

namespace tcero {

QPageLayout LayoutPaginaRelatorio()
{
    constexpr double margem = 6.35;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(margem, margem, margem, margem), QPageLayout::Millimeter);
}

} // namespace tcero
