#pragma once
// The ledger browser: a bar with the date range, four view buttons and two
// figures (the net total of the rows on show, the ledger's balance), and
// the grid of the current view. Its caption is its view.
#include "data/entryfilter.h"
#include "platform/widgets/forms.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace velmora {

class DatePicker;
class FlexGrid;
namespace browser {
class FindBar;
class FindJob;
} // namespace browser

class FrmBooks : public QWidget, public FormLoad, public FormTabOrder {
    Q_OBJECT
public:
    explicit FrmBooks(QWidget *parent = nullptr);
    ~FrmBooks() override;

    // Both pickers on today, the view of the (empty) caption, the balance.
    void formLoad() override;
    // The designed client size, so an MDI sub-window opens at it.
    QSize sizeHint() const override;
    QList<QWidget *> tabOrder() const override;

    // The find bar at the bottom edge (the action "actFind" opens it too):
    // it narrows the rows the view has loaded, and closing it shows them
    // all again without reading the file. While it is closed the browser
    // is as it always was.
    void showFindBar();
    void closeFindBar();
    // Opens on the ledger's entries that `filter` lets through, with the
    // bar open and showing the filter: the debts view when it asks for
    // debts alone, else the date-range view over its range (the pickers on
    // its first and last day) or the all-entries view, narrowed by every
    // part of the filter. Invokable by name, so a window that cannot see
    // this class (the statistics window) calls it through the form
    // registry: QMetaObject::invokeMethod(form, "showFiltered",
    // Q_ARG(velmora::data::EntryFilter, filter)).
    Q_INVOKABLE void showFiltered(const velmora::data::EntryFilter &filter);
    // A search waits for the typing pause or is running.
    bool findPending() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createFindBar();
    void layOut();
    // After a view has been loaded and formatted: its figure is kept for
    // when the bar closes, and an open bar narrows the new rows.
    void viewShown();
    void applyFind();
    void showView(const char16_t *caption);
    void LoadBooksView();
    void FormatBooksGrid();
    void openEntry();

    QFrame *Picture1 = nullptr;
    DatePicker *DTPicker1 = nullptr;
    DatePicker *DTPicker2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;

    browser::FindBar *findBar_ = nullptr;
    browser::FindJob *findJob_ = nullptr;
    QTimer *findTimer_ = nullptr;
    QString viewFigure_;          // Label2 of the view, all its rows
    data::EntryFilter findScope_; // range, group and kinds a caller set
};

} // namespace velmora
