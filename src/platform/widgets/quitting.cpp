#include "quitting.h"

#include "platform/quitguard.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace velmora {
namespace {

int pumps = 0;

// How soon an unwinding stack is looked at again: soon enough to go
// unnoticed, late enough not to spin while a cancelled job winds down.
constexpr int kRecheckMs = 10;

} // namespace

EventPump::EventPump() { ++pumps; }
EventPump::~EventPump() { --pumps; }

int currentLoopLevel() { return QThread::currentThread()->loopLevel(); }

bool nestedLoopsRunning(int baseLevel) { return pumps > 0 || currentLoopLevel() > baseLevel; }

void endNestedLoops()
{
    requestQuit();
    // An open menu holds the input a dialog beneath it waits for.
    QPointer<QWidget> lastPopup;
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (popup == lastPopup)
            break;
        lastPopup = popup;
        popup->close();
    }
    // Rejected, as Esc or 取消 would: never a default button. One that will
    // not go is left to end its own loop.
    QPointer<QWidget> lastModal;
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal == lastModal)
            break;
        lastModal = modal;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void closeWhenUnwound(QObject *context, int baseLevel, std::function<void()> close)
{
    endNestedLoops();
    if (!nestedLoopsRunning(baseLevel)) {
        close();
        return;
    }
    QTimer::singleShot(kRecheckMs, context, [context, baseLevel, close = std::move(close)] {
        closeWhenUnwound(context, baseLevel, close);
    });
}

} // namespace velmora
