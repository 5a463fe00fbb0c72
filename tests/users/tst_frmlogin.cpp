// The login dialog as the user meets it: a real ledger in a temporary
// working directory, the main window behind it, recorded message boxes.
#include "platform/appinfo.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/twips.h"
#include "shell/frmabout.h"
#include "shell/mdiform1.h"
#include "shellforms.h"
#include "testsupport.h"
#include "users/frmedit.h"
#include "users/frmlogin.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Mixed case, so the "name in another case" row really differs from the stored name.
const QString kUser = QStringLiteral("Admin");
const QString kPassword = QStringLiteral("Pa9'ss"); // a "9" and an apostrophe

// Used by leaving() to prove that no top-level window remains shown after the dialog goes.
bool anyWindowVisible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

} // namespace

// init runs before every slot and gives it a fresh ledger holding kUser and kPassword, a new
// recorder, new registrations and an open login dialog. Every slot therefore starts at the dialog.
class TstFrmLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controlsAsDesigned();
    void accessKeysMoveFocus();
    void signIn_data();
    void signIn();
    void enterInUserNameSignsIn();
    void leaving_data();
    void leaving();
    void passwordLimitedToTen();
    void pastedControlCharacters_data();
    void pastedControlCharacters();
    void missingLedgerIsReportedAndDialogStaysUsable();

private:
    FrmLogin *open();
    bool signedIn() const;

    TempWorkDir *dir_ = nullptr;
    RecordingBoxes *boxes_ = nullptr;
    FrmLogin *login_ = nullptr;
};

void TstFrmLogin::initTestCase()
{
    QCoreApplication::setApplicationName(QString::fromUtf16(kApplicationTitle));
    // The link opener is replaced with one that opens nothing and reports success, so clicking the
    // link during tests launches nothing.
    HyperLink::setOpener([](const QUrl &) { return true; });
}

void TstFrmLogin::init()
{
    dir_ = new TempWorkDir;
    dir_->createLedger(kUser, kPassword);
    boxes_ = new RecordingBoxes;
    registerShellForms();
    login_ = open();
}

void TstFrmLogin::cleanup()
{
    // The pointers are not cleared here because init assigns all three again before the next slot.
    forms().reset();
    flushDeletes();
    delete boxes_;
    delete dir_;
}

FrmLogin *TstFrmLogin::open()
{
    // Returns null if the registry's form is not a FrmLogin. A failed activation only warns.
    auto *l = qobject_cast<FrmLogin *>(forms().show(formName(kFrmLogin)));
    if (l) {
        l->activateWindow();
        if (!QTest::qWaitForWindowActive(l))
            qWarning("login dialog not active");
    }
    return l;
}

bool TstFrmLogin::signedIn() const
{
    QWidget *main = forms().find(formName(kMDIForm1));
    // Signed in means the main window exists and is shown, and the login form is gone from the
    // registry.
    return main && main->isVisible() && !forms().find(formName(kFrmLogin));
}

