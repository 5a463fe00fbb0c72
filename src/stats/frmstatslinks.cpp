// From a figure of the statistics window to the entries behind it: the
// cells of the table of months, the bars of both charts and the groups of
// the rankings each ask for the entries they count.
#include "frmstats.h"

#include "data/entryfields.h"
#include "figurefilter.h"
#include "rankingpage.h"
#include "statstable.h"
#include "totalschart.h"

namespace velmora {
namespace {

using namespace stats;

QString t(const char16_t *text) { return QString::fromUtf16(text); }

// The kinds a bar or a cell counts: income, expense, or both for the net.
QStringList kindsOf(bool income, bool expense)
{
    QStringList kinds;
    if (income)
        kinds << t(data::kKindIncome);
    if (expense)
        kinds << t(data::kKindExpense);
    return kinds;
}

} // namespace

void FrmStats::connectLinks()
{
    connect(Grid1, &CopyTable::cellChosen, this, [this](int row, int column) { chooseCell(row, column); });
    // Until the figures have arrived the charts and the table show none.
    connect(Chart1, &TotalsChart::barChosen, this, [this](int index, bool income, bool expense) {
        if (index >= 0 && index < 12 && !isLoading())
            emit entriesRequested(kindsFilter(Period{months_.year, index + 1}, kindsOf(income, expense)));
    });
    connect(Chart2, &TotalsChart::barChosen, this, [this](int index, bool income, bool expense) {
        if (index >= 0 && index < yearBars_.size())
            emit entriesRequested(kindsFilter(Period{yearBars_[index], 0}, kindsOf(income, expense)));
    });
    connect(Ranking1, &RankingPage::entriesRequested, this,
            [this](const data::EntryFilter &filter) { emit entriesRequested(filter); });
}

void FrmStats::chooseCell(int row, int column)
{
    if (isLoading())
        return;
    const int year = months_.year;
    if (row == StatsTable::kDebtRow) {
        emit entriesRequested(kindsFilter(Period{year, 0}, {t(data::kKindDebt)}));
        return;
    }
    if (row < StatsTable::kFirstMonthRow || row > StatsTable::kTotalRow)
        return;
    const Period period{year, row == StatsTable::kTotalRow ? 0 : row - StatsTable::kFirstMonthRow + 1};
    // The label and 结余 stand for the whole line: income less expense.
    const bool income = column != StatsTable::kExpenseColumn;
    const bool expense = column != StatsTable::kIncomeColumn;
    emit entriesRequested(kindsFilter(period, kindsOf(income, expense)));
}

} // namespace velmora
