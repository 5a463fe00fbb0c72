/*
 * Turns Tab and Shift+Tab on watched widgets into calls of the stored move function, passing true
 * for forward and false for back, and swallows those key presses.
 */
#include "entrykeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace velmora {

bool TabLeaves::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *k = static_cast<QKeyEvent *>(event);
    // Ctrl and Alt combinations are left to the widget untouched.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier))) {
        move_(false);
        return true;
    }
    if (k->key() == Qt::Key_Tab) {
        move_(true);
        return true;
    }
    return false;
}

} // namespace velmora
