#pragma once
// Ending the program while a nested event loop runs. A dialog's exec(), a
// progress loop or a hand-pumped processEvents() may hold on its stack a
// dialog parented to the main window, or the main window itself: the window
// must not go before they have returned. So 退出 first ends every such loop
// as 取消 (the modal dialogs rejected, never accepted; the open menus
// closed; every cancel scope called) and closes the window only once the
// stack is back at the level the window was made at.
#include <functional>

class QObject;

namespace velmora {

// Held around a processEvents() call made in the middle of work: while one
// is on the stack, the program's windows wait for it before closing.
class EventPump {
public:
    EventPump();
    ~EventPump();
    EventPump(const EventPump &) = delete;
    EventPump &operator=(const EventPump &) = delete;
};

// The thread's event loop level now (0 outside any exec()).
int currentLoopLevel();

// True while a loop started above `baseLevel`, or an EventPump, runs.
bool nestedLoopsRunning(int baseLevel);

// Marks the program as ending and ends every nested loop as 取消: every
// cancel scope is called, every open popup menu closed and every modal
// dialog rejected, the newest first.
void endNestedLoops();

// endNestedLoops(), then `close` once no nested loop above `baseLevel` runs
// any more; while some does, the check comes again from the event loop,
// for as long as `context` lives.
void closeWhenUnwound(QObject *context, int baseLevel, std::function<void()> close);

} // namespace velmora
