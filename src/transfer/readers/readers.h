#pragma once
// One reader per bill format. Each turns decoded text (UTF-8, read where
// it stands) into a Bill; none touches the ledger.
#include "rowcursor.h"
#include "transfer/bill.h"

#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace velmora::transfer {

Bill readWeChat(RowCursor &rows);
Bill readAlipay(RowCursor &rows);
Bill readOwnCsv(RowCursor &rows);
// `order`: the day and month order to read dates in; nothing lets the file
// decide (a first number above 12 anywhere makes it day-first).
Bill readQif(QStringView text, std::optional<DateOrder> order = std::nullopt);

} // namespace velmora::transfer
