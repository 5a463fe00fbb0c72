#include "statstable.h"

#include "figuretext.h"
#include "statstexts.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::stats {
namespace {

QString t(const char16_t *text) { return QString::fromUtf16(text); }

QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The text laid out is cut short when it is wider by any fraction of a pixel.
int textWidth(const QTableWidgetItem *item)
{
    return int(std::ceil(QFontMetricsF(item->font()).horizontalAdvance(item->text())));
}

} // namespace

StatsTable::StatsTable(QWidget *parent) : CopyTable(kRowCount, kColumnCount, parent)
{
    setHorizontalHeaderLabels({t(kMonth), t(kIncome), t(kExpense), t(kNet)});
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(kLabelColumn, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);

    setYear(YearMonths{});
}

void StatsTable::setYear(const YearMonths &months)
{
    clearSpans();
    const auto line = [this](int row, const QString &label, const Totals &v) {
        setItem(row, kLabelColumn, cell(label, false));
        setItem(row, kIncomeColumn, cell(figureText(v.income), true));
        setItem(row, kExpenseColumn, cell(figureText(v.expense), true));
        setItem(row, kNetColumn, cell(figureText(v.net()), true));
    };
    for (int m = 0; m < 12; ++m)
        line(kFirstMonthRow + m, t(kMonthName).arg(m + 1), months.months[size_t(m)]);
    line(kTotalRow, t(kYearTotal), months.total);
    QFont bold = font();
    bold.setBold(true);
    for (int c = 0; c < kColumnCount; ++c)
        item(kTotalRow, c)->setFont(bold);

    // Debts are neither income nor expense: one figure across the three
    // columns.
    setItem(kDebtRow, kLabelColumn, cell(t(kYearDebts), false));
    setItem(kDebtRow, kIncomeColumn, cell(figureText(months.debts), true));
    delete takeItem(kDebtRow, kExpenseColumn);
    delete takeItem(kDebtRow, kNetColumn);
    setSpan(kDebtRow, kIncomeColumn, 1, 3);
    fitFigures();
}

void StatsTable::fitFigures()
{
    // From 10^15 on a figure is written with an exponent and may run to
    // twenty characters ("-1.50000000000074E+16"): the figures' columns
    // share the width while their figures fit, otherwise each is as wide as
    // its widest figure (the table then scrolls) rather than cut one short.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    std::array<int, kColumnCount> widest{};
    for (int r = 0; r < kRowCount; ++r) {
        for (int c = kIncomeColumn; c < kColumnCount; ++c) {
            if (const QTableWidgetItem *it = item(r, c); it && columnSpan(r, c) == 1)
                widest[size_t(c)] = std::max(widest[size_t(c)], textWidth(it) + 2 * margin + 1);
        }
    }
    QHeaderView *header = horizontalHeader();
    const int share = (viewport()->width() - header->sectionSize(kLabelColumn)) / 3;
    const bool fits = std::all_of(widest.begin() + kIncomeColumn, widest.end(), [share](int w) { return w <= share; });
    for (int c = kIncomeColumn; c < kColumnCount; ++c) {
        header->setSectionResizeMode(c, fits ? QHeaderView::Stretch : QHeaderView::Fixed);
        if (!fits)
            header->resizeSection(c, std::max(widest[size_t(c)], header->sectionSizeHint(c)));
    }
}

void StatsTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    fitFigures();
}

} // namespace velmora::stats
