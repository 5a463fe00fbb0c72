// The main window and the about box as the user meets them: the menus and
// navigation buttons, the navigation layout on screen, closing with the
// child forms, and the about box that outlives the main window.
#include "app/application.h"
#include "platform/appinfo.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/twips.h"
#include "shell/appicon.h"
#include "shell/frmabout.h"
#include "shell/mdiform1.h"
#include "shellforms.h"
#include "testsupport.h"
#include "users/frmedit.h"
#include "users/frmlogin.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace velmora;
using namespace velmora::test;

namespace {

// Stand-ins for the entry editor and the browser, which live elsewhere.
class StubEntryEditor : public QWidget {
public:
    // Gives the editor only the two controls the add-button checks reach: a delete button found by
    // the name Command2 and a title field found as Text1, moved 40 pixels down so it sits below
    // the button at the origin.
    StubEntryEditor()
    {
        auto *del = new QPushButton(QStringLiteral("删 除"), this);
        del->setObjectName(QStringLiteral("Command2"));
        auto *title = new QLineEdit(this);
        title->setObjectName(QStringLiteral("Text1"));
        title->move(0, 40);
    }
};

// Registered in place of the browser, its formLoad throws an UnhandledError carrying a code and a
// message, so the shown box can be compared with unhandledErrorText built from the same two
// values.
class FailingBrowser : public QWidget, public FormLoad {
public:
    void formLoad() override { throw UnhandledError(3024, QStringLiteral("找不到文件 'ace_ini.ycd'。")); }
};

} // namespace

// QtTest runs initTestCase once, then each test slot between init and cleanup, so every slot
// starts from a fresh work directory, a fresh box recorder and a newly shown main window.
class TstMDIForm1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controlsAndMenus();
    void navigationLaidOutOnScreen();
    void navigationButtonsWithoutTheirForms();
    void addButtonHidesDeleteAndKeepsFields();
    void browserLoadFailureIsReported();
    void closingTakesChildFormsAlong_data();
    void closingTakesChildFormsAlong();
    void aboutBoxContents();
    void aboutBoxOpensOnceAndOutlivesMainWindow();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void iconDrawsAtEverySize();

private:
    // Set by init to the window that forms() shows; after a slot closes it the pointer dangles,
    // and cleanup goes through forms().reset() rather than through it.
    MDIForm1 *main_ = nullptr;
    // Triggers 关于 on the main window and returns the about box as the form registry holds it, or
    // null when the menu opened nothing.
    FrmAbout *openAbout();
    // Owned by the fixture, created in init and deleted in cleanup; createLedger gives each slot
    // its own ledger file.
    TempWorkDir *dir_ = nullptr;
    // Collects the message boxes the program raises; slots read each one's title and text from its
    // boxes list, and an empty list means no question was asked.
    RecordingBoxes *boxes_ = nullptr;
};

void TstMDIForm1::initTestCase()
{
    // The program's own start-up: the about box must show what it sets.
    setUpApplication();
    // Every link click goes to this lambda, which opens nothing and reports success.
    HyperLink::setOpener([](const QUrl &) { return true; });
}

