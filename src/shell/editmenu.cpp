#include "editmenu.h"

#include "entries/undocommand.h"
#include "journal/journalfile.h"
#include "platform/appinfo.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/forms.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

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
    items.find = items.menu->addAction(QStringLiteral("查找…"));
    items.find->setObjectName(QStringLiteral("mnuFind"));
    items.recycleBin = items.menu->addAction(QStringLiteral("回收站…"));
    items.recycleBin->setObjectName(QStringLiteral("mnuRecycleBin"));

    // Shortcuts of the window, not of the menu items: an input control that
    // has the focus takes Ctrl+Z first (its shortcut override), everything
    // else (the grid, a button, a list) lets it through to here.
    items.undoKey = new QShortcut(QKeySequence::Undo, window);
    items.undoKey->setObjectName(QStringLiteral("undoKey"));
    items.undoKey->setContext(Qt::WindowShortcut);
    items.findKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
    items.findKey->setObjectName(QStringLiteral("scFind"));
    items.findKey->setContext(Qt::WindowShortcut);

    QObject::connect(items.undo, &QAction::triggered, window, [window] { undoLastAction(window); });
    QObject::connect(items.undoKey, &QShortcut::activated, window, [window] { undoLastAction(window); });
    QObject::connect(items.find, &QAction::triggered, window, [] { findInLedger(); });
    QObject::connect(items.findKey, &QShortcut::activated, window, [] { findInLedger(); });
    QObject::connect(items.recycleBin, &QAction::triggered, window,
                     [] { forms().showAndFocus(formName(kFrmRecycleBin)); });

    // The undo journal is kept open between Submits and Deletes that come
    // in a row; a few seconds after the last one it is let go, so that
    // another copy of the program (the import tool) can have it.
    auto *letGo = new QTimer(window);
    letGo->setObjectName(QStringLiteral("journalLetGo"));
    letGo->setInterval(std::chrono::seconds(2));
    QObject::connect(letGo, &QTimer::timeout, window, [] { journal::releaseIdleJournal(std::chrono::seconds(3)); });
    letGo->start();
    return items;
}

void findInLedger()
{
    guarded([] {
        const QString name = formName(kFrmBooks);
        const bool wasOpen = forms().find(name) != nullptr;
        QWidget *books = forms().showAndFocus(name);
        if (!books)
            return;
        // The caption is the browser's view: an open browser keeps it.
        if (!wasOpen)
            books->setWindowTitle(QStringLiteral("我的帐本"));
        if (auto *find = forms().control<QAction>(name, QStringLiteral("actFind")))
            find->trigger();
    });
}

} // namespace velmora
