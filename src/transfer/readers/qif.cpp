// QIF: bank, cash and card blocks of records, one field a line, each
// record ended by "^". Dates come month-first or day-first; the file
// decides, and the caller may overrule it.
#include "transfer/fields.h"
#include "readers.h"
#include "transfer/transfertexts.h"

#include <cmath>

namespace velmora::transfer {
namespace {

QString t(const char16_t *s) { return QString::fromUtf16(s); }

bool readsEntries(QStringView type)
{
    return type.compare(u"Bank", Qt::CaseInsensitive) == 0 || type.compare(u"Cash", Qt::CaseInsensitive) == 0
        || type.compare(u"CCard", Qt::CaseInsensitive) == 0 || type.compare(u"Oth A", Qt::CaseInsensitive) == 0
        || type.compare(u"Oth L", Qt::CaseInsensitive) == 0;
}

// The first two numbers of a date that does not start with its year.
bool leadingPair(QStringView d, int *first, int *second)
{
    // Each run of ASCII digits is one number, and any other character ends the run. "12/25/2023"
    // gives 12 and 25 and stops at the third run; "2023-12-25" fails because its first run has
    // four digits.
    int nums[2] = {0, 0};
    int count = 0, digits = 0;
    bool in = false;
    for (QChar c : d) {
        if (c.isDigit() && c.unicode() < 128) {
            if (!in) {
                if (count == 2)
                    break;
                ++count;
                in = true;
                digits = 0;
            }
            // A run longer than four digits fails the whole date. Non-ASCII digits count as
            // separators.
            if (++digits > 4)
                return false;
            nums[count - 1] = nums[count - 1] * 10 + (c.unicode() - u'0');
            if (count == 1 && digits > 2)
                return false; // year first
        } else {
            in = false;
        }
    }
    *first = nums[0];
    *second = nums[1];
    // A date with only one number, such as "D12", gives false and so casts no vote on the order.
    return count == 2;
}

// The record being read, collected line by line until a "^", a "!" line or the end of the text
// hands it to finish.
struct Pending {
    int line = 0;
    QString date, amount, payee, memo, category;
    bool hasPayee = false;
    // The sum of the "$" split amounts. It is used only when no T or U line was given; one split
    // that fails to parse sets badSplit and leaves the record without an amount.
    double splitSum = 0;
    bool hasSplit = false, badSplit = false;
    // Set by a record's first field line. finish does nothing while it is false, so several "^"
    // lines in a row add no empty records.
    bool any = false;
    int lastLine = 0;
    // A field given a second time: the line and the field's name. Without
    // the "^" lines records run together, and reading them as one would
    // merge many payments into one entry.
    int repeatLine = 0;
    QString repeated;
    QString seen; // the codes of D, T, P, M and L given so far

