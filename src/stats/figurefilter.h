#pragma once
// The entries behind a figure of the statistics window, as a filter the
// browser shows: the figure's period as a half-open range of its own
// ([its first second, the first second of the next period), so an entry at
// midnight of the next month's first day belongs to the next month), and
// the kinds or the group the figure counts.
#include "data/entryfilter.h"
#include "ranking.h"

namespace velmora::stats {

// The period alone: a year (month 0) or one month of it. The year 9999
// has no next period a date text sorts before: its range is left open at
// the end.
data::EntryFilter periodFilter(Period period);

// The period's entries of `kinds` (whole texts: "收入", "支出", "债务").
data::EntryFilter kindsFilter(Period period, const QStringList &kinds);

// The period's expense of one group of a ranking (by place or by title):
// the group's whole text, compared as the ranking groups it. Nothing for
// 其他, which is no link.
std::optional<data::EntryFilter> groupFilter(Period period, data::EntryGroupBy by, const RankRow &row);

} // namespace velmora::stats
