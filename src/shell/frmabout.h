#pragma once
// The about box: the application's title and version, a short description
// and the maker's contacts. A separate window that outlives the main window.
#include "platform/widgets/fixeddialog.h"
#include "platform/widgets/forms.h"

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

namespace velmora {

class HyperLink;

class FrmAbout : public FixedDialog, public FormLoad {
    Q_OBJECT
public:
    FrmAbout();
    void formLoad() override;

    QPushButton *cmdOK = nullptr;
    QLabel *picIcon = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    HyperLink *HyperLink1 = nullptr;
    HyperLink *HyperLink2 = nullptr;
    QTextEdit *RichTextBox1 = nullptr;
    QFrame *Line1[2] = {};

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace velmora
