#pragma once
// The main window's 编辑 menu, between 文件 and 设置: "查找…" opens the
// ledger browser with its find bar. Like every menu of the window it shows
// no shortcut and no access key; Ctrl+F is a shortcut of the window itself.
class QMainWindow;
class QMenu;

namespace velmora {

// Adds the menu (objectName "mnuEditMenu"; "mnuEdit" names 设置) at the end
// of `window`'s menu bar, with its items wired, and the window's Ctrl+F.
QMenu *addEditMenu(QMainWindow *window);

// What 查找… and Ctrl+F run: the browser opened as "我的帐本" opens it when
// it is not open (brought to the front as it is when it is), then its
// find bar.
void findInLedger();

} // namespace velmora
