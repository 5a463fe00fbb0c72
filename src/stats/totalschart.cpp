/*
 * Draws income and expense as side-by-side bars and the net as a line over a row of categories,
 * and turns hovers and double-clicks on them into text and index signals. setTotals keeps the
 * categories and values, builds a whole new chart, sizes the value axis with axisTicks over the
 * drawn figures, and replaces the old chart only at the end. The hover and click handlers read the
 * kept categories_ and values_. lineChosen decides whether a click on the line means a net point
 * or the bar beneath it. barCentre and netPoint map chart values back to viewport pixels.
 */
#include "totalschart.h"

#include "figuretext.h"
#include "statstexts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::stats {
namespace {

QString t(const char16_t *text) { return QString::fromUtf16(text); }

QString hoverText(const QString &category, const QString &what, double value)
{
    // The raw figure is passed here, not its drawn 0, so the hint can show a value that cannot be
    // computed as such.
    return QStringLiteral("%1 %2：%3").arg(category, what, figureText(value));
}

// What a figure that is no finite number is drawn as: a chart drops such a
// value, and every later bar would then stand over the wrong category.
double drawn(double value) { return std::isfinite(value) ? value : 0; }

} // namespace

QList<double> axisTicks(double low, double high)
{
    // Zero is always inside the axis, so the zero line shows: 120..900 becomes 0..900.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // Any non-finite bound gives a single tick at 0.
    if (!std::isfinite(low) || !std::isfinite(high))
        return {0};
    // An all-zero chart would give a zero step and a log of 0, so it gets the range 0..100.
    if (high - low <= 0)
        high = low + 100;
    // Divided first: near the largest double the difference itself would
    // be infinite.
    const double raw = high / 5 - low / 5;
    // power is the largest power of ten not above a fifth of the span. For 0..900, raw is 180 and
    // power is 100.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Taken when raw is above 5 × power: raw 700 with power 100 gives a step of 1000.
    double step = power * 10;
    for (double m : {1.0, 2.0, 5.0}) {
        // The smallest of 1, 2 or 5 × power that covers raw wins. For raw 180 that is 200, so
        // ticks run 0, 200, …, 1000.
        if (raw <= m * power) {
            step = m * power;
            break;
        }
    }
    // Whole steps that reach past low and high: for 0..900 with step 200, k runs from 0 to
    // ceil(4.5) = 5.
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    QList<double> ticks;
    constexpr double kLargest = std::numeric_limits<double>::max();
    for (double k = first; k <= last; ++k)
        ticks.append(std::clamp(k * step, -kLargest, kLargest)); // the last step may pass the largest double
    return ticks;
}

TotalsChart::TotalsChart(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // Lets pointer moves reach the chart without a button held, so hover signals fire.
    setMouseTracking(true);
}

