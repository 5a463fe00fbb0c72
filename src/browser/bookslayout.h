#pragma once
// Where the browser's bar and grid go for a client area of a given size,
// in twips: the bar across the top, the grid filling the rest, 120-twip
// margins. A client narrower than 240 or lower than 1100 twips (a
// minimised form) would give negative sizes; those are clamped at 0, so
// both controls merely vanish and come back at the next size.
#include <QRectF>

namespace velmora::browser {

struct BooksLayout {
    QRectF bar;
    QRectF grid;
};

BooksLayout booksLayout(double clientWidth, double clientHeight, double barHeight = 735);

} // namespace velmora::browser
