#include "bookslayout.h"

#include <algorithm>

namespace velmora::browser {

BooksLayout booksLayout(double clientWidth, double clientHeight, double barHeight)
{
    constexpr float kMargin = 120, kSides = 240, kGap = 240;
    constexpr double kAllowance = 1100;
    // Single precision, as the form's arithmetic always was, except the
    // grid's height.
    const float width = std::max(0.0f, float(clientWidth) - kSides);
    const float gridTop = float(barHeight) + kGap;
    const double gridHeight = std::max(0.0, clientHeight - kAllowance);
    return {QRectF(kMargin, kMargin, width, barHeight), QRectF(kMargin, gridTop, width, gridHeight)};
}

} // namespace velmora::browser
