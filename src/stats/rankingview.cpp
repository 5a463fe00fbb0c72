/*
 * Draws one Ranking twice: as a table with one row per RankRow, and as a horizontal bar chart.
 * setRanking rebuilds both on every call, filling the table, making one label per row and
 * replacing the view's chart with a new QChart. Chart categories run bottom to top, so row i is
 * category rows_.size() - 1 - i; barCentre and the bar double-click handler both convert with
 * that. choose() turns a row index into groupChosen, for Group rows only.
 */
#include "rankingview.h"

#include "copytable.h"
#include "figuretext.h"
#include "statstexts.h"
#include "totalschart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <cmath>

namespace velmora::stats {
namespace {

QString t(const char16_t *text) { return QString::fromUtf16(text); }

// A chart label is short; a cell holds more; a tooltip or an accessible
// name more still, but not a whole page.
constexpr qsizetype kLabelLength = 12;
constexpr qsizetype kCellLength = 40;
constexpr qsizetype kTipLength = 1000;

// Read-only, selectable cells; figures are right-aligned.
QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

QString cutText(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Keeps length - 1 characters and adds the ellipsis. Example: a 15-character text cut to 12
    // keeps 11 characters plus "…", 12 in all.
    return text.left(length - 1) + u'…';
}

RankingView::RankingView(const QString &title, const QString &heading, QWidget *parent)
    : QWidget(parent), title_(title)
{
    chart_ = new QChartView(this);
    chart_->setAccessibleName(t(kRankingChartName).arg(title));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setFrameShape(QFrame::NoFrame);
    chart_->setFocusPolicy(Qt::NoFocus);
    table_ = new CopyTable(0, kColumnCount, this);
    table_->setAccessibleName(t(kRankingTableName).arg(title));
    table_->setHorizontalHeaderLabels({heading, t(kAmount), t(kShare), t(kChange)});
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows of one text line plus 6 pixels.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kGroupColumn, QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the table instead of walking its cells, matching the page's tab order.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chart_, 3);
    column->addWidget(table_, 2);
    connect(table_, &CopyTable::cellChosen, this, [this](int row, int) { choose(row); });
    // Starts empty: no rows, and a chart whose axis comes from axisTicks(0, 0).
    setRanking(Ranking{});
}

void RankingView::choose(int row)
{
    // The bounds check covers indexes that come from bar double-clicks; 其他 is never a link.
    if (row >= 0 && row < rows_.size() && rows_[row].kind == RankRow::Group)
        emit groupChosen(rows_[row]);
}

QPoint RankingView::barCentre(int row) const
{
    QChart *c = chart_->chart();
    // Answers a null point when no series is drawn or the row is out of range.
    if (c->series().isEmpty() || row < 0 || row >= rows_.size())
        return {};
    // Categories run bottom to top: the first row is the last category.
    const double amount = std::isfinite(rows_[row].amount) ? rows_[row].amount : 0;
    // Chart coordinates go to the scene, then to the view's viewport.
    const QPointF at = c->mapToPosition(QPointF(amount / 2, double(rows_.size() - 1 - row)), c->series().first());
    return chart_->mapFromScene(c->mapToScene(at));
}

void RankingView::setRanking(const Ranking &ranking)
{
    rows_ = ranking.rows;
    // Only a month's ranking carries change, so the 较上月 column shows only then.
    table_->setColumnHidden(kChangeColumn, !ranking.withChange);
    table_->setRowCount(int(ranking.rows.size()));
    labels_.clear();
    auto *set = new QBarSet(t(kExpense));
    set->setColor(kExpenseColour);
    set->setBorderColor(kExpenseColour);
    QStringList categories; // bottom to top: the largest on top
    double low = 0, high = 0;
    for (qsizetype i = 0; i < ranking.rows.size(); ++i) {
        const RankRow &row = ranking.rows[i];
        const int r = int(i);
        // A cell shows at most 40 characters; the tooltip and accessible text hold up to 1000.
        QTableWidgetItem *group = cell(cutText(row.text, kCellLength), false);
        const QString more = cutText(row.text, kTipLength);
        group->setToolTip(more);
        group->setData(Qt::AccessibleTextRole, more);
        table_->setItem(r, kGroupColumn, group);
        table_->setItem(r, kAmountColumn, cell(figureText(row.amount), true));
        table_->setItem(r, kShareColumn, cell(shareText(row.share), true));
        // 其他 and whole-year rows leave the change cell empty.
        const bool change = ranking.withChange && row.kind == RankRow::Group;
        table_->setItem(r, kChangeColumn, cell(change ? changeText(row.isNew, row.change) : QString(), true));

        QString label = QStringLiteral("%1  %2  %3")
                            .arg(cutText(row.text, kLabelLength), figureText(row.amount), shareText(row.share));
        // The category axis needs distinct labels. When two labels come out the same, for example
        // texts alike in their first 11 characters with the same amount and share, invisible
        // zero-width spaces are added until the label is unique.
        while (labels_.contains(label)) // two long texts cut alike
            label += QChar(0x200B);
        labels_ << label;
        const double value = std::isfinite(row.amount) ? row.amount : 0;
        // low and high start at 0, so the axis always includes 0; a negative 其他 stretches it to
        // the left.
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Appending in reverse puts the first row's bar on top.
    for (qsizetype i = labels_.size() - 1; i >= 0; --i) {
        categories << labels_[i];
        const double amount = ranking.rows[i].amount;
        set->append(std::isfinite(amount) ? amount : 0);
    }

    auto *c = new QChart;
    c->setTitle(title_);
    QFont bold = font();
    bold.setBold(true);
    c->setTitleFont(bold);
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setMargins(QMargins(4, 2, 20, 2)); // room for the last label
    auto *bars = new QHorizontalBarSeries;
    bars->append(set);
    c->addSeries(bars);
    // The bar index counts from the bottom and is converted back to a row.
    connect(set, &QBarSet::doubleClicked, this, [this](int index) { choose(int(rows_.size()) - 1 - index); });
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    auto *y = new QBarCategoryAxis;
    y->append(categories);
    y->setLabelsFont(small);
    c->addAxis(y, Qt::AlignLeft);
    auto *x = new QCategoryAxis;
    x->setLabelsFont(small);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The ticks bound the axis: the first is its start and the last its end.
    const QList<double> ticks = axisTicks(low, high);
    x->setStartValue(ticks.first());
    for (double tick : ticks)
        x->append(figureText(tick), tick);
    x->setRange(ticks.first(), ticks.last());
    c->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(y);
    bars->attachAxis(x);
    // QChartView::setChart releases the previous chart without deleting it, so it is deleted here,
    // with the old bar set and its connection.
    QChart *old = chart_->chart();
    chart_->setChart(c);
    delete old;
}

} // namespace velmora::stats
