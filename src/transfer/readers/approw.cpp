/*
 * Turns payment-app rows into bill entries or skipped rows. addAppRow decides one row. Rows whose
 * status is not paid are skipped. Rows that are neither income, expense nor refund are skipped as
 * neutral, but a fee named in the remark still becomes an expense. Every other row becomes an
 * entry with a positive amount and a flag for payment by bank card. addAppRows first indexes
 * payment rows by order number and matches each refund through the part of its order before the
 * underscore. The helpers at the end find header columns, filter table records and collect summary
 * lines.
 */
#include "approw.h"

#include "transfer/fields.h"
#include "transfer/transfertexts.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace velmora::transfer {
namespace {

QString t(const char16_t *s) { return QString::fromUtf16(s); }

bool notPaid(const QString &status)
{
    // The words are matched as substrings, so any status that contains one of them counts as not
    // paid.
    static const char16_t *const failed[] = {u"关闭", u"失败", u"撤销", u"未支付", u"等待付款", u"已取消"};
    for (const char16_t *f : failed)
        if (status.contains(QString::fromUtf16(f)))
            return true;
    return false;
}

void skip(Bill &bill, int line, SkipKind kind, const QString &reason) { bill.skipped.append({line, kind, reason}); }

// A fee named in the remark ("服务费¥0.10"): money that did leave, even on a
// neutral row such as a withdrawal.
std::optional<double> feeOf(const QString &remark)
{
    // One a thread: the bill's rows may be read on two at once.
    static thread_local const QRegularExpression fee(QStringLiteral("服务费\\s*[¥￥]?\\s*([0-9][0-9,]*(?:\\.[0-9]+)?)"));
    const auto m = fee.match(remark);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern allows thousands commas, so "服务费¥1,234.50" captures "1,234.50", which is passed
    // to parseAmount.
    const auto v = parseAmount(m.capturedView(1));
    if (!v || *v <= 0 || amountTooLarge(*v))
        return std::nullopt;
    return v;
}

} // namespace

void addAppRow(Bill &bill, const AppRow &r)
{
    const QString direction = r.direction.trimmed();
    const bool income = direction == u"收入";
    const bool expense = direction == u"支出";
    const QString status = orEmpty(r.status);
    if (notPaid(status)) {
        skip(bill, r.line, SkipKind::NotPaid, t(texts::kReasonNotPaid).arg(status));
        return;
    }
    // An expense is never read as a refund, even when its status mentions a refund; it stays an
    // expense and gets a note.
    const bool refund = !expense && (status.contains(u"退款") || r.type.contains(u"退款"));
    // The date is parsed before the neutral branch because the fee entry needs it.
    const auto date = parseDate(r.time);
    if (!income && !expense && !refund) {
        skip(bill, r.line, SkipKind::Neutral,
             t(texts::kReasonNeutral).arg(direction.isEmpty() ? QStringLiteral("空") : direction));
        // The neutral row stays skipped and the fee becomes a separate row with the same line, so
        // one line can appear both in skipped and in rows.
        if (const auto fee = feeOf(r.remark); fee && date) {
            BillRow row;
            row.line = r.line;
            row.entry = {orEmpty(r.type).isEmpty() ? QStringLiteral("服务费") : orEmpty(r.type) + QStringLiteral("服务费"),
                         *fee, ledgerDate(*date), orEmpty(r.counterparty), QStringLiteral("支出")};
            row.note = QStringLiteral("中性交易的服务费：记为支出");
            bill.rows.append(row);
        }
        return;
    }
    const auto amount = parseAmount(r.amount);
    if (!amount) {
        skip(bill, r.line, SkipKind::Unparsed, t(texts::kReasonBadAmount).arg(r.amount));
        return;
    }
    if (amountTooLarge(*amount)) {
        skip(bill, r.line, SkipKind::Unparsed, t(texts::kReasonBigAmount).arg(r.amount));
        return;
    }
    if (!date) {
        skip(bill, r.line, SkipKind::Unparsed, t(texts::kReasonBadDate).arg(r.time));
        return;
    }
    BillRow row;
    row.line = r.line;
    QString title = orEmpty(r.goods).trimmed();
    if (title.isEmpty())
        title = orEmpty(r.type).trimmed();
    // fabs stores the amount as positive; a refund is recorded as income because `expense` is
    // false.
    row.entry = {title, std::fabs(*amount), ledgerDate(*date), orEmpty(r.counterparty).trimmed(),
                 expense ? QStringLiteral("支出") : QStringLiteral("收入")};
    // Paid from a bank card: the bank's statement shows the same payment.
    const QString method = orEmpty(r.method);
    row.otherChannel = method.contains(u"银行") || method.contains(u"储蓄卡") || method.contains(u"信用卡")
        || method.contains(u"借记卡");
    if (refund)
        row.note = t(texts::kNoteRefund);
    else if (expense && status.contains(u"退款"))
        row.note = t(texts::kNoteRefunded).arg(status);
    bill.rows.append(row);
}

