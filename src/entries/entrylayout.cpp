#include "entrylayout.h"

namespace velmora {
namespace {
constexpr float kLeftColumn = 1800.0f;
constexpr float kColumnOffset = 5000.0f;
constexpr float kFirstRowTop = 600.0f;
constexpr float kSecondRowTop = 1500.0f;
constexpr float kRowStep = 1200.0f;
} // namespace

EntryInputRects entryLayout(const EntryInputRects &current)
{
    // Each move reads the rects already moved before it, so the right-hand
    // column and the third row follow wherever ID and Text1 ended up.
    EntryInputRects r = current;
    r.id.left = kLeftColumn;
    r.id.top = kFirstRowTop;

    r.combo1.left = r.id.left + kColumnOffset;
    r.combo1.top = kFirstRowTop;

    r.text1.left = kLeftColumn;
    r.text1.top = kSecondRowTop;

    r.textDate = {kLeftColumn, r.text1.top + kRowStep, r.text1.width, r.text1.height};

    r.text2.left = r.text1.left + kColumnOffset;
    r.text2.top = kSecondRowTop;

    r.text3.left = r.text1.left + kColumnOffset;
    r.text3.top = r.text1.top + kRowStep;
    return r;
}

} // namespace velmora
