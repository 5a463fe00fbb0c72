#pragma once
// The figures of the chosen year as a table a screen reader can walk and
// the user can select and copy (CopyTable): a line per month (月份, 收入,
// 支出, 结余), the year's totals, and the year's debts on a line of their
// own.
#include "copytable.h"
#include "ledgerstats.h"

namespace velmora::stats {

class StatsTable : public CopyTable {
    Q_OBJECT
public:
    enum Rows { kFirstMonthRow = 0, kTotalRow = 12, kDebtRow = 13, kRowCount = 14 };
    enum Columns { kLabelColumn = 0, kIncomeColumn = 1, kExpenseColumn = 2, kNetColumn = 3, kColumnCount = 4 };

    explicit StatsTable(QWidget *parent = nullptr);
    void setYear(const YearMonths &months);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitFigures();
};

} // namespace velmora::stats
