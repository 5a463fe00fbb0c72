// The .xlsx reader over any bytes: it never crashes or hangs, answers an
// error or a table and never both, and every row sits on a sheet row
// Excel could have. A sheet read in two halves (forced here on the small
// inputs) gives exactly the table and the error of the in-order read.
#include "transfer/sources/filekind.h"
#include "transfer/sources/sheetreader.h"
#include "transfer/sources/workbook.h"

#include <cstdlib>
#include <limits>

namespace {

bool same(const velmora::transfer::WorkbookResult &a, const velmora::transfer::WorkbookResult &b)
{
    if (a.error != b.error || a.table.sheet != b.table.sheet || a.table.rowCount() != b.table.rowCount())
        return false;
    for (int row = 0; row < a.table.rowCount(); ++row) {
        if (a.table.line(row) != b.table.line(row) || a.table.cellCount(row) != b.table.cellCount(row))
            return false;
        for (int col = 0; col < a.table.cellCount(row); ++col)
            if (a.table.cellUtf8(row, col) != b.table.cellUtf8(row, col))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velmora::transfer;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    detectFileKind(bytes);
    // Choosing the second sheet on the way reads every sheet.
    int sheets = 0;
    xlsx::setSheetSplitBytes(std::numeric_limits<qsizetype>::max());
    const WorkbookResult r = readXlsx(bytes, [&](const Table &) { return ++sheets == 2; });
    sheets = 0;
    xlsx::setSheetSplitBytes(1);
    if (!same(r, readXlsx(bytes, [&](const Table &) { return ++sheets == 2; })))
        std::abort();
    if (!r.error.isEmpty() && r.table.rowCount() > 0)
        std::abort();
    for (int row = 0; row < r.table.rowCount(); ++row)
        if (r.table.line(row) < 1 || r.table.line(row) > 1048576 || r.table.cellCount(row) > 16384)
            std::abort();
    return 0;
}
