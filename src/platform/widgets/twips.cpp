/*
 * Converts between twips and pixels with the primary screen's logical DPI, or 96 when there is no
 * screen.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace velmora {

double logicalDpi()
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInch();
    return 96.0;
}

// Rounds to the nearest pixel: at 96 DPI, 1440 twips give 96 px and 15 twips give exactly 1 px.
int twipsToPx(double twips) { return int(std::lround(twips * logicalDpi() / 1440.0)); }

double pxToTwips(int px) { return px * 1440.0 / logicalDpi(); }

QRect twipsToPx(const QRectF &t)
{
    return QRect(twipsToPx(t.left()), twipsToPx(t.top()), twipsToPx(t.width()), twipsToPx(t.height()));
}

QRectF pxToTwips(const QRect &p)
{
    return QRectF(pxToTwips(p.left()), pxToTwips(p.top()), pxToTwips(p.width()), pxToTwips(p.height()));
}

QSize twipsToPx(double width, double height) { return QSize(twipsToPx(width), twipsToPx(height)); }

} // namespace velmora
