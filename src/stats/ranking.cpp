/*
 * Builds spending rankings by place and by title for a period. readTexts fetches the expense sum
 * and entry count for each distinct text. groupsOf merges texts that differ only in surrounding
 * blanks or ASCII case under one key and names each group by its most used spelling. rankTexts
 * sorts the groups by amount, keeps the top ones, adds the change against earlier sums, and folds
 * the rest into one other row. queryRankings does this for both groupings, reading the month
 * before as well when the period is a month.
 */
#include "ranking.h"

#include "data/entryfields.h"
#include "statsquery.h"
#include "statssql.h"
#include "statstexts.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace velmora::stats {
namespace {

// `text` without the white space the browser's group filter removes around
// a text (blanks, tabs, U+3000), so a group's figure and the entries the
// browser shows for it are the same entries: a line break or a no-break
// space stays part of the text.
QString withoutBlanks(const QString &text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); };
    qsizetype first = 0, end = text.size();
    while (first < end && blank(text[first]))
        ++first;
    while (end > first && blank(text[end - 1]))
        --end;
    return text.mid(first, end - first);
}

QString t(const char16_t *text) { return QString::fromUtf16(text); }

// One query row with its group key and trimmed spelling; several rows can share one key.
struct Spelled {
    QString key;
    QString spelling; // the text without the white space around it
    double amount;
    qint64 entries;
};

struct Group {
    QString key;
    QString text;
    double amount = 0;
};

// One group per key, in the spelling of most entries (the first in code
// order among equals, so the choice never depends on the file's order).
std::vector<Group> groupsOf(const QList<TextSum> &sums)
{
    std::vector<Spelled> all;
    all.reserve(size_t(sums.size()));
    for (const TextSum &s : sums)
        all.push_back({groupKey(s.text), withoutBlanks(s.text), s.amount, s.entries});
    // Sorting by key and then spelling puts equal spellings of a key next to each other, so the
    // loop below sees each spelling as one run.
    std::sort(all.begin(), all.end(), [](const Spelled &a, const Spelled &b) {
        return a.key != b.key ? a.key < b.key : a.spelling < b.spelling;
    });
    std::vector<Group> groups;
    for (size_t i = 0; i < all.size();) {
        Group g{all[i].key, all[i].spelling, 0};
        // best starts below any count, so the first spelling always wins the first comparison.
        qint64 best = -1;
        while (i < all.size() && all[i].key == g.key) {
            const QString &spelling = all[i].spelling;
            qint64 entries = 0;
            for (; i < all.size() && all[i].key == g.key && all[i].spelling == spelling; ++i) {
                entries += all[i].entries;
                // The amount adds up across all spellings of the key, not only the chosen one.
                g.amount += all[i].amount;
            }
            // Only a strictly larger count replaces the spelling, so ties keep the one sorted
            // first. "Cafe" and "cafe" with 3 entries each share the key "cafe", and "Cafe" stays
            // because 'C' sorts before 'c'.
            if (entries > best) {
                best = entries;
                g.text = spelling;
            }
        }
        groups.push_back(std::move(g));
    }
    return groups;
}


} // namespace

