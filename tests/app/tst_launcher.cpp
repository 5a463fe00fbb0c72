// The desktop launcher: the ledger directory it picks, the ledger it
// creates through the real velmora-newledger (and the one it must leave
// alone), the program it starts in that directory, and the dialog that asks
// for the new ledger's user.
#include "launcher.h"
#include "newledgerdialog.h"
#include "testsupport.h"
#include "platform/startup.h"
#include "users/encodepwd.h"

#include <QApplication>
#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::launcher;
using namespace velmora::test;

namespace {

// Prefixes the body with a `/bin/sh` line and adds owner-execute to whatever permissions the new
// file already has. The permissions are set after `close()`, once the file exists with its full
// content.
void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Everything one launch needs: a scratch home, a stand-in for the program
// that notes the directory it was started in, and the real tool.
struct LaunchFixture {
    // Every path the fixture hands out lies under this directory, so each test gets its own home,
    // ledger directory and note, all removed with the fixture.
    QTemporaryDir root;
    // Collects every box shown while the fixture lives. The tests read its `boxes` list (each
    // entry has `text` and `icon`) and `texts()` to prove that nothing was shown, or that exactly
    // one box was.
    RecordingBoxes boxes;
    // Counts the calls `launch()` makes to `config.askNewUser`. It stays 0 when an existing ledger
    // is found or the ledger file is rejected before anyone is asked.
    int asked = 0;
    // Returned by `askNewUser` on every call. Left empty, it makes `launch()` end with
    // `Outcome::Declined`, as `declinedCreatesAndStartsNothing` shows.
    std::optional<NewUser> answer;
    LaunchConfig config;

