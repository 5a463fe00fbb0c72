// "备份帐本…" and "恢复帐本…" in the program's File menu, as a signed-in
// user meets them: the proposed name, the question before replacing a
// file, the boxes, the side-by-side confirmation, the copy of the current
// ledger named in the last box, and the end of the program. Also the
// damaged-ledger message at sign-in, which names velmora-backup.
#include "appfixture.h"
#include "backupfixture.h"
#include "journal/journalfile.h"
#include "shell/backupdialogs.h"
#include "shell/mdiform1.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Answers the dialogs as the test says and records what they were shown.
class ScriptedDialogs final : public BackupDialogs {
public:
    // The object installs itself as the program's dialogs while it lives and removes itself when
    // destroyed; declared after AppFixture in each test, it goes before the fixture does.
    ScriptedDialogs() { setBackupDialogs(this); }
    ~ScriptedDialogs() override { setBackupDialogs(nullptr); }

    QString saveFileName(QWidget *, const QString &proposed) override
    {
        proposedPath = proposed;
        // A null fileToGive accepts the proposed name, which is how backupToTheProposedFile runs
        // without setting it.
        return fileToGive.isNull() ? proposed : fileToGive;
    }
    QString openFileName(QWidget *, const QString &dir) override
    {
        openedIn = dir;
        // The name is returned as it is, so a null fileToGive acts as a cancelled open dialog.
        return fileToGive;
    }
    bool confirm(QWidget *, const QString &richText) override
    {
        questions << richText;
        // Every question is kept, and the one scripted answer goes to all of them.
        return answer;
    }
    void progress(QWidget *, const QString &what, qint64 done, qint64 total) override
    {
        // Only the last done/total pair is kept, for the checks on where the bar ended.
        lastProgress = {done, total};
        if (!what.isEmpty())
            stages << what;
    }
    // Counted instead of ending anything, so the test goes on after a restore.
    void endProgram() override { ++ended; }

    QString fileToGive;
    bool answer = true;
    QString proposedPath, openedIn;
    QStringList questions;
    QPair<qint64, qint64> lastProgress{-1, -1};
    QStringList stages; // the bar's texts, one per report
    int ended = 0;
};

// A home of its own, so that the documents folder and the launcher's
// folder are the test's.
struct Home {
    // Declared first, the temporary folder exists before the constructor body points HOME and the
    // XDG folders into it.
    QTemporaryDir dir;
    // The old values are read as the members are initialised, before the constructor changes them,
    // and the destructor puts them back.
    QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    Home()
    {
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(".local/share")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(".config")));
        // Documents is made so the folder the tests expect backups to be proposed in and opened
        // from is present.
        QDir().mkpath(dir.filePath("Documents"));
    }
    ~Home()
    {
        qputenv("HOME", oldHome);
        oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
        oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QString path(const QString &rel) const { return dir.filePath(rel); }
};

void choose(const char *item)
{
    // The main form is found through the forms registry by its name.
    auto *main = qobject_cast<MDIForm1 *>(forms().find(formName(kMDIForm1)));
    QVERIFY(main);
    QAction *a = main->findChild<QAction *>(item);
    QVERIFY(a);
    // The item must sit in the File menu above mnuFileSep, not merely exist somewhere in the main
    // form.
    QVERIFY(main->mnuFile->actions().indexOf(a) < main->mnuFile->actions().indexOf(main->mnuFileSep));
    a->trigger();
}

} // namespace

class TstBackupMenu : public QObject {
    Q_OBJECT
private slots:
    void backupToTheProposedFile();
    void replacingAFileIsAskedFirst();
    void backupFailureLeavesNothing();
    void backupOntoTheLedgerRefused_data();
    void backupOntoTheLedgerRefused();
    void restoreComparesBacksUpAndEnds_data();
    void restoreComparesBacksUpAndEnds();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreCancelledChangesNothing();
    void restoreSaysTheBinKeepsEarlierEntries();
    void damagedLedgerAtSignInNamesTheTool();
};