// The ledger and the box recorder exist before the shell forms are registered and MDIForm1 is
// shown; the wait for exposure lets geometry checks and mouse clicks act on a mapped, laid-out
// window.
void TstMDIForm1::init()
{
    dir_ = new TempWorkDir;
    dir_->createLedger();
    boxes_ = new RecordingBoxes;
    registerShellForms();
    // The cast gives null when the registry returns nothing or another type, and the QVERIFY then
    // fails the set-up.
    main_ = qobject_cast<MDIForm1 *>(forms().show(formName(kMDIForm1)));
    QVERIFY(main_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

// Forms go first and their deferred deletions are flushed, so no window still lives when the
// recorder and the work directory it used are deleted.
void TstMDIForm1::cleanup()
{
    forms().reset();
    flushDeletes();
    delete boxes_;
    delete dir_;
}

FrmAbout *TstMDIForm1::openAbout()
{
    main_->mnuAbout->trigger();
    return forms().find<FrmAbout>(formName(kFrmAbout));
}

void TstMDIForm1::controlsAndMenus()
{
    QCOMPARE(main_->objectName(), QString("MDIForm1"));
    QCOMPARE(main_->windowTitle(), QString("Velmora's Book"));
    // The client size is designed in twips, and twipsToPx turns 15540 by 7920 into the expected
    // pixels.
    QCOMPARE(main_->centralWidget()->size(), twipsToPx(15540, 7920));
    QCOMPARE(main_->findChild<QLabel *>("Label2")->text(), QString("Label2"));
    QCOMPARE(main_->findChild<QLabel *>("Label1")->text(), QString("用户："));
    QCOMPARE(main_->findChild<QGroupBox *>("Frame1")->title(), QString("导航栏"));
    QCOMPARE(main_->findChild<QPushButton *>("Command1")->text(), QString("我的帐本"));
    QCOMPARE(main_->findChild<QPushButton *>("Command2")->text(), QString("增加收支"));
    // The buttons belong to the panel, not the frame.
    QCOMPARE(main_->Command1->parentWidget(), main_->Picture1);
    QCOMPARE(main_->Label2->parentWidget(), main_->Frame1);
    // The navigation panel's background is a light grey, RGB 224, 224, 224.
    QCOMPARE(main_->Picture1->palette().color(QPalette::Window), QColor(224, 224, 224));
    QCOMPARE(main_->HyperLink1->target(), QUrl(QString::fromUtf16(kMakerWebAddress)));
    QCOMPARE(main_->HyperLink1->newLinkColour(), QColor(0, 0, 255));
    QCOMPARE(main_->HyperLink1->font().family(), QString("宋体"));

    const auto name = [](QAction *a) { return a->objectName(); };
    QStringList top;
    for (QAction *a : main_->menuBar()->actions())
        top << name(a) + "=" + a->text();
    QCOMPARE(top, (QStringList{"mnuFile=文件", "mnuEditMenu=编辑", "mnuEdit=设置", "mnuHelp=帮助"}));
    const auto items = [&](const char *menu) {
        QStringList out;
        for (QAction *a : main_->findChild<QAction *>(menu)->menu()->actions())
            out << name(a) + (a->isSeparator() ? QString("|") : "=" + a->text());
        return out;
    };
    QCOMPARE(items("mnuFile"), (QStringList{"mnuImport=导入帐单…", "mnuExport=导出帐目…", "mnuBackup=备份帐本…", "mnuRestore=恢复帐本…", "mnuFileSep|", "mnuExit=退出"}));
    QCOMPARE(items("mnuEditMenu"), (QStringList{"mnuUndo=撤销", "mnuFind=查找…", "mnuRecycleBin=回收站…"}));
    QCOMPARE(items("mnuEdit"), (QStringList{"mnuPwd=修改密码"}));
    QCOMPARE(items("mnuHelp"), (QStringList{"mnuHelpSep|", "mnuAbout=关于"}));
    // Across every QAction of the main window, none has a shortcut and no caption holds '&', which
    // Qt would take as a mnemonic marker.
    for (QAction *a : main_->findChildren<QAction *>()) {
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));
        QVERIFY2(!a->text().contains('&'), qPrintable(a->objectName()));
    }
}

