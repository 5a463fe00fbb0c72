#pragma once
// From a file's bytes to a Bill: decoding, the format (recognised or
// named by the caller) and the reader for it. The window and the
// command-line tool both read through here.
#include "bill.h"
#include "readers/delimited.h"

#include <QByteArray>
#include <optional>

namespace velmora::transfer {

struct BankPreset;
class Table;

// What the first rows of a table say it is.
struct Recognised {
    BillFormat format = BillFormat::Unknown;
    const BankPreset *preset = nullptr; // BillFormat::Bank
};

struct ReadOptions {
    BillFormat format = BillFormat::Unknown;  // Unknown: recognise it
    std::optional<ColumnMapping> mapping;     // delimited text: the user's mapping
    std::optional<DateOrder> qifDateOrder;    // QIF: the user's day/month order
    // Delimited text and QIF: the date order and decimal mark a script
    // names; they win over the file and the mapping.
    std::optional<DateOrder> dateOrder;
    std::optional<DecimalMark> decimal;
    QString preset; // BillFormat::Bank: the preset's short name
};

struct ReadResult {
    Bill bill;
    // Delimited text: the table and the mapping the rows were read with.
    DelimitedTable table;
    ColumnMapping mapping;
};

ReadResult readBill(const QByteArray &bytes, const ReadOptions &options = {});

// The same for a table a workbook gave.
ReadResult readTable(const Table &table, const ReadOptions &options = {});

// "auto", "wechat", "alipay", "csv", "qif", "own", or a bank preset's short
// name (then `preset` receives it); nothing for other names.
std::optional<BillFormat> formatFromName(const QString &name, QString *preset = nullptr);

} // namespace velmora::transfer
