#pragma once
// The find bar's search, run over the rows the view has already loaded on a
// thread of its own, so the window never waits for it and closing the bar
// needs no query. A new search or a rebinding of the grid cancels the one
// still running: the thread looks at its cancel flag every few thousand
// rows, so a cancel returns at once and the stale result is never shown.
#include "data/entryfilter.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace velmora {
class CancelScope;
class FlexGridStore;
} // namespace velmora

namespace velmora::browser {

struct FindResult {
    std::vector<int> rows; // bound row numbers (1..), ascending
    double total = 0;      // their net total as the grid shows the amounts
};

class FindJob : public QObject {
public:
    // Rows between two looks at the cancel flag.
    static constexpr int kCheckRows = 4096;

    explicit FindJob(QObject *parent = nullptr);
    ~FindJob() override;

    // Searches `rows` (the grid's bound rows, with the browser's columns)
    // for `filter`; `done` runs on this object's thread with the result
    // unless the job is cancelled first. The rows must stay unchanged until
    // then or until cancel() has returned. A job still running is
    // cancelled first.
    void start(const FlexGridStore &rows, const data::EntryFilter &filter, std::function<void(FindResult)> done);
    // Ends the running job without its result; once it returns the thread
    // no longer reads the rows.
    void cancel();
    bool running() const { return thread_.joinable(); }

    // For tests: runs on the search thread at every look at the cancel
    // flag, before it (the first look comes before the first row), and is
    // given the flag.
    static void setCheckpointForTests(std::function<void(const std::atomic<bool> &)> hook);

private:
    void finish(quint64 generation, FindResult result);

    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::function<void(FindResult)> done_;
    std::unique_ptr<CancelScope> quitScope_;
    quint64 generation_ = 0;
};

} // namespace velmora::browser