void TstMDIForm1::navigationLaidOutOnScreen()
{
    // Builds the expected pixel rectangle from a design rectangle in twips.
    const auto expect = [](double l, double t, double w, double h) { return twipsToPx(QRectF(l, t, w, h)); };
    const int clientPx = main_->centralWidget()->height();
    // The client height converted back to twips, so controls anchored to the bottom are expected
    // at a fixed offset above it; Label1, for example, sits at h − 1000.
    const float h = float(pxToTwips(clientPx));
    // The panel spans the whole client height and is 1995 twips wide.
    QCOMPARE(main_->Picture1->geometry(), QRect(0, 0, twipsToPx(1995), clientPx));
    // First layout: the frame still had its design top.
    QCOMPARE(main_->Frame1->geometry(), expect(120, 120, 1695, h - 360));
    QCOMPARE(main_->Command1->geometry(), expect(360, 400, 1215, 375));
    QCOMPARE(main_->Command2->geometry(), expect(360, 880, 1215, 375));
    QCOMPARE(main_->Label1->geometry(), expect(180, h - 1000, 615, 255));
    QCOMPARE(main_->Label2->geometry(), expect(640, h - 1000, 855, 255));
    QCOMPARE(main_->HyperLink1->geometry(), expect(180, h - 800, 1080, 180));

    // Taller: every later layout finds the frame at 120.
    main_->resize(main_->width() + 30, main_->height() + 200);
    // A resize reaches the layout through the window system, so the check retries until the client
    // area has grown by exactly the 200 added pixels.
    QTRY_COMPARE(main_->centralWidget()->height(), clientPx + 200);
    const float h2 = float(pxToTwips(clientPx + 200));
    // Frame height is h2 − 240 here, compared with h − 360 on the first layout: 120 twips taller
    // for the same client height.
    QCOMPARE(main_->Frame1->geometry(), expect(120, 120, 1695, h2 - 240));
    QCOMPARE(main_->HyperLink1->geometry(), expect(180, h2 - 800, 1080, 180));
    QCOMPARE(main_->Picture1->width(), twipsToPx(1995));
    // The MDI area begins right where the 1995-twip panel ends.
    QCOMPARE(main_->mdiArea->geometry().left(), twipsToPx(1995));

    // Too low for the frame: it stays, the labels move up out of sight.
    const QRect frameBefore = main_->Frame1->geometry();
    // The window height minus the client height is what menus and frames take; adding 5 leaves a
    // client area only 5 pixels high.
    main_->resize(main_->width(), main_->height() - main_->centralWidget()->height() + 5);
    QTRY_COMPARE(main_->centralWidget()->height(), 5);
    QCOMPARE(main_->Frame1->geometry(), frameBefore);
    // Label1's top is h − 1000 twips, which is negative when h is only 5 pixels.
    QVERIFY(main_->Label1->geometry().top() < 0);
}

void TstMDIForm1::navigationButtonsWithoutTheirForms()
{
    // The browser and the editor are not registered here: nothing happens.
    QTest::mouseClick(main_->Command1, Qt::LeftButton);
    QTest::mouseClick(main_->Command2, Qt::LeftButton);
    // Neither click raised a box, hid the main window or opened a sub-window.
    QVERIFY(boxes_->boxes.isEmpty());
    QVERIFY(main_->isVisible());
    QVERIFY(main_->mdiArea->subWindowList().isEmpty());
}

void TstMDIForm1::addButtonHidesDeleteAndKeepsFields()
{
    // With the editor registered as an MDI child, Command2 now has a form to open.
    forms().registerForm(formName(kFrmSet), Forms::Kind::MdiChild, [] { return new StubEntryEditor; });
    QTest::mouseClick(main_->Command2, Qt::LeftButton);
    QWidget *set = forms().find(formName(kFrmSet));
    QVERIFY(set);
    QCOMPARE(set->windowTitle(), QString("增加收支"));
    // A QMdiSubWindow parent means the editor opened inside the main window's MDI area.
    QVERIFY(qobject_cast<QMdiSubWindow *>(set->parentWidget()));
    auto *del = set->findChild<QPushButton *>("Command2");
    QVERIFY(del->isHidden());

    // Already open as if modifying: fields stay, delete hidden, caption back.
    set->findChild<QLineEdit *>("Text1")->setText("午饭");
    del->show();
    set->setWindowTitle("帐目修改");
    QTest::mouseClick(main_->Command2, Qt::LeftButton);
    // The second click reuses the open editor instead of creating another one.
    QCOMPARE(forms().find(formName(kFrmSet)), set);
    QCOMPARE(set->findChild<QLineEdit *>("Text1")->text(), QString("午饭"));
    QVERIFY(del->isHidden());
    QCOMPARE(set->windowTitle(), QString("增加收支"));
}