void TstFrmLogin::controlsAsDesigned()
{
    QVERIFY(login_);
    QCOMPARE(login_->objectName(), QString("frmLogin"));
    QCOMPARE(login_->windowTitle(), QString("登录"));
    QCOMPARE(login_->size(), twipsToPx(5790, 3900));
    // Equal minimum and maximum sizes make the dialog fixed at its twips size of 5790 by 3900.
    QCOMPARE(login_->minimumSize(), login_->maximumSize());
    const Qt::WindowFlags flags = login_->windowFlags();
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The dialog is a plain Dialog window with no parent, so it is top-level and not inside the
    // main window.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!login_->parentWidget());

    QCOMPARE(login_->findChild<QLabel *>("Label1")->text(), QString("Velmora's 个人资料管理系统"));
    QCOMPARE(login_->Label1->font().family(), QString("Verdana"));
    QCOMPARE(login_->Label1->font().pointSizeF(), 15.75);
    QCOMPARE(login_->findChild<QLabel *>("lblLabels(0)")->text(), QString("用户名称(&U):"));
    QCOMPARE(login_->findChild<QLabel *>("lblLabels(1)")->text(), QString("密码(&P):"));
    // The buddies are what let the label access keys move focus, as accessKeysMoveFocus checks.
    QCOMPARE(login_->lblLabels[0]->buddy(), login_->txtUserName);
    QCOMPARE(login_->lblLabels[1]->buddy(), login_->txtPassword);
    QCOMPARE(login_->txtUserName->geometry(), twipsToPx(QRectF(2130, 1200, 2325, 345)));
    QCOMPARE(login_->txtPassword->geometry(), twipsToPx(QRectF(2130, 1845, 2325, 345)));
    QCOMPARE(login_->cmdOK->text(), QString("登陆"));
    QCOMPARE(login_->cmdCancel->text(), QString("取消"));
    // As the default button, cmdOK receives Enter from the fields, as enterInUserNameSignsIn
    // relies on.
    QVERIFY(login_->cmdOK->isDefault());

    for (QLineEdit *t : {login_->txtUserName, login_->txtPassword}) {
        QCOMPARE(t->palette().color(QPalette::Base), QColor(192, 255, 192));
        QCOMPARE(t->font().family(), QString("Verdana"));
        QVERIFY(!t->accessibleName().isEmpty());
    }
    QCOMPARE(login_->txtPassword->echoMode(), QLineEdit::Password);
    QVERIFY(!login_->txtPassword->testAttribute(Qt::WA_InputMethodEnabled));
    login_->txtPassword->setText("abc");
    QCOMPARE(login_->txtPassword->displayText(), QString("***"));

    // Focus starts in the user name and Tab runs through the dialog.
    QCOMPARE(QApplication::focusWidget(), login_->txtUserName);
    QList<QWidget *> chain;
    // The walk ends when it wraps back to the user name. The hyperlink is expected as the last Tab
    // stop.
    for (QWidget *w = login_->txtUserName->nextInFocusChain(); w != login_->txtUserName; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
    QCOMPARE(chain, (QList<QWidget *>{login_->txtPassword, login_->cmdOK, login_->cmdCancel, login_->HyperLink1}));

    const QString web = QString::fromUtf16(kMakerWebAddress);
    // The expected text is assembled from kMakerWebText and compared whole.
    QCOMPARE(login_->HyperLink1->text(), "了解工具更多情况，欢迎访问 " + QString::fromUtf16(kMakerWebText) + "   by Velmora");
    QCOMPARE(login_->HyperLink1->target(), QUrl(web));
    QVERIFY(login_->HyperLink1->underline());
    QCOMPARE(login_->HyperLink1->newLinkColour(), QColor(192, 0, 0));
    QCOMPARE(login_->HyperLink1->font().pointSizeF(), 8.25);
}

void TstFrmLogin::accessKeysMoveFocus()
{
    // Starting from the cancel button shows that Alt+P and Alt+U move focus from anywhere in the
    // dialog.
    login_->cmdCancel->setFocus();
    QTest::keyClick(login_, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), login_->txtPassword);
    QTest::keyClick(login_, Qt::Key_U, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), login_->txtUserName);
}

void TstFrmLogin::signIn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    // The user name is matched case-insensitively and the password case-sensitively. Both fields
    // empty is refused.
    QTest::newRow("right") << kUser << kPassword << true;
    QTest::newRow("name in another case") << "aDMIN" << kPassword << true;
    QTest::newRow("wrong password") << kUser << "Pa9'sx" << false;
    QTest::newRow("password in another case") << kUser << "PA9'SS" << false;
    QTest::newRow("unknown user") << "nobody" << kPassword << false;
    QTest::newRow("both empty") << "" << "" << false;
    // Each of these would sign in if its apostrophes went into the
    // statement undoubled: "uID ='' or 1=1 or '' and ...".
    QTest::newRow("user or 1=1") << "' or 1=1 or '" << "x" << false;
    QTest::newRow("user comment") << "Admin'--" << "" << false;
    QTest::newRow("password or 1=1") << kUser << "'or'1'='1" << false;
    // Scrambles to "'or''='": "upwd =''or''=''" undoubled.
    QTest::newRow("password scrambles to or ''=''") << kUser << "(mu(%@(" << false;
    // "(" at position 1 scrambles to an apostrophe.
    QTest::newRow("scrambles to quote") << kUser << "(or(1(=(1" << false;
}

