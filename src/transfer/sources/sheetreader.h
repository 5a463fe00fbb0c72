#pragma once
// One worksheet of an .xlsx read as an XML stream into a Table: shared and
// inline strings as text, numbers as the program writes numbers, serial
// dates under a date style as "yyyy-MM-dd HH:mm:ss", empty cells empty.
#include "table.h"
#include "xlsxparts.h"
#include "zipread.h"

#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

namespace velmora::transfer::xlsx {

// Beyond these a sheet is no bill, and holding it would cost gigabytes: a
// shared string may be referenced by every cell.
inline constexpr qint64 kMaxCells = 20'000'000;
inline constexpr qint64 kMaxTextBytes = 2 * kMaxInflatedBytes;

// The limits in force: the two above, lowered only by tests, which cannot
// afford a sheet that large.
struct SheetLimits {
    qint64 cells = kMaxCells;
    qint64 textBytes = kMaxTextBytes;
};
SheetLimits sheetLimits();
void setSheetLimits(SheetLimits limits);

// What the workbook around a sheet says about its cells.
struct SheetContext {
    const SharedStrings &strings;
    const std::vector<Shown> &styles;
    bool date1904 = false;
};

// Reads the sheet part `bytes` (named `part` in messages) into `table`;
// answers an error as the user reads it, or "".
QString readSheet(const QByteArray &bytes, const QString &part, const SheetContext &context, Table &table);

// A shared-string cell of a sheet read before its shared strings were.
struct PendingString {
    quint32 cell;  // the cell's place among all the table's cells, from 0
    quint32 index; // the string it names
};

// The same while the shared strings are still being read (context.strings
// is left alone): each shared-string cell holds a stand-in, listed in
// `pending` in order, and `textBytes` is the cells' text counted so far.
QString readSheetAhead(const QByteArray &bytes, const QString &part, const SheetContext &context, Table &table,
                       std::vector<PendingString> &pending, qint64 &textBytes);

// Puts the shared strings in place of a sheet's stand-ins: false, with the
// table untouched, where reading the sheet with the strings at hand could
// have gone otherwise (an index beyond them, an empty string, which leaves
// its cell unstored, or a sheet too large), so that it is read again.
bool fillStrings(Table &table, const std::vector<PendingString> &pending, const SharedStrings &strings,
                 qint64 textBytes);

// One piece of a sheet read on its own, as readSheet (or readSheetAhead,
// when `ahead`) would read it from the piece's start with nothing before.
struct SheetPiece {
    Table table;
    std::vector<PendingString> pending;
    QString error;
    qint64 cells = 0;     // stored, as counted against the cell limit
    qint64 textBytes = 0; // as counted against the text limit
    int lastRow = 0;      // the row number the next row without one follows
    int relativeRows = 0; // the leading rows numbered without a number of their own
};
void readSheetPiece(QIODevice &device, const QString &part, const SheetContext &context, bool ahead, SheetPiece &out);

// A large sheet read in two halves on two threads, split before a row in
// the middle. True, with `table` (and, when `pending`, the stand-ins and
// `textBytes` as readSheetAhead answers them) exactly as the in-order read
// gives them; false, with everything untouched, whenever that cannot be
// shown: the sheet is then to be read in order.
bool readSheetSplit(const QByteArray &bytes, const QString &part, const SheetContext &context, Table &table,
                    std::vector<PendingString> *pending, qint64 &textBytes);

// Sheets smaller than this are read in order: a thread costs more than
// half of them. Tests split small ones.
inline constexpr qsizetype kSheetSplitBytes = qsizetype(4) << 20;
void setSheetSplitBytes(qsizetype bytes);
// How many sheets readSheetSplit has answered for since the start.
int sheetSplitsTaken();

} // namespace velmora::transfer::xlsx