void TstMDIForm1::browserLoadFailureIsReported()
{
    // With the failing browser registered, clicking Command1 makes its load throw.
    forms().registerForm(formName(kFrmBooks), Forms::Kind::MdiChild, [] { return new FailingBrowser; });
    QTest::mouseClick(main_->Command1, Qt::LeftButton);
    // Exactly one box, titled with applicationTitle, whose text unhandledErrorText builds from the
    // same code and message that were thrown.
    QCOMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes[0].title, applicationTitle());
    QCOMPARE(boxes_->boxes[0].text, unhandledErrorText(3024, "找不到文件 'ace_ini.ycd'。"));
    // The form whose load failed is not left in the registry.
    QVERIFY(!forms().find(formName(kFrmBooks)));
    // The program runs on.
    QVERIFY(main_->isVisible());
    main_->mnuPwd->trigger();
    // The password menu still opens kFrmEdit after the failure.
    QVERIFY(forms().find(formName(kFrmEdit)));
}

void TstMDIForm1::closingTakesChildFormsAlong_data()
{
    // byMenu true closes through 退出, false through close() as a click on the close box would.
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("退出") << true;
    QTest::newRow("close box") << false;
}

void TstMDIForm1::closingTakesChildFormsAlong()
{
    QFETCH(bool, byMenu);
    forms().registerForm(formName(kFrmSet), Forms::Kind::MdiChild, [] { return new StubEntryEditor; });
    main_->mnuPwd->trigger();
    QTest::mouseClick(main_->Command2, Qt::LeftButton);
    // A QPointer turns null when its widget is deleted, so after the close the slot can tell that
    // the main window and both children were destroyed.
    QPointer<QWidget> edit = forms().find(formName(kFrmEdit));
    QPointer<QWidget> set = forms().find(formName(kFrmSet));
    QPointer<MDIForm1> main = main_;
    QVERIFY(edit && set);

    if (byMenu)
        main_->mnuExit->trigger();
    else
        main_->close();
    // The deletions are deferred; flushDeletes runs them before the pointers are checked.
    flushDeletes();
    QVERIFY(!main && !edit && !set);
    QVERIFY(!forms().find(formName(kMDIForm1)));
    QVERIFY(!forms().find(formName(kFrmEdit)));
    QVERIFY(boxes_->boxes.isEmpty()); // no question asked
}

