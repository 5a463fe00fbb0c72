#include "enterchain.h"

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

} // namespace velmora
