#pragma once
// From a file's bytes to a Bill: decoding, the format (recognised or
// named by the caller) and the reader for it. The window and the
// command-line tool both read through here.
#include "bill.h"
#include "readers/delimited.h"

#include <QByteArray>
#include <optional>

namespace velmora::transfer {

struct ReadOptions {
    BillFormat format = BillFormat::Unknown;  // Unknown: recognise it
    std::optional<ColumnMapping> mapping;     // delimited text: the user's mapping
    std::optional<DateOrder> qifDateOrder;    // QIF: the user's day/month order
    // Delimited text and QIF: the date order and decimal mark a script
    // names; they win over the file and the mapping.
    std::optional<DateOrder> dateOrder;
    std::optional<DecimalMark> decimal;
};

struct ReadResult {
    Bill bill;
    // Delimited text: the table and the mapping the rows were read with.
    DelimitedTable table;
    ColumnMapping mapping;
};

ReadResult readBill(const QByteArray &bytes, const ReadOptions &options = {});

// "auto", "wechat", "alipay", "csv", "qif", "own"; nothing for other names.
std::optional<BillFormat> formatFromName(const QString &name);

} // namespace velmora::transfer
