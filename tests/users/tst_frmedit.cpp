// The password change end to end: signed in through the login dialog,
// opened from the main window's menu, checked against the real ledger and
// proved by signing in afresh.
#include "platform/appinfo.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/twips.h"
#include "shell/frmabout.h"
#include "shell/mdiform1.h"
#include "shellforms.h"
#include "testsupport.h"
#include "users/encodepwd.h"
#include "users/frmedit.h"
#include "users/frmlogin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// The title of every refusal and success box from the edit form. The runtime-error path uses
// applicationTitle() instead, and the refused-update path uses an empty title, as the last two
// tests show.
const QString kTitle = QStringLiteral("欢迎使用Velmora's Books");
// The message texts are compared whole, so any change to their wording or punctuation in the form
// breaks these tests.
const QString kMismatch = QStringLiteral("对不起，两次新密码输入不对称。");
const QString kWrongOld = QStringLiteral("对不起，旧密码错误。");
const QString kChanged = QStringLiteral("密码修改成功。");
const QString kUnstorable = QStringLiteral("对不起，新密码中含有不能使用的控制字符，请换一个新密码。");

} // namespace

// Each slot signs in against its own temporary ledger. cleanup destroys every form, the box
// recorder and the directory, so no slot sees another's password or windows.
class TstFrmEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void controlsAsDesigned();
    void reopeningKeepsFields();
    void changeThenSignInAgain();
    void refusals_data();
    void refusals();
    void emptyNewPassword();
    void pastedControlCharacters_data();
    void pastedControlCharacters();
    void apostrophesStoredIntact_data();
    void apostrophesStoredIntact();
    void enterChain();
    void missingLedgerWritesNothing();
    void refusedUpdateStillEmptiesFields();

private:
    // Every window gone, as at the next start of the program.
    void restartProgram();
    // A real sign-in, then 设置 › 修改密码.
    bool signIn(const QString &user, const QString &password);
    // Raises the main window and fires its password menu action, then takes whatever FrmEdit the
    // registry holds. That form goes in edit_ for fill() and the checks. Call it only after a
    // successful signIn, because the main window is looked up and used without a null check.
    FrmEdit *openEdit();
    void fill(const QString &old, const QString &fresh, const QString &confirm);
    // The user name goes into the statement exactly as given, so callers pass names without
    // apostrophes. apostrophesStoredIntact doubles them itself when it queries.
    QString storedPwd(const QString &user) const;

    // dir_ and boxes_ are made by the first signIn of a slot and freed by cleanup. edit_ is set by
    // openEdit and cleared in cleanup.
    TempWorkDir *dir_ = nullptr;
    RecordingBoxes *boxes_ = nullptr;
    FrmEdit *edit_ = nullptr;
};

void TstFrmEdit::initTestCase() { QCoreApplication::setApplicationName(QString::fromUtf16(kApplicationTitle)); }

void TstFrmEdit::cleanup()
{
    // Windows are reset and their pending deletions flushed before the recorder and directory are
    // freed. edit_ is cleared because it pointed into the forms just destroyed.
    forms().reset();
    flushDeletes();
    delete boxes_;
    boxes_ = nullptr;
    delete dir_;
    dir_ = nullptr;
    edit_ = nullptr;
}

bool TstFrmEdit::signIn(const QString &user, const QString &password)
{
    // The ledger, recorder and form registrations are made only on a slot's first call. A later
    // call after restartProgram therefore meets the same ledger, holding whatever password the
    // test stored by then.
    if (!dir_) {
        dir_ = new TempWorkDir;
        dir_->createLedger(user, password);
        boxes_ = new RecordingBoxes;
        registerShellForms();
    }
    auto *login = qobject_cast<FrmLogin *>(forms().show(formName(kFrmLogin)));
    if (!login)
        return false;
    login->txtUserName->setText(user);
    login->txtPassword->setText(password);
    QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    // Runs the dialog's pending deletion, so find() below no longer reports an accepted login. The
    // result is true only when the dialog went away, and a refusal leaves it open.
    flushDeletes();
    return !forms().find(formName(kFrmLogin));
}

