#pragma once
// The login dialog, the program's first window: signs the user in against
// Sys_User and hands over to the main window; cancelling it ends the program.
#include "platform/widgets/fixeddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class HyperLink;

class FrmLogin : public FixedDialog {
    Q_OBJECT
public:
    FrmLogin();

    QLabel *Label1 = nullptr;
    QLabel *lblLabels[2] = {};
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    HyperLink *HyperLink1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace velmora