QString groupKey(const QString &text)
{
    QString key = withoutBlanks(text);
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

Ranking rankTexts(const QList<TextSum> &now, const QList<TextSum> *before, const QString &emptyName, int limit)
{
    std::vector<Group> groups = groupsOf(now);
    Ranking out;
    out.withChange = before != nullptr;
    std::vector<Group *> ranked;
    for (Group &g : groups) {
        // The empty key, from a null text or a text of blanks only, is named emptyName.
        if (g.key.isEmpty())
            g.text = emptyName;
        // expense counts every group, negative ones included. positive counts only groups above
        // zero, which alone can be ranked, and its sum is the base of every share.
        out.expense += g.amount;
        if (g.amount > 0) {
            out.positive += g.amount;
            ranked.push_back(&g);
        }
    }
    // Largest amount first, and equal amounts by text, so the order is fixed.
    std::sort(ranked.begin(), ranked.end(), [](const Group *a, const Group *b) {
        return a->amount != b->amount ? a->amount > b->amount : a->text < b->text;
    });
    // A negative limit keeps no rows.
    if (ranked.size() > size_t(std::max(limit, 0)))
        ranked.resize(size_t(std::max(limit, 0)));

    // Earlier amounts are looked up by key, so a group still matches when its chosen spelling
    // differs between the two periods.
    QHash<QString, double> earlier;
    if (before)
        for (const Group &g : groupsOf(*before))
            earlier.insert(g.key, g.amount);

    double rest = 0;
    bool anyRest = false;
    // Every group that was not kept, including groups of zero or negative amount, goes into the
    // rest. anyRest makes the other row appear even when the rest sums to 0.
    for (const Group &g : groups) {
        if (std::find(ranked.begin(), ranked.end(), &g) != ranked.end())
            continue;
        rest += g.amount;
        anyRest = true;
    }
    for (const Group *g : ranked) {
        RankRow row;
        row.key = g->key;
        row.text = g->text;
        row.amount = g->amount;
        // A group's share is its amount over the positive sum: a group of 60 out of 300 gives 0.2.
        row.share = g->amount / out.positive;
        if (before) {
            const auto it = earlier.constFind(g->key);
            // A key absent from the earlier sums marks the group new, with change 0.
            row.isNew = it == earlier.cend();
            row.change = row.isNew ? 0 : g->amount - *it;
        }
        out.rows.append(row);
    }
    if (anyRest) {
        RankRow row;
        row.kind = RankRow::Other;
        row.text = t(kOtherGroups);
        row.amount = rest;
        // When no group is positive, positive is 0 and this share is not finite; shareText writes
        // that as the no-figure text.
        row.share = rest / out.positive;
        out.rows.append(row);
    }
    return out;
}

namespace {

data::DbError readTexts(const char *sql, const Period &p, QList<TextSum> &out)
{
    out.clear();
    Query q;
    if (data::DbError e = q.prepare(sql); e.failed())
        return e;
    // A whole year reads months 1 to 12; a month reads only itself.
    const int first = p.wholeYear() ? 1 : p.month, last = p.wholeYear() ? 12 : p.month;
    if (data::DbError e = q.bindTexts({firstSecond(p.year, first), lastSecond(p.year, last),
                                       QString::fromUtf16(data::kKindExpense).toUtf8()});
        e.failed())
        return e;
    sqlite3_stmt *st = q.stmt.get();
    int rc;
    while ((rc = q.stmt.step()) == SQLITE_ROW) {
        TextSum s;
        // A null text stays an empty string and so falls into the empty group.
        if (sqlite3_column_type(st, 0) != SQLITE_NULL)
            s.text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                       sqlite3_column_bytes(st, 0));
        s.amount = columnSum(st, 1);
        s.entries = sqlite3_column_int64(st, 2);
        out.append(std::move(s));
    }
    if (rc != SQLITE_DONE) {
        out.clear();
        return q.error(rc);
    }
    return data::DbError::none();
}

} // namespace

Rankings queryRankings(Period period)
{
    Rankings r;
    r.period = period;
    const bool month = !period.wholeYear();
    // January's previous month is December of the year before. For year 0 that gives year -1, and
    // no previous month is read.
    Period previous{period.month == 1 ? period.year - 1 : period.year, period.month == 1 ? 12 : period.month - 1};
    const bool hasPrevious = month && previous.year >= 0;
    QList<TextSum> now, before;
    // A whole year gets no earlier list, so its rankings carry no change.
    const QList<TextSum> *earlier = month ? &before : nullptr;
    // The same steps run for places and for titles, each with its own query and its own name for
    // the empty group.
    for (const auto &[sql, into, name] : {std::tuple{sql::kPlaceSpending, &r.byPlace, kNoPlace},
                                          std::tuple{sql::kTitleSpending, &r.byTitle, kNoTitle}}) {
        // The first failure returns at once, with the error and whatever rankings were already
        // built.
        if ((r.error = readTexts(sql, period, now)).failed())
            return r;
        // before is cleared each time, so a month with no previous month compares against an empty
        // list and every group shows as new.
        before.clear();
        if (hasPrevious && (r.error = readTexts(sql, previous, before)).failed())
            return r;
        *into = rankTexts(now, earlier, t(name));
    }
    return r;
}

} // namespace velmora::stats