void TstFrmEdit::restartProgram()
{
    forms().reset();
    flushDeletes();
    // signIn registers forms only on its first call, so this is what lets the next signIn show the
    // login form again.
    registerShellForms();
}

FrmEdit *TstFrmEdit::openEdit()
{
    auto *main = forms().find<MDIForm1>(formName(kMDIForm1));
    main->activateWindow();
    // A failed activation only warns; the menu action is still triggered below.
    if (!QTest::qWaitForWindowActive(main))
        qWarning("main window not active");
    main->mnuPwd->trigger();
    edit_ = forms().find<FrmEdit>(formName(kFrmEdit));
    return edit_;
}

void TstFrmEdit::fill(const QString &old, const QString &fresh, const QString &confirm)
{
    edit_->Text1->setText(old);
    edit_->Text2->setText(fresh);
    edit_->Text3->setText(confirm);
}

QString TstFrmEdit::storedPwd(const QString &user) const
{
    return queryFile(dir_->ledgerPath(), "select uPwd from Sys_User where uID='" + user + "'").value(0).value(0);
}

void TstFrmEdit::controlsAsDesigned()
{
    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    // Inside the main window, under the caption the menu gives it.
    auto *sub = qobject_cast<QMdiSubWindow *>(edit_->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->mdiArea(), forms().find<MDIForm1>(formName(kMDIForm1))->mdiArea);
    QCOMPARE(edit_->windowTitle(), QString("修改密码"));

    // Text4 shows the signed-in name and cannot be edited. It shares Text1's grey base, while the
    // two new-password fields are green.
    QCOMPARE(edit_->Text4->text(), QString("admin"));
    QVERIFY(edit_->Text4->isReadOnly());
    QVERIFY(!edit_->Text4->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(edit_->Text4->palette().color(QPalette::Base), QColor(224, 224, 224));
    QCOMPARE(edit_->Text1->palette().color(QPalette::Base), QColor(224, 224, 224));
    QCOMPARE(edit_->Text2->palette().color(QPalette::Base), QColor(192, 255, 192));
    QCOMPARE(edit_->Text3->palette().color(QPalette::Base), QColor(192, 255, 192));
    // The expected rectangle is given in twips and converted, so the comparison holds at whatever
    // pixel scale twipsToPx applies.
    QCOMPARE(edit_->Text1->geometry(), twipsToPx(QRectF(1680, 1440, 2535, 375)));
    QCOMPARE(edit_->Command1->text(), QString("修改"));
    QCOMPARE(edit_->Label3->text(), QString("确认新密码"));

    // Thirteen keys are typed into each field but only ten characters remain, shown as ten
    // asterisks. Each field therefore caps input at 10 and echoes as a password.
    for (QLineEdit *t : {edit_->Text1, edit_->Text2, edit_->Text3}) {
        QCOMPARE(t->echoMode(), QLineEdit::Password);
        QVERIFY(!t->testAttribute(Qt::WA_InputMethodEnabled));
        t->setFocus();
        QTest::keyClicks(t, "abcdefghijklm");
        QCOMPARE(t->text(), QString("abcdefghij"));
        QCOMPARE(t->displayText(), QString(10, QChar('*')));
    }

    // Focus is still on Text3, the last field focused in the loop, so the form did not move it.
    QCOMPARE(QApplication::focusWidget(), edit_->Text3);
    edit_->Text1->setFocus();
    QList<QWidget *> chain;
    // The walk counts only Tab stops inside this form and ends when it wraps back to Text1. The
    // read-only Text4 is still expected as the last stop.
    for (QWidget *w = edit_->Text1->nextInFocusChain(); w != edit_->Text1; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && edit_->isAncestorOf(w))
            chain << w;
    QCOMPARE(chain, (QList<QWidget *>{edit_->Text2, edit_->Text3, edit_->Command1, edit_->Text4}));
}

// The form is opened a second time, and the first caption, focus and field texts are checked
// there. The title is changed to a foreign value so that the comparison at the end shows reopening
// resets the caption but leaves the typed texts alone.
void TstFrmEdit::reopeningKeepsFields()
{
    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    QVERIFY(QApplication::focusWidget() == edit_->Text1);
    fill("a", "b", "c");
    edit_->setWindowTitle("other");
    FrmEdit *first = edit_;
    QCOMPARE(openEdit(), first);
    QCOMPARE(edit_->windowTitle(), QString("修改密码"));
    QCOMPARE(edit_->Text1->text(), QString("a"));
    QCOMPARE(edit_->Text3->text(), QString("c"));
}

void TstFrmEdit::changeThenSignInAgain()
{
    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    fill("old1", "New9x", "New9x");
    // Old "old1" matches the ledger and "New9x" equals its confirmation, so the change is
    // accepted.
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    QCOMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes[0].text, kChanged);
    QCOMPARE(boxes_->boxes[0].title, kTitle);
    QCOMPARE(boxes_->boxes[0].icon, MsgIcon::None);
    // After success the three password fields are emptied, but the user name stays.
    QCOMPARE(edit_->Text1->text(), QString());
    QCOMPARE(edit_->Text2->text(), QString());
    QCOMPARE(edit_->Text3->text(), QString());
    QCOMPARE(edit_->Text4->text(), QString("admin"));
    // The ledger holds the encoded form, so the check compares against EncodePwd, not the plain
    // text.
    QCOMPARE(storedPwd("admin"), MdlSql::EncodePwd("New9x"));

    // The next start of the program: the old password fails, the new works.
    restartProgram();
    // restartProgram keeps dir_, so both sign-ins below use the ledger just changed. The recorder
    // is cleared so that the login refusal is the only box seen.
    boxes_->clear();
    QVERIFY(!signIn("admin", "old1"));
    QCOMPARE(boxes_->texts(), QStringList{"对不起，密码错误。"});
    restartProgram();
    QVERIFY(signIn("admin", "New9x"));
}

