/*
 * Computes the navigation bar's rectangles in twips. designNavRects gives the positions at
 * creation, layOutNavigation derives the moves for a new client height from the current positions,
 * and applyMoves writes back only the moves that were made. Command3 is kept outside the array and
 * is placed from Command2's result.
 */
#include "mainlayout.h"

namespace velmora {
namespace {

constexpr float kFrameMargin = 120;
constexpr float kButtonLeft = 360;
constexpr float kFirstButtonTop = 400;
constexpr float kButtonPitch = 480;
constexpr float kLabelRise = 1000;
constexpr float kLinkRise = 800;
constexpr float kLabel1Left = 180;
constexpr float kLabel2Left = 640;
constexpr float kLinkLeft = 180;

} // namespace

NavRects designNavRects()
{
    NavRects r;
    r[NavFrame1] = {120, 240, 1695, 7575};
    r[NavCommand1] = {360, 480, 1215, 375};
    r[NavCommand2] = {360, 960, 1215, 375};
    r[NavLabel1] = {120, 6720, 615, 255};
    r[NavLabel2] = {600, 6720, 855, 255};
    r[NavHyperLink1] = {120, 6960, 1080, 180};
    return r;
}

NavMoves layOutNavigation(float clientHeight, const NavRects &current)
{
    NavRects now = current;
    NavMoves moves;
    // Records the move and updates the working copy, so later moves read the control where it now
    // stands; a refused move changes neither.
    const auto move = [&](NavControl c, TwipsRect r) {
        if (r.width < 0 || r.height < 0)
            return;
        moves[c] = r;
        now[c] = r;
    };
    const float h = clientHeight;

    // The frame's own top goes into its height before the move, so the first
    // layout (top 240 as designed) leaves 120 less than later ones.
    const TwipsRect &frame = now[NavFrame1];
    // At a height of 7920 the first layout gives 7920 − 240 − 120 = 7560, and later ones give 7920
    // − 120 − 120 = 7680.
    move(NavFrame1, {kFrameMargin, kFrameMargin, frame.width, h - frame.top - kFrameMargin});

    const TwipsRect &c1 = now[NavCommand1];
    move(NavCommand1, {kButtonLeft, kFirstButtonTop, c1.width, c1.height});
    const TwipsRect &c1Now = now[NavCommand1];
    // Reads Command1 after its move, so if that move was refused, Command2 follows Command1 where
    // it stayed.
    move(NavCommand2, {kButtonLeft, c1Now.top + kButtonPitch, c1Now.width, c1Now.height});

    // Anchored to the bottom: at 7920 the labels go to top 6920 and the link to 7120.
    move(NavLabel1, {kLabel1Left, h - kLabelRise, now[NavLabel1].width, now[NavLabel1].height});
    move(NavLabel2, {kLabel2Left, h - kLabelRise, now[NavLabel2].width, now[NavLabel2].height});
    move(NavHyperLink1, {kLinkLeft, h - kLinkRise, now[NavHyperLink1].width, now[NavHyperLink1].height});
    return moves;
}

TwipsRect designCommand3Rect() { return {360, 1440, 1215, 375}; }

TwipsRect command3Below(const TwipsRect &command2)
{
    return {kButtonLeft, command2.top + kButtonPitch, command2.width, command2.height};
}

void applyMoves(NavRects &rects, const NavMoves &moves)
{
    for (int c = 0; c < NavCount; ++c)
        if (moves[c])
            rects[c] = *moves[c];
}

} // namespace velmora
