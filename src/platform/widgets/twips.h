#pragma once
// Positions and sizes are designed in twips (1/1440 inch) and converted to
// pixels with the screen's logical DPI, so forms keep their proportions at
// any DPI.
#include <QRect>
#include <QRectF>
#include <QSize>

namespace velmora {

// A rectangle in twips, in the single precision the layouts compute in.
struct TwipsRect {
    float left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

double logicalDpi();                    // the primary screen's, 96 when none
int twipsToPx(double twips);
double pxToTwips(int px);
QRect twipsToPx(const QRectF &twips);   // left, top, width, height in twips
QRectF pxToTwips(const QRect &px);
QSize twipsToPx(double width, double height);

} // namespace velmora
