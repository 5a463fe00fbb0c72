#pragma once
// Ending the program while a nested event loop runs (a file dialog, a
// message box, a confirmation, the progress loop of a long job): every such
// loop first ends as 取消, then the main window closes once the stack has
// unwound. Qt Core only, so that the jobs of the feature libraries can
// register their cancellation too.
#include <functional>

namespace velmora {

// True once the user has asked the program to end. From then on a box, a
// dialog or a job that is about to start answers 取消 at once.
bool quitRequested();

// While it lives, `cancel` is called once if the program is asked to end:
// it must make the loop or job it guards end as 取消 (nothing read, nothing
// written, temporary files removed). Called on the thread that owns the
// scope's loop; it must not block.
class CancelScope {
public:
    explicit CancelScope(std::function<void()> cancel);
    ~CancelScope();
    CancelScope(const CancelScope &) = delete;
    CancelScope &operator=(const CancelScope &) = delete;

private:
    int id_;
};

} // namespace velmora

namespace velmora {

// Marks the program as ending and calls the cancellation of every scope
// alive, newest first. The main window's 退出 calls it.
void requestQuit();
// Tests that quit more than once in one process start afresh.
void resetQuitRequest();

} // namespace velmora
