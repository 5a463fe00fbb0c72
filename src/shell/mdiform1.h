#pragma once
// The main window: the child forms live in its MDI area, the navigation bar
// on its left opens the ledger and the entry editor, the menus open the
// password change and the about box and end the program.
#include "mainlayout.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;

namespace velmora {

class HyperLink;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1();

    QMdiArea *mdiArea = nullptr;
    QWidget *Picture1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    HyperLink *HyperLink1 = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileSep = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuEditMenu = nullptr; // 编辑 (editmenu.h)
    QMenu *mnuEdit = nullptr;     // 设置
    QAction *mnuPwd = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpSep = nullptr;
    QAction *mnuAbout = nullptr;

    // Where the navigation controls stand, in twips; the layout works on
    // these rather than on rounded pixels.
    const NavRects &navRects() const { return nav_; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenus();
    void buildNavigation(QWidget *client);
    void layOutClient();
    void placeNavigation();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void mnuPwd_Click();
    void mnuAbout_Click();
    void mnuExit_Click();

    QWidget *client_ = nullptr;
    // The event loop level the window was made at: it closes only once the
    // stack is back there.
    int baseLoopLevel_ = 0;
    NavRects nav_{};
    TwipsRect command3_{};
};

} // namespace velmora