    LaunchFixture()
    {
        // Only a path at this point. Nothing is created here, so `launch()` itself must make the
        // directory; the failure rows build their own obstacles at this path before launching.
        config.dataDir = root.filePath(QStringLiteral("home/.local/share/velmora-books"));
        config.programPath = root.filePath(QStringLiteral("velmora-books"));
        // The build supplies `VELMORA_NEWLEDGER`, so these tests run the real tool unless a row
        // swaps in a script or a missing path.
        config.newLedgerPath = QStringLiteral(VELMORA_NEWLEDGER);
        // The lambda captures `this`, so the fixture must stay where it was built. The directory
        // argument is ignored; the call is only counted and answered.
        config.askNewUser = [this](const QString &) {
            ++asked;
            return answer;
        };
        // Written under another name and renamed, so the test never reads
        // a half-written note.
        writeScript(config.programPath,
                    "pwd -P > '" + QFile::encodeName(startedNote()) + ".part' && mv '" +
                        QFile::encodeName(startedNote()) + ".part' '" + QFile::encodeName(startedNote()) + "'\n");
    }
    QString startedNote() const { return root.filePath(QStringLiteral("started-in")); }
    // The one file the tool creates inside the ledger directory.
    QString ledger() const { return config.dataDir + QStringLiteral("/ace_ini.ycd"); }
    // A program path that cannot start: any attempt shows up as a box.
    void forbidStart() { config.programPath = root.filePath(QStringLiteral("no-such-program")); }
};

// Returns an empty string when the file cannot be opened. `trimmed()` drops the newline that `pwd`
// writes.
QString readNote(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

} // namespace

class TstLauncher : public QObject {
    Q_OBJECT
private slots:
    void ledgerDirectory_data();
    void ledgerDirectory();
    void createsDirectoryAndLedgerThenStarts();
    void existingLedgerIsNeverTouched();
    void declinedCreatesAndStartsNothing();
    void failuresAreReportedAndStartNothing_data();
    void failuresAreReportedAndStartNothing();
    void dialogChecksItsFields_data();
    void dialogChecksItsFields();
    void dialogDrawsWithTheProgramsFaces();
    void commandIsShownWhole_data();
    void commandIsShownWhole();
};

// Each `_data` row becomes one run of `ledgerDirectory`. A trailing slash in `XDG_DATA_HOME` must
// not double the separator: "/srv/data/" gives "/srv/data/velmora-books". An unset or relative
// value falls back to `HOME` plus ".local/share".
void TstLauncher::ledgerDirectory_data()
{
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_DATA_HOME set") << "/srv/data/" << "/srv/data/velmora-books";
    QTest::newRow("unset") << "" << "/home/li/.local/share/velmora-books";
    QTest::newRow("relative, ignored") << "data" << "/home/li/.local/share/velmora-books";
}

void TstLauncher::ledgerDirectory()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    // Built empty, so only the variables inserted below are seen, not the test process's own
    // environment.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/li"));
    // An empty row means the variable is absent, not present with an empty value.
    if (!xdgDataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
    QCOMPARE(launcher::ledgerDirectory(env), expected);
}

void TstLauncher::createsDirectoryAndLedgerThenStarts()
{
    LaunchFixture fx;
    const QString user = QStringLiteral("张三");
    // A quote and a space in the password check that the value reaches the tool as one argument,
    // without being split or re-quoted by a shell.
    const QString password = QStringLiteral("pa'9 s");
    fx.answer = NewUser{user, password};

    QCOMPARE(launch(fx.config), Outcome::Started);
    QCOMPARE(fx.asked, 1);
    QVERIFY2(fx.boxes.boxes.isEmpty(), qPrintable(fx.boxes.texts().join(u'|')));
    // In `QFile::Permissions`, 0x0070 holds the group bits and 0x0007 the other bits. An empty
    // result means the new directory is open to its owner alone.
    QCOMPARE(QFile::permissions(fx.config.dataDir) & 0x0077, QFile::Permissions());

    const QList<QStringList> users = queryFile(fx.ledger(), QStringLiteral("select uID, uPwd from Sys_User"));
    // The password is stored only in its `MdlSql::EncodePwd` form, never in clear text.
    QCOMPARE(users, (QList<QStringList>{{user, MdlSql::EncodePwd(password)}}));
    // The books table exists in the new ledger but holds no rows.
    QCOMPARE(queryFile(fx.ledger(), QStringLiteral("select count(*) from BK_Books")).value(0).value(0), "0");

    // The program starts on its own, so the note may appear later; `QTRY_VERIFY` polls until it
    // does.
    QTRY_VERIFY(QFile::exists(fx.startedNote()));
    // `canonicalFilePath` resolves symbolic links just as `pwd -P` does. That keeps the comparison
    // exact when the temporary root sits behind a link.
    QCOMPARE(readNote(fx.startedNote()), QFileInfo(fx.config.dataDir).canonicalFilePath());
}

void TstLauncher::existingLedgerIsNeverTouched()
{
    LaunchFixture fx;
    QVERIFY(QDir().mkpath(fx.config.dataDir));
    execFile(fx.ledger(), QStringLiteral("create table Sys_User(uID text, uPwd text);"
                                         "insert into Sys_User values('old', 'x');"));
    QFile::setPermissions(fx.ledger(), QFile::ReadOwner | QFile::WriteOwner);
    // Both the bytes and the modification time are taken, so even a rewrite with identical content
    // would be caught.
    const QByteArray before = fileBytes(fx.ledger());
    const QDateTime modified = QFileInfo(fx.ledger()).lastModified();
    // Were the tool run anyway, it would fail and say so in a box.
    fx.config.newLedgerPath = fx.root.filePath(QStringLiteral("no-such-tool"));
    fx.answer = NewUser{QStringLiteral("new"), QStringLiteral("new")};

    QCOMPARE(launch(fx.config), Outcome::Started);
    // With a ledger already present, the user is never asked.
    QCOMPARE(fx.asked, 0);
    QVERIFY(fx.boxes.boxes.isEmpty());
    QTRY_VERIFY(QFile::exists(fx.startedNote()));
    QCOMPARE(readNote(fx.startedNote()), QFileInfo(fx.config.dataDir).canonicalFilePath());
    QCOMPARE(fileBytes(fx.ledger()), before);
    QCOMPARE(QFileInfo(fx.ledger()).lastModified(), modified);
}

void TstLauncher::declinedCreatesAndStartsNothing()
{
    LaunchFixture fx;
    // With the program unable to start, an empty box list proves that no start was even tried.
    fx.forbidStart();
    QCOMPARE(launch(fx.config), Outcome::Declined);
    QCOMPARE(fx.asked, 1);
    QVERIFY(fx.boxes.boxes.isEmpty());
    // The directory is made before the question is asked and stays behind empty after a decline.
    // Hidden and system entries count too.
    QVERIFY(QFileInfo(fx.config.dataDir).isDir());
    QVERIFY(QDir(fx.config.dataDir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

void TstLauncher::failuresAreReportedAndStartNothing_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("boxContains");
    // `what` selects the setup branch in the test, and `boxContains` is text the single box must
    // show. For a failing tool, that is the tool's own standard-error message.
    QTest::newRow("tool fails") << "tool fails" << "disk quota exceeded";
    QTest::newRow("tool missing") << "tool missing" << "no-such-tool";
    QTest::newRow("directory is a file") << "directory is a file" << "不是目录";
    QTest::newRow("ledger is a dangling link") << "dangling link" << "不是帐本文件";
    QTest::newRow("ledger is a directory") << "ledger is a directory" << "不是帐本文件";
}

void TstLauncher::failuresAreReportedAndStartNothing()
{
    QFETCH(QString, what);
    QFETCH(QString, boxContains);
    LaunchFixture fx;
    fx.forbidStart();
    fx.answer = NewUser{QStringLiteral("admin"), QStringLiteral("123")};
    if (what == "tool fails") {
        fx.config.newLedgerPath = fx.root.filePath(QStringLiteral("failing-tool"));
        // The script prints to standard error and exits with status 1, standing for a tool that
        // fails.
        writeScript(fx.config.newLedgerPath, "echo 'velmora-newledger: disk quota exceeded' >&2\nexit 1\n");
    } else if (what == "tool missing") {
        fx.config.newLedgerPath = fx.root.filePath(QStringLiteral("no-such-tool"));
    } else if (what == "directory is a file") {
        // Only the parent is created. The data directory's own path then becomes an empty regular
        // file, since `WriteOnly` creates it and the `QFile` closes at the end of the block.
        QVERIFY(QDir().mkpath(QFileInfo(fx.config.dataDir).path()));
        QFile f(fx.config.dataDir);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (what == "dangling link") {
        QVERIFY(QDir().mkpath(fx.config.dataDir));
        // The link points to a file that is never created. `QFileInfo::exists` follows it and
        // reports false, while `isSymLink` is still true.
        QVERIFY(QFile::link(fx.root.filePath(QStringLiteral("gone.ycd")), fx.ledger()));
    } else {
        // A directory named like the ledger file takes the ledger's place.
        QVERIFY(QDir().mkpath(fx.ledger()));
    }

    QCOMPARE(launch(fx.config), Outcome::Failed);
    QCOMPARE(fx.boxes.boxes.size(), 1); // a second one would be the refused start
    QVERIFY2(fx.boxes.boxes.first().text.contains(boxContains), qPrintable(fx.boxes.boxes.first().text));
    // Every failure row expects the critical icon, not a warning.
    QCOMPARE(fx.boxes.boxes.first().icon, MsgIcon::Critical);
    // A tool that fails or is missing leaves no ledger file behind.
    if (what.startsWith("tool"))
        QVERIFY(!QFile::exists(fx.ledger()));
    // A dangling link is rejected before the user is asked, and the link itself is left in place.
    if (what == "dangling link") {
        QCOMPARE(fx.asked, 0);
        QVERIFY(QFileInfo(fx.ledger()).isSymLink());
    }
}

void TstLauncher::dialogChecksItsFields_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    // `focusOn` names the field that must have the focus after a rejection; it is empty for the
    // accepted row.
    QTest::addColumn<QString>("box");      // empty: accepted
    QTest::addColumn<QString>("focusOn");
    QTest::newRow("accepted") << "李四" << "ab'9" << "ab'9" << "" << "";
    QTest::newRow("no user") << "" << "1" << "1" << "请输入用户名称。" << "txtUserName";
    QTest::newRow("blank user") << "   " << "1" << "1" << "请输入用户名称。" << "txtUserName";
    // Blank-only names get the "no user" message, while a name with spaces only around it gets its
    // own message. The rows check that each case gets its text.
    QTest::newRow("blank around user") << " 李四" << "1" << "1" << "用户名称的开头和结尾不能有空格。"
                                       << "txtUserName";
    QTest::newRow("no password") << "李四" << "" << "" << "请输入密码。" << "txtPassword";
    QTest::newRow("passwords differ") << "李四" << "abc" << "abd" << "两次输入的密码不一致，请重新输入。"
                                      << "txtConfirm";
}

void TstLauncher::dialogChecksItsFields()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, box);
    QFETCH(QString, focusOn);
    RecordingBoxes boxes;
    NewLedgerDialog dialog(QStringLiteral("/home/li/.local/share/velmora-books"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.lblExplain->text().contains(QStringLiteral("/home/li/.local/share/velmora-books")));
    // The tooltip carries the whole command, with the directory in double quotes and the two
    // placeholder words after it.
    QCOMPARE(dialog.lblCommand->toolTip(),
             QStringLiteral("velmora-newledger \"/home/li/.local/share/velmora-books\" 用户名称 密码"));
    QCOMPARE(dialog.txtUserName->accessibleName(), QStringLiteral("用户名称"));
    QCOMPARE(dialog.txtConfirm->accessibleName(), QStringLiteral("确认密码"));

    dialog.txtUserName->setText(user);
    dialog.txtPassword->setText(password);
    dialog.txtConfirm->setText(confirm);
    // The click on OK is what runs the checks. A failing check shows one box and leaves the dialog
    // open.
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);

    if (box.isEmpty()) {
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.user().name, user);
        QCOMPARE(dialog.user().password, password);
    } else {
        QCOMPARE(boxes.texts(), QStringList{box});
        // A rejected entry keeps the dialog on screen and moves the focus to the field at fault.
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focusOn);
    }
}

