#pragma once
// Bank and other delimited text: the table as found, and the user's word on
// which column means what.
#include "transfer/bill.h"
#include "rowcursor.h"
#include "transfer/fields.h"

namespace velmora::transfer {

struct DelimitedTable {
    QChar delimiter = u',';
    int headerLine = 0;     // 0: the table has no header row
    QStringList header;     // the header's cells, or "第1列", "第2列", ...
    QList<Record> records;  // the data rows
};

// How income is told from expense.
enum class SignRule {
    NegativeIsExpense,  // one signed amount column, minus for expense
    PositiveIsExpense,  // one signed amount column, as card statements write it
    SeparateColumns,    // an income column and an expense column
    KindColumn,         // a column whose text says it (e.g. "收入" / "支出")
};

struct ColumnMapping {
    int date = -1;
    int time = -1;     // a time of day kept apart from the date, if any
    int amount = -1;   // NegativeIsExpense, PositiveIsExpense, KindColumn
    int income = -1;   // SeparateColumns
    int expense = -1;  // SeparateColumns
    int title = -1;
    int place = -1;
    int kind = -1;     // KindColumn
    QString incomeText = QStringLiteral("收入"); // KindColumn: a cell containing this is income
    SignRule sign = SignRule::NegativeIsExpense;
    // Dates and amounts as the file writes them: decided by values that
    // allow only one reading, else by default (day first, as European and
    // Chinese banks write such dates; a decimal comma in a file split on
    // semicolons), else as the user says.
    DateOrder dateOrder = DateOrder::DayFirst;
    ChoiceSource dateOrderSource = ChoiceSource::Default;
    DecimalMark decimal = DecimalMark::Point;
    ChoiceSource decimalSource = ChoiceSource::Default;

    bool complete() const;
};

// The delimiter (comma, semicolon or tab) that splits the first lines of
// `utf8` most evenly.
QChar guessDelimiter(QByteArrayView utf8);

// The table in `utf8`, split on its delimiter, with the header row if it
// has one.
DelimitedTable splitDelimited(QByteArrayView utf8);

// The same from rows already split (a worksheet's): the widest common row
// width, the bank's own lines above the table passed over.
DelimitedTable collectTable(RowCursor &rows);

// A first guess from the header's names and the first rows' contents; the
// date order and the decimal mark from every row's dates and amounts.
ColumnMapping guessMapping(const DelimitedTable &table);

// Decides `m`'s date order and decimal mark from the table's rows, unless
// the user chose them.
void decideReadings(const DelimitedTable &table, ColumnMapping &m);

// "日/月/年", "逗号" and the like, and why, for the preview's heading and
// the tool's output.
QString readingsText(const ColumnMapping &m);

Bill readDelimited(const DelimitedTable &table, const ColumnMapping &mapping);

} // namespace velmora::transfer
