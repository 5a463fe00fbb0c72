#pragma once
// The ledger browser: a bar with the date range, four view buttons and two
// figures (the net total of the rows on show, the ledger's balance), and
// the grid of the current view. Its caption is its view.
#include "platform/widgets/forms.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace velmora {

class DatePicker;
class FlexGrid;

class FrmBooks : public QWidget, public FormLoad, public FormTabOrder {
    Q_OBJECT
public:
    explicit FrmBooks(QWidget *parent = nullptr);

    // Both pickers on today, the view of the (empty) caption, the balance.
    void formLoad() override;
    // The designed client size, so an MDI sub-window opens at it.
    QSize sizeHint() const override;
    QList<QWidget *> tabOrder() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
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
};

} // namespace velmora
