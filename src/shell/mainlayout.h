#pragma once
// Where the navigation bar's controls go when the main window changes size:
// the frame follows the window's height, the buttons stay near its top and
// the user labels and the web link keep their distance from its bottom.
// Twips, single precision.
#include "platform/widgets/twips.h"

#include <array>
#include <optional>

namespace velmora {

// The controls in the order they are moved.
enum NavControl { NavFrame1, NavCommand1, NavCommand2, NavLabel1, NavLabel2, NavHyperLink1, NavCount };
using NavRects = std::array<TwipsRect, NavCount>;
using NavMoves = std::array<std::optional<TwipsRect>, NavCount>;

// The six moves for a client height of `clientHeight` twips, given where the
// controls are now (Frame1, Command1 and Command2 in the panel; the labels
// and the link in Frame1). A move the window system would refuse (negative
// width or height) is std::nullopt: that control stays where it is, and the
// later moves read it there.
// Where the navigation controls stand when the main window is created.
NavRects designNavRects();

NavMoves layOutNavigation(float clientHeight, const NavRects &current);

// Applies the moves that were made to `rects`.
void applyMoves(NavRects &rects, const NavMoves &moves);

// The third navigation button ("收支图表") stands one pitch below the second,
// with its size: at 360, 1440 when the window is created, and after every
// layout one pitch below where the second button went.
TwipsRect designCommand3Rect();
TwipsRect command3Below(const TwipsRect &command2);

} // namespace velmora