void TstMDIForm1::aboutBoxContents()
{
    FrmAbout *about = openAbout();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QString("关于 Velmora's个人管理软件"));
    QCOMPARE(about->lblVersion->text(), QString("版本 1.2.1"));
    QCOMPARE(about->lblTitle->text(), QString("Velmora's个人管理软件"));
    QCOMPARE(about->lblDescription->text(), QString("应用程序描述"));
    QCOMPARE(about->RichTextBox1->toPlainText(),
             QString("这是一款简单的小工具，如果在使用中有什么问题或者更好的建议，请联系Velmora，感谢您的支持。"));
    QVERIFY(about->RichTextBox1->isReadOnly());
    QCOMPARE(about->findChild<QLabel *>("Label1")->text(), QString("网站："));
    QCOMPARE(about->findChild<QLabel *>("Label3")->text(), QString("电子邮箱："));
    // The QQ label is built from kMakerQQ, and the mail link's text and its mailto target both
    // from kMakerEmail.
    QCOMPARE(about->findChild<QLabel *>("Label2")->text(), "QQ：" + QString::fromUtf16(kMakerQQ));
    const QString email = QString::fromUtf16(kMakerEmail);
    QCOMPARE(about->HyperLink2->text(), email);
    QCOMPARE(about->HyperLink2->target(), QUrl("mailto:" + email));
    QCOMPARE(about->HyperLink1->target(), QUrl(QString::fromUtf16(kMakerWebAddress)));
    // The two lines are named as elements of a control array: element 0 white and 2 pixels high,
    // element 1 grey.
    QCOMPARE(about->findChild<QFrame *>("Line1(0)")->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(about->findChild<QFrame *>("Line1(0)")->height(), 2);
    QCOMPARE(about->findChild<QFrame *>("Line1(1)")->palette().color(QPalette::Window), QColor(128, 128, 128));
    QVERIFY(!about->picIcon->pixmap().isNull());
    // A separate fixed window of its own, where it was designed to open.
    QVERIFY(about->isWindow());
    QVERIFY(!about->parentWidget());
    // Its design size and position are twips converted to pixels, and equal minimum and maximum
    // sizes keep it from being resized.
    QCOMPARE(about->size(), twipsToPx(5730, 3855));
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QCOMPARE(about->geometry().topLeft(), QPoint(twipsToPx(2340), twipsToPx(1935)));
}

void TstMDIForm1::aboutBoxOpensOnceAndOutlivesMainWindow()
{
    FrmAbout *about = openAbout();
    // Load runs once: a marker survives the second "关于".
    about->lblTitle->setText("marker");
    // The main window is made active again so the second 关于 comes from it while the about box is
    // already open.
    main_->activateWindow();
    // Same pointer returned, so no second about box was created.
    QCOMPARE(openAbout(), about);
    QCOMPARE(about->lblTitle->text(), QString("marker"));
    QVERIFY(about->isVisible());

    // The guard turns null if the about box is deleted, which lets the slot show that it is still
    // alive and visible after 退出 and the flushed deletions removed the main window.
    QPointer<FrmAbout> guard = about;
    main_->mnuExit->trigger();
    flushDeletes();
    QVERIFY(!forms().find(formName(kMDIForm1)));
    QVERIFY(guard && guard->isVisible());
}

void TstMDIForm1::aboutBoxCloses_data()
{
    // A key of 0 stands for a mouse click on cmdOK instead of a key press.
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("click") << 0;
}

void TstMDIForm1::aboutBoxCloses()
{
    QFETCH(int, key);
    QPointer<FrmAbout> about = openAbout();
    about->activateWindow();
    // Only once the box is active does cmdOK hold the focus, so Return and Escape are sent to that
    // button.
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), about->cmdOK);
    if (key)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    else
        QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    flushDeletes();
    // Closing deleted the box and removed it from the registry.
    QVERIFY(!about);
    QVERIFY(!forms().find(formName(kFrmAbout)));
    // A later "关于" creates and loads it again.
    FrmAbout *again = openAbout();
    QVERIFY(again);
    // The reloaded box shows its version again, so its load ran a second time.
    QCOMPARE(again->lblVersion->text(), QString("版本 1.2.1"));
}

void TstMDIForm1::iconDrawsAtEverySize()
{
    // Each size from 16 to 256 pixels yields a square image.
    for (int size : {16, 32, 48, 256}) {
        const QImage img = velmoraIcon(size).toImage();
        QCOMPARE(img.size(), QSize(size, size));
        // Something opaque in the middle, transparent corners.
        QCOMPARE(qAlpha(img.pixel(size / 2 - 1, size / 2)), 255);
        QCOMPARE(qAlpha(img.pixel(0, size - 1)), 0);
    }
}

// QTEST_MAIN creates the application object and runs each private slot in order of declaration.
QTEST_MAIN(TstMDIForm1)
#include "tst_mdiform1.moc"
