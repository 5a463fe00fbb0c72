#pragma once
// A row of a payment app's bill (WeChat Pay or Alipay), and how it becomes
// an entry or a skipped row. Both apps mean the same by their columns, so
// both readers decide alike.
#include "transfer/bill.h"
#include "transfer/fields.h"

namespace velmora::transfer {

struct AppRow {
    int line = 0;
    QString time;
    QString type;         // 交易类型 / 交易分类 / 类型
    QString counterparty; // 交易对方
    QString goods;        // 商品 / 商品说明 / 商品名称
    QString direction;    // 收/支
    QString amount;
    QString status;       // 当前状态 / 交易状态
    QString remark;       // 备注
    QString order;        // 交易订单号 / 交易号; a refund carries its payment's, followed by "_…"
    QString method;       // 支付方式 / 收/付款方式
};

// Adds `row` to `bill`: as an entry, or as a skipped row with its reason.
//
// Refunds: a payment is an expense and a refund is income, each when the
// money moved. The payment row stays an expense even when the app marks it
// refunded, and the refund's own row (WeChat marks it 收入, Alipay 不计收支)
// becomes income of the refunded amount. So the balance comes out right
// after a partial refund as after a full one, the ledger shows both
// movements as the bank account saw them, and the preview names them.
void addAppRow(Bill &bill, const AppRow &row);

// Adds the rows of one app bill, pairing each refund with its payment by
// the order number. A refund of a payment that is in the bill and closed
// (refunded in full before it was settled) adds nothing, and neither does
// the payment: no money moved. A refund of a payment that succeeded is
// income as above. A refund whose payment is not in the bill is offered,
// not added: the ledger cannot tell whether that payment was ever recorded.
void addAppRows(Bill &bill, const QList<AppRow> &rows);

// Whether a row's texts name a payment app, as a bank's row does when the
// money went through 财付通 or 支付宝.
bool namesPaymentApp(const QString &title, const QString &place);

// Columns of a header, found by name: the index of the first of `names`
// present, or -1.
int columnOf(const QStringList &header, std::initializer_list<const char16_t *> names);

// Whether a record of the table is a row to read: blank lines are passed
// over, a row cut short (by an open quote or too few fields for the
// columns, `needed`) is listed in `bill` as a line that does not parse.
bool isTableRow(Bill &bill, const Record &rec, int needed);

// The bill's own summary: the preamble lines before the table, without the
// lines of dashes and the numbered notes.
void addSummaryLine(Bill &bill, const QStringList &fields, bool *inNotes);

} // namespace velmora::transfer
