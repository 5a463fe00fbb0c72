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

private:
    QString title_;
    QChartView *chart_ = nullptr;
    CopyTable *table_ = nullptr;
    QStringList labels_;
};

// `text` as a label or a cell shows it: at most `length` characters, the
// last of them "…" when cut.
QString cutText(const QString &text, qsizetype length);

} // namespace velmora::stats
