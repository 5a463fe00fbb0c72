// Each bank's statement as its online banking writes it. A column is named
// by the header alone; a row's entry takes: the transaction date (交易日期 /
// 交易日) with its time where the file has one, else the posting date; the
// amount from the account-currency columns; 名称 the summary followed by
// the details; 地点 the counterparty's name, else the place.
#include "bankpresets.h"

#include "approw.h"
#include "transfer/fields.h"
#include "transfer/transfertexts.h"

#include "data/entryfields.h"

#include <cmath>

namespace velmora::transfer {
namespace {

// Turns a UTF-16 literal, such as the message formats in texts, into a QString so that .arg can
// fill it.
QString t(const char16_t *s) { return QString::fromUtf16(s); }

// Header names compared without the blanks around them and with full-width
// brackets as ASCII ones: banks write both.
QString headerName(const QString &name)
{
    // Example: " 记账金额（收入） " becomes "记账金额(收入)". That is how the presets spell their names, so both
    // bracket styles match them.
    QString n = name.trimmed();
    n.replace(u'（', u'(');
    n.replace(u'）', u')');
    return n;
}

// Keeps the order and the count of the fields, so an index found in the result is the same cell's
// index in the row.
QStringList headerNames(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << headerName(f);
    return out;
}

// The order of `wanted` decides, not the order of the columns. With title {"摘要", "交易类型"} and both
// present, 摘要 wins even if 交易类型 comes first. Returns -1 when none is present, which the reader
// then treats as an empty cell.
int columnIn(const QStringList &names, const QStringList &wanted)
{
    for (const QString &w : wanted) {
        const qsizetype i = names.indexOf(w);
        if (i >= 0)
            return int(i);
    }
    return -1;
}

// A header matches when it holds every recognise name and no absent name. The debit preset that
// comes first lists 记账日期 as absent. Without that, a credit header, which also has the debit
// preset's five names, would be taken by the debit preset.
bool matches(const BankPreset &p, const QStringList &names)
{
    for (const QString &n : p.recognise)
        if (!names.contains(n))
            return false;
    for (const QString &n : p.absent)
        if (names.contains(n))
            return false;
    return true;
}

bool isYuan(const QString &currency)
{
    // Compared without regard to case, so "cny" also counts.
    static const QStringList yuan{QStringLiteral("人民币"), QStringLiteral("人民币元"), QStringLiteral("CNY"),
                                  QStringLiteral("RMB"),    QStringLiteral("156"),     QStringLiteral("本币")};
    // An empty currency counts as the account's own. Presets with no currency column, or a row
    // whose cell is blank or a placeholder, keep the row.
    return currency.isEmpty() || yuan.contains(currency, Qt::CaseInsensitive);
}

// Lines after the table that total it or disclaim it: not rows at all.
bool isFooter(const QString &first)
{
    // Tested as prefixes of the first cell, so "合计：" or "总计 12 笔" also end the table. 人民币合计 is
    // listed on its own because it does not start with 合计.
    static const char16_t *const words[] = {u"人民币合计", u"合计", u"总计", u"以上数据仅供参考", u"以上信息仅供参考"};
    for (const char16_t *w : words)
        if (first.startsWith(QString::fromUtf16(w)))
            return true;
    return false;
}

// Order matters: bankPresetOf returns the first preset that matches, so a narrower preset must not
// sit behind a broader one that accepts the same header.
QList<BankPreset> makePresets()
{
    QList<BankPreset> all;
    const QStringList icbcTitle{QStringLiteral("摘要")}, icbcDetails{QStringLiteral("交易详情")};
    {
        BankPreset p;
        p.id = QStringLiteral("icbc");
        p.name = QStringLiteral("中国工商银行借记卡明细");
        p.recognise = {"交易日期", "摘要", "记账金额(收入)", "记账金额(支出)", "记账币种"};
        p.absent = {"记账日期"};
        p.date = {"交易日期"};
        p.amountRule = BankAmount::InOut;
        p.income = {"记账金额(收入)"};
        p.expense = {"记账金额(支出)"};
        p.currency = {"记账币种"};
        p.title = icbcTitle;
        p.details = icbcDetails;
        p.counterparty = {"对方户名"};
        p.place = {"交易场所"};
        all << p;
    }
    {
        BankPreset p;
        p.id = QStringLiteral("icbc-credit");
        p.name = QStringLiteral("中国工商银行信用卡明细");
        p.recognise = {"交易日期", "记账日期", "摘要", "记账金额(收入)", "记账金额(支出)"};
        p.date = {"交易日期"};
        p.postDate = {"记账日期"};
        p.amountRule = BankAmount::InOut;
        p.income = {"记账金额(收入)"};
        p.expense = {"记账金额(支出)"};
        p.currency = {"记账币种"};
        p.title = icbcTitle;
        p.details = icbcDetails;
        p.counterparty = {"对方户名"};
        p.place = {"交易场所"};
        all << p;
    }
    {
        BankPreset p;
        p.id = QStringLiteral("boc");
        p.name = QStringLiteral("中国银行借记卡明细");
        p.recognise = {"记账日期", "记账时间", "币别", "金额", "交易名称", "对方账户名"};
        p.postDate = {"记账日期"};
        p.postTime = {"记账时间"};
        p.amountRule = BankAmount::Signed;
        p.amount = {"金额"};
        p.currency = {"币别"};
        p.title = {"交易名称"};
        p.details = {"附言"};
        p.counterparty = {"对方账户名"};
        all << p;
    }
    {
        BankPreset p;
        p.id = QStringLiteral("bocom");
        p.name = QStringLiteral("交通银行借记卡明细");
        p.recognise = {"交易日期", "交易时间", "借贷", "交易金额", "对方户名"};
        p.date = {"交易日期"};
        p.time = {"交易时间"};
        // Direction rule: 交易金额 is unsigned, and the 借贷 cell decides the side.
        p.amountRule = BankAmount::Direction;
        p.amount = {"交易金额"};
        p.direction = {"借贷"};
        p.title = {"摘要", "交易类型"};
        p.counterparty = {"对方户名"};
        p.place = {"交易地点"};
        all << p;
    }
    {
        BankPreset p;
        p.id = QStringLiteral("ccb");
        p.name = QStringLiteral("中国建设银行活期明细");
        p.recognise = {"记账日", "交易日期", "交易时间", "支出", "收入", "摘要"};
        p.date = {"交易日期"};
        p.time = {"交易时间"};
        p.postDate = {"记账日"};
        p.amountRule = BankAmount::InOut;
        p.income = {"收入"};
        p.expense = {"支出"};
        p.currency = {"币种"};
        p.title = {"摘要"};
        p.counterparty = {"对方户名"};
        p.place = {"交易地点"};
        all << p;
    }
    {
        BankPreset p;
        p.id = QStringLiteral("cmb");
        p.name = QStringLiteral("招商银行交易明细");
        p.recognise = {"记账日期", "货币", "交易金额", "联机余额", "交易摘要"};
        p.postDate = {"记账日期"};
        p.amountRule = BankAmount::Signed;
        p.amount = {"交易金额"};
        p.currency = {"货币"};
        p.title = {"交易摘要"};
        p.details = {"客户摘要"};
        p.counterparty = {"对手信息"};
        all << p;
    }
    {
        BankPreset p;
        p.id = QStringLiteral("cgb-credit");
        p.name = QStringLiteral("广发银行信用卡明细");
        p.recognise = {"交易日期", "入账日期", "交易摘要", "交易金额", "入账金额", "入账货币"};
        p.date = {"交易日期"};
        p.postDate = {"入账日期"};
        // On this statement a positive 入账金额 is spending and a negative one is a refund or
        // repayment.
        p.amountRule = BankAmount::PositiveOut;
        p.amount = {"入账金额"};
        p.currency = {"入账货币"};
        p.title = {"交易摘要"};
        all << p;
    }
    return all;
}

} // namespace

const QList<BankPreset> &bankPresets()
{
    // Built once, on the first call. The pointers that bankPresetById and bankPresetOf return
    // point into this list and stay valid for the program's life.
    static const QList<BankPreset> presets = makePresets();
    return presets;
}

const BankPreset *bankPresetById(const QString &id)
{
    for (const BankPreset &p : bankPresets())
        if (p.id == id)
            return &p;
    // nullptr for an id no preset has. Callers must check for it.
    return nullptr;
}

const BankPreset *bankPresetOf(const QStringList &fields)
{
    // The fields are normalised as the presets' names are, so full-width brackets or stray blanks
    // do not stop a match.
    const QStringList names = headerNames(fields);
    for (const BankPreset &p : bankPresets())
        if (matches(p, names))
            return &p;
    return nullptr;
}

Bill readBankPreset(const BankPreset &p, RowCursor &rows)
{
    Bill bill;
    bill.format = BillFormat::Bank;
    bill.formatLabel = p.name;
    Record rec;
    bool inNotes = false;
    QStringList names;
    // Every line before the header is passed to addSummaryLine, which carries inNotes from line to
    // line. If no line matches the preset, the whole file ends up there and names stays empty.
    while (rows.next(rec)) {
        const QStringList n = headerNames(rec.fields);
        if (matches(p, n)) {
            names = n;
            break;
        }
        addSummaryLine(bill, rec.fields, &inNotes);
    }
    if (names.isEmpty()) {
        // The error names the preset and the header names it needed, joined by commas.
        bill.error = t(texts::kNoHeader).arg(p.name, p.recognise.join(u','));
        return bill;
    }
    const auto col = [&](const QStringList &wanted) { return columnIn(names, wanted); };
    // Columns are resolved once, from the header. A preset field that is not set, or names no
    // present column, gives -1.
    const int cDate = col(p.date), cTime = col(p.time), cPost = col(p.postDate), cPostTime = col(p.postTime);
    const int cAmount = col(p.amount), cIn = col(p.income), cOut = col(p.expense), cDir = col(p.direction);
    const int cCur = col(p.currency), cTitle = col(p.title), cDetails = col(p.details);
    const int cParty = col(p.counterparty), cPlace = col(p.place);
    bool ended = false;
    // Reset so that the lines after the table start their own summary run, apart from the lines
    // above the header.
    inNotes = false;
    while (rows.next(rec)) {
        // An index of -1, or past the end of a short row, reads as empty. So does any cell that
        // isPlaceholder accepts.
        const auto value = [&](int c) {
            const QString v = c >= 0 && c < rec.fields.size() ? rec.fields.at(c).trimmed() : QString();
            return isPlaceholder(v) ? QString() : v;
        };
        // Blank lines are passed over without being counted as skipped.
        if (rec.fields.size() <= 1 && value(0).isEmpty())
            continue;
        // Once a footer line is seen, every later line goes to the summary, even one shaped like a
        // data row.
        if (ended || isFooter(value(0))) {
            ended = true;
            addSummaryLine(bill, rec.fields, &inNotes);
            continue;
        }
        if (!isTableRow(bill, rec, 1))
            continue;
        // Falls back to the posting date and posting time when the transaction date is empty. The
        // transaction time is dropped with it, so a date and a time from different columns are
        // never joined. A preset with no date column always takes this branch.
        QString dateText = value(cDate), timeText = value(cTime);
        if (dateText.isEmpty()) {
            dateText = value(cPost);
            timeText = value(cPostTime);
        }
        const QString when = timeText.isEmpty() ? dateText : dateText + u' ' + timeText;
        const auto date = parseDate(when);
        if (!date) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, t(texts::kReasonBadDate).arg(when)});
            continue;
        }
        double amount = 0;
        bool expense = false;
        QString note, amountText;
        if (p.amountRule == BankAmount::InOut) {
            const QString in = value(cIn), out = value(cOut);
            // An empty side counts as 0. A side that is filled but not a number skips the row, and
            // the message quotes that cell, the income cell first.
            const auto vin = in.isEmpty() ? std::optional<double>(0) : parseAmount(in);
            const auto vout = out.isEmpty() ? std::optional<double>(0) : parseAmount(out);
            if (!vin || !vout) {
                bill.skipped.append({rec.line, SkipKind::Unparsed, t(texts::kReasonBadAmount).arg(!vin ? in : out)});
                continue;
            }
            // Example: income 100 and expense 30 give net 70, read as income 70, with a note
            // showing both figures. Expense 30 alone gives net -30, read as expense 30. Equal
            // sides give 0, which the zero check below skips.
            const double net = std::fabs(*vin) - std::fabs(*vout);
            if (*vin != 0 && *vout != 0)
                note = t(texts::kNoteInAndOut).arg(in, out);
            expense = net < 0;
            amount = std::fabs(net);
            // The figure quoted in later messages is the cell of the side that won.
            amountText = expense ? out : in;
        } else {
            amountText = value(cAmount);
            const auto v = parseAmount(amountText);
            if (!v) {
                bill.skipped.append({rec.line, SkipKind::Unparsed, t(texts::kReasonBadAmount).arg(amountText)});
                continue;
            }
            amount = std::fabs(*v);
            if (p.amountRule == BankAmount::Signed) {
                expense = *v < 0;
            } else if (p.amountRule == BankAmount::PositiveOut) {
                expense = *v > 0;
            } else {
                const QString dir = value(cDir);
                // 借 or Dr means out, 贷 or Cr means in. out == in covers both a cell with neither
                // mark and a cell with both, and either skips the row.
                const bool out = dir.contains(u'借') || dir.contains(QStringLiteral("Dr"), Qt::CaseInsensitive);
                const bool in = dir.contains(u'贷') || dir.contains(QStringLiteral("Cr"), Qt::CaseInsensitive);
                if (out == in) {
                    bill.skipped.append({rec.line, SkipKind::Unparsed, t(texts::kReasonBadDirection).arg(dir)});
                    continue;
                }
                expense = out;
            }
        }
        // Catches a zero amount, empty income and expense cells, and sides that cancel.
        if (amount == 0) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, t(texts::kReasonNoAmount)});
            continue;
        }
        if (amountTooLarge(amount)) {
            bill.skipped.append({rec.line, SkipKind::Unparsed, t(texts::kReasonBigAmount).arg(amountText)});
            continue;
        }
        QString title = value(cTitle);
        const QString details = value(cDetails);
        // Details are appended after the summary only when they differ from it, so a repeated text
        // does not appear twice.
        if (!details.isEmpty() && details != title)
            title = title.isEmpty() ? details : title + u' ' + details;
        // The counterparty's name is preferred over the place. Whichever is found also stands in
        // as the title when the row has none.
        QString place = value(cParty);
        if (place.isEmpty())
            place = value(cPlace);
        if (title.isEmpty())
            title = place;
        BillRow row;
        row.line = rec.line;
        row.entry = {title, amount, ledgerDate(*date), place,
                     QString::fromUtf16(expense ? data::kKindExpense : data::kKindIncome)};
        row.note = note;
        row.otherChannel = namesPaymentApp(title, place);
        const QString currency = value(cCur);
        // The entry is built first so that the skip can carry it. The foreign row is recorded with
        // kind Offered and its entry instead of being added to the bill.
        if (!isYuan(currency)) {
            bill.skipped.append({rec.line, SkipKind::Offered, t(texts::kReasonForeignCurrency).arg(currency), row.entry});
            continue;
        }
        bill.rows.append(row);
    }
    return bill;
}

} // namespace velmora::transfer