void TstFrmEdit::refusals_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");

    // The "mismatch before wrong old" row shows the confirmation is checked first. The case rows
    // show that both the confirmation and the old password are compared case-sensitively. An empty
    // confirmation counts as a mismatch.
    QTest::newRow("mismatch") << "old1" << "abc" << "abd" << kMismatch;
    QTest::newRow("mismatch before wrong old") << "wrong" << "abc" << "abd" << kMismatch;
    QTest::newRow("letter case mismatch") << "old1" << "abc" << "ABC" << kMismatch;
    QTest::newRow("confirmation empty") << "old1" << "abc" << "" << kMismatch;
    QTest::newRow("wrong old") << "old2" << "abc" << "abc" << kWrongOld;
    QTest::newRow("old in another case") << "OLD1" << "abc" << "abc" << kWrongOld;
    QTest::newRow("old or 1=1") << "'or'1'='1" << "abc" << "abc" << kWrongOld;
    // Scrambles to "'or''='", which would match any row if its apostrophes
    // went into the statement undoubled.
    QTest::newRow("old scrambles to or ''=''") << "(mu(%@(" << "abc" << "abc" << kWrongOld;
}

void TstFrmEdit::refusals()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(QString, message);

    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    // A byte snapshot of the whole file proves a refusal writes nothing at all, not even an update
    // that changes no row.
    const QByteArray before = fileBytes(dir_->ledgerPath());
    fill(old, fresh, confirm);
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    QCOMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes[0].text, message);
    QCOMPARE(boxes_->boxes[0].title, kTitle);
    QCOMPARE(boxes_->boxes[0].icon, MsgIcon::None);
    // Unlike a success, a refusal leaves all three fields exactly as typed.
    QCOMPARE(edit_->Text1->text(), old);
    QCOMPARE(edit_->Text2->text(), fresh);
    QCOMPARE(edit_->Text3->text(), confirm);
    QCOMPARE(fileBytes(dir_->ledgerPath()), before);
}

void TstFrmEdit::emptyNewPassword()
{
    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    // An empty new password matches its empty confirmation, so it is accepted. The stored value
    // becomes empty, and the later sign-in with an empty password shows it works.
    fill("old1", "", "");
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    QCOMPARE(boxes_->texts(), QStringList{kChanged});
    QCOMPARE(storedPwd("admin"), QString());
    restartProgram();
    QVERIFY(signIn("admin", ""));
}

