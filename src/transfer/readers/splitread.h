#pragma once
// A reader's pass over the data rows of a table in memory, in two ranges
// at once. Reading a row into an entry (its date, amount and texts) costs
// more than cutting it from a worksheet, and a workbook's rows are all at
// hand, so a large bill's second half is read on a second thread while
// this one reads the first.
#include "rowcursor.h"

#include "transfer/bill.h"

#include <functional>

namespace velmora::transfer {

// Calls `read` on the rows left in `rows`, adding to `bill`. Where the
// cursor splits, `read` runs on each range with a bill of its own, the
// second on another thread; the second's entries and skipped rows then
// follow the first's, as one pass in order gives them. `read` must touch
// nothing but the bill and the rows it is handed.
void readRowsInTwo(Bill &bill, RowCursor &rows, const std::function<void(Bill &, RowCursor &)> &read);

} // namespace velmora::transfer