void TotalsChart::setTotals(const QString &title, const QStringList &categories, const QList<Totals> &values)
{
    // Kept for the hover and click handlers, which index both lists by category.
    categories_ = categories;
    values_ = values;
    // The new chart is filled in completely before it replaces the shown one.
    auto *c = new QChart;
    c->setTitle(title);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    QFont bold = font();
    bold.setBold(true);
    c->setTitleFont(bold);
    c->legend()->setAlignment(Qt::AlignTop);
    c->legend()->setFont(small);
    c->setBackgroundRoundness(0);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setMargins(QMargins(4, 2, 8, 2));

    income_ = new QBarSet(t(kIncome));
    expense_ = new QBarSet(t(kExpense));
    income_->setColor(kIncomeColour);
    income_->setBorderColor(kIncomeColour);
    expense_->setColor(kExpenseColour);
    expense_->setBorderColor(kExpenseColour);
    net_ = new QLineSeries;
    net_->setName(t(kNet));
    QPen pen(kNetColour);
    pen.setWidthF(2);
    net_->setPen(pen);
    net_->setPointsVisible(true);

    // Both start at 0 and widen over every drawn income, expense and net, so the axis covers each
    // bar and point.
    double low = 0, high = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Totals &v = values[i];
        const double in = drawn(v.income), out = drawn(v.expense), net = drawn(v.net());
        income_->append(in);
        expense_->append(out);
        // The point's x is the category index, where the bar category axis centres category i. The
        // handlers round x back to that index.
        net_->append(double(i), net);
        low = std::min({low, in, out, net});
        high = std::max({high, in, out, net});
    }
    auto *bars = new QBarSeries;
    bars->append(income_);
    bars->append(expense_);
    c->addSeries(bars);
    c->addSeries(net_);

    auto *x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsFont(small);
    c->addAxis(x, Qt::AlignBottom);
    // A category axis with labels on values lets every tick carry the program's own figure text
    // instead of Qt's number format.
    auto *y = new QCategoryAxis;
    y->setTitleText(t(kAxisTitle));
    y->setTitleFont(small);
    y->setLabelsFont(small);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const QList<double> ticks = axisTicks(low, high);
    y->setStartValue(ticks.first());
    for (double tick : ticks)
        y->append(figureText(tick), tick);
    // The range is exactly first to last tick, so the end labels sit on the axis ends.
    y->setRange(ticks.first(), ticks.last());
    c->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *s : c->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }

    for (QBarSet *set : {income_, expense_}) {
        connect(set, &QBarSet::hovered, this, [this, set](bool on, int index) {
            // Both lists are checked, since the caller may give more categories than values or
            // fewer. Leaving a bar, or any bad index, sends an empty text.
            if (on && index >= 0 && index < categories_.size() && index < values_.size()) {
                const Totals &v = values_[index];
                emit barHovered(hoverText(categories_[index], set->label(), set == income_ ? v.income : v.expense));
            } else {
                emit barHovered(QString());
            }
        });
    }
    // The flags tell which set was hit; both true is kept for a net point.
    connect(income_, &QBarSet::doubleClicked, this, [this](int index) { emit barChosen(index, true, false); });
    connect(expense_, &QBarSet::doubleClicked, this, [this](int index) { emit barChosen(index, false, true); });
    connect(net_, &QLineSeries::doubleClicked, this, [this](const QPointF &point) { lineChosen(point); });
    connect(net_, &QLineSeries::hovered, this, [this](const QPointF &point, bool on) {
        // Hover points are in chart values; rounding x gives the nearest category, e.g. 2.4 gives
        // 2.
        const int index = int(std::lround(point.x()));
        if (on && index >= 0 && index < categories_.size() && index < values_.size())
            emit barHovered(hoverText(categories_[index], t(kNet), values_[index].net()));
        else
            emit barHovered(QString());
    });

    // setChart does not delete the chart it replaces, so it is deleted here, taking its series and
    // axes with it.
    QChart *old = chart();
    setChart(c);
    delete old;
}

void TotalsChart::lineChosen(const QPointF &point)
{
    // Rounding picks the category whose centre is nearest. Out-of-range indexes do nothing.
    const int index = int(std::lround(point.x()));
    if (index < 0 || index >= values_.size() || index >= net_->count())
        return;
    // The line runs over the bars and takes their clicks: near one of its
    // points it stands for the net, elsewhere for the bar beneath, if any.
    constexpr qreal kPointReach = 8; // pixels
    // Both the click and the point are mapped to pixels, so the 8-pixel reach does not depend on
    // the axis scale.
    const QPointF clicked = chart()->mapToPosition(point, net_);
    const QPointF dot = chart()->mapToPosition(net_->at(index), net_);
    if (QLineF(clicked, dot).length() <= kPointReach) {
        emit barChosen(index, true, true);
        return;
    }
    // The offset from the category centre. Income stands left of centre and expense right. A click
    // at x 2.1 gives index 2 and across +0.1, so it means the expense bar.
    const double across = point.x() - index;
    const bool income = across < 0;
    const double value = (income ? income_ : expense_)->at(index);
    // A bar spans up to 0.25 either side of centre, and from 0 to its value in either sign. An
    // expense of -50 clicked at y -20 counts; a click above 0 does not. A miss emits nothing.
    if (std::abs(across) <= 0.25 && point.y() >= std::min(0.0, value) && point.y() <= std::max(0.0, value))
        emit barChosen(index, income, !income);
}

QPoint TotalsChart::barCentre(QBarSet *set, int index) const
{
    // The sets stand side by side around the category's centre, each a
    // quarter of the category wide with the default bar width.
    const double offset = set == income_ ? -0.125 : 0.125;
    const QPointF top = chart()->mapToPosition(QPointF(index + offset, set->at(index) / 2));
    // Chart coordinates go to the scene, then to the view's viewport.
    return mapFromScene(chart()->mapToScene(top));
}

QPoint TotalsChart::netPoint(int index) const
{
    return mapFromScene(chart()->mapToScene(chart()->mapToPosition(net_->at(index))));
}

} // namespace velmora::stats