// Every text of the dialog, Latin and Chinese alike, is drawn with the faces
// the program's start-up installs, never with a face the system picks.
void TstLauncher::dialogDrawsWithTheProgramsFaces()
{
    NewLedgerDialog dialog(QStringLiteral("/home/li/.local/share/velmora-books"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The family names the dialog's glyphs may come from.
    const QStringList faces = requiredFontFamilies();
    QList<QPair<QString, QFont>> texts;
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        texts.append({l->text(), l->font()});
    for (const QPushButton *b : dialog.findChildren<QPushButton *>())
        texts.append({b->text(), b->font()});
    // Each text is laid out with its widget's font. The glyph runs then name the raw font actually
    // used, including any fallback the font system picked for Chinese characters.
    for (const auto &[text, font] : texts) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        // Lines are created until `createLine` returns an invalid line, so the glyph runs cover
        // the whole text.
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        // Family names are compared without regard to case.
        for (const QGlyphRun &run : layout.glyphRuns())
            QVERIFY2(faces.contains(run.rawFont().familyName(), Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("\"%1\" drawn in %2").arg(text, run.rawFont().familyName())));
    }
}

void TstLauncher::commandIsShownWhole_data()
{
    QTest::addColumn<QString>("dir");
    // `shortened` marks a directory too long for one line of the label, which must then be cut at
    // its start.
    QTest::addColumn<bool>("shortened");
    QTest::newRow("the screenshot's folder") << "/home/wang/.local/share/velmora-books" << false;
    QTest::newRow("a long Chinese name") << "/home/欧阳明月/文档/家里的帐本/velmora-books" << false;
    QTest::newRow("a folder longer than a line")
        << "/media/wang/移动硬盘/备份/很久以前的东西/2019年/家里的电脑/用户文件夹/.local/share/velmora-books" << true;
}

// The command the dialog shows for a terminal: never cut inside a word,
// every line within the label, the whole of it in the tooltip.
void TstLauncher::commandIsShownWhole()
{
    QFETCH(QString, dir);
    QFETCH(bool, shortened);
    NewLedgerDialog dialog(dir);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Built the same way as the tooltip, so any difference in quoting or order fails the
    // comparison.
    const QString whole = QStringLiteral("velmora-newledger \"%1\" 用户名称 密码").arg(dir);
    QCOMPARE(dialog.lblCommand->toolTip(), whole);
    QCOMPARE(dialog.lblCommand->accessibleDescription(), whole);
    // The label breaks the command into lines with explicit newlines.
    const QStringList lines = dialog.lblCommand->text().split(u'\n');
    const QFontMetrics fm(dialog.lblCommand->font());
    const QRect room = dialog.lblCommand->contentsRect();
    // All lines together must fit the label's height, and each one its width.
    QVERIFY(lines.size() * fm.lineSpacing() <= room.height());
    for (const QString &line : lines)
        QVERIFY2(fm.horizontalAdvance(line) <= room.width(), qPrintable(line));
    QVERIFY(lines.first().startsWith("velmora-newledger \""));
    QVERIFY(lines.last().endsWith("用户名称 密码"));
    if (shortened) {
        // When shortened, the first line holds the quoted directory with "…/" where its head was
        // dropped, and the tail up to "/velmora-books\"" kept.
        QVERIFY2(lines.first().contains("\"…/") && lines.first().endsWith("/velmora-books\""), qPrintable(lines.first()));
        // The text after the ellipsis, plus the placeholders, must end the whole command. So only
        // the directory's beginning is dropped, and the kept tail matches the real path exactly.
        QVERIFY(whole.endsWith(lines.first().mid(lines.first().indexOf(u'…') + 1) + " 用户名称 密码"));
    } else {
        // Without shortening, joining the lines with spaces gives back the whole command. So every
        // break falls on a space and no word is cut.
        QCOMPARE(lines.join(u' '), whole);
    }
}

// A full `QApplication` is created because the dialog tests show widgets.
QTEST_MAIN(TstLauncher)
#include "tst_launcher.moc"
