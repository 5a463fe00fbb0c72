#pragma once
// The 编辑 menu between 文件 and 设置: "撤销", "查找…" and "回收站…". Like
// every menu of the main window it shows no shortcut keys and no access
// keys; Ctrl+Z and Ctrl+F are shortcuts of the window itself, so that a text
// field, a combo box's edit or the date picker keep their own Ctrl+Z while
// they have the focus.
class QAction;
class QMainWindow;
class QMenu;
class QShortcut;

namespace velmora {

struct EditMenuItems {
    QMenu *menu = nullptr;           // mnuEditMenu ("mnuEdit" names 设置)
    QAction *undo = nullptr;         // mnuUndo
    QAction *find = nullptr;         // mnuFind
    QAction *recycleBin = nullptr;   // mnuRecycleBin
    QShortcut *undoKey = nullptr;    // Ctrl+Z, the window's
    QShortcut *findKey = nullptr;    // Ctrl+F, the window's
};

// Inserts the menu into `window`'s menu bar before `before`.
EditMenuItems addEditMenu(QMainWindow *window, QAction *before);

// What 查找… and Ctrl+F run: the browser opened as "我的帐本" opens it when
// it is not open (brought to the front as it is when it is), then its
// find bar.
void findInLedger();

} // namespace velmora
