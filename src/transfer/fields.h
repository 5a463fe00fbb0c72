#pragma once
// The pieces every reader shares: delimited records (quoted or not, with
// blanks and tabs around fields as the payment apps write them), amounts
// and dates as bills write them.
#include "bill.h"

#include <QDateTime>
#include <QStringView>
#include <optional>

namespace velmora::transfer {

struct Record {
    int line = 0;          // line the record starts on, from 1
    QStringList fields;
    bool openQuote = false; // the file ended inside a quoted field
    int lastLine = 0;       // the last line the record takes (past `line` when a quoted field spans lines)
};

// Splits text into records on `delimiter`. Quoted fields may hold the
// delimiter, doubled quotes and line breaks. With `trim`, blanks and tabs
// around a field (quoted or not) are dropped, as the payment apps pad them.
class RecordReader {
public:
    RecordReader(QStringView text, QChar delimiter, bool trim);
    // UTF-8 text, read where it stands: a bill of a hundred megabytes is
    // never held a second time as UTF-16.
    RecordReader(QByteArrayView utf8, char delimiter, bool trim);
    // The next record, false at the end. Empty lines are records with one
    // empty field.
    bool next(Record &out);
    int lineNumber() const { return line_; }

private:
    QByteArray owned_; // the text given as UTF-16, converted once
    QByteArrayView text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    char delim_;
    bool trim_;
};

// Splits `text` into its lines, without the line ends.
QList<QStringView> splitLines(QStringView text);

// An amount as bills write it: "¥28.16", "49.74", "-1,234.56", " 12 ", or
// with a decimal comma "-12,50", "2.500,00". Thousands separators must
// stand every three digits ("1,2,3" is no amount). Nothing when it is no
// number. The value keeps its sign.
std::optional<double> parseAmount(QStringView text, DecimalMark mark = DecimalMark::Point);

// What an amount's separators prove about the decimal mark: "12,50" and
// "1.234,56" a comma, "12.50" and "1,234,567" a point; nothing for "1,234",
// "1.234" or "12".
std::optional<DecimalMark> decimalMarkOf(QStringView text);

// What a date proves about its order: year first when it starts with four
// digits, day first when its first number is above 12, month first when
// its second is; nothing for "01/02/2024".
std::optional<DateOrder> dateOrderOf(QStringView text);

// True when `value` would be refused by the ledger (the editor's limit).
bool amountTooLarge(double value);

// A date with an optional time: "2026-03-01 12:34:56", "2026/3/1 9:05",
// "20260301", "2026年3月1日" (year first), or with `order` month or day
// first ("3/1/2026", "1.3.2026"). Two-digit years are 19xx from 50 and
// 20xx below. Only dates the ledger holds (1601 to 9999) are accepted.
std::optional<QDateTime> parseDate(QStringView text, DateOrder order = DateOrder::YearFirst);

// "yyyy-MM-dd HH:mm:ss".
QString ledgerDate(const QDateTime &value);

// A field as the payment apps fill it: "/" means empty.
QString orEmpty(const QString &field);

// A bank's mark for an empty cell: "-", "--", "---", "—" or "——".
bool isPlaceholder(QStringView field);

} // namespace velmora::transfer