    // Keeps only the first repeat of D, T, P, M or L, so the message names where records first ran
    // together.
    void note(QChar code, int line)
    {
        lastLine = line;
        // Codes outside these five, such as the split codes S, $ and E, may appear many times in
        // one record.
        if (!QStringView(u"DTPML").contains(code))
            return;
        if (seen.contains(code)) {
            if (repeatLine == 0) {
                repeatLine = line;
                repeated = code;
            }
            return;
        }
        seen += code;
    }
};

QString fieldName(const QString &code)
{
    if (code == u"D")
        return QStringLiteral("日期（D）");
    if (code == u"T")
        return QStringLiteral("金额（T）");
    if (code == u"P")
        return QStringLiteral("收付款人（P）");
    if (code == u"M")
        return QStringLiteral("备注（M）");
    // Anything other than D, T, P or M is named as the category; note only records L besides
    // those.
    return QStringLiteral("类别（L）");
}

} // namespace

Bill readQif(QStringView text, std::optional<DateOrder> order)
{
    Bill bill;
    bill.format = BillFormat::Qif;
    const QList<QStringView> lines = splitLines(text);

    if (order) {
        bill.dateOrder = *order;
    } else {
        // Each D line votes. A first number above 12 can only be a day, and a second above 12
        // means the month came first: "D25/12/2023" sets dayFirst and "D12/25/2023" sets
        // monthFirst. A single day-first vote wins even if other lines vote month-first.
        bool dayFirst = false, monthFirst = false;
        for (QStringView l : lines) {
            int a = 0, b = 0;
            if (l.startsWith(u'D') && leadingPair(l.sliced(1), &a, &b)) {
                dayFirst = dayFirst || a > 12;
                monthFirst = monthFirst || b > 12;
            }
        }
        bill.dateOrder = dayFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
        // With no number above 12 anywhere, month-first is only a guess and is flagged as such.
        bill.dateOrderAmbiguous = !dayFirst && !monthFirst;
    }

    QString block;       // the current !Type, empty before any
    bool account = false; // inside an !Account block
    Pending p;
    // Copies the record and resets p before any check, so every early return leaves the next
    // record clean. The checks run in order: account description, repeated field, block type,
    // date, amount, size.
    const auto finish = [&] {
        if (!p.any)
            return;
        Pending r = p;
        p = Pending();
        if (account)
            return; // an account's description, not a transaction
        if (r.repeatLine != 0) {
            bill.skipped.append({r.line, SkipKind::Unparsed,
                                 t(texts::kReasonQifRepeated)
                                     .arg(r.repeatLine)
                                     .arg(fieldName(r.repeated))
                                     .arg(r.line)
                                     .arg(r.lastLine - r.line + 1)});
            return;
        }
        if (!readsEntries(block)) {
            bill.skipped.append({r.line, SkipKind::Unparsed,
                                 t(texts::kReasonBadQif).arg(block.isEmpty() ? QStringLiteral("没有 !Type 行")
                                                                             : QStringLiteral("不导入 !Type:%1 的记录").arg(block))});
            return;
        }
        if (r.date.isEmpty()) {
            bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonBadQif).arg(QStringLiteral("缺少日期（D）"))});
            return;
        }
        const auto date = parseDate(r.date, bill.dateOrder);
        if (!date) {
            bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonBadDate).arg(r.date)});
            return;
        }
        std::optional<double> amount;
        // Once T or U has been given, its text alone decides the amount, even if it fails to
        // parse; the splits are then not consulted.
        if (!r.amount.isNull())
            amount = parseAmount(r.amount);
        else if (r.hasSplit && !r.badSplit)
            amount = r.splitSum;
        if (!amount) {
            // The message says the amount is missing only when there was neither a T/U line nor a
            // split; otherwise it quotes the text that failed.
            bill.skipped.append({r.line, SkipKind::Unparsed,
                                 r.amount.isNull() && !r.hasSplit ? t(texts::kReasonBadQif).arg(QStringLiteral("缺少金额（T）"))
                                                                  : t(texts::kReasonBadAmount).arg(r.amount)});
            return;
        }
        if (amountTooLarge(*amount)) {
            bill.skipped.append({r.line, SkipKind::Unparsed, t(texts::kReasonBigAmount).arg(r.amount)});
            return;
        }
        BillRow row;
        row.line = r.line;
        BillEntry &e = row.entry;
        e.date = ledgerDate(*date);
        // A P line wins even when its text is empty, because hasPayee decides and not the text;
        // without P the category becomes the title.
        e.title = r.hasPayee ? r.payee : r.category;
        e.place = r.memo;
        // The kinds our own export writes come back exactly; any other
        // category is told by the sign.
        if (r.category == u"债务") {
            e.kind = r.category;
            e.amount = *amount;
        } else if (r.category == u"收入") {
            e.kind = r.category;
            e.amount = *amount;
        } else if (r.category == u"支出") {
            e.kind = r.category;
            // Negated so that T-12.50 gives 12.50; a zero stays 0 instead of becoming -0.
            e.amount = *amount == 0 ? 0 : -*amount;
        } else {
            // The sign picks the kind and the magnitude is stored: T-30 becomes 支出 30, T30 becomes
            // 收入 30, and zero counts as 收入.
            e.kind = *amount < 0 ? QStringLiteral("支出") : QStringLiteral("收入");
            e.amount = std::fabs(*amount);
        }
        bill.rows.append(row);
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView l = lines.at(i);
        const int lineNo = int(i) + 1;
        // Blank lines neither end nor start a record.
        if (l.trimmed().isEmpty())
            continue;
        if (l.startsWith(u'!')) {
            // Closes any open record before the block changes, so each record is judged by the
            // block it was read in.
            finish();
            const QStringView head = l.trimmed();
            if (head.startsWith(u"!Type:", Qt::CaseInsensitive)) {
                block = head.sliced(6).trimmed().toString();
                account = false;
            } else if (head.compare(u"!Account", Qt::CaseInsensitive) == 0) {
                account = true;
            } else if (head.startsWith(u"!Option", Qt::CaseInsensitive) || head.startsWith(u"!Clear", Qt::CaseInsensitive)) {
                // Settings of the writing program; nothing to import.
            } else {
                // Any other header, such as "!Foo", becomes the block name without its "!", so its
                // records are later skipped as not imported.
                block = head.sliced(1).toString();
                account = false;
            }
            continue;
        }
        // The first character is the field code and the rest its value. Only D, T and U values are
        // trimmed; payee, memo and category are kept as written.
        const QChar code = l.front();
        const QString value = l.sliced(1).toString();
        if (code == u'^') {
            if (!p.any && account) {
                // An empty account record.
            }
            finish();
            // An !Account block holds one record; its "^" returns to reading transactions under
            // the block type given before it.
            if (account)
                account = false;
            continue;
        }
        if (!p.any) {
            p.any = true;
            // A record's line is its first field line, used in skip reasons and in the row it
            // becomes.
            p.line = lineNo;
        }
        p.note(code, lineNo);
        switch (code.unicode()) {
        case u'D':
            p.date = value.trimmed();
            break;
        case u'T':
            p.amount = value.trimmed();
            break;
        case u'U':
            // U stands in only when no T came before it; a T after a U still overwrites it.
            if (p.amount.isNull())
                p.amount = value.trimmed();
            break;
        case u'P':
            p.payee = value;
            p.hasPayee = true;
            break;
        case u'M':
            p.memo = value;
            break;
        case u'L':
            p.category = value;
            break;
        case u'$': {
            const auto v = parseAmount(value);
            p.hasSplit = true;
            if (v)
                p.splitSum += *v;
            else
                p.badSplit = true;
            break;
        }
        default:
            // N, C, A, S, E and the rest describe the record further.
            break;
        }
    }
    // The last record needs no closing "^" to be read.
    finish();
    return bill;
}

} // namespace velmora::transfer