void TstFrmLogin::signIn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    login_->txtUserName->setText(user);
    login_->txtPassword->setText(password);
    // The stored password is six characters, within the field's ten, so setText keeps it whole.
    QCOMPARE(login_->txtPassword->text(), password);
    // The QPointer goes null once the dialog is deleted, which the accepted branch checks after
    // the flush.
    QPointer<FrmLogin> dialog = login_;
    QTest::mouseClick(login_->cmdOK, Qt::LeftButton);
    flushDeletes();

    if (accepted) {
        QVERIFY(boxes_->boxes.isEmpty());
        QVERIFY(signedIn());
        QVERIFY(!dialog);
        // The name as typed, not as stored.
        QCOMPARE(forms().control<QLabel>(formName(kMDIForm1), "Label2")->text(), user);
    } else {
        QCOMPARE(boxes_->boxes.size(), 1);
        QCOMPARE(boxes_->boxes[0].text, QString("对不起，密码错误。"));
        QCOMPARE(boxes_->boxes[0].title, QString("欢迎使用Velmora's Books"));
        QCOMPARE(boxes_->boxes[0].icon, MsgIcon::None);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(login_->txtUserName->text(), user);
        QCOMPARE(login_->txtPassword->text(), password);
        // A refusal never creates the main window.
        QVERIFY(!forms().find(formName(kMDIForm1)));
    }
}

void TstFrmLogin::enterInUserNameSignsIn()
{
    // Enter goes to the default button at once, with the password as it
    // stands: empty first, so refused.
    QTest::keyClicks(login_->txtUserName, "admin");
    // The password field is still empty here, so this first submission is refused.
    QTest::keyClick(login_->txtUserName, Qt::Key_Return);
    QCOMPARE(boxes_->texts(), QStringList{"对不起，密码错误。"});
    QVERIFY(!signedIn());

    login_->txtPassword->setFocus();
    QTest::keyClicks(login_->txtPassword, kPassword);
    login_->txtUserName->setFocus();
    // With focus back in the user name, Enter still submits through the default button, now with
    // the right password.
    QTest::keyClick(login_->txtUserName, Qt::Key_Return);
    flushDeletes();
    // The count is still one, the first refusal, so the successful sign-in raised no box.
    QCOMPARE(boxes_->boxes.size(), 1);
    QVERIFY(signedIn());
    QCOMPARE(forms().control<QLabel>(formName(kMDIForm1), "Label2")->text(), QString("admin"));
}

void TstFrmLogin::leaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Enter on the focused cancel button") << "enterOnCancel";
}

void TstFrmLogin::leaving()
{
    QFETCH(QString, how);
    // The credentials are valid, yet no way of leaving checks them, so no box appears and nothing
    // signs in.
    login_->txtUserName->setText(kUser);
    login_->txtPassword->setText(kPassword);
    QPointer<FrmLogin> dialog = login_;
    if (how == "esc")
        QTest::keyClick(login_->txtPassword, Qt::Key_Escape);
    else if (how == "cancel")
        QTest::mouseClick(login_->cmdCancel, Qt::LeftButton);
    else if (how == "enterOnCancel") {
        login_->cmdCancel->setFocus();
        QTest::keyClick(login_->cmdCancel, Qt::Key_Return);
    } else
        login_->close();
    flushDeletes();
    QVERIFY(!dialog);
    QVERIFY(!forms().find(formName(kFrmLogin)));
    QVERIFY(!forms().find(formName(kMDIForm1)));
    // Nothing left open: the application's last window has gone.
    QVERIFY(!anyWindowVisible());
    QVERIFY(boxes_->boxes.isEmpty());
}

