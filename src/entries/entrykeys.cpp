#include "entrykeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace velmora {

void EnterChain::link(QWidget *field, QWidget *next)
{
    next_[field] = next;
    field->installEventFilter(this);
}

bool EnterChain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The main Enter key and the keypad's both mean "next field".
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const auto it = next_.find(watched);
            if (it != next_.end() && it->second)
                it->second->setFocus(Qt::OtherFocusReason);
        }
    }
    return false;
}

bool TabLeaves::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *k = static_cast<QKeyEvent *>(event);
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