void TstBackupMenu::backupToTheProposedFile()
{
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    app.signIn("admin", "123");
    choose("mnuBackup");
    // The test expects this name exactly, time stamp included, inside the home's Documents folder.
    const QString expected = home.path("Documents/ace_ini-20261212-123000.ycd");
    QCOMPARE(dialogs.proposedPath, expected);
    QVERIFY(dialogs.questions.isEmpty());
    QCOMPARE(app.boxes.texts(), QStringList{"帐本已备份到 " + expected});
    QCOMPARE(app.boxes.boxes[0].title, QString("欢迎使用Velmora's Books"));
    QCOMPARE(ledgerContent(expected), ledgerContent(app.dir.ledgerPath()));
    // Equal done and total at the last report mean the bar was taken to its end.
    QVERIFY(dialogs.lastProgress.first == dialogs.lastProgress.second);
}

void TstBackupMenu::replacingAFileIsAskedFirst()
{
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    app.signIn("admin", "123");
    const QString target = home.path("Documents/old.ycd");
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    dialogs.fileToGive = target;

    // First the question is answered no: no box may appear and the existing bytes must stay.
    dialogs.answer = false;
    choose("mnuBackup");
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY2(dialogs.questions[0].contains("已经存在"), qPrintable(dialogs.questions[0]));
    QVERIFY(app.boxes.boxes.isEmpty());
    QCOMPARE(fileBytes(target), QByteArray("keep me"));

    dialogs.answer = true;
    // The same choice answered yes replaces the file with a full copy of the ledger.
    choose("mnuBackup");
    QCOMPARE(app.boxes.texts(), QStringList{"帐本已备份到 " + target});
    QCOMPARE(ledgerContent(target), ledgerContent(app.dir.ledgerPath()));
}

