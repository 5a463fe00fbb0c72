#pragma once
// Where the entry editor's six inputs go on every resize. The positions do
// not depend on the form's size: the inputs return to fixed places, and the
// date field copies the title field's size. Twips, single precision.
#include "platform/widgets/twips.h"

namespace velmora {

struct EntryInputRects {
    TwipsRect id;
    TwipsRect combo1;
    TwipsRect text1;
    TwipsRect textDate;
    TwipsRect text2;
    TwipsRect text3;
    bool operator==(const EntryInputRects &) const = default;
};

// The rects after the layout, given the current ones.
EntryInputRects entryLayout(const EntryInputRects &current);

} // namespace velmora
