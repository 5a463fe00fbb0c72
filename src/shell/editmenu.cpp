#include "editmenu.h"

#include "entries/undocommand.h"
#include "platform/appinfo.h"
#include "platform/widgets/forms.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace velmora {

EditMenuItems addEditMenu(QMainWindow *window, QAction *before)
{
    EditMenuItems items;
    // No "&" in the captions: no access keys.
    items.menu = new QMenu(QStringLiteral("编辑"), window);
    items.menu->setObjectName(QStringLiteral("mnuEditMenu"));
    items.menu->menuAction()->setObjectName(QStringLiteral("mnuEditMenu"));
    window->menuBar()->insertMenu(before, items.menu);

    items.undo = items.menu->addAction(QStringLiteral("撤销"));
    items.undo->setObjectName(QStringLiteral("mnuUndo"));
    items.recycleBin = items.menu->addAction(QStringLiteral("回收站…"));
    items.recycleBin->setObjectName(QStringLiteral("mnuRecycleBin"));

    // A shortcut of the window, not of the menu item: an input control that
    // has the focus takes Ctrl+Z first (its shortcut override), everything
    // else (the grid, a button, a list) lets it through to here.
    items.undoKey = new QShortcut(QKeySequence::Undo, window);
    items.undoKey->setObjectName(QStringLiteral("undoKey"));
    items.undoKey->setContext(Qt::WindowShortcut);

    QObject::connect(items.undo, &QAction::triggered, window, [window] { undoLastAction(window); });
    QObject::connect(items.undoKey, &QShortcut::activated, window, [window] { undoLastAction(window); });
    QObject::connect(items.recycleBin, &QAction::triggered, window,
                     [] { forms().showAndFocus(formName(kFrmRecycleBin)); });
    return items;
}

} // namespace velmora