void TstBackupMenu::backupFailureLeavesNothing()
{
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    app.signIn("admin", "123");
    QFile f(home.path("Documents/notes.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A path below a plain file cannot be created, so the copy must fail; afterwards the folder
    // holds only notes.txt, no partial copy.
    dialogs.fileToGive = home.path("Documents/notes.txt/copy.ycd");
    choose("mnuBackup");
    QCOMPARE(app.boxes.boxes.size(), 1);
    QCOMPARE(app.boxes.boxes[0].icon, MsgIcon::Critical);
    QVERIFY2(app.boxes.boxes[0].text.startsWith("帐本没有备份。"), qPrintable(app.boxes.boxes[0].text));
    QCOMPARE(filesIn(home.path("Documents")), QStringList{"notes.txt"});
}

// The copy would be renamed over the chosen name: a name that leads to the
// ledger or into the program's own folder is refused before anything is
// asked or written.
void TstBackupMenu::backupOntoTheLedgerRefused_data()
{
    // Both placeholders are filled in just before the menu item is chosen.
    QTest::addColumn<QString>("chosen"); // "$LEDGER" is the ledger, "$HOME" the home folder
    QTest::addColumn<QString>("why");
    QTest::newRow("a symlink to the ledger") << "$HOME/Documents/link.ycd" << "它就是正在使用的帐本，写入会替换帐本";
    QTest::newRow("the ledger") << "$LEDGER" << "它就是正在使用的帐本，写入会替换帐本";
    QTest::newRow("the automatic copies") << "$HOME/.local/share/velmora-books/backups/mine.ycd"
                                          << "是本程序存放帐本和自动备份的文件夹";
}

void TstBackupMenu::backupOntoTheLedgerRefused()
{
    QFETCH(QString, chosen);
    QFETCH(QString, why);
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    app.signIn("admin", "123");
    QVERIFY(QDir().mkpath(home.path(".local/share/velmora-books/backups")));
    // The link is made in every row, so each row also checks that it is still a symlink
    // afterwards.
    QVERIFY(QFile::link(app.dir.ledgerPath(), home.path("Documents/link.ycd")));
    const QByteArray ledger = fileBytes(app.dir.ledgerPath());
    dialogs.fileToGive = QString(chosen).replace("$LEDGER", app.dir.ledgerPath()).replace("$HOME", home.path(""));
    // cleanPath normalises the substituted path so it equals the name the message is expected to
    // quote.
    dialogs.fileToGive = QDir::cleanPath(dialogs.fileToGive);
    choose("mnuBackup");
    QVERIFY(dialogs.questions.isEmpty());
    QCOMPARE(app.boxes.boxes.size(), 1);
    QCOMPARE(app.boxes.boxes[0].icon, MsgIcon::Critical);
    const QString text = app.boxes.boxes[0].text;
    // The message is checked at both ends: the chosen name near its start, the row's reason at its
    // end.
    QVERIFY2(text.startsWith(QStringLiteral("帐本没有备份。\n不能写入 %1：").arg(dialogs.fileToGive)), qPrintable(text));
    QVERIFY2(text.endsWith(why + QStringLiteral("。请另选一个文件。")), qPrintable(text));
    QCOMPARE(fileBytes(app.dir.ledgerPath()), ledger);
    QVERIFY(QFileInfo(home.path("Documents/link.ycd")).isSymLink());
    // The folder of automatic copies must still be empty.
    QCOMPARE(filesIn(home.path(".local/share/velmora-books/backups")), QStringList{});
}

void TstBackupMenu::restoreComparesBacksUpAndEnds_data()
{
    QTest::addColumn<bool>("launcherFolder");
    QTest::newRow("beside the chosen file") << false;
    QTest::newRow("in the launcher's folder") << true;
}

void TstBackupMenu::restoreComparesBacksUpAndEnds()
{
    QFETCH(bool, launcherFolder);
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    const QString copies = home.path(".local/share/velmora-books/backups");
    // With the launcher's folder present, the open dialog starts there and the safety copy goes
    // there too; without it, both use Documents.
    if (launcherFolder)
        QVERIFY(QDir().mkpath(copies));
    // Two entries are written straight into the live ledger before sign-in, so the confirmation
    // must show a count of 2 and their two dates.
    execFile(app.dir.ledgerPath(), "insert into BK_Books(bTitle, bMoney, bDate, bAddress, bLevel) values"
                                   "('午饭', 25, '2026-12-01 12:00:00', '食堂', '支出'),"
                                   "('工资', 900, '2026-12-10 09:00:00', '', '收入')");
    const QString before = ledgerContent(app.dir.ledgerPath());
    const QString chosen = home.path("Documents/ace_ini-20250101-080000.ycd");
    // 42 rows one day apart put the last entry 41 days after the first; these give the other count
    // and pair of dates the question must name.
    makeLedger(chosen, 42, "new");
    app.signIn("admin", "123");
    dialogs.fileToGive = chosen;

    choose("mnuRestore");
    QCOMPARE(dialogs.openedIn, launcherFolder ? copies : home.path("Documents"));
    QCOMPARE(dialogs.questions.size(), 1);
    const QString q = dialogs.questions[0];
    for (const char *part : {"当前帐本", "要恢复的帐本", "<td>2</td>", "<td>42</td>", "2026-12-01 12:00:00",
                             "2026-12-10 09:00:00", "2020-01-01 12:00:00", "2020-02-11 12:00:00"})
        QVERIFY2(q.contains(QString::fromUtf8(part)), qPrintable(q + " lacks " + part));

    // The safety copy takes a time-stamped name in whichever folder the open dialog started in.
    const QString safety = (launcherFolder ? copies : home.path("Documents")) + "/ace_ini-20261212-123000.ycd";
    QCOMPARE(app.boxes.texts(), QStringList{"恢复前的帐本已备份到 " + safety + "\n帐本已恢复，请重新登录。"});
    QCOMPARE(dialogs.ended, 1);
    QCOMPARE(ledgerContent(safety), before);
    // The live ledger now holds what the chosen file holds, and the safety copy what the ledger
    // held before.
    QCOMPARE(ledgerContent(app.dir.ledgerPath()), ledgerContent(chosen));
    // The bar names each stage: the checks as well as the copies.
    QVERIFY(dialogs.stages.contains("正在检查帐本……"));
    QVERIFY(dialogs.stages.contains("正在复制帐本……"));
    QVERIFY(dialogs.lastProgress.first == dialogs.lastProgress.second);
}

void TstBackupMenu::restoreRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("not a ledger") << "text" << "不是帐本";
    QTest::newRow("damaged") << "damaged" << "损坏";
    QTest::newRow("the live ledger") << "live" << "就是当前的帐本";
    QTest::newRow("nobody can sign in to it") << "nousers" << "没有可以登录的用户";
}

void TstBackupMenu::restoreRefusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    app.signIn("admin", "123");
    QString chosen = home.path("Documents/chosen.ycd");
    // Each kind builds a different file to refuse: plain text, a ledger with damaged pages, a
    // ledger with no rows in Sys_User, or the live ledger itself.
    if (kind == "text") {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(6000, 't'));
    } else if (kind == "damaged") {
        makeLedger(chosen, 300, "new");
        damageLedger(chosen);
    } else if (kind == "nousers") {
        makeLedger(chosen, 30, "new");
        execFile(chosen, "delete from Sys_User");
    } else {
        chosen = app.dir.ledgerPath();
    }
    const QByteArray before = fileBytes(app.dir.ledgerPath());
    dialogs.fileToGive = chosen;

    choose("mnuRestore");
    // Each refusal comes before any confirmation is asked.
    QVERIFY(dialogs.questions.isEmpty());
    QCOMPARE(app.boxes.boxes.size(), 1);
    QCOMPARE(app.boxes.boxes[0].icon, MsgIcon::Critical);
    QVERIFY2(app.boxes.boxes[0].text.startsWith("帐本没有恢复。") && app.boxes.boxes[0].text.contains(says),
             qPrintable(app.boxes.boxes[0].text));
    QCOMPARE(dialogs.ended, 0);
    // The live ledger's bytes are unchanged, the program was not ended and the main form stays
    // open.
    QCOMPARE(fileBytes(app.dir.ledgerPath()), before);
    QVERIFY(app.form(kMDIForm1));
}

