#pragma once
// A chart of income and expense as bars side by side and the net as a line,
// over a row of categories (the months of a year, or the years). The value
// axis is in yuan and labelled with the program's own number texts.
#include "ledgerstats.h"

#include <QChartView>
#include <QColor>

class QBarSet;
class QLineSeries;

namespace velmora::stats {

// Expense in the red the grid marks expenses with; income in a blue that
// stays apart from it for every kind of colour vision; the net dark grey.
inline const QColor kExpenseColour{255, 0, 0};
inline const QColor kIncomeColour{0, 114, 178};
inline const QColor kNetColour{64, 64, 64};

class TotalsChart : public QChartView {
    Q_OBJECT
public:
    explicit TotalsChart(QWidget *parent = nullptr);

    // `values` has one entry per category. A figure that is no finite number
    // stands as 0 on the chart, and its hint says "无法计算".
    void setTotals(const QString &title, const QStringList &categories, const QList<Totals> &values);

    QStringList categories() const { return categories_; }
    QList<Totals> values() const { return values_; }
    QBarSet *incomeSet() const { return income_; }
    QBarSet *expenseSet() const { return expense_; }
    QLineSeries *netSeries() const { return net_; }
    // Where bar `index` of `set` is drawn, in viewport coordinates.
    QPoint barCentre(QBarSet *set, int index) const;
    // Where point `index` of the line of the net is drawn, likewise.
    QPoint netPoint(int index) const;

signals:
    // "3月 支出：1234.5" while the pointer is on a bar or a point of the
    // line; empty when it leaves.
    void barHovered(const QString &text);
    // A double-click on bar `index` of income or of expense, or on point
    // `index` of the line of the net (`kinds` both).
    void barChosen(int index, bool income, bool expense);

private:
    void lineChosen(const QPointF &point);

    QStringList categories_;
    QList<Totals> values_;
    QBarSet *income_ = nullptr;
    QBarSet *expense_ = nullptr;
    QLineSeries *net_ = nullptr;
};

// The labelled values of an axis that holds `low`, `high` and 0: evenly
// spaced at 1, 2 or 5 times a power of ten, at most about six of them.
QList<double> axisTicks(double low, double high);

} // namespace velmora::stats
