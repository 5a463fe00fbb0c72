// The .xlsx reader over any bytes: it never crashes or hangs, answers an
// error or a table and never both, and every row sits on a sheet row
// Excel could have.
#include "transfer/sources/filekind.h"
#include "transfer/sources/workbook.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velmora::transfer;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    detectFileKind(bytes);
    // Choosing the second sheet on the way reads every sheet.
    int sheets = 0;
    const WorkbookResult r = readXlsx(bytes, [&](const Table &) { return ++sheets == 2; });
    if (!r.error.isEmpty() && r.table.rowCount() > 0)
        std::abort();
    for (int row = 0; row < r.table.rowCount(); ++row)
        if (r.table.line(row) < 1 || r.table.line(row) > 1048576 || r.table.cellCount(row) > 16384)
            std::abort();
    return 0;
}