void TstBackupMenu::restoreCancelledChangesNothing()
{
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    app.signIn("admin", "123");
    const QByteArray before = fileBytes(app.dir.ledgerPath());
    // fileToGive is still null here, so the open dialog returns nothing and no question is asked.
    choose("mnuRestore"); // the open dialog cancelled
    dialogs.fileToGive = home.path("Documents/chosen.ycd");
    makeLedger(dialogs.fileToGive, 3, "new");
    dialogs.answer = false;
    choose("mnuRestore"); // the confirmation cancelled
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(app.boxes.boxes.isEmpty());
    QCOMPARE(dialogs.ended, 0);
    QCOMPARE(fileBytes(app.dir.ledgerPath()), before);
    // Documents holds only the chosen file: no safety copy was written.
    QCOMPARE(filesIn(home.path("Documents")), QStringList{"chosen.ycd"});
}

void TstBackupMenu::restoreSaysTheBinKeepsEarlierEntries()
{
    Home home;
    AppFixture app;
    ScriptedDialogs dialogs;
    {
        // A journal is opened on the ledger before sign-in and closed at the end of this block;
        // the restore's last box then has to add the line about the bin.
        journal::JournalFile undoJournal; // the ledger has an undo journal
        QVERIFY(!undoJournal.open(app.dir.ledgerPath()).failed());
    }
    const QString chosen = home.path("Documents/ace_ini-20250101-080000.ycd");
    makeLedger(chosen, 3, "new");
    app.signIn("admin", "123");
    dialogs.fileToGive = chosen;
    choose("mnuRestore");
    QCOMPARE(app.boxes.boxes.size(), 1);
    QVERIFY2(app.boxes.texts()[0].endsWith("帐本已恢复，请重新登录。\n回收站里仍保留着恢复之前删除和修改的帐目；撤销只改动与记录相符的帐目。"),
             qPrintable(app.boxes.texts()[0]));
}

void TstBackupMenu::damagedLedgerAtSignInNamesTheTool()
{
    AppFixture app;
    // A sync tool wrote over the start of the file.
    QFile f(app.dir.ledgerPath());
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The first 512 bytes of the live ledger are overwritten before sign-in, so signing in meets a
    // damaged file.
    f.write(QByteArray(512, 'S'));
    f.close();
    app.signIn("admin", "123");
    QCOMPARE(app.boxes.boxes.size(), 1);
    // The single box must name the tool's restore command.
    QVERIFY2(app.boxes.boxes[0].text.contains("velmora-backup restore"), qPrintable(app.boxes.boxes[0].text));
}

QTEST_MAIN(TstBackupMenu)
#include "tst_backupmenu.moc"
