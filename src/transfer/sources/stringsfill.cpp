// The shared strings put in place of the stand-ins of a sheet read ahead
// of them.
#include "sheetreader.h"

namespace velmora::transfer::xlsx {

bool fillStrings(Table &table, const std::vector<PendingString> &pending, const SharedStrings &strings,
                 qint64 textBytes)
{
    qint64 bytes = textBytes;
    for (const PendingString &p : pending) {
        // Both checks run before anything is built, so a false answer leaves the table untouched;
        // an empty string is rejected because the in-order read would not have stored that cell.
        if (p.index >= quint64(strings.size()) || strings.at(p.index).isEmpty())
            return false;
        // Each string adds its size less one, so a 5-byte string adds 4 and a 1-byte string leaves
        // the total unchanged.
        bytes += strings.at(p.index).size() - 1;
    }
    if (bytes > sheetLimits().textBytes)
        return false;
    // A fresh table is filled and then swapped in, rather than editing cells in place inside the
    // shared buffer.
    Table filled;
    filled.kind = table.kind;
    filled.sheet = table.sheet;
    qsizetype cells = 0;
    for (int r = 0; r < table.rowCount(); ++r)
        cells += table.cellCount(r);
    filled.reserve(bytes, cells, table.rowCount());
    quint32 cell = 0;
    auto next = pending.cbegin();
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.cellCount(r); ++c, ++cell) {
            if (next != pending.cend() && next->cell == cell)
                filled.addCellUtf8(strings.at((next++)->index));
            else
                filled.addCellUtf8(table.cellUtf8(r, c));
        }
        // Only the row's line is carried over, so the new row's lastLine equals it and cutShort is
        // false.
        filled.endRow(table.line(r));
    }
    table = std::move(filled);
    return true;
}

} // namespace velmora::transfer::xlsx
