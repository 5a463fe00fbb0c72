#pragma once
// Bank and other delimited text: the table as found, and the user's word on
// which column means what.
#include "bill.h"
#include "fields.h"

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
    DateOrder dateOrder = DateOrder::YearFirst;

    bool complete() const;
};

// The table in `text`: the delimiter (comma, semicolon or tab) that splits
// its lines most evenly, and the header row if it has one.
DelimitedTable splitDelimited(QStringView text);

// A first guess from the header's names and the first rows' contents.
ColumnMapping guessMapping(const DelimitedTable &table);

Bill readDelimited(const DelimitedTable &table, const ColumnMapping &mapping);

} // namespace velmora::transfer
