#pragma once
// Asks for the user name and password of a new ledger, and tells how the
// same can be done with the tool from a terminal.
#include <QDialog>
#include <optional>

#include "launcher.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::launcher {

class NewLedgerDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewLedgerDialog(const QString &dataDir, QWidget *parent = nullptr);

    // The typed user once accepted.
    NewUser user() const;

    QLabel *lblExplain = nullptr;
    QLabel *lblCommand = nullptr; // the same done in a terminal; whole in its tooltip
    QLabel *lblLabels[3] = {};
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtConfirm = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void cmdOK_Click();
};

// Shows the dialog modally; nullopt when the user cancels.
std::optional<NewUser> askNewUser(const QString &dataDir);

} // namespace velmora::launcher