void TstFrmEdit::pastedControlCharacters_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("message");
    // Each control character below scrambles to the character with code 0.
    QTest::newRow("new: U+0001 at 1") << "old1" << QString::fromUtf16(u"\u0001bc") << kUnstorable;
    QTest::newRow("new: U+0003 at 6") << "old1" << QString::fromUtf16(u"abcde\u0003") << kUnstorable;
    QTest::newRow("new: U+0001 at 7") << "old1" << QString::fromUtf16(u"abcdef\u0001") << kUnstorable;
    QTest::newRow("new refused before a wrong old") << "wrong" << QString::fromUtf16(u"ab\u0003") << kUnstorable;
    QTest::newRow("old: U+0001 at 1") << QString::fromUtf16(u"\u0001ld1") << "abc" << kWrongOld;
}

void TstFrmEdit::pastedControlCharacters()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, message);

    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    const QByteArray before = fileBytes(dir_->ledgerPath());
    // Pasted, as no key types these characters.
    const QList<std::pair<QLineEdit *, QString>> fields{{edit_->Text1, old}, {edit_->Text2, fresh}, {edit_->Text3, fresh}};
    for (const auto &[field, text] : fields) {
        field->setFocus();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // The field keeps the pasted character, so the refusal below comes from the form's own
        // check.
        QCOMPARE(field->text(), text);
    }
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);

    QCOMPARE(boxes_->texts(), QStringList{message});
    QCOMPARE(boxes_->boxes[0].title, kTitle);
    QCOMPARE(boxes_->boxes[0].icon, MsgIcon::None);
    QCOMPARE(edit_->Text1->text(), old);
    QCOMPARE(edit_->Text3->text(), fresh);
    QCOMPARE(fileBytes(dir_->ledgerPath()), before);
    // The stored value is still the encoding of "old1".
    QCOMPARE(storedPwd("admin"), MdlSql::EncodePwd("old1"));
}

void TstFrmEdit::apostrophesStoredIntact_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("fresh");
    // Each new password, and in the last row the user name too, holds apostrophes that must reach
    // the ledger unchanged.
    QTest::newRow("apostrophe typed") << "admin" << "it's";
    QTest::newRow("or 1=1") << "admin" << "'or'1'='1";
    QTest::newRow("scrambles to quotes") << "admin" << "(%*(";
    QTest::newRow("user with apostrophe") << "O'Brien" << "x'y";
}

void TstFrmEdit::apostrophesStoredIntact()
{
    QFETCH(QString, user);
    QFETCH(QString, fresh);
    // The first signIn of the slot creates the ledger with this row's user, so the O'Brien row
    // signs in as that user.
    QVERIFY(signIn(user, "old1"));
    // A second user who must stay untouched.
    execFile(dir_->ledgerPath(), "insert into Sys_User(uID,uPwd) values('other','" + MdlSql::EncodePwd("keep") + "')");
    QVERIFY(openEdit());
    QCOMPARE(edit_->Text4->text(), user);
    fill("old1", fresh, fresh);
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    QCOMPARE(boxes_->texts(), QStringList{kChanged});
    QCOMPARE(queryFile(dir_->ledgerPath(), "select uPwd from Sys_User where uID='other'").value(0).value(0),
             MdlSql::EncodePwd("keep"));
    QCOMPARE(queryFile(dir_->ledgerPath(), "select count(*) from Sys_User").value(0).value(0), QString("2"));

    // The stored form answers the old-password check the next time.
    boxes_->clear();
    // The apostrophe password now serves as the old password, so acceptance proves the stored form
    // matches what the old-password check computes.
    fill(fresh, "plain", "plain");
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    QCOMPARE(boxes_->texts(), QStringList{kChanged});
    // storedPwd does not double apostrophes, so this query doubles them itself for names such as
    // O'Brien.
    QCOMPARE(queryFile(dir_->ledgerPath(), "select uPwd from Sys_User where uID='" + QString(user).replace("'", "''") + "'")
                 .value(0).value(0),
             MdlSql::EncodePwd("plain"));
}

