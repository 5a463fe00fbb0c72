// Backup and restore in the library: the copy is the ledger and is checked
// before it counts, nothing is ever overwritten unasked, a failure leaves
// nothing behind, a bad chosen file changes nothing, the current ledger is
// copied away (or a damaged one renamed aside, byte for byte) before a
// restore, a copy made while another program writes holds every entry
// committed before it began, and a check of a big ledger runs to its end
// however long it takes.
#include "backup/buildfile.h"
#include "backup/copies.h"
#include "backup/restore.h"
#include "backupfixture.h"
#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include "data/connection.h"
#include "data/sqlitehandles.h"
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::backup;
using namespace velmora::test;

class TstLedgerCopy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void backupIsTheLedgerAndOwnerOnly();
    void existingFileIsReplacedOnlyWhenAsked_data();
    void existingFileIsReplacedOnlyWhenAsked();
    void unwritableDestinationLeavesNothing_data();
    void unwritableDestinationLeavesNothing();
    void badChosenFileChangesNothing_data();
    void badChosenFileChangesNothing();
    void restoreCopiesTheCurrentLedgerFirst();
    void restoreOverDamagedOrMissingLedger_data();
    void restoreOverDamagedOrMissingLedger();
    void backupDuringAnotherProgramsWrites();
    void checkOutlastsTheStatementLimit_data();
    void checkOutlastsTheStatementLimit();
    void walSourceRestoresWithItsWal_data();
    void walSourceRestoresWithItsWal();
    void foreignFeatureIsNotDamage_data();
    void foreignFeatureIsNotDamage();
    void killedBackupLeavesNothing_data();
    void killedBackupLeavesNothing();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FixedClock> clock_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

// Runs before every test function, so each one starts with its own empty scratch folder and a
// clock stopped at the same instant. Assigning a new QTemporaryDir destroys the previous one, and
// by default that removes its folder.
void TstLedgerCopy::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Drops the previous test's clock before the new one is built, so the two never exist at the
    // same time.
    clock_.reset();
    // This fixed instant is the time stamp that the restore tests expect in the names of safety
    // copies and files renamed aside.
    clock_ = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)));
}

// Backs up a 500-entry ledger and requires three things: the copy reads back as the same ledger,
// only its owner can use it, and progress is reported as a copy stage followed by a check stage.
void TstLedgerCopy::backupIsTheLedgerAndOwnerOnly()
{
    makeLedger(path("ace_ini.ycd"), 500, "old");
    struct Report {
        Stage stage;
        qint64 done, total;
    };
    // Collects every progress call in order, so the sequence of stages can be checked after
    // copyLedger returns.
    QList<Report> steps;
    const auto e = copyLedger(path("ace_ini.ycd"), path("copy.ycd"), Overwrite::Never,
                              [&](Stage stage, qint64 done, qint64 total) { steps.append({stage, done, total}); });
    QVERIFY2(!e.failed(), qPrintable(e.description));
    QCOMPARE(ledgerContent(path("copy.ycd")), ledgerContent(path("ace_ini.ycd")));
    // The copy must also carry the user table, holding exactly the one user that the source ledger
    // has.
    QCOMPARE(queryFile(path("copy.ycd"), "select uID from Sys_User"), (QList<QStringList>{{"admin"}}));
    QVERIFY(checkLedger(path("copy.ycd"), CheckDepth::Full).healthy());
    // The mask 0x0077 covers the group and other read, write and execute bits of
    // QFile::Permissions, so an empty result means only the owner has any access.
    QCOMPARE(QFile::permissions(path("copy.ycd")) & 0x0077, QFile::Permissions());
    // The copy is reported, ending once on disk, then its check, ending last.
    QVERIFY(steps.size() >= 3);
    QCOMPARE(steps.first().stage, Stage::Copying);
    QCOMPARE(steps.last().stage, Stage::Checking);
    QCOMPARE(steps.last().done, steps.last().total);
    // Counts the reports where done equals total. Two are expected: one ending the copy and one
    // ending the check.
    int ends = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const Report &r = steps.at(i);
        QVERIFY(r.done >= 0 && r.done <= r.total);
        // Once a Checking report has appeared, every later report must also be Checking, so
        // copying never resumes after the check starts.
        if (i > 0 && steps.at(i - 1).stage == Stage::Checking)
            QCOMPARE(r.stage, Stage::Checking);
        if (r.done == r.total) {
            ++ends;
            // A finished report must be the last one, or the next report must belong to a
            // different stage. This is how "ends once" is enforced per stage.
            QVERIFY(i + 1 == steps.size() || steps.at(i + 1).stage != r.stage);
        }
    }
    QCOMPARE(ends, 2);
    // No partial or temporary file may remain beside the copy.
    QCOMPARE(filesIn(dir_->path()), (QStringList{"ace_ini.ycd", "copy.ycd"}));
}

