#pragma once
// One reader per bill format. Each turns decoded text (UTF-8, read where
// it stands) into a Bill; none touches the ledger.
#include "transfer/bill.h"

#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace velmora::transfer {

Bill readWeChat(QByteArrayView utf8);
Bill readAlipay(QByteArrayView utf8);
Bill readOwnCsv(QByteArrayView utf8);
// `order`: the day and month order to read dates in; nothing lets the file
// decide (a first number above 12 anywhere makes it day-first).
Bill readQif(QStringView text, std::optional<DateOrder> order = std::nullopt);

// The format a text most likely is, from its first lines; Unknown when
// none fits. Delimited only when a date and an amount column are found.
BillFormat detectFormat(QStringView text);

} // namespace velmora::transfer