void TstFrmEdit::enterChain()
{
    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    QSignalSpy returned1(edit_->Text1, &QLineEdit::returnPressed);
    QSignalSpy returned3(edit_->Text3, &QLineEdit::returnPressed);

    // Return in Text1 and Text3, and keypad Enter in Text2, each move focus one step along Text1,
    // Text2, Text3, Command1 without submitting.
    edit_->Text1->setFocus();
    QTest::keyClicks(edit_->Text1, "old1");
    QTest::keyClick(edit_->Text1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit_->Text2);
    QCOMPARE(returned1.count(), 1); // the key itself went on to the field
    QTest::keyClicks(edit_->Text2, "n3w");
    QTest::keyClick(edit_->Text2, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), edit_->Text3);
    QTest::keyClicks(edit_->Text3, "n3w");
    QTest::keyClick(edit_->Text3, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit_->Command1);
    QCOMPARE(returned3.count(), 1);
    // Nothing submitted yet.
    QVERIFY(boxes_->boxes.isEmpty());
    QCOMPARE(storedPwd("admin"), MdlSql::EncodePwd("old1"));

    // Only Return on the focused button submits, using the three texts typed above.
    QTest::keyClick(edit_->Command1, Qt::Key_Return);
    QCOMPARE(boxes_->texts(), QStringList{kChanged});
    QCOMPARE(storedPwd("admin"), MdlSql::EncodePwd("n3w"));
}

void TstFrmEdit::missingLedgerWritesNothing()
{
    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    // The ledger is removed after the form is open, so the failure comes from the click, not from
    // opening the form.
    QVERIFY(QFile::remove(dir_->ledgerPath()));
    fill("old1", "n", "n");
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    QCOMPARE(boxes_->boxes.size(), 1);
    // A runtime error is reported with the application title and a critical icon, unlike the
    // refusals, which use kTitle and no icon.
    QCOMPARE(boxes_->boxes[0].title, applicationTitle());
    QCOMPARE(boxes_->boxes[0].icon, MsgIcon::Critical);
    QVERIFY2(boxes_->boxes[0].text.startsWith("运行时错误 '"), qPrintable(boxes_->boxes[0].text));
    // The failed attempt does not recreate the file.
    QVERIFY(!QFile::exists(dir_->ledgerPath()));
    // The handler ended at the failing step: the fields are as typed, and
    // the form still works.
    QCOMPARE(edit_->Text1->text(), QString("old1"));
    // The fields still hold "old1", "n" and "n", so once the ledger is back the same click
    // succeeds. Its box is the second one recorded.
    dir_->createLedger("admin", "old1");
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    QCOMPARE(boxes_->boxes.size(), 2);
    QCOMPARE(boxes_->boxes[1].text, kChanged);
}

void TstFrmEdit::refusedUpdateStillEmptiesFields()
{
    QVERIFY(signIn("admin", "old1"));
    QVERIFY(openEdit());
    // A constraint of the file's own refuses any new password.
    execFile(dir_->ledgerPath(),
             "alter table Sys_User rename to Sys_User_old;"
             "create table Sys_User(uID TEXT COLLATE NOCASE PRIMARY KEY,"
             " uPwd TEXT COLLATE BINARY CONSTRAINT locked_by_test CHECK (uPwd = '"
             + MdlSql::EncodePwd("old1") + "'));"
             "insert into Sys_User select * from Sys_User_old; drop table Sys_User_old");
    // The rebuilt table only admits the old encoded value. The old password still passes its
    // check, so the refusal comes from the update itself.
    fill("old1", "n", "n");
    QTest::mouseClick(edit_->Command1, Qt::LeftButton);
    // Only the update's own error box, no success message.
    QCOMPARE(boxes_->boxes.size(), 1);
    // The update's error box names the violated constraint and carries no title.
    QVERIFY(boxes_->boxes[0].text.contains("locked_by_test"));
    QVERIFY(boxes_->boxes[0].title.isEmpty());
    // The fields are emptied even though the update failed, while the stored password stays as it
    // was.
    QCOMPARE(edit_->Text1->text(), QString());
    QCOMPARE(edit_->Text2->text(), QString());
    QCOMPARE(edit_->Text3->text(), QString());
    QCOMPARE(storedPwd("admin"), MdlSql::EncodePwd("old1"));
}

// Because widgets are included, QTEST_MAIN creates a QApplication, which these window tests need.
QTEST_MAIN(TstFrmEdit)
#include "tst_frmedit.moc"
