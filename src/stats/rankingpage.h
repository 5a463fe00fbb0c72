#pragma once
// The page "支出排行" of the statistics window: a period (全年 or one month
// of the year the window's chooser shows) and its expense ranked by place
// and by title. Its figures are read on a thread of their own whenever the
// page is on show and its year or period has changed, so choosing never
// holds up the window; figures of a period no longer chosen are dropped.
#include "data/entryfilter.h"
#include "ranking.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;

namespace velmora::stats {

class RankingView;

class RankingPage : public QWidget {
    Q_OBJECT
public:
    explicit RankingPage(QWidget *parent = nullptr);

    // The year chosen in the window; read at once if the page is on show.
    void setYear(int year);
    Period period() const;
    bool isLoading() const { return loading_ != 0; }
    static int loadersRunning();
    QList<QWidget *> tabOrder() const;

    RankingView *byPlace() const { return byPlace_; }
    RankingView *byTitle() const { return byTitle_; }

signals:
    // The figures of the period chosen are on show.
    void loaded();
    // A group was chosen: its entries of the period on show.
    void entriesRequested(const velmora::data::EntryFilter &filter);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void showRankings(const Rankings &rankings);

    QLabel *Label3 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLabel *Label4 = nullptr;
    QProgressBar *Progress2 = nullptr;
    QWidget *views_ = nullptr;
    RankingView *byPlace_ = nullptr;
    RankingView *byTitle_ = nullptr;

    Period shown_; // the period whose figures are on show
    int year_ = 0;
    bool stale_ = true;
    int loading_ = 0;     // threads of this page still running
    int generation_ = 0;  // of the latest request: older figures are dropped
};

} // namespace velmora::stats
