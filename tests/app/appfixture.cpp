/*
 * Starts the application for a user-interface test on a fresh ledger with one user, leaves it at
 * the login dialog, and tears it down again afterwards. The helpers find controls by form and
 * object name and drive them with simulated clicks. They pump the event loop after each one, so
 * the handlers have run before the test checks anything.
 */
#include "appfixture.h"

#include "app/application.h"
#include "platform/widgets/flexgrid.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace velmora::test {

AppFixture::AppFixture()
{
    // A test that made a per-user folder of its own keeps it.
    ownDataHome_ = !qEnvironmentVariableIsSet("XDG_DATA_HOME");
    if (ownDataHome_)
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    dir.createLedger(QStringLiteral("admin"), QStringLiteral("123"));
    setUpApplication();
    forms().reset();
    registerForms();
    forms().show(formName(kFrmLogin));
}

AppFixture::~AppFixture()
{
    forms().reset();
    // Delivers pending deleteLater calls, so the widgets of the unloaded forms are really
    // destroyed before the next fixture starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ownDataHome_)
        qunsetenv("XDG_DATA_HOME");
}

void AppFixture::signIn(const QString &user, const QString &password)
{
    control<QLineEdit>(kFrmLogin, QStringLiteral("txtUserName"))->setText(user);
    control<QLineEdit>(kFrmLogin, QStringLiteral("txtPassword"))->setText(password);
    click(kFrmLogin, QStringLiteral("cmdOK"));
}

void AppFixture::click(const char16_t *form, const QString &button)
{
    QPushButton *b = control<QPushButton>(form, button);
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

QWidget *AppFixture::form(const char16_t *name) { return forms().find(formName(name)); }

QString AppFixture::caption(const char16_t *name)
{
    QWidget *f = form(name);
    return f ? f->windowTitle() : QString();
}

FlexGrid *AppFixture::grid() { return control<FlexGrid>(kFrmBooks, QStringLiteral("MSHFlexGrid1")); }

void AppFixture::doubleClickRow(int row)
{
    FlexGrid *g = grid();
    // Takes a row counted from 1, as the test sees it: row 1 is model row 0.
    const QRect cell = g->visualRect(g->model()->index(row - 1, 0));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCoreApplication::processEvents();
}

} // namespace velmora::test
