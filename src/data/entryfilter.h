#pragma once
// Which entries to show: what the browser's find bar asks for, and what the
// statistics window asks for when the user opens the entries behind a
// figure. A default filter lets every entry through.
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora::data {

enum class EntryGroupBy { None, Place, Title };

struct EntryFilter {
    // Substring of 名称 or 地点; Latin letters without regard to case,
    // full-width letters and digits as their half-width forms.
    QString text;
    // Whole kind texts; empty: every kind.
    QStringList kinds;
    // The stored amount as a number, its sign ignored; an exact amount has
    // both bounds equal.
    std::optional<double> amountMin;
    std::optional<double> amountMax;
    // A half-open date range [from, to) as "yyyy-MM-dd HH:mm:ss"; empty
    // bounds are open.
    QString from;
    QString to;
    // One group of the statistics window's ranking: the entries whose place
    // (or title) is `group` once surrounding white space is removed and
    // ASCII letters are compared without regard to case.
    EntryGroupBy groupBy = EntryGroupBy::None;
    QString group;

    bool isEmpty() const
    {
        return text.isEmpty() && kinds.isEmpty() && !amountMin && !amountMax && from.isEmpty() && to.isEmpty()
            && groupBy == EntryGroupBy::None;
    }
};

} // namespace velmora::data
