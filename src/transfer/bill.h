#pragma once
// A bill as read from a file: the rows that may become ledger entries, the
// rows that never will (with the reason and the line they stand on), and
// what was recognised about the file.
#include "billrows.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::transfer {

enum class BillFormat { Unknown, WeChat, Alipay, Delimited, Qif, OwnCsv, Bank };

// Offered: a row that is left out unless the user ticks it in the preview
// (a refund whose payment is not in the bill).
enum class SkipKind { Duplicate, Neutral, NotPaid, Unparsed, Offered };

struct SkippedRow {
    SkippedRow(int line = 0, SkipKind kind = SkipKind::Unparsed, QString reason = {}, BillEntry offer = {},
               bool chosen = false)
        : line(line), kind(kind), reason(std::move(reason)), offer(std::move(offer)), chosen(chosen)
    {
    }
    int line = 0;
    SkipKind kind = SkipKind::Unparsed;
    QString reason; // the whole reason, as the user reads it
    BillEntry offer; // Offered: the entry the row would add
    bool chosen = false; // Offered: ticked at first (a possible duplicate that names no other channel)
    bool possibleDuplicate = false; // Offered: the same payment may be in the ledger already
    bool offered() const { return kind == SkipKind::Offered; }
};

// Day and month order of dates such as 3/4/2026.
enum class DateOrder { YearFirst, MonthFirst, DayFirst };

// Which mark ends the whole part of an amount: "1,234.56" or "1.234,56".
enum class DecimalMark { Point, Comma };

// Who chose a reading of the file: a value in it that allows only one, the
// program's default where none does, or the user.
enum class ChoiceSource { File, Default, User };

struct Bill {
    BillFormat format = BillFormat::Unknown;
    QString formatLabel;   // a bank preset's name; empty: the format's own name
    QString encoding;      // "UTF-8", "UTF-8（带 BOM）", "GBK"
    QStringList summary;   // the bill's own summary lines
    BillRows rows;
    QList<SkippedRow> skipped;
    QString error;         // non-empty: the file cannot be read at all, and why
    // QIF: the order its dates were read in, and whether the file left it open.
    DateOrder dateOrder = DateOrder::MonthFirst;
    bool dateOrderAmbiguous = false;
};

// The format's name as the user reads it.
QString formatName(BillFormat format);
// The bill's format as the user reads it: a bank preset's name, else the
// format's.
QString formatName(const Bill &bill);

} // namespace velmora::transfer
