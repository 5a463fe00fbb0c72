// WeChat Pay's bill: a preamble padded with commas, a line of dashes, the
// header and the rows. Fields may be quoted or not and may carry a tab
// before the next comma; "/" stands for an empty field.
#include "approw.h"
#include "splitread.h"
#include "transfer/fields.h"
#include "readers.h"
#include "transfer/transfertexts.h"

namespace velmora::transfer {

Bill readWeChat(RowCursor &reader)
{
    Bill bill;
    bill.format = BillFormat::WeChat;
    Record rec;
    bool inNotes = false;
    int cTime = -1, cType = -1, cParty = -1, cGoods = -1, cDir = -1, cAmount = -1, cStatus = -1, cRemark = -1, cOrder = -1, cMethod = -1;
    while (reader.next(rec)) {
        if (rec.fields.value(0) == u"交易时间" && rec.fields.contains(QStringLiteral("交易类型"))) {
            const QStringList &h = rec.fields;
            cTime = 0;
            cType = columnOf(h, {u"交易类型"});
            cParty = columnOf(h, {u"交易对方"});
            cGoods = columnOf(h, {u"商品"});
            cDir = columnOf(h, {u"收/支"});
            cAmount = columnOf(h, {u"金额(元)", u"金额（元）", u"金额"});
            cStatus = columnOf(h, {u"当前状态", u"交易状态"});
            cRemark = columnOf(h, {u"备注"});
            cOrder = columnOf(h, {u"交易单号"});
            cMethod = columnOf(h, {u"支付方式"});
            break;
        }
        addSummaryLine(bill, rec.fields, &inNotes);
    }
    if (cTime < 0 || cDir < 0 || cAmount < 0) {
        bill.error = QString::fromUtf16(texts::kNoHeader)
                         .arg(formatName(BillFormat::WeChat), QStringLiteral("交易时间,交易类型,交易对方,商品,收/支,金额(元),…"));
        return bill;
    }
    const int needed = std::max({cType, cParty, cGoods, cDir, cAmount, cStatus}) + 1;
    // Each row stands on its own, so a table's rows may be read in two
    // ranges at once.
    readRowsInTwo(bill, reader, [=](Bill &into, RowCursor &rows) {
        Record rec;
        while (rows.next(rec)) {
            if (!isTableRow(into, rec, needed))
                continue;
            const auto at = [&](int c) { return c >= 0 ? rec.fields.at(c) : QString(); };
            addAppRow(into, {rec.line, at(cTime), at(cType), at(cParty), at(cGoods), at(cDir), at(cAmount), at(cStatus),
                             cRemark >= 0 && cRemark < rec.fields.size() ? rec.fields.at(cRemark) : QString(),
                             cOrder >= 0 && cOrder < rec.fields.size() ? rec.fields.at(cOrder) : QString(),
                             cMethod >= 0 && cMethod < rec.fields.size() ? rec.fields.at(cMethod) : QString()});
        }
    });
    return bill;
}

} // namespace velmora::transfer
