#pragma once
// The statistics window: a year chooser, the chosen year's months and all
// the years as charts, and the year's figures as a table. Its figures are
// read when it is created; the entry editor and the import unload it, so
// its next showing reads them afresh.
#include "ledgerstats.h"
#include "platform/widgets/forms.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace velmora {

namespace stats {
class StatsTable;
class TotalsChart;
} // namespace stats

class FrmStats : public QWidget, public FormLoad, public FormTabOrder {
    Q_OBJECT
public:
    explicit FrmStats(QWidget *parent = nullptr);

    // The years, and the months of the current year (or of the newest).
    void formLoad() override;
    QSize sizeHint() const override;
    QList<QWidget *> tabOrder() const override;

    // Both charts drawn one above the other on a picture the size of the
    // window.
    QImage chartsPicture() const;

private:
    void createControls();
    void showYear(int year);
    void savePicture();
    void showHover(const QString &text);

    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr;
    stats::TotalsChart *Chart1 = nullptr;
    stats::TotalsChart *Chart2 = nullptr;
    QLabel *Label2 = nullptr;
    stats::StatsTable *Grid1 = nullptr;

    QList<stats::YearTotals> years_;
    stats::YearMonths months_;
};

} // namespace velmora
