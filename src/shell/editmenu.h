#pragma once
// The 编辑 menu between 文件 and 设置: "撤销" and "回收站…". Like every menu
// of the main window it shows no shortcut keys and no access keys; Ctrl+Z
// is a shortcut of the window itself, so that a text field, a combo box's
// edit or the date picker keep their own Ctrl+Z while they have the focus.
class QAction;
class QMainWindow;
class QMenu;
class QShortcut;

namespace velmora {

struct EditMenuItems {
    QMenu *menu = nullptr;           // mnuEditMenu ("mnuEdit" names 设置)
    QAction *undo = nullptr;         // mnuUndo
    QAction *recycleBin = nullptr;   // mnuRecycleBin
    QShortcut *undoKey = nullptr;    // Ctrl+Z, the window's
};

// Inserts the menu into `window`'s menu bar before `before`.
EditMenuItems addEditMenu(QMainWindow *window, QAction *before);

} // namespace velmora