void TstFrmLogin::passwordLimitedToTen()
{
    login_->txtPassword->setFocus();
    QTest::keyClicks(login_->txtPassword, "12345678901234");
    // Fourteen digits typed leave ten in the password field, while the user name below takes all
    // forty characters.
    QCOMPARE(login_->txtPassword->text(), QString("1234567890"));
    const QString longName(40, QChar('n'));
    login_->txtUserName->setFocus();
    QTest::keyClicks(login_->txtUserName, longName);
    QCOMPARE(login_->txtUserName->text(), longName);
}

void TstFrmLogin::pastedControlCharacters_data()
{
    QTest::addColumn<QString>("password");
    // Each scrambles to a text holding the character with code 0.
    QTest::newRow("U+0001 at 1") << QString::fromUtf16(u"\u0001bc");
    QTest::newRow("U+0003 at 3") << QString::fromUtf16(u"ab\u0003");
    QTest::newRow("U+0001 at 4") << QString::fromUtf16(u"abc\u0001");
    QTest::newRow("U+0003 at 9") << QString::fromUtf16(u"abcdefgh\u0003");
    QTest::newRow("U+0001 at 10") << QString::fromUtf16(u"abcdefghi\u0001");
}

void TstFrmLogin::pastedControlCharacters()
{
    QFETCH(QString, password);
    login_->txtUserName->setText(kUser);
    login_->txtPassword->setFocus();
    QGuiApplication::clipboard()->setText(password);
    QTest::keyClick(login_->txtPassword, Qt::Key_V, Qt::ControlModifier);
    // The pasted control character reaches the field unchanged.
    QCOMPARE(login_->txtPassword->text(), password);
    QTest::mouseClick(login_->cmdOK, Qt::LeftButton);
    flushDeletes();

    // An ordinary wrong password, not a failure of the program.
    QCOMPARE(boxes_->texts(), QStringList{"对不起，密码错误。"});
    QCOMPARE(boxes_->boxes[0].title, QString("欢迎使用Velmora's Books"));
    QVERIFY(!signedIn());
    // A refusal leaves the pasted password in the field.
    QCOMPARE(login_->txtPassword->text(), password);
}

void TstFrmLogin::missingLedgerIsReportedAndDialogStaysUsable()
{
    QVERIFY(QFile::remove(dir_->ledgerPath()));
    login_->txtUserName->setText(kUser);
    login_->txtPassword->setText(kPassword);
    QTest::mouseClick(login_->cmdOK, Qt::LeftButton);

    QCOMPARE(boxes_->boxes.size(), 1);
    const ShownBox box = boxes_->boxes[0];
    QCOMPARE(box.title, applicationTitle());
    QCOMPARE(box.icon, MsgIcon::Critical);
    // The error text must start as a runtime error report and name the ledger file "ace_ini.ycd".
    QVERIFY2(box.text.startsWith("运行时错误 '") && box.text.contains("ace_ini.ycd"), qPrintable(box.text));
    // The failed sign-in does not recreate the ledger, and the dialog stays open with the typed
    // name.
    QVERIFY(!QFile::exists(dir_->ledgerPath()));
    QVERIFY(login_->isVisible());
    QVERIFY(!forms().find(formName(kMDIForm1)));
    QCOMPARE(login_->txtUserName->text(), kUser);

    // The fields still hold the credentials, so clicking again after the ledger is recreated signs
    // in, and no second box is added.
    dir_->createLedger(kUser, kPassword);
    QTest::mouseClick(login_->cmdOK, Qt::LeftButton);
    flushDeletes();
    QCOMPARE(boxes_->boxes.size(), 1);
    QVERIFY(signedIn());
}

QTEST_MAIN(TstFrmLogin)
#include "tst_frmlogin.moc"
