#include "figurefilter.h"

#include "data/entryfields.h"
#include "statsquery.h"

namespace velmora::stats {

data::EntryFilter periodFilter(Period period)
{
    data::EntryFilter f;
    const int firstMonth = period.wholeYear() ? 1 : period.month;
    f.from = QString::fromUtf8(firstSecond(period.year, firstMonth));
    int year = period.year;
    int month = period.wholeYear() ? 12 : period.month;
    if (++month > 12) {
        month = 1;
        ++year;
    }
    if (year <= 9999)
        f.to = QString::fromUtf8(firstSecond(year, month));
    return f;
}

data::EntryFilter kindsFilter(Period period, const QStringList &kinds)
{
    data::EntryFilter f = periodFilter(period);
    f.kinds = kinds;
    return f;
}

std::optional<data::EntryFilter> groupFilter(Period period, data::EntryGroupBy by, const RankRow &row)
{
    if (row.kind != RankRow::Group)
        return std::nullopt;
    data::EntryFilter f = kindsFilter(period, {QString::fromUtf16(data::kKindExpense)});
    f.groupBy = by;
    // The spelling shown is one of the group's own texts; the group of no
    // text is the empty one, not its name "（无地点）".
    f.group = row.key.isEmpty() ? QString() : row.text;
    return f;
}

} // namespace velmora::stats
