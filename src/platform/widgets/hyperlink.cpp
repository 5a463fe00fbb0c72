#include "hyperlink.h"

#include <QStyleOptionFocusRect>

#include <QPainter>

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>

namespace velmora {
namespace {

HyperLink::Opener &currentOpener()
{
    static HyperLink::Opener opener;
    return opener;
}

} // namespace

HyperLink::HyperLink(QWidget *parent) : QLabel(parent)
{
    // The link text is shown as typed, never read as markup or mnemonics.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(tr("link"));
    refreshColour();
}

void HyperLink::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

QColor HyperLink::currentColour() const
{
    if (!isEnabled())
        return disabledColour_;
    switch (status_) {
    case Status::Visited: return visitedColour_;
    case Status::Error: return errorColour_;
    case Status::New: break;
    }
    return newColour_;
}

void HyperLink::refreshColour()
{
    QPalette p = palette();
    const QColor c = currentColour();
    // Both groups, so the colour does not depend on whether the window is
    // active; the disabled group carries the disabled colour itself.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::WindowText, c);
    setPalette(p);
}

void HyperLink::setOpener(Opener opener) { currentOpener() = std::move(opener); }

bool HyperLink::follow()
{
    if (!isEnabled())
        return false;
    const Opener &o = currentOpener();
    const bool opened = o ? o(target_) : QDesktopServices::openUrl(target_);
    status_ = opened ? Status::Visited : Status::Error;
    refreshColour();
    return opened;
}

void HyperLink::mousePressEvent(QMouseEvent *e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void HyperLink::mouseReleaseEvent(QMouseEvent *e)
{
    // A click is a press and a release both on the link, as with a button.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click) {
        follow();
        e->accept();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void HyperLink::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
            follow();
            e->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(e);
}

void HyperLink::paintEvent(QPaintEvent *)
{
    // The link boxes are drawn one text line high for a Song face whose
    // line is exactly one em; CJK faces with taller line metrics would be
    // centred and lose the underline and the glyphs' feet. So the text sits
    // on its descent at the bottom of a short box, centred in a tall one.
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    const QRect r = contentsRect();
    const int centred = r.top() + (r.height() + fm.ascent() - fm.descent()) / 2;
    const int baseline = qMin(centred, r.bottom() + 1 - fm.descent());
    p.drawText(r.left(), baseline, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void HyperLink::changeEvent(QEvent *e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        refreshColour();
}

} // namespace velmora
