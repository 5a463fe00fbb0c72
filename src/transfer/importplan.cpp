/*
 * Plans an import by comparing a bill's rows with ledger entries as multisets, keyed by date,
 * amount, kind, title and place. dateSpan finds the bill's date range, and loadLedgerNear widens
 * it by one day on each side and loads those entries with their ids and a count per key. makePlan
 * first removes exact duplicates, up to each key's count in the ledger. It then pairs the rows
 * that remain, one to one, with unclaimed near entries of the same kind and amount at most a day
 * apart, and turns those rows into offered rows. Last, it makes offered rows the ledger already
 * holds into duplicates.
 */
#include "importplan.h"

#include "transfersql.h"
#include "transfertexts.h"

#include "data/numbertext.h"
#include "data/sqlitehandles.h"

#include <QDate>
#include <QHash>
#include <algorithm>

namespace velmora::transfer {

QString entryKey(const BillEntry &e)
{
    QString key;
    key.reserve(e.date.size() + e.title.size() + e.place.size() + 32);
    key += e.date;
    // The separator keeps neighbouring fields apart, so text that moves from the end of the title
    // to the start of the place gives a different key.
    key += u'\x1f';
    key += data::numberText(e.amount);
    key += u'\x1f';
    key += e.kind;
    key += u'\x1f';
    key += e.title;
    key += u'\x1f';
    key += e.place;
    return key;
}

std::pair<QString, QString> dateSpan(const BillRows &rows)
{
    // An empty bill gives an empty span, and both loaders return with nothing loaded when the span
    // is empty.
    if (rows.isEmpty())
        return {};
    std::pair<QString, QString> span{rows.date(0), rows.date(0)};
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString d = rows.date(i);
        // Dates are compared as text, which orders them by time only when every row uses the same
        // zero-padded layout.
        if (d < span.first)
            span.first = d;
        if (span.second < d)
            span.second = d;
    }
    return span;
}

data::DbError loadLedgerCounts(const data::SqliteDb &db, const std::pair<QString, QString> &span, LedgerCounts &counts)
{
    if (span.first.isEmpty())
        return data::DbError::none();
    data::SqliteStmt st;
    int rc = st.prepare(db.get(), QByteArray(sql::kEntryKeys));
    if (rc != SQLITE_OK)
        return {rc, db.message()};
    const QByteArray first = span.first.toUtf8(), last = span.second.toUtf8();
    // With SQLITE_STATIC, SQLite reads these buffers without copying them, so `first` and `last`
    // must live until the last step; they are locals of this function, so they do.
    sqlite3_bind_text(st.get(), 1, first.constData(), int(first.size()), SQLITE_STATIC);
    sqlite3_bind_text(st.get(), 2, last.constData(), int(last.size()), SQLITE_STATIC);
    const auto text = [&](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), c)),
                                 sqlite3_column_bytes(st.get(), c));
    };
    while ((rc = st.step()) == SQLITE_ROW) {
        BillEntry e{text(0), sqlite3_column_double(st.get(), 1), text(2), text(3), text(4)};
        // Counts are added to and never reset, so counts already in the hash are kept.
        ++counts[entryKey(e)];
    }
    if (rc != SQLITE_DONE)
        return {rc, db.message()};
    return data::DbError::none();
}

data::DbError loadLedgerNear(const data::SqliteDb &db, const std::pair<QString, QString> &span,
                             QList<LedgerEntry> &entries, LedgerCounts &counts)
{
    if (span.first.isEmpty())
        return data::DbError::none();
    const auto shifted = [](const QString &date, int days, const char *time) {
        const QDate d = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
        // A date that does not parse is used unshifted. A span starting on day D therefore begins
        // at day D-1, 00:00:00, and a span ending on day E ends at day E+1, 23:59:59.
        return d.isValid() ? d.addDays(days).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(time) : date;
    };
    data::SqliteStmt st;
    int rc = st.prepare(db.get(), QByteArray(sql::kEntriesNear));
    if (rc != SQLITE_OK)
        return {rc, db.message()};
    const QByteArray first = shifted(span.first, -1, " 00:00:00").toUtf8();
    const QByteArray last = shifted(span.second, 1, " 23:59:59").toUtf8();
    sqlite3_bind_text(st.get(), 1, first.constData(), int(first.size()), SQLITE_STATIC);
    sqlite3_bind_text(st.get(), 2, last.constData(), int(last.size()), SQLITE_STATIC);
    const auto text = [&](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), c)),
                                 sqlite3_column_bytes(st.get(), c));
    };
    while ((rc = st.step()) == SQLITE_ROW) {
        LedgerEntry e{sqlite3_column_int64(st.get(), 0), {text(1), sqlite3_column_double(st.get(), 2), text(3), text(4), text(5)}};
        ++counts[entryKey(e.entry)];
        entries.append(e);
    }
    if (rc != SQLITE_DONE)
        return {rc, db.message()};
    return data::DbError::none();
}

