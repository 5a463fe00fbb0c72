#pragma once
// The entry editor: adds a ledger entry, or changes or deletes the one the
// browser opened in it. Its caption is its mode ("增加收支" adding, "帐目修改"
// modifying); the opener sets it, and every operation returns to adding.
#include "platform/widgets/forms.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

namespace journal {
class JournalHold;
}

class DatePicker;
class EnterChain;
class TabLeaves;

class FrmSet : public QWidget, public FormTabOrder {
    Q_OBJECT
public:
    explicit FrmSet(QWidget *parent = nullptr);
    ~FrmSet() override;

    // The designed client size, so an MDI sub-window opens at it.
    QSize sizeHint() const override;
    QList<QWidget *> tabOrder() const override { return tabOrder_; }

    // Undo changed or removed the entries `ids`: an editor modifying one of
    // them goes back to adding, its fields reset as after a Delete.
    void entriesTakenBack(const QList<qint64> &ids);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createControls();
    void setTabOrder();
    void applyLayout();
    // Every resize and every change of the window's state (minimise,
    // maximise, restore).
    void sizeChanged();
    bool moveFocus(bool forward);

    // The three buttons.
    void submit();
    void deleteEntry();
    void newEntry();
    void resetFields();
    bool modifying() const;

    std::unique_ptr<journal::JournalHold> journalHold_;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *ID = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QComboBox *Combo1 = nullptr;
    DatePicker *TextDate = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    EnterChain *enterChain_ = nullptr;
    TabLeaves *tabLeaves_ = nullptr;
    QList<QWidget *> tabOrder_; // the focus stops, ID included
};

} // namespace velmora