// Runs the replace test twice: once with nameless build files and once with build files under a
// hidden name.
void TstLedgerCopy::existingFileIsReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("nameless");
    QTest::newRow("built in a nameless file") << true;
    QTest::newRow("built under a hidden name") << false;
}

void TstLedgerCopy::existingFileIsReplacedOnlyWhenAsked()
{
    QFETCH(bool, nameless);
    // Points the per-user data folder into the scratch folder, so that the list of unfinished
    // copies is written there and the user's real list is never touched.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
    setNamelessBuildFiles(nameless);
    // The guard runs however the test leaves this function, including an early return from a
    // failed check. It puts back nameless build files and the saved data folder.
    const auto restore = qScopeGuard([&] {
        setNamelessBuildFiles(true);
        qputenv("XDG_DATA_HOME", oldData);
    });
    makeLedger(path("ace_ini.ycd"), 10, "new");
    // The destination already exists and holds a file that is not a ledger, which Overwrite::Never
    // must leave byte for byte.
    QFile other(path("copy.ycd"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("my holiday notes");
    other.close();

    const auto refused = copyLedger(path("ace_ini.ycd"), path("copy.ycd"), Overwrite::Never);
    QVERIFY(refused.failed());
    // The refusal must explain itself with the expected phrase, and not just fail.
    QVERIFY2(refused.description.contains("已经存在"), qPrintable(refused.description));
    QCOMPARE(fileBytes(path("copy.ycd")), QByteArray("my holiday notes"));

    // With Overwrite::Replace the same call succeeds, and the non-ledger file is replaced by a
    // full copy.
    const auto replaced = copyLedger(path("ace_ini.ycd"), path("copy.ycd"), Overwrite::Replace);
    QVERIFY2(!replaced.failed(), qPrintable(replaced.description));
    QCOMPARE(ledgerContent(path("copy.ycd")), ledgerContent(path("ace_ini.ycd")));

    // Not even with permission may the ledger overwrite itself.
    const QByteArray before = fileBytes(path("ace_ini.ycd"));
    // Source and destination are the same path here, and Replace must still fail while leaving the
    // ledger's bytes unchanged.
    QVERIFY(copyLedger(path("ace_ini.ycd"), path("ace_ini.ycd"), Overwrite::Replace).failed());
    QCOMPARE(fileBytes(path("ace_ini.ycd")), before);
    QCOMPARE(filesIn(dir_->path()), (QStringList{"ace_ini.ycd", "copy.ycd"}));
    // Nothing is left noted as unfinished either.
    QVERIFY(fileBytes(path("data/velmora-books/unfinished-copies.list")).isEmpty());
}

// Each row names a destination that cannot be written. Relative names are resolved inside the
// scratch folder; an absolute path is used as it is.
void TstLedgerCopy::unwritableDestinationLeavesNothing_data()
{
    QTest::addColumn<QString>("dest");
    // The tests run as root, who may write anywhere the permissions say
    // no: these places fail for everyone.
    QTest::newRow("under a regular file") << "notes.txt/copy.ycd";
    QTest::newRow("folder missing") << "no/such/folder/copy.ycd";
    // The name of an existing folder, which the test creates empty.
    QTest::newRow("a folder") << "folder";
    // Writes to /dev/full fail because the device reports that no space is left.
    QTest::newRow("a device") << "/dev/full";
}

void TstLedgerCopy::unwritableDestinationLeavesNothing()
{
    QFETCH(QString, dest);
    makeLedger(path("ace_ini.ycd"), 10, "old");
    // Creates the regular file and the empty folder that the first and third rows rely on.
    QFile notes(path("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    QVERIFY(QDir().mkpath(path("folder")));
    // Taken before the copy, so any file the failed copy leaves behind shows up as a difference.
    const QStringList before = filesIn(dir_->path());

    const auto e = copyLedger(path("ace_ini.ycd"), dest.startsWith('/') ? dest : path(dest), Overwrite::Never);
    QVERIFY(e.failed());
    QVERIFY(!e.description.isEmpty());
    QCOMPARE(filesIn(dir_->path()), before);
    // The folder destination must stay empty: no copy and no partial file inside it.
    QVERIFY(QDir(path("folder")).isEmpty());
}

// Pairs each chosen file with a phrase that the refusal's description must contain.
void TstLedgerCopy::badChosenFileChangesNothing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << "notes.ycd" << "不是帐本数据库";
    QTest::newRow("damaged ledger") << "damaged.ycd" << "损坏";
    QTest::newRow("other database") << "other.ycd" << "不是本程序能打开的帐本";
    QTest::newRow("missing") << "gone.ycd" << "找不到";
    QTest::newRow("ledger with a trigger") << "trigger.ycd" << "表结构不是本程序的格式";
    QTest::newRow("ledger with reordered columns") << "reordered.ycd" << "表结构不是本程序的格式";
    QTest::newRow("the live ledger") << "ace_ini.ycd" << "就是当前的帐本";
    // A symbolic link to the live ledger has to be recognised as the live ledger itself, not as a
    // separate file.
    QTest::newRow("the live ledger by a link") << "link.ycd" << "就是当前的帐本";
    // Restored, these would lock everyone out: the program creates no users.
    QTest::newRow("no users") << "nousers.ycd" << "没有可以登录的用户";
    QTest::newRow("empty name") << "emptyname.ycd" << "没有可以登录的用户";
    QTest::newRow("no password") << "nullpassword.ycd" << "没有可以登录的用户";
    QTest::newRow("name a blob") << "blobname.ycd" << "没有可以登录的用户";
    QTest::newRow("password a blob") << "blobpassword.ycd" << "没有可以登录的用户";
}

// Builds every kind of bad file in one scratch folder, tries to restore the row's file over the
// live ledger, and requires the restore to fail with no file created, changed or copied.
void TstLedgerCopy::badChosenFileChangesNothing()
{
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    makeLedger(path("ace_ini.ycd"), 20, "old");
    QFile notes(path("notes.ycd"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // The text file is 8192 bytes of the letter n, so it has a ledger's file extension but not a
    // database's contents.
    notes.write(QByteArray(8192, 'n'));
    notes.close();
    makeLedger(path("damaged.ycd"), 300, "new");
    damageLedger(path("damaged.ycd"));
    // A valid database whose only table is unrelated to the ledger's tables.
    execFile(path("other.ycd"), "create table Photos(id integer primary key, name text)");
    // Whole, healthy databases that a restore would still bring code or a
    // wrong column order into the program with.
    makeLedger(path("trigger.ycd"), 30, "new");
    // The trigger is stored in the chosen file itself, so a restore would bring it into the
    // program's ledger.
    execFile(path("trigger.ycd"), "create trigger wipe after insert on BK_Books begin delete from BK_Books; end");
    // These tables use the ledger's table and column names, but BK_Books lists its columns in a
    // different order.
    execFile(path("reordered.ycd"),
             "create table BK_Books(ID integer primary key, bAddress text, bMoney real, bDate text, bTitle text,"
             " bLevel text); create table Sys_User(uID text, uPwd text)");
    // Created after the live ledger exists, so the link resolves to that ledger.
    QVERIFY(QFile::link(path("ace_ini.ycd"), path("link.ycd")));
    // Each entry starts from a healthy ledger and then breaks its user table in one way: no rows,
    // an empty name, a null password, or a name or password stored as a blob.
    const QList<QPair<QString, QString>> users = {{"nousers.ycd", "delete from Sys_User"},
                                                  {"emptyname.ycd", "update Sys_User set uID = ''"},
                                                  {"nullpassword.ycd", "update Sys_User set uPwd = null"},
                                                  {"blobname.ycd", "update Sys_User set uID = x'61646d696e'"},
                                                  {"blobpassword.ycd", "update Sys_User set uPwd = x'313233'"}};
    for (const auto &[name, change] : users) {
        makeLedger(path(name), 30, "new");
        execFile(path(name), change);
    }
    QVERIFY(QDir().mkpath(path("safety")));
    const QByteArray before = fileBytes(path("ace_ini.ycd"));
    const QStringList files = filesIn(dir_->path());

    // The safety folder is given but must stay empty, because a refused restore makes no copy of
    // the current ledger.
    const RestoreResult r = restoreLedger(path(chosen), path("ace_ini.ycd"), path("safety"));
    QVERIFY(r.error.failed());
    QVERIFY2(r.error.description.contains(reason), qPrintable(r.error.description));
    QVERIFY(r.safetyCopy.isEmpty());
    QCOMPARE(fileBytes(path("ace_ini.ycd")), before);
    QCOMPARE(filesIn(dir_->path()), files);
    QVERIFY(QDir(path("safety")).isEmpty());
}

// Restores a 2000-entry ledger over a 50-entry one, then restores the safety copy back, within the
// same clock second.
void TstLedgerCopy::restoreCopiesTheCurrentLedgerFirst()
{
    makeLedger(path("ace_ini.ycd"), 50, "old");
    makeLedger(path("chosen.ycd"), 2000, "new");
    QVERIFY(QDir().mkpath(path("safety")));
    const QString oldContent = ledgerContent(path("ace_ini.ycd"));
    const QByteArray chosenBytes = fileBytes(path("chosen.ycd"));

    const RestoreResult r = restoreLedger(path("chosen.ycd"), path("ace_ini.ycd"), path("safety"));
    QVERIFY2(!r.error.failed(), qPrintable(r.error.description));
    // The safety copy's name is the ledger's base name with the fixed clock's stamp added, inside
    // the safety folder.
    QCOMPARE(r.safetyCopy, path("safety/ace_ini-20261212-093005.ycd"));
    QCOMPARE(ledgerContent(r.safetyCopy), oldContent);
    QCOMPARE(ledgerContent(path("ace_ini.ycd")), ledgerContent(path("chosen.ycd")));
    QVERIFY(checkLedger(path("ace_ini.ycd"), CheckDepth::Full).healthy());
    // Restoring reads the chosen file without changing any of its bytes.
    QCOMPARE(fileBytes(path("chosen.ycd")), chosenBytes);
    // No rollback journal is left next to the restored ledger.
    QVERIFY(!QFile::exists(path("ace_ini.ycd-journal")));

    // Back the other way, shrinking the file, in the same second: a second
    // safety copy beside the first, never over it.
    const RestoreResult back = restoreLedger(r.safetyCopy, path("ace_ini.ycd"), path("safety"));
    QVERIFY2(!back.error.failed(), qPrintable(back.error.description));
    // The stamped name from the first restore is already taken, so the second safety copy gets the
    // suffix -2 and does not replace the first.
    QCOMPARE(back.safetyCopy, path("safety/ace_ini-20261212-093005-2.ycd"));
    QCOMPARE(ledgerContent(path("ace_ini.ycd")), oldContent);
    QVERIFY(checkLedger(path("ace_ini.ycd"), CheckDepth::Full).healthy());
}

// Describes the state of the live ledger before a restore: damaged pages, bytes that are not a
// database, absent, absent but leaving a journal, or empty.
void TstLedgerCopy::restoreOverDamagedOrMissingLedger_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("damaged") << "damaged";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("missing") << "missing";
    QTest::newRow("missing, its journal left") << "journal";
    QTest::newRow("an empty file, no ledger tables") << "empty";
}

void TstLedgerCopy::restoreOverDamagedOrMissingLedger()
{
    QFETCH(QString, state);
    makeLedger(path("chosen.ycd"), 100, "new");
    QByteArray damaged;
    // Both of these states start from a real 300-entry ledger, and then either damage it or
    // overwrite it.
    if (state == "damaged" || state == "garbage") {
        makeLedger(path("ace_ini.ycd"), 300, "old");
        if (state == "garbage") {
            QFile f(path("ace_ini.ycd"));
            // Truncate empties the file first, so only the 5000 bytes of z remain.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(5000, 'z'));
        } else {
            damageLedger(path("ace_ini.ycd"));
        }
        // Kept so the file renamed aside can be compared with it byte for byte.
        damaged = fileBytes(path("ace_ini.ycd"));
    }
    // Opening the file for writing creates it with zero length; it is closed when f goes out of
    // scope.
    if (state == "empty") {
        QFile f(path("ace_ini.ycd"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QByteArray journal;
    if (state == "journal") {
        // A writer that died in the middle of a transaction leaves a hot
        // journal; then the ledger itself is lost. Played into the restored
        // file, that journal would mix old pages into it.
        makeLedger(path("ace_ini.ycd"), 3000, "old");
        // The child process begins a large update and dies without finishing it, while the parent
        // waits for it.
        const pid_t child = ::fork();
        if (child == 0) {
            data::SqliteDb db;
            db.open(QFile::encodeName(path("ace_ini.ycd")), SQLITE_OPEN_READWRITE);
            // A cache of two pages makes SQLite write changed pages into the database file during
            // the transaction, so their earlier contents must first be recorded in the journal.
            sqlite3_exec(db.get(), "PRAGMA cache_size=2; BEGIN; UPDATE BK_Books SET bTitle = 'mix';", nullptr, nullptr, nullptr);
            ::_exit(0); // no commit, no rollback, nothing closed
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        journal = fileBytes(path("ace_ini.ycd-journal"));
        // Over 512 bytes, so the journal holds page content and is not just an empty journal.
        QVERIFY(journal.size() > 512);
        // Only the ledger is removed, leaving its journal beside the now-missing file.
        QVERIFY(QFile::remove(path("ace_ini.ycd")));
    }

    // The scratch folder itself serves as the safety folder. None of these states yields a safety
    // copy.
    const RestoreResult r = restoreLedger(path("chosen.ycd"), path("ace_ini.ycd"), dir_->path());
    QVERIFY2(!r.error.failed(), qPrintable(r.error.description));
    QVERIFY(r.safetyCopy.isEmpty());
    QCOMPARE(ledgerContent(path("ace_ini.ycd")), ledgerContent(path("chosen.ycd")));
    // Reading the content again after a full check shows the check left the restored ledger as it
    // was.
    QVERIFY(checkLedger(path("ace_ini.ycd"), CheckDepth::Full, true).healthy());
    QCOMPARE(ledgerContent(path("ace_ini.ycd")), ledgerContent(path("chosen.ycd")));
    if (state == "missing") {
        QVERIFY(r.aside.isEmpty());
    } else if (state == "journal") {
        // With the ledger missing, what is moved aside is the leftover journal, under the stamped
        // damaged name ending in -journal.
        QCOMPARE(r.aside, path("ace_ini.ycd.damaged-20261212-093005-journal"));
        QCOMPARE(fileBytes(r.aside), journal);
    } else {
        QCOMPARE(r.aside, path("ace_ini.ycd.damaged-20261212-093005"));
        QCOMPARE(fileBytes(r.aside), damaged);
    }
    QVERIFY(!QFile::exists(path("ace_ini.ycd-journal")));
}

// Copies a 60000-entry ledger while a separate writer process keeps committing to it, then checks
// that every committed entry of a certain kind is in the copy.
void TstLedgerCopy::backupDuringAnotherProgramsWrites()
{
    // A ledger big enough that the copy overlaps the writer's statements.
    TempWorkDir work;
    makeLedger(work.ledgerPath(), 60000, "old");
    QProcess writer;
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    // The writer reports each commit as an "ack" line on its standard output.
    writer.start(QStringLiteral(VELMORA_LEDGERWRITER), {work.path(), "0", "3000", "w"});
    QVERIFY(writer.waitForStarted());

    QSet<qint64> ackedBefore;
    QByteArray pending;
    // Adds new output to pending and handles each complete line. A partial line stays in pending
    // for the next call. An "err" line fails the test, and each "ack N" adds N to the given set.
    auto readAcks = [&](QSet<qint64> &into) {
        pending += writer.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            QVERIFY2(!line.startsWith("err"), line.constData());
            if (line.startsWith("ack "))
                into.insert(line.mid(4).toLongLong());
        }
    };
    // Waits for 300 acknowledged commits before the copy starts, so that the copy overlaps the
    // writer's work.
    while (ackedBefore.size() < 300 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(5000);
        readAcks(ackedBefore);
    }
    QVERIFY(ackedBefore.size() >= 300);

    const auto e = copyLedger(work.ledgerPath(), work.path() + "/copy.ycd", Overwrite::Never);
    QVERIFY2(!e.failed(), qPrintable(e.description));
    // The writer goes on once the copy has let go of the ledger.
    QSet<qint64> ackedAfter;
    // Thirty more acknowledgements after the copy returns show the copy did not keep the writer
    // blocked.
    while (ackedAfter.size() < 30 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(5000);
        readAcks(ackedAfter);
    }
    QVERIFY2(ackedAfter.size() >= 30, "the writer never wrote after the copy");
    writer.kill();
    writer.waitForFinished();

    QVERIFY(checkLedger(work.path() + "/copy.ycd", CheckDepth::Full).healthy());
    QSet<QString> titles;
    for (const QStringList &row : queryFile(work.path() + "/copy.ycd", "select bTitle from BK_Books where bTitle like 'w%'"))
        titles.insert(row.value(0));
    // Odd slots are never deleted: every one inserted before the copy began
    // is in it.
    int checked = 0;
    // Only acknowledged numbers that are multiples of 3 with an odd quotient are checked. For
    // example, 9 gives 3 and requires the title w3; 6 gives 2 and is skipped.
    for (qint64 n : ackedBefore) {
        if (n % 3 == 0 && (n / 3) % 2 == 1) {
            QVERIFY2(titles.contains(QStringLiteral("w%1").arg(n / 3)), qPrintable(QString::number(n)));
            ++checked;
        }
    }
    // At least 40 such entries must have been checked, so the test cannot pass with almost nothing
    // tested.
    QVERIFY(checked >= 40);
    // All 60000 entries titled old, made before the writer started, must be in the copy.
    QCOMPARE(queryFile(work.path() + "/copy.ycd", "select count(*) from BK_Books where bTitle = 'old'").value(0).value(0),
             QString("60000"));
}


// Runs the long-check test once at each check depth.
void TstLedgerCopy::checkOutlastsTheStatementLimit_data()
{
    QTest::addColumn<CheckDepth>("depth");
    QTest::newRow("quick_check") << CheckDepth::Quick;
    QTest::newRow("integrity_check") << CheckDepth::Full;
}

void TstLedgerCopy::checkOutlastsTheStatementLimit()
{
    // A big ledger on a slow machine takes longer to check than any one
    // statement of the program may run; cut short, its check would call a
    // whole ledger damaged.
    QFETCH(CheckDepth, depth);
    makeLedger(path("ace_ini.ycd"), 20000, "old");
    // Saves the current limit, then cuts it to 1 ms, so any check bound by the limit would be
    // stopped.
    const auto limit = data::statementTimeLimit();
    data::setStatementTimeLimit(std::chrono::milliseconds(1));
    QList<QPair<qint64, qint64>> reports;
    const LedgerCheck c = checkLedger(path("ace_ini.ycd"), depth, true, [&](Stage stage, qint64 done, qint64 total) {
        QCOMPARE(stage, Stage::Checking);
        reports.append({done, total});
    });
    // Puts the saved limit back before any result is checked.
    data::setStatementTimeLimit(limit);
    QVERIFY2(c.healthy(), qPrintable(c.error.description));
    // The check ran all the way through the 20000 entries instead of stopping at the 1 ms limit.
    QCOMPARE(c.summary.entries, 20000);

    // The bar moves on and ends only when the check has answered.
    QVERIFY(reports.size() >= 2); // at least one while it runs, and the end
    // Every report before the last is below its total, and done never goes down from one report to
    // the next.
    for (int i = 0; i + 1 < reports.size(); ++i) {
        QVERIFY(reports[i].first < reports[i].second);
        QVERIFY(reports[i].first <= reports[i + 1].first);
    }
    QCOMPARE(reports.last().first, reports.last().second);
}

namespace {

// Adds `rows` entries titled "walonly" to the ledger `path` in WAL mode and
// leaves them in its -wal: committed, never checkpointed.
void commitIntoWal(const QString &path, int rows)
{
    // The ledger enters WAL mode through one connection; the inserts come through a second one.
    execFile(path, "PRAGMA journal_mode=WAL");
    data::SqliteDb db;
    QCOMPARE(db.open(QFile::encodeName(path), SQLITE_OPEN_READWRITE), SQLITE_OK);
    // Without this setting, closing the connection would checkpoint the WAL and fold the new rows
    // into the main file.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The recursive CTE counts from 1 to rows and inserts one walonly entry per number. For
    // example, rows = 25 gives 25 entries with amounts 1 to 25.
    QCOMPARE(sqlite3_exec(db.get(),
                          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                         "INSERT INTO BK_Books(bTitle, bMoney, bDate, bAddress, bLevel) "
                                         "SELECT 'walonly', i, '2030-01-01 00:00:00', '', '收入' FROM n")
                              .arg(rows)
                              .toUtf8()
                              .constData(),
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
}

// Bytes 18 and 19 of the header: "11" with a rollback journal, "22" in WAL mode.
QByteArray journalBytes(const QString &path) { return fileBytes(path).mid(18, 2).toHex(); }

} // namespace

// Varies what the restore replaces (a healthy, missing or WAL-mode ledger) and whether the
// source's -shm file is still present.
void TstLedgerCopy::walSourceRestoresWithItsWal_data()
{
    QTest::addColumn<QString>("live");
    QTest::addColumn<bool>("keepShm");
    QTest::newRow("over a healthy ledger") << "healthy" << true;
    QTest::newRow("over a healthy ledger, no -shm") << "healthy" << false;
    QTest::newRow("over a missing ledger") << "missing" << true;
    QTest::newRow("over a missing ledger, no -shm") << "missing" << false;
    QTest::newRow("over a ledger left in WAL mode") << "wal" << true;
}

void TstLedgerCopy::walSourceRestoresWithItsWal()
{
    QFETCH(QString, live);
    QFETCH(bool, keepShm);
    makeLedger(path("chosen.ycd"), 100, "new");
    commitIntoWal(path("chosen.ycd"), 25);
    // A WAL file of over 4096 bytes shows it holds frames with the 25 committed rows.
    QVERIFY(fileBytes(path("chosen.ycd-wal")).size() > 4096);
    // Without a -shm file, only the -wal file itself can bring the walonly rows back.
    if (!keepShm)
        QVERIFY(QFile::remove(path("chosen.ycd-shm")));
    if (live != "missing")
        makeLedger(path("ace_ini.ycd"), 40, "old");
    if (live == "wal")
        execFile(path("ace_ini.ycd"), "PRAGMA journal_mode=WAL");
    const QByteArray chosenBytes = fileBytes(path("chosen.ycd"));
    QVERIFY(QDir().mkpath(path("safety")));

    const RestoreResult r = restoreLedger(path("chosen.ycd"), path("ace_ini.ycd"), path("safety"));
    QVERIFY2(!r.error.failed(), qPrintable(r.error.description));
    // In the header, bytes 18 and 19 are both 1 when the file uses a rollback journal, which the
    // hex encoding shows as 0101.
    QCOMPARE(journalBytes(path("ace_ini.ycd")), QByteArray("0101"));
    QVERIFY(!QFile::exists(path("ace_ini.ycd-wal")));
    // 100 entries from the main file plus 25 from the WAL make 125. All 25 walonly rows must be
    // there, so the WAL's contents reached the restored ledger.
    QCOMPARE(queryFile(path("ace_ini.ycd"), "select count(*), sum(bTitle = 'walonly') from BK_Books"),
             (QList<QStringList>{{"125", "25"}}));
    QCOMPARE(queryFile(path("ace_ini.ycd"), "PRAGMA journal_mode"), (QList<QStringList>{{"delete"}}));
    // The source keeps every byte, including its main file whose WAL was never checkpointed.
    QCOMPARE(fileBytes(path("chosen.ycd")), chosenBytes);
    // A safety copy exists only when there was a ledger to copy. When there is one, it too must
    // use a rollback journal.
    if (!r.safetyCopy.isEmpty())
        QCOMPARE(journalBytes(r.safetyCopy), QByteArray("0101"));
}

// Each row adds an index that needs code the program does not have: a custom collation or a custom
// function.
void TstLedgerCopy::foreignFeatureIsNotDamage_data()
{
    QTest::addColumn<QString>("index");
    QTest::newRow("a collation of another program") << "create index byTitle on BK_Books(bTitle collate pinyin)";
    QTest::newRow("a function of another program") << "create index byKey on BK_Books(pinyin_key(bTitle))";
}

// A ledger whose index uses another program's collation or function must be reported as foreign,
// not as damaged. It must also be refused as a restore source and left alone when it sits in the
// ledger's place.
void TstLedgerCopy::foreignFeatureIsNotDamage()
{
    QFETCH(QString, index);
    // Another program's ledger with an index of its own, whole.
    makeLedger(path("foreign.ycd"), 50, "theirs");
    {
        data::SqliteDb db;
        QCOMPARE(db.open(QFile::encodeName(path("foreign.ycd")), SQLITE_OPEN_READWRITE), SQLITE_OK);
        // Compares the shorter length of bytes, then orders by length. The collation only has to
        // exist so the index can be built.
        sqlite3_create_collation(db.get(), "pinyin", SQLITE_UTF8, nullptr,
                                 [](void *, int a, const void *pa, int b, const void *pb) {
                                     const int c = std::memcmp(pa, pb, size_t(std::min(a, b)));
                                     return c != 0 ? c : a - b;
                                 });
        // Returns its argument unchanged. It is registered only so the index expression can be
        // created.
        sqlite3_create_function(db.get(), "pinyin_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                [](sqlite3_context *ctx, int, sqlite3_value **v) { sqlite3_result_value(ctx, v[0]); },
                                nullptr, nullptr);
        // Succeeds only because the collation and the function were registered on this connection.
        // Once the block closes, the file's index refers to something the program cannot provide.
        QCOMPARE(sqlite3_exec(db.get(), index.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const QByteArray foreignBytes = fileBytes(path("foreign.ycd"));
    for (CheckDepth depth : {CheckDepth::Quick, CheckDepth::Full}) {
        const LedgerCheck c = checkLedger(path("foreign.ycd"), depth, true);
        // Both depths must classify the file as NotALedger, and the description must call it
        // foreign and not damaged.
        QCOMPARE(c.state, LedgerState::NotALedger);
        QVERIFY(!c.damaged());
        QVERIFY2(c.error.description.contains("不是本程序的格式") && !c.error.description.contains("已损坏"),
                 qPrintable(c.error.description));
    }
    // Chosen for a restore, it is refused as foreign.
    makeLedger(path("ace_ini.ycd"), 20, "old");
    const QByteArray liveBytes = fileBytes(path("ace_ini.ycd"));
    const RestoreResult chosen = restoreLedger(path("foreign.ycd"), path("ace_ini.ycd"), dir_->path());
    QVERIFY(chosen.error.failed());
    QVERIFY2(chosen.error.description.contains("不是本程序的格式"), qPrintable(chosen.error.description));
    QCOMPARE(fileBytes(path("ace_ini.ycd")), liveBytes);
    // In the ledger's place, it is neither renamed aside nor replaced.
    QVERIFY(QFile::remove(path("ace_ini.ycd")));
    // The foreign file now stands in the live ledger's place.
    QVERIFY(QFile::copy(path("foreign.ycd"), path("ace_ini.ycd")));
    makeLedger(path("good.ycd"), 30, "good");
    const QStringList files = filesIn(dir_->path());
    const RestoreResult over = restoreLedger(path("good.ycd"), path("ace_ini.ycd"), dir_->path());
    QVERIFY(over.error.failed());
    QVERIFY2(over.error.description.contains("不是本程序的格式"), qPrintable(over.error.description));
    // Because it is foreign rather than damaged, nothing is renamed aside, and its bytes and the
    // folder's files stay as they were.
    QVERIFY(over.aside.isEmpty());
    QCOMPARE(fileBytes(path("ace_ini.ycd")), foreignBytes);
    QCOMPARE(filesIn(dir_->path()), files);
}

// Runs the interrupted backup both with and without nameless build files.
void TstLedgerCopy::killedBackupLeavesNothing_data()
{
    QTest::addColumn<bool>("nameless");
    QTest::newRow("a nameless file") << true;
    QTest::newRow("a file system without nameless files") << false;
}

void TstLedgerCopy::killedBackupLeavesNothing()
{
    QFETCH(bool, nameless);
    // The per-user folder, where a copy notes its hidden file, is the
    // scratch folder's.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
    setNamelessBuildFiles(nameless);
    const auto restore = qScopeGuard([&] {
        setNamelessBuildFiles(true);
        qputenv("XDG_DATA_HOME", oldData);
    });
    makeLedger(path("ace_ini.ycd"), 20000, "old");
    const QString chosen = path("chosen");
    QVERIFY(QDir().mkpath(chosen));
    // The user's own file of the same shape: not of the program's making.
    QFile mine(chosen + "/.mine.ycd.partial-Ab12Cd");
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();

    // The child starts a backup and kills itself at the first copy progress with data written, so
    // no cleanup code of its own gets to run.
    const pid_t child = ::fork();
    if (child == 0) {
        // Killed once the pages are written, before the copy is in place.
        copyLedger(path("ace_ini.ycd"), chosen + "/copy.ycd", Overwrite::Never, [](Stage stage, qint64 done, qint64) {
            if (stage == Stage::Copying && done > 0)
                ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must have died from the signal, and not finished or exited on its own.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // A nameless build file vanishes with the process. A hidden partial file stays beside the
    // user's own file until the next backup clears it.
    if (nameless)
        QCOMPARE(filesIn(chosen), QStringList{".mine.ycd.partial-Ab12Cd"});
    else
        QCOMPARE(filesIn(chosen).size(), 2); // left for the next backup

    // The next backup into that folder takes the leftover away, and nothing
    // else.
    const auto e = copyLedger(path("ace_ini.ycd"), chosen + "/second.ycd", Overwrite::Never);
    QVERIFY2(!e.failed(), qPrintable(e.description));
    // The second backup removes only its own leftover: the user's file survives next to the new
    // copy, with its content unchanged.
    QCOMPARE(filesIn(chosen), (QStringList{".mine.ycd.partial-Ab12Cd", "second.ycd"}));
    QCOMPARE(fileBytes(chosen + "/.mine.ycd.partial-Ab12Cd"), QByteArray("mine"));
    QCOMPARE(ledgerContent(chosen + "/second.ycd"), ledgerContent(path("ace_ini.ycd")));
}

// Creates the test's main function with a QCoreApplication, which is enough for these tests
// because none of them needs a GUI.
QTEST_GUILESS_MAIN(TstLedgerCopy)
#include "tst_ledgercopy.moc"
