/*
 * Splits delimited text into a table, guesses which column means what, and turns each record into
 * a bill row. splitDelimited picks the delimiter and hands the rows to collectTable, which finds
 * the header and the data. guessMapping fills a ColumnMapping from the header's names and the
 * first record's contents, then calls decideReadings for the date order and the decimal mark.
 * decideReadings can run again after the user edits the mapping: fields whose source is User are
 * kept. readDelimited refuses a mapping that complete() rejects, then reads every record with it,
 * and readingsText describes the readings chosen.
 */
#include "delimited.h"
#include "approw.h"
#include "transfer/transfertexts.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace velmora::transfer {
namespace {

QString t(const char16_t *s) { return QString::fromUtf16(s); }

// Substring test that ignores case, so the word 日期 finds "交易日期" and "date" finds "Posting Date".
bool nameHas(const QString &name, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *w : words)
        if (name.contains(QString::fromUtf16(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// Records with one field are left out. Ties go to the larger width: widths 5,5,5,3,3,3 give 5.
// Returns 0 when no record has two fields.
int modalCount(const QList<Record> &records)
{
    QHash<int, int> counts;
    for (const Record &r : records)
        if (r.fields.size() > 1)
            ++counts[int(r.fields.size())];
    int best = 0, bestN = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestN || (it.value() == bestN && it.key() > best)) {
            best = it.key();
            bestN = it.value();
        }
    return best;
}

bool amountLike(const QString &text)
{
    return parseAmount(text, DecimalMark::Point) || parseAmount(text, DecimalMark::Comma);
}

// A row with any cell that reads as a date or an amount, in either decimal style, is data rather
// than a header.
bool looksLikeData(const QStringList &fields)
{
    for (const QString &f : fields)
        if (parseDate(f) || amountLike(f))
            return true;
    return false;
}

} // namespace

// A date column is always needed. After that, each sign rule needs its own columns; the two signed
// rules need only the amount column.
bool ColumnMapping::complete() const
{
    if (date < 0)
        return false;
    switch (sign) {
    case SignRule::SeparateColumns:
        return income >= 0 && expense >= 0;
    case SignRule::KindColumn:
        return amount >= 0 && kind >= 0;
    default:
        return amount >= 0;
    }
}

QChar guessDelimiter(QByteArrayView text)
{
    QChar best = u',';
    // The delimiter that gives the most lines of one same width above one.
    int bestScore = -1;
    // Each candidate is scored on at most 60 records. Only a candidate whose common width is above
    // one can win, and the strict > lets the earlier candidate keep a tie, in the order comma,
    // semicolon, tab. Comma stays when none qualifies.
    for (QChar d : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        RecordReader reader(text, char(d.unicode()), true);
        QList<Record> sample;
        Record r;
        while (sample.size() < 60 && reader.next(r))
            sample << r;
        const int width = modalCount(sample);
        int score = 0;
        for (const Record &s : sample)
            score += s.fields.size() == width ? 1 : 0;
        if (width > 1 && score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

DelimitedTable splitDelimited(QByteArrayView text)
{
    const QChar delimiter = guessDelimiter(text);
    TextRows rows(text, char(delimiter.unicode()), true);
    DelimitedTable table = collectTable(rows);
    table.delimiter = delimiter;
    return table;
}

DelimitedTable collectTable(RowCursor &rows)
{
    DelimitedTable table;
    Record r;
    QList<Record> all;
    // Records made of one empty field are dropped before the width is counted.
    while (rows.next(r))
        if (!(r.fields.size() == 1 && r.fields.front().isEmpty()))
            all << r;
    const int width = modalCount(all);
    qsizetype first = 0;
    while (first < all.size() && all.at(first).fields.size() != width)
        ++first; // a bank's own lines above the table
    // The first record of the common width is the header only when none of its cells reads as a
    // date or an amount. Otherwise every record is kept as data, columns are named by number, and
    // headerLine stays 0. With no records at all, one column name is made.
    if (first < all.size() && !looksLikeData(all.at(first).fields)) {
        table.header = all.at(first).fields;
        table.headerLine = all.at(first).line;
        ++first;
    } else {
        for (int c = 0; c < std::max(width, 1); ++c)
            table.header << QStringLiteral("第%1列").arg(c + 1);
    }
    // Records after the first keep their place even when their width differs from the common one.
    table.records = all.mid(first);
    return table;
}

ColumnMapping guessMapping(const DelimitedTable &table)
{
    ColumnMapping m;
    const QStringList &h = table.header;
    // The account's own amounts (记账金额, 入账金额, 人民币金额) before the
    // transaction's, which a bank fills with "-" when they are the same.
    QList<int> order;
    for (int c = 0; c < h.size(); ++c)
        if (nameHas(h.at(c), {u"记账金额", u"入账金额", u"人民币金额"}))
            order << c;
    for (int c = 0; c < h.size(); ++c)
        if (!order.contains(c))
            order << c;
    // Each column takes the first still-unset role in this chain whose words it contains, so a
    // column gets at most one role. Example: "收入金额" becomes income, not amount, because income is
    // tested first. A second date-like column such as "交易时间" becomes the time.
    for (int c : order) {
        const QString &n = h.at(c);
        if (m.date < 0 && nameHas(n, {u"日期", u"时间", u"date", u"交易日", u"记账日"}))
            m.date = c;
        else if (m.time < 0 && nameHas(n, {u"时间", u"time"}))
            m.time = c;
        else if (m.income < 0 && nameHas(n, {u"收入", u"存入", u"贷方", u"credit", u"deposit"}))
            m.income = c;
        else if (m.expense < 0 && nameHas(n, {u"支出", u"取出", u"借方", u"debit", u"withdraw"}))
            m.expense = c;
        else if (m.amount < 0 && nameHas(n, {u"金额", u"amount", u"发生额", u"交易额"}))
            m.amount = c;
        else if (m.kind < 0 && nameHas(n, {u"收/支", u"收支", u"借贷"}))
            m.kind = c;
        else if (m.title < 0 && nameHas(n, {u"摘要", u"名称", u"说明", u"用途", u"商品", u"description", u"payee", u"memo"}))
            m.title = c;
        else if (m.place < 0 && nameHas(n, {u"对方", u"地点", u"户名", u"商户", u"counterparty", u"merchant", u"place"}))
            m.place = c;
    }
    // Without names, the contents of the first row say it.
    if (!table.records.isEmpty()) {
        const QStringList &row = table.records.front().fields;
        // The date is the first cell that parses as one. An amount is guessed only when the header
        // gave neither an amount nor an income column, and never from the date column.
        for (int c = 0; c < row.size(); ++c) {
            if (m.date < 0 && parseDate(row.at(c)))
                m.date = c;
            else if (m.amount < 0 && m.income < 0 && c != m.date && amountLike(row.at(c)))
                m.amount = c;
        }
    }
    // When neither pair is found, the sign rule stays at its default, NegativeIsExpense.
    if (m.income >= 0 && m.expense >= 0)
        m.sign = SignRule::SeparateColumns;
    else if (m.kind >= 0 && m.amount >= 0)
        m.sign = SignRule::KindColumn;
    // Under a 借贷 header, a cell containing 贷 is income and any other is expense.
    if (m.kind >= 0 && h.at(m.kind).contains(u"借贷"))
        m.incomeText = QStringLiteral("贷");
    decideReadings(table, m);
    return m;
}

void decideReadings(const DelimitedTable &table, ColumnMapping &m)
{
    // Counts, over every record, the date readings that dateOrderOf reports, and the decimal marks
    // that decimalMarkOf reports in the amount, income and expense cells.
    int orders[3] = {0, 0, 0};
    int marks[2] = {0, 0};
    for (const Record &r : table.records) {
        const auto at = [&](int c) { return c >= 0 && c < r.fields.size() ? QStringView(r.fields.at(c)) : QStringView(); };
        if (const auto o = dateOrderOf(at(m.date)))
            ++orders[int(*o)];
        for (int c : {m.amount, m.income, m.expense})
            if (const auto d = decimalMarkOf(at(c)))
                ++marks[int(*d)];
    }
    if (m.dateOrderSource != ChoiceSource::User) {
        // The reading most dates allow; a date that fits no other reading
        // then fails as a bad row with its line number.
        const int best = int(std::max_element(std::begin(orders), std::end(orders)) - std::begin(orders));
        const bool any = orders[best] > 0;
        m.dateOrder = any ? DateOrder(best) : DateOrder::DayFirst;
        if (any && orders[int(DateOrder::DayFirst)] == orders[best])
            m.dateOrder = DateOrder::DayFirst;
        m.dateOrderSource = any ? ChoiceSource::File : ChoiceSource::Default;
    }
    if (m.decimalSource != ChoiceSource::User) {
        // With no telling amount, a semicolon-split file gets the decimal comma and any other gets
        // the point. Otherwise the majority wins, and a tie such as 4 against 4 goes to the point.
        if (marks[0] == 0 && marks[1] == 0) {
            m.decimal = table.delimiter == u';' ? DecimalMark::Comma : DecimalMark::Point;
            m.decimalSource = ChoiceSource::Default;
        } else {
            m.decimal = marks[1] > marks[0] ? DecimalMark::Comma : DecimalMark::Point;
            m.decimalSource = ChoiceSource::File;
        }
    }
}

QString readingsText(const ColumnMapping &m)
{
    // Indexed by int(m.dateOrder), so this order must follow DateOrder's.
    static const char16_t *const orders[] = {u"年-月-日", u"月/日/年", u"日/月/年"};
    const auto why = [](ChoiceSource s, const char16_t *byDefault) {
        switch (s) {
        case ChoiceSource::File:
            return QStringLiteral("由文件中的数据判定");
        case ChoiceSource::User:
            return QStringLiteral("按您的选择");
        case ChoiceSource::Default:
            break;
        }
        return QString::fromUtf16(byDefault);
    };
    return QStringLiteral("日期按 %1 读取（%2）；金额的小数点是%3（%4）。")
        .arg(QString::fromUtf16(orders[int(m.dateOrder)]),
             why(m.dateOrderSource, u"文件中没有能判定日、月顺序的日期，按 日/月/年 读取；如有不对请改选"),
             m.decimal == DecimalMark::Comma ? QStringLiteral("逗号，如 1.234,56") : QStringLiteral("点，如 1,234.56"),
             why(m.decimalSource, m.decimal == DecimalMark::Comma ? u"文件用分号分隔，金额中没有能判定的写法"
                                                                  : u"金额中没有能判定的写法"));
}

Bill readDelimited(const DelimitedTable &table, const ColumnMapping &m)
{
    Bill bill;
    bill.format = BillFormat::Delimited;
    if (!m.complete()) {
        bill.error = t(texts::kNoMapping);
        return bill;
    }
    for (const Record &r : table.records) {
        const auto at = [&](int c) { return c >= 0 && c < r.fields.size() ? r.fields.at(c) : QString(); };
        if (r.openQuote) {
            bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonOpenQuote).arg(r.line).arg(r.lastLine - r.line + 1)});
            continue;
        }
        // A separate time column is joined after a space, and the whole is parsed with the decided
        // date order.
        const QString dateText = m.time >= 0 ? at(m.date) + u' ' + at(m.time) : at(m.date);
        const auto date = parseDate(dateText, m.dateOrder);
        if (!date) {
            bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonBadDate).arg(dateText.trimmed())});
            continue;
        }
        std::optional<double> amount;
        QString amountText, note;
        bool expense = false;
        if (m.sign == SignRule::SeparateColumns) {
            QString in = at(m.income).trimmed(), out = at(m.expense).trimmed();
            // Placeholder cells count as empty, so a "-" in the unused side does not fail as a bad
            // amount.
            if (isPlaceholder(in))
                in.clear();
            if (isPlaceholder(out))
                out.clear();
            const auto vin = in.isEmpty() ? std::optional<double>(0) : parseAmount(in, m.decimal);
            const auto vout = out.isEmpty() ? std::optional<double>(0) : parseAmount(out, m.decimal);
            if (!vin || !vout) {
                bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonBadAmount).arg(!vin ? in : out)});
                continue;
            }
            if (*vin == 0 && *vout == 0) {
                bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonNoAmount)});
                continue;
            }
            // Both columns filled: the account moved by the difference,
            // which is what the row adds; the note shows both figures.
            const double net = std::fabs(*vin) - std::fabs(*vout);
            if (*vin != 0 && *vout != 0) {
                if (net == 0) {
                    // Sides that cancel, such as 50 in and 50 out, are recorded as Neutral: the
                    // account did not move.
                    bill.skipped.append({r.line, SkipKind::Neutral, t(texts::kReasonInOutCancel).arg(in, out)});
                    continue;
                }
                note = t(texts::kNoteInAndOut).arg(in, out);
                expense = net < 0;
                amount = std::fabs(net);
            } else {
                // One side filled: it alone decides, and fabs below drops any sign it was written
                // with.
                expense = *vout != 0;
                amount = expense ? *vout : *vin;
            }
            amountText = expense ? out : in;
        } else {
            amountText = at(m.amount).trimmed();
            amount = parseAmount(amountText, m.decimal);
            if (!amount) {
                bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonBadAmount).arg(amountText)});
                continue;
            }
            if (m.sign == SignRule::NegativeIsExpense)
                expense = *amount < 0;
            else if (m.sign == SignRule::PositiveIsExpense)
                expense = *amount > 0;
            else
                expense = !at(m.kind).contains(m.incomeText);
        }
        if (amountTooLarge(*amount)) {
            bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonBigAmount).arg(amountText)});
            continue;
        }
        BillRow row;
        row.line = r.line;
        QString title = at(m.title).trimmed();
        if (title.isEmpty())
            title = at(m.place).trimmed();
        // The title falls back to the place, while the place itself stays as written. For the
        // signed rules, the amount's sign has already set expense, so only its size is kept.
        row.entry = {title, std::fabs(*amount), ledgerDate(*date), at(m.place).trimmed(),
                     QString::fromUtf16(expense ? data::kKindExpense : data::kKindIncome)};
        row.note = note;
        row.otherChannel = namesPaymentApp(row.entry.title, row.entry.place);
        bill.rows.append(row);
    }
    return bill;
}

} // namespace velmora::transfer
