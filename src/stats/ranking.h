#pragma once
// Where the money went: a period's expense grouped by place (地点) or by
// title (名称). Only entries of kind "支出" (the whole text) count, amounts
// read as the monthly figures read them (a number as stored, a decimal
// text as its value, anything else 0), an entry in the calendar month of
// its date, so a period's groups add up to the expense the table of months
// shows. A group is one text with the white space around it removed and
// ASCII letters compared without regard to case; it is shown in the
// spelling most of its entries have.
#include "data/dberror.h"

#include <QList>
#include <QString>

namespace velmora::stats {

// A year (month 0) or one month (1 to 12) of it.
struct Period {
    int year = 0;
    int month = 0;
    bool wholeYear() const { return month == 0; }
};

// One text of the ledger as SQLite grouped it: its entries' net expense
// and how many entries there are.
struct TextSum {
    QString text; // as stored, null for a null cell
    double amount = 0;
    qint64 entries = 0;
};

struct RankRow {
    enum Kind { Group, Other };
    Kind kind = Group;
    QString key;   // what the group's texts have in common ("" for no text);
                   // empty for 其他
    QString text;  // the spelling shown, or the name of the empty group
                   // ("（无地点）") or of the rest ("其他")
    double amount = 0;   // net expense of the period
    double share = 0;    // amount / the ranking's positive total
    bool isNew = false;  // a month's group that had no expense the month before
    double change = 0;   // a month's group: amount less the month before's
};

struct Ranking {
    QList<RankRow> rows;      // the largest groups, then 其他 when any is left
    double expense = 0;       // the period's expense, all groups together
    double positive = 0;      // the groups of positive net expense together:
                              // what the shares are of
    bool withChange = false;  // a month: the rows carry the change
};

// Groups key: `text` without the blanks, tabs and ideographic spaces
// (U+3000) around it, ASCII letters in lower case; null and blank texts
// give "".
QString groupKey(const QString &text);

// Ranks the period's texts (`now`): the `limit` groups of largest positive
// net expense, by amount descending and then by their shown text; the rest
// and every group of net expense 0 or less (refunds typed as negative
// expense) together as 其他. With `before` (a month's: the month before),
// each group's change against the same group there. `emptyName` names the
// group of no text.
Ranking rankTexts(const QList<TextSum> &now, const QList<TextSum> *before, const QString &emptyName,
                  int limit = 10);

// Both rankings of a period, read from the ledger. Runs on any thread: it
// touches nothing but connections of its own.
struct Rankings {
    Period period;
    Ranking byPlace;
    Ranking byTitle;
    data::DbError error;
};
Rankings queryRankings(Period period);

} // namespace velmora::stats
