// The road of one entry from the keyboard alone, where the forms allow it:
// sign in, add an entry with the Enter chain, list it, change the password.
#include "appfixture.h"
#include "data/mdlsql.h"
#include "platform/widgets/flexgrid.h"
#include "platform/widgets/hyperlink.h"
#include "users/encodepwd.h"

#include <QAction>
#include <QMenu>

#include <QApplication>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

void type(const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, k, m);
    QCoreApplication::processEvents();
}

QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// Tabs until the widget named `name` of `form` has the focus.
void tabTo(QWidget *form, const QString &name)
{
    for (int i = 0; i < 30 && !(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name
                                 && form->isAncestorOf(QApplication::focusWidget()));
         ++i)
        key(Qt::Key_Tab);
    QCOMPARE(focusName(), name);
}

} // namespace

class TstKeyboardRoad : public QObject {
    Q_OBJECT
private slots:
    void fromTheKeyboard();
    void enterOnTheNavigationBar_data();
    void enterOnTheNavigationBar();
    void enterPressesButtonsInChildForms();
};

void TstKeyboardRoad::fromTheKeyboard()
{
    AppFixture app;
    QWidget *login = app.form(kFrmLogin);
    login->activateWindow();
    QApplication::setActiveWindow(login);
    QTRY_COMPARE(focusName(), QString("txtUserName"));
    type("admin");
    key(Qt::Key_Tab);
    QCOMPARE(focusName(), QString("txtPassword"));
    type("123");
    key(Qt::Key_Return); // the default button signs in
    QTRY_VERIFY(app.form(kMDIForm1));
    QWidget *main = app.form(kMDIForm1);
    QApplication::setActiveWindow(main);

    // 增加收支, then title, amount and place through the Enter chain.
    tabTo(main, "Command2");
    key(Qt::Key_Space);
    QCOMPARE(app.caption(kFrmSet), QString("增加收支"));
    QTRY_COMPARE(focusName(), QString("Text1"));
    type("午饭");
    key(Qt::Key_Return);
    QCOMPARE(focusName(), QString("Text2"));
    type("25");
    key(Qt::Key_Return);
    QCOMPARE(focusName(), QString("Text3"));
    type("食堂");
    key(Qt::Key_Return);
    QCOMPARE(focusName(), QString("Command1"));
    QVERIFY(app.boxes.boxes.isEmpty()); // moving there submits nothing
    key(Qt::Key_Return);
    QCOMPARE(app.boxes.texts(), QStringList{"今日收支已记录。"});

    // Inside the main window the editor keeps its Tab order: on from the
    // submit button through the date and the kind, past the hidden delete
    // button and the entry number, round to the title.
    QCOMPARE(focusName(), QString("Command1"));
    const QStringList stops{"TextDate", "Combo1", "Command3", "Text1"};
    QWidget *editor = app.form(kFrmSet);
    for (const QString &stop : stops) {
        key(Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        QWidget *expected = editor->findChild<QWidget *>(stop);
        QVERIFY2(f == expected || expected->isAncestorOf(f), qPrintable(stop + " expected, focus on " + focusName()));
    }

    // 我的帐本 from the navigation bar.
    QApplication::setActiveWindow(main);
    main->findChild<QWidget *>("Picture1")->findChild<QPushButton *>("Command1")->setFocus();
    key(Qt::Key_Space);
    QVERIFY(app.form(kFrmBooks));
    QCOMPARE(app.grid()->TextMatrix(1, 2), QString("午饭"));
    QCOMPARE(app.grid()->TextMatrix(1, 3), QString("-25"));
    QCOMPARE(app.control<QLabel>(kFrmBooks, "Label2")->text(), QString("-25"));

    // The password change, once opened, runs on Enter alone.
    app.boxes.clear();
    const auto actions = main->findChildren<QAction *>("mnuPwd");
    QCOMPARE(actions.size(), 1);
    actions.first()->trigger();
    QTRY_COMPARE(focusName(), QString("Text1"));
    type("123");
    key(Qt::Key_Return);
    type("456");
    key(Qt::Key_Return);
    type("456");
    key(Qt::Key_Return);
    QCOMPARE(focusName(), QString("Command1"));
    key(Qt::Key_Return);
    QCOMPARE(app.boxes.texts(), QStringList{"密码修改成功。"});
    QCOMPARE(MdlSql::HasRows(data::statements::signIn("admin", MdlSql::EncodePwd("456"))), qint16(1));
}

namespace {

// Signs in from the keyboard and answers the main window, active.
QWidget *signInByKeys(AppFixture &app)
{
    QWidget *login = app.form(kFrmLogin);
    login->activateWindow();
    QApplication::setActiveWindow(login);
    if (!QTest::qWaitFor([] { return focusName() == QLatin1String("txtUserName"); }))
        return nullptr;
    type("admin");
    key(Qt::Key_Tab);
    type("123");
    key(Qt::Key_Return);
    QWidget *main = app.form(kMDIForm1);
    if (main) {
        main->activateWindow();
        QApplication::setActiveWindow(main);
    }
    return main;
}

} // namespace

void TstKeyboardRoad::enterOnTheNavigationBar_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Enter") << QList<int>{Qt::Key_Return} << QString::fromUtf16(kFrmBooks) << "我的帐本";
    QTest::newRow("keypad Enter") << QList<int>{Qt::Key_Enter} << QString::fromUtf16(kFrmBooks) << "我的帐本";
    QTest::newRow("Tab, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << QString::fromUtf16(kFrmSet)
                                << "增加收支";
}

// Right after sign-in the focus is on "我的帐本", and Enter presses the
// navigation buttons; the web link is never opened on the way.
void TstKeyboardRoad::enterOnTheNavigationBar()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, opened);
    QFETCH(QString, caption);
    AppFixture app;
    QList<QUrl> browsed;
    HyperLink::setOpener([&browsed](const QUrl &url) {
        browsed << url;
        return true;
    });
    QWidget *main = signInByKeys(app);
    QVERIFY(main);
    QTRY_COMPARE(focusName(), QString("Command1"));
    QVERIFY(main->isAncestorOf(QApplication::focusWidget()));
    for (int k : keys)
        key(Qt::Key(k));
    QWidget *form = forms().find(opened);
    QVERIFY2(form, qPrintable(opened + " did not open"));
    QCOMPARE(forms().frameOf(form)->windowTitle(), caption);
    QVERIFY(browsed.isEmpty());
    HyperLink::setOpener(nullptr);
}

// Enter on a focused button of a child form presses it too.
void TstKeyboardRoad::enterPressesButtonsInChildForms()
{
    AppFixture app;
    QWidget *main = signInByKeys(app);
    QVERIFY(main);
    QTRY_COMPARE(focusName(), QString("Command1"));
    key(Qt::Key_Return);
    QWidget *books = app.form(kFrmBooks);
    QVERIFY(books);
    books->findChild<QPushButton *>("Command2")->setFocus(); // "债务"
    key(Qt::Key_Return);
    QCOMPARE(app.caption(kFrmBooks), QString("债务"));
    books->findChild<QPushButton *>("Command3")->setFocus(); // "全部数据"
    key(Qt::Key_Enter);
    QCOMPARE(app.caption(kFrmBooks), QString("全部数据"));
}

QTEST_MAIN(TstKeyboardRoad)
#include "tst_keyboardroad.moc"
