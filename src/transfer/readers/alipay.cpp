// Alipay's bill, in both header generations: the columns are found by
// name. Every field is padded with blanks, rows end with a comma, and the
// older generation closes the table with a line of dashes and totals.
#include "approw.h"
#include "transfer/fields.h"
#include "readers.h"
#include "transfer/transfertexts.h"

namespace velmora::transfer {
namespace {

bool isHeader(const QStringList &f)
{
    return f.contains(QStringLiteral("交易对方")) && f.contains(QStringLiteral("交易状态"))
        && (f.contains(QStringLiteral("交易时间")) || f.contains(QStringLiteral("交易创建时间")));
}

} // namespace

Bill readAlipay(RowCursor &reader)
{
    Bill bill;
    bill.format = BillFormat::Alipay;
    Record rec;
    bool inNotes = false;
    QStringList h;
    while (reader.next(rec)) {
        if (isHeader(rec.fields)) {
            h = rec.fields;
            break;
        }
        addSummaryLine(bill, rec.fields, &inNotes);
    }
    const int cTime = columnOf(h, {u"交易时间", u"交易创建时间"});
    const int cPaid = columnOf(h, {u"付款时间"});
    const int cType = columnOf(h, {u"交易分类", u"类型"});
    const int cParty = columnOf(h, {u"交易对方"});
    const int cGoods = columnOf(h, {u"商品说明", u"商品名称"});
    const int cDir = columnOf(h, {u"收/支"});
    const int cAmount = columnOf(h, {u"金额", u"金额（元）", u"金额(元)"});
    const int cStatus = columnOf(h, {u"交易状态"});
    const int cRemark = columnOf(h, {u"备注"});
    const int cOrder = columnOf(h, {u"交易订单号", u"交易号"});
    const int cMethod = columnOf(h, {u"收/付款方式"});
    if (cTime < 0 || cAmount < 0 || cDir < 0) {
        bill.error = QString::fromUtf16(texts::kNoHeader)
                         .arg(formatName(BillFormat::Alipay), QStringLiteral("交易时间,交易分类,交易对方,…"));
        return bill;
    }
    const int needed = std::max({cTime, cType, cParty, cGoods, cDir, cAmount, cStatus}) + 1;
    QList<AppRow> rows;
    bool ended = false;
    inNotes = false;
    while (reader.next(rec)) {
        if (rec.fields.size() == 1 && rec.fields.front().trimmed().isEmpty())
            continue;
        if (ended || rec.fields.front().startsWith(QStringLiteral("---"))) {
            // The older generation's totals after the table.
            ended = true;
            addSummaryLine(bill, rec.fields, &inNotes);
            continue;
        }
        if (!isTableRow(bill, rec, needed))
            continue;
        const auto at = [&](int c) { return c >= 0 && c < rec.fields.size() ? rec.fields.at(c) : QString(); };
        // The older generation: the payment time when there was a payment.
        const QString time = !at(cPaid).isEmpty() ? at(cPaid) : at(cTime);
        rows.append({rec.line, time, at(cType), at(cParty), at(cGoods), at(cDir), at(cAmount), at(cStatus),
                     at(cRemark), at(cOrder), at(cMethod)});
    }
    addAppRows(bill, rows);
    return bill;
}

} // namespace velmora::transfer