namespace {

// Julian day numbers make differences whole calendar days, whatever the time of day.
qint64 dayOf(const QString &date) { return QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd")).toJulianDay(); }

// The kind and amount an entry and a row must share to be one payment.
QString pairKey(const BillEntry &e) { return e.kind + u'\x1f' + data::numberText(e.amount); }

// Moves the rows of `plan.toAdd` that may be the same payment as an entry
// of `near` into the offered rows. `exact`: how many entries of each key
// exact duplicates took already.
void markPossibleDuplicates(ImportPlan &plan, const QList<LedgerEntry> &near, QHash<QString, int> exact)
{
    // The entries still free, by kind and amount, in date order.
    QHash<QString, QList<qsizetype>> free;
    for (qsizetype i = 0; i < near.size(); ++i) {
        // Exact duplicates claim entries first: for each key, the first `taken` entries in list
        // order are passed over, so those entries are not paired again.
        auto taken = exact.find(entryKey(near.at(i).entry));
        if (taken != exact.end() && taken.value() > 0) {
            --taken.value();
            continue;
        }
        free[pairKey(near.at(i).entry)].append(i);
    }
    BillRows kept;
    for (qsizetype r = 0; r < plan.toAdd.size(); ++r) {
        const BillRow row = plan.toAdd.at(r);
        auto candidates = free.find(pairKey(row.entry));
        qsizetype best = -1;
        if (candidates != free.end()) {
            const qint64 day = dayOf(row.entry.date);
            // Starting at 2 accepts only gaps of 0 or 1 day. Because the comparison is strict, a
            // tie keeps the earlier candidate, so a row on day D with candidates on D+1 and then
            // D-1 pairs with the first.
            qint64 bestGap = 2;
            for (qsizetype c = 0; c < candidates->size(); ++c) {
                const qint64 gap = std::abs(dayOf(near.at(candidates->at(c)).entry.date) - day);
                if (gap < bestGap) {
                    bestGap = gap;
                    best = c;
                }
            }
        }
        if (best < 0) {
            kept.append(row);
            continue;
        }
        const LedgerEntry &other = near.at(candidates->at(best));
        // Removing the candidate makes the pairing one to one: three equal rows against one near
        // entry leave two rows in `kept`.
        candidates->removeAt(best);
        SkippedRow s(row.line, SkipKind::Offered, QString::fromUtf16(texts::kReasonPossibleDuplicate).arg(other.id),
                     row.entry, !row.otherChannel);
        s.possibleDuplicate = true;
        plan.skipped.append(s);
        ++plan.possible;
        // The row leaves toAdd, so its amount is taken back off the sums that makePlan added it
        // to.
        if (row.entry.kind == QStringView(data::kKindIncome))
            plan.income -= row.entry.amount;
        else if (row.entry.kind == QStringView(data::kKindExpense))
            plan.expense -= row.entry.amount;
    }
    plan.toAdd = kept;
}

} // namespace

ImportPlan makePlan(const Bill &bill, const LedgerCounts &ledger, const QList<LedgerEntry> &near)
{
    ImportPlan plan;
    plan.skipped = bill.skipped;
    // skippedOther starts as the bill's own skipped rows and goes down by one for each offered row
    // later found to be a duplicate.
    plan.skippedOther = int(bill.skipped.size());
    plan.ledgerCounts = ledger;
    // Only keys the ledger holds need counting; a bill's other rows are all
    // new, and a hash of a million of them would cost more than the bill.
    QHash<QString, int> used;
    const auto count = [&plan](double amount, const QString &kind) {
        if (kind == QStringView(data::kKindIncome))
            plan.income += amount;
        else if (kind == QStringView(data::kKindExpense))
            plan.expense += amount;
    };
    if (ledger.isEmpty()) {
        // Nothing to compare with: every row is added, and the rows are
        // shared rather than copied.
        plan.toAdd = bill.rows;
        for (qsizetype i = 0; i < bill.rows.size(); ++i)
            count(bill.rows.amount(i), bill.rows.kind(i));
    }
    // With an empty ledger this loop does not run, because toAdd was already filled above.
    for (qsizetype i = 0; i < bill.rows.size() && !ledger.isEmpty(); ++i) {
        const BillRow row = bill.rows.at(i);
        const QString key = entryKey(row.entry);
        const auto m = ledger.constFind(key);
        // `used[key]++` counts the bill's rows with this key. When the ledger holds a key twice
        // and the bill holds it three times, the first two rows are duplicates and the third is
        // added.
        if (m != ledger.cend() && used[key]++ < m.value()) {
            plan.skipped.append({row.line, SkipKind::Duplicate, QString::fromUtf16(texts::kReasonDuplicateLedger)});
            ++plan.duplicates;
            continue;
        }
        plan.toAdd.append(row);
        count(row.entry.amount, row.entry.kind);
    }
    if (!near.isEmpty()) {
        // How many entries of each key the exact duplicates took.
        QHash<QString, int> taken;
        // `used` can be higher than the ledger's count when rows were added beyond it; min caps it
        // at the entries that duplicates actually claimed.
        for (auto it = used.cbegin(); it != used.cend(); ++it)
            taken.insert(it.key(), std::min(it.value(), ledger.value(it.key())));
        markPossibleDuplicates(plan, near, taken);
    }
    // An offered row the ledger already holds is a duplicate like any other.
    if (!ledger.isEmpty())
        for (SkippedRow &s : plan.skipped) {
            if (!s.offered())
                continue;
            const QString key = entryKey(s.offer);
            const auto m = ledger.constFind(key);
            // This shares `used` with the first loop, so offered rows can claim only the ledger
            // entries the plain rows left.
            if (m != ledger.cend() && used[key]++ < m.value()) {
                s = {s.line, SkipKind::Duplicate, QString::fromUtf16(texts::kReasonDuplicateLedger)};
                ++plan.duplicates;
                --plan.skippedOther;
            }
        }
    // A stable sort keeps skipped rows of the same line in the order they were appended.
    std::stable_sort(plan.skipped.begin(), plan.skipped.end(),
                     [](const SkippedRow &a, const SkippedRow &b) { return a.line < b.line; });
    return plan;
}

} // namespace velmora::transfer