void addAppRows(Bill &bill, const QList<AppRow> &rows)
{
    const auto isRefund = [](const AppRow &r) {
        return r.direction.trimmed() != u"支出" && !notPaid(orEmpty(r.status))
            && (orEmpty(r.status).contains(u"退款") || r.type.contains(u"退款"));
    };
    const auto paymentOrder = [](const AppRow &r) {
        const QString order = orEmpty(r.order).trimmed();
        // An order that has no '_' or starts with one gives no payment order.
        const qsizetype cut = order.indexOf(u'_');
        return cut > 0 ? order.left(cut) : QString();
    };
    QHash<QString, qsizetype> payments; // order number -> index of its payment row
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString order = orEmpty(rows.at(i).order).trimmed();
        // Only expense rows whose order has no '_' count as payments; when an order number
        // repeats, the later row's index replaces the earlier one.
        if (!order.isEmpty() && !order.contains(u'_') && rows.at(i).direction.trimmed() == u"支出")
            payments.insert(order, i);
    }
    QHash<qsizetype, int> closedByRefund; // payment row -> line of its refund
    for (const AppRow &r : rows)
        if (isRefund(r)) {
            const auto p = payments.constFind(paymentOrder(r));
            // Only closed payments are marked here; a refund of a payment that succeeded leaves
            // that payment an expense.
            if (p != payments.cend() && notPaid(orEmpty(rows.at(p.value()).status)))
                closedByRefund.insert(p.value(), r.line);
        }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AppRow &r = rows.at(i);
        if (const auto c = closedByRefund.constFind(i); c != closedByRefund.cend()) {
            skip(bill, r.line, SkipKind::NotPaid, t(texts::kReasonClosedAndRefunded).arg(orEmpty(r.status)).arg(c.value()));
            continue;
        }
        if (!isRefund(r)) {
            addAppRow(bill, r);
            continue;
        }
        const auto p = payments.constFind(paymentOrder(r));
        if (p != payments.cend()) {
            const AppRow &payment = rows.at(p.value());
            if (notPaid(orEmpty(payment.status)))
                skip(bill, r.line, SkipKind::NotPaid, t(texts::kReasonRefundOfClosed).arg(payment.line));
            else
                addAppRow(bill, r);
            continue;
        }
        // The payment is elsewhere: read the refund as usual, then offer it.
        Bill one;
        // Reading the refund into a scratch bill reuses addAppRow's checks. If the refund parses,
        // its entry is offered instead of added, and any skipped rows it produced are kept.
        addAppRow(one, r);
        if (one.rows.size() == 1)
            bill.skipped.append({r.line, SkipKind::Offered, t(texts::kReasonRefundNoPayment), one.rows.front().entry});
        bill.skipped.append(one.skipped);
    }
}

bool namesPaymentApp(const QString &title, const QString &place)
{
    static const char16_t *const apps[] = {u"财付通", u"微信", u"支付宝", u"Tenpay", u"Alipay"};
    for (const char16_t *a : apps) {
        const QString app = QString::fromUtf16(a);
        if (title.contains(app, Qt::CaseInsensitive) || place.contains(app, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int columnOf(const QStringList &header, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names) {
        const qsizetype i = header.indexOf(QString::fromUtf16(name));
        // The order of `names` decides which name wins, not the column's position in the header.
        if (i >= 0)
            return int(i);
    }
    return -1;
}

bool isTableRow(Bill &bill, const Record &rec, int needed)
{
    if (rec.fields.size() == 1 && rec.fields.front().trimmed().isEmpty())
        return false;
    if (rec.openQuote) {
        bill.skipped.append({rec.line, SkipKind::Unparsed, QString::fromUtf16(texts::kReasonOpenQuote).arg(rec.line).arg(rec.lastLine - rec.line + 1)});
        return false;
    }
    // `needed` is one past the highest column index the caller requires, so every required column
    // is present in the row.
    if (rec.fields.size() < needed) {
        bill.skipped.append({rec.line, SkipKind::Unparsed,
                             QString::fromUtf16(texts::kReasonShortRow).arg(rec.fields.size()).arg(needed)});
        return false;
    }
    return true;
}

void addSummaryLine(Bill &bill, const QStringList &fields, bool *inNotes)
{
    QStringList parts;
    for (const QString &f : fields)
        if (!f.trimmed().isEmpty())
            parts << f.trimmed();
    const QString line = parts.join(QStringLiteral(" "));
    // Blank lines and lines of dashes never reach the summary.
    if (line.isEmpty() || line.startsWith(QStringLiteral("---")))
        return;
    // Once a notes line is seen, `*inNotes` stays true, and every later line is dropped until the
    // caller resets it.
    if (line.startsWith(u"注") || line.startsWith(u"特别提示"))
        *inNotes = true;
    if (*inNotes)
        return;
    bill.summary << line;
}

} // namespace velmora::transfer
