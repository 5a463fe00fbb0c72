/*
 * Runs at most one search at a time on a std::thread. start cancels the previous search, bumps a
 * generation counter and hands the thread a shared cancel flag. The thread posts its result back
 * through a queued call, and finish drops that result unless its generation is current and a
 * callback is pending. cancel sets the flag and joins, so once it returns no thread reads the
 * rows.
 */
#include "findjob.h"

#include "data/entryfields.h"
#include "data/entrymatch.h"
#include "data/numbertext.h"
#include "platform/quitguard.h"
#include "platform/widgets/flexgridstore.h"

#include <QMetaObject>
#include <QVarLengthArray>

namespace velmora::browser {
namespace {

// A function-local static shared by every job, and set only through setCheckpointForTests.
std::function<void(const std::atomic<bool> &)> &checkpoint()
{
    static std::function<void(const std::atomic<bool> &)> hook;
    return hook;
}

} // namespace

FindJob::FindJob(QObject *parent) : QObject(parent) {}

FindJob::~FindJob() { cancel(); }

void FindJob::setCheckpointForTests(std::function<void(const std::atomic<bool> &)> hook) { checkpoint() = std::move(hook); }

void FindJob::cancel()
{
    if (cancel_)
        cancel_->store(true);
    if (thread_.joinable())
        thread_.join();
    // Cleared only after the join, so the thread never outlives its pending callback.
    cancel_.reset();
    done_ = nullptr;
    quitScope_.reset();
}

void FindJob::start(const FlexGridStore &rows, const data::EntryFilter &filter, std::function<void(FindResult)> done)
{
    cancel();
    // Identifies this search. A queued result from an earlier start carries an older number and is
    // dropped in finish.
    const quint64 generation = ++generation_;
    // Shared, so the thread and the quit scope keep the flag alive after cancel_ is reset.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    cancel_ = flag;
    done_ = std::move(done);
    // Ending the program ends the search as 取消; the flag alone suffices.
    quitScope_ = std::make_unique<CancelScope>([flag] { flag->store(true); });
    thread_ = std::thread([this, store = &rows, filter, flag, generation] {
        data::EntryMatcher matcher(filter);
        FindResult result;
        const int count = store->rows();
        // At least kEntryColumnCount + 1 columns, so every entry index read below exists even in a
        // narrower store.
        const int cols = std::max(store->cols(), data::kEntryColumnCount + 1);
        QVarLengthArray<QByteArrayView, 16> cells(cols);
        const auto hook = checkpoint();
        for (int r = 1; r < count; ++r) {
            // The flag is checked before rows 1, 4097, 8193 and so on.
            if ((r - 1) % kCheckRows == 0) {
                if (hook)
                    hook(*flag);
                if (flag->load(std::memory_order_relaxed))
                    return;
            }
            store->rowCells(r, cells.data());
            const data::EntryCells e{cells[data::kEntryTitle], cells[data::kEntryMoney], cells[data::kEntryDate],
                                     cells[data::kEntryPlace], cells[data::kEntryKind]};
            if (!matcher.matches(e))
                continue;
            result.rows.push_back(r);
            // As the grid's own total counts: an amount that is no number adds 0.
            result.total += data::parseDecimal(e.money).value_or(0.0);
        }
        // Catches a cancel that came after the last check, so no result is posted for it.
        if (flag->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, generation, result = std::move(result)]() mutable { finish(generation, std::move(result)); },
            Qt::QueuedConnection);
    });
}

void FindJob::finish(quint64 generation, FindResult result)
{
    // A stale generation, or a callback already cleared by cancel, discards the result.
    if (generation != generation_ || !done_)
        return;
    if (thread_.joinable())
        thread_.join();
    // The callback is moved out and the state cleared first, so the callback may start a new
    // search safely.
    auto done = std::move(done_);
    done_ = nullptr;
    cancel_.reset();
    quitScope_.reset();
    done(std::move(result));
}

} // namespace velmora::browser
