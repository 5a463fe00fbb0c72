#pragma once
// The password change, a child window of the main window: checks the old
// password of the signed-in user and stores the new one.
#include "platform/widgets/forms.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class FrmEdit : public QWidget, public FormLoad, public FormTabOrder {
    Q_OBJECT
public:
    FrmEdit();
    void formLoad() override;
    // The designed client size: the MDI area sizes a new child window from
    // its sizeHint, not from an earlier resize().
    QSize sizeHint() const override;
    QList<QWidget *> tabOrder() const override;

    QLabel *Label4 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr;

private:
    void Command1_Click();
};

} // namespace velmora
