#include "figurerow.h"

#include "platform/widgets/twips.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace velmora::browser {
namespace {

// Between a grown figure and the heading after it, and at the bar's end.
constexpr double kGapTwips = 120;

} // namespace

FigureRowPlace placeFigures(const FigureRowInput &in)
{
    // Figure 1 has the room up to heading 2; growing past it pushes heading
    // 2 and figure 2 right by the excess, keeping their own distance.
    const int room1 = in.heading2.left() - in.figure1.left();
    const auto shiftFor = [&](int width1) { return std::max(0, width1 + in.gap - room1); };
    const auto roomOf2 = [&](int width1) { return std::max(0, in.limit - (in.figure2.left() + shiftFor(width1))); };

    int shown1 = in.need1;
    int shown2 = in.need2;
    if (in.need2 > roomOf2(in.need1)) {
        // Too long together: what the bar holds for both figures is shared,
        // each figure getting at least half of it, or all it needs.
        const int both = std::max(0, in.limit - in.figure2.left() + room1 - in.gap);
        const int half = both / 2;
        if (in.need1 <= half)
            shown1 = in.need1;
        else if (in.need2 <= half)
            shown1 = both - in.need2;
        else
            shown1 = half;
        // Figure 1 always has its designed room, which moves nothing.
        shown1 = std::min(in.need1, std::max(shown1, room1 - in.gap));
        shown2 = std::min(in.need2, roomOf2(shown1));
    }
    const int shift = shiftFor(shown1);
    FigureRowPlace p;
    p.shown1 = shown1;
    p.shown2 = shown2;
    p.figure1Width = shown1 < in.need1 ? shown1 : std::max(in.figure1.width(), in.need1);
    p.heading2Left = in.heading2.left() + shift;
    p.figure2Left = in.figure2.left() + shift;
    p.figure2Width = shown2 < in.need2 ? shown2 : std::max(in.figure2.width(), in.need2);
    return p;
}

FigureRow::FigureRow(QWidget *bar, QLabel *figure1, QLabel *heading2, QLabel *figure2)
    : QObject(bar), bar_(bar), heading2_(heading2), heading2Design_(heading2->geometry())
{
    figure1_.label = figure1;
    figure1_.design = figure1->geometry();
    figure2_.label = figure2;
    figure2_.design = figure2->geometry();
    // A label whose text changes asks its parent for a new layout.
    bar->installEventFilter(this);
}

bool FigureRow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == bar_ &&
        (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize || e->type() == QEvent::Show))
        fit();
    return QObject::eventFilter(watched, e);
}

QString FigureRow::wholeText(Figure &f) const
{
    // Any text other than the one shown last came from the form.
    if (f.label->text() != f.shown)
        f.whole = f.label->text();
    return f.whole;
}

void FigureRow::fit()
{
    const QString whole1 = wholeText(figure1_);
    const QString whole2 = wholeText(figure2_);
    FigureRowInput in;
    in.figure1 = figure1_.design;
    in.heading2 = heading2Design_;
    in.figure2 = figure2_.design;
    // One pixel over the advance, for glyphs that reach past it.
    in.need1 = whole1.isEmpty() ? 0 : figure1_.label->fontMetrics().horizontalAdvance(whole1) + 1;
    in.need2 = whole2.isEmpty() ? 0 : figure2_.label->fontMetrics().horizontalAdvance(whole2) + 1;
    in.gap = twipsToPx(kGapTwips);
    in.limit = bar_->contentsRect().right() + 1 - in.gap;
    const FigureRowPlace p = placeFigures(in);

    show(figure1_, figure1_.design.left(), p.figure1Width, p.shown1 < in.need1 ? p.shown1 : -1);
    heading2_->move(p.heading2Left, heading2Design_.top());
    show(figure2_, p.figure2Left, p.figure2Width, p.shown2 < in.need2 ? p.shown2 : -1);
}

void FigureRow::show(Figure &f, int left, int width, int room)
{
    const bool cut = room >= 0;
    f.shown = cut ? f.label->fontMetrics().elidedText(f.whole, Qt::ElideRight, room) : f.whole;
    if (cut && f.shown.isEmpty()) {
        // Even in the narrowest bar a shortened figure says it is there.
        f.shown = QString(QChar(0x2026));
        width = std::max(width, f.label->fontMetrics().horizontalAdvance(f.shown) + 1);
    }
    f.label->setGeometry(left, f.design.top(), width, f.design.height());
    f.label->setText(f.shown);
    f.label->setToolTip(cut ? f.whole : QString());
    f.label->setAccessibleName(f.whole);
}

} // namespace velmora::browser
