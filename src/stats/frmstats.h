#pragma once
// The statistics window: a year chooser, the chosen year's months and all
// the years as charts, and the year's figures as a table (page 每月收支);
// the year's or a month's expense ranked by place and by title (page
// 支出排行, stats/rankingpage.h). Its figures are read when it is created,
// on a thread of their own while the window shows a progress bar, so a
// large ledger never holds up the main window; the entry editor and the
// import unload it, so its next showing reads them afresh. Enter on a row
// of a table or a double-click on it or on a bar asks for the entries
// behind that figure (entriesRequested), which the program shows in the
// browser.
#include "data/entryfilter.h"
#include "ledgerstats.h"
#include "platform/widgets/forms.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;

namespace velmora {

namespace stats {
class RankingPage;
class StatsTable;
class TotalsChart;
} // namespace stats

class FrmStats : public QWidget, public FormLoad, public FormTabOrder {
    Q_OBJECT
public:
    explicit FrmStats(QWidget *parent = nullptr);

    // Starts reading the years, and the months of the current year (or of
    // the newest); they are shown when they have arrived.
    void formLoad() override;
    // Until the figures are shown and 保存图片… enabled, not merely until the
    // thread has ended: its end and the showing are two events apart.
    bool isLoading() const { return loading_; }
    // Loading threads not yet finished, of open and of closed windows (a
    // closed window's thread runs on to its end and drops its figures).
    static int loadersRunning();
    QSize sizeHint() const override;
    QList<QWidget *> tabOrder() const override;

    // Both charts drawn one above the other on a picture the size of the
    // window.
    QImage chartsPicture() const;

signals:
    // The figures read at the opening are on show.
    void loaded();
    // The entries behind a figure the user chose.
    void entriesRequested(const velmora::data::EntryFilter &filter);

private:
    void createControls();
    void showFigures(const stats::Figures &figures);
    void showYear(int year);
    void savePicture();
    void showHover(const QString &text);
    void connectLinks();
    void chooseCell(int row, int column);

    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr;
    stats::TotalsChart *Chart1 = nullptr;
    stats::TotalsChart *Chart2 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *Progress1 = nullptr;
    stats::StatsTable *Grid1 = nullptr;
    QTabWidget *Tabs1 = nullptr;
    stats::RankingPage *Ranking1 = nullptr;

    QList<stats::YearTotals> years_;
    stats::YearMonths months_;
    QList<int> yearBars_; // the years Chart2 shows, left to right
    bool loading_ = false;
};

} // namespace velmora
