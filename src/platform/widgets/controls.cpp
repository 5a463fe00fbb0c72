/*
 * Converts twips rectangles to pixels and links widgets into a Tab chain.
 */
#include "controls.h"

#include "twips.h"

#include <QWidget>

namespace velmora {

QRect twipsRect(double left, double top, double width, double height)
{
    return twipsToPx(QRectF(left, top, width, height));
}

void chainTabOrder(const QList<QWidget *> &stops)
{
    // Fewer than two stops leave the Tab order unchanged.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}

} // namespace velmora
