#include "editmenu.h"

#include "platform/appinfo.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/forms.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace velmora {

QMenu *addEditMenu(QMainWindow *window)
{
    QMenu *menu = window->menuBar()->addMenu(QStringLiteral("编辑"));
    menu->setObjectName(QStringLiteral("mnuEditMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuEditMenu"));
    QAction *find = menu->addAction(QStringLiteral("查找…"));
    find->setObjectName(QStringLiteral("mnuFind"));
    QObject::connect(find, &QAction::triggered, window, [] { findInLedger(); });

    // A shortcut of the window, not of the menu item, so the menu shows none.
    auto *ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
    ctrlF->setObjectName(QStringLiteral("scFind"));
    ctrlF->setContext(Qt::WindowShortcut);
    QObject::connect(ctrlF, &QShortcut::activated, window, [] { findInLedger(); });
    return menu;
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
