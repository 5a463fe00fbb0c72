#pragma once
// Any bytes through one reader: it never crashes or hangs, and whatever it
// accepts is an entry the ledger could hold, on a line of the file.
#include "data/amountlimit.h"
#include "transfer/billreader.h"
#include "transfer/fields.h"

#include <cstdlib>

inline int fuzzBill(const uint8_t *data, size_t size, velmora::transfer::BillFormat format)
{
    using namespace velmora::transfer;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ReadOptions options;
    options.format = format;
    if (format == BillFormat::Qif && size % 2)
        options.qifDateOrder = DateOrder::DayFirst;
    const ReadResult r = readBill(bytes, options);
    if (!r.bill.error.isEmpty() && !r.bill.rows.isEmpty())
        std::abort();
    const int lines = int(bytes.count('\n') + bytes.count('\r')) + 1; // lines end in LF, CRLF or a lone CR
    for (const BillRow &row : r.bill.rows) {
        if (!velmora::data::isStorableAmount(row.entry.amount) || !parseDate(row.entry.date)
            || row.entry.date.size() != 19 || row.line < 1 || row.line > lines)
            std::abort();
    }
    for (const SkippedRow &s : r.bill.skipped)
        if (s.line < 1 || s.line > lines || s.reason.isEmpty())
            std::abort();
    return 0;
}
