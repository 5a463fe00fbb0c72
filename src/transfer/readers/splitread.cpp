/*
 * Runs a reader's row loop over one or two ranges. When the cursor splits, the later half is read
 * into its own Bill on a new thread while this thread reads the first half into `bill`. The halves
 * are then joined in row order. An exception from either side reaches the caller only after the
 * other thread has been joined.
 */
#include "splitread.h"

#include <exception>
#include <system_error>
#include <thread>

namespace velmora::transfer {

void readRowsInTwo(Bill &bill, RowCursor &rows, const std::function<void(Bill &, RowCursor &)> &read)
{
    const std::unique_ptr<RowCursor> rest = rows.splitOffRest();
    if (!rest) {
        read(bill, rows);
        return;
    }
    Bill second;
    std::exception_ptr failure;
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                read(second, *rest);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        // No thread to be had: the second range after the first, here.
        read(bill, rows);
        read(bill, *rest);
        return;
    }
    try {
        read(bill, rows);
    } catch (...) {
        // Joins before rethrowing, because destroying a std::thread that can still be joined ends
        // the program.
        other.join();
        throw;
    }
    other.join();
    if (failure)
        std::rethrow_exception(failure);
    bill.rows.append(second.rows);
    bill.skipped.append(second.skipped);
}

} // namespace velmora::transfer
