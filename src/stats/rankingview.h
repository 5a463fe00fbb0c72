#pragma once
// One ranking of expense (by place or by title) as a horizontal bar chart,
// the largest group on top, each bar labelled "京东  3250.4  18.2%", and the
// same figures as a table (group, 金额, 占比, 较上月 for a month). A long
// group text is cut with "…"; its tooltip and its accessible name hold
// more of it.
#include "ranking.h"

#include <QWidget>

class QChartView;

namespace velmora::stats {

class CopyTable;

class RankingView : public QWidget {
    Q_OBJECT
public:
    enum Columns { kGroupColumn = 0, kAmountColumn = 1, kShareColumn = 2, kChangeColumn = 3, kColumnCount = 4 };

    // `title` "按地点", `heading` the group column's "地点".
    RankingView(const QString &title, const QString &heading, QWidget *parent = nullptr);
    void setRanking(const Ranking &ranking);

    QChartView *chart() const { return chart_; }
    CopyTable *table() const { return table_; }
    // The chart's labels, top to bottom.
    QStringList labels() const { return labels_; }
    QList<RankRow> rows() const { return rows_; }
    // Where the bar of row `row` (0 on top) is drawn, in the chart's
    // viewport coordinates.
    QPoint barCentre(int row) const;

signals:
    // Enter or a double-click on a row of the table, or a double-click on
    // its bar: a group (其他 is no link).
    void groupChosen(const velmora::stats::RankRow &row);

private:
    void choose(int row);

    QString title_;
    QList<RankRow> rows_;
    QChartView *chart_ = nullptr;
    CopyTable *table_ = nullptr;
    QStringList labels_;
};

// `text` as a label or a cell shows it: at most `length` characters, the
// last of them "…" when cut.
QString cutText(const QString &text, qsizetype length);

} // namespace velmora::stats
