// The launcher and the ledger's copies: the daily copy of a healthy ledger,
// a failed copy that is reported while the program still starts, and the
// offer of the newest good copy for a damaged or missing ledger, with the
// damaged file kept byte for byte under its new name.
#include "backup/copies.h"
#include "backup/copylist.h"
#include "data/sqlitehandles.h"
#include "backupfixture.h"
#include "launcher.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::launcher;
using velmora::backup::Stage;
using namespace velmora::test;

namespace {

// One launch: a scratch ledger folder, a stand-in for the program that
// notes it was started, recorded boxes and questions.
struct Fixture {
    // Holds the data folder, the program script and the "started" marker the script touches, so
    // every path a test checks sits under one scratch folder.
    QTemporaryDir root;
    RecordingBoxes boxes;
    // Every name derived from the clock comes from this moment: the daily copy of a healthy ledger
    // is ace_ini-20261212-083000.ycd, and a damaged ledger is set aside as
    // ace_ini.ycd.damaged-20261212-083000.
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(8, 30, 0))};
    QStringList questions;
    // The reply askYesNo gives to every question; tests that decline a restore set it to false
    // before calling launch.
    bool answer = true;
    int askedNewUser = 0;
    QList<Stage> stages; // of every progress report
    // Starts true; each progress report overwrites it with done == total, so after a launch it
    // tells whether the last report closed its stage.
    bool barEnded = true; // the last report ended its stage
    LaunchConfig config;

    Fixture()
    {
        config.dataDir = root.filePath("velmora-books");
        QDir().mkpath(config.dataDir);
        config.programPath = root.filePath("velmora-books.sh");
        // Points at a path under root that the fixture never creates.
        config.newLedgerPath = root.filePath("no-such-tool");
        // Counts each offer of a new ledger and always answers std::nullopt, so the offer is
        // turned down and the launch ends as Declined.
        config.askNewUser = [this](const QString &) {
            ++askedNewUser;
            return std::nullopt;
        };
        // Keeps every question text in order, so a test can count the questions and match words in
        // them.
        config.askYesNo = [this](const QString &q) {
            questions << q;
            return answer;
        };
        config.progress = [this](Stage stage, qint64 done, qint64 total) {
            stages << stage;
            barEnded = done == total;
        };
        QFile f(config.programPath);
        f.open(QIODevice::WriteOnly);
        // The script only creates root/started; the path is converted with QFile::encodeName and
        // wrapped in single quotes for the shell.
        f.write("#!/bin/sh\ntouch '" + QFile::encodeName(root.filePath("started")) + "'\n");
        f.close();
        // Adds the owner's execute bit so the launcher can run the script.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    QString ledger() const { return config.dataDir + "/ace_ini.ycd"; }
    QString copies() const { return config.dataDir + "/backups"; }
    // Polls up to 50 times with 100 ms waits, so a program that never starts costs about five
    // seconds before this returns false.
    bool started() const
    {
        // The program is started detached; give it a moment.
        for (int i = 0; i < 50 && !QFile::exists(root.filePath("started")); ++i)
            QTest::qWait(100);
        return QFile::exists(root.filePath("started"));
    }
    // Three copies: the newest damaged, then two good ones.
    void makeCopies()
    {
        // makeLedger writes each file straight into the folder; only the record calls below make
        // the launcher count them as copies.
        QDir().mkpath(copies());
        makeLedger(copies() + "/ace_ini-20261201-080000.ycd", 5, "older");
        makeLedger(copies() + "/ace_ini-20261210-080000.ycd", 42, "good");
        makeLedger(copies() + "/ace_ini-20261211-080000.ycd", 300, "bad");
        // The 11 December copy, the newest, is damaged, so the newest good copy is 10 December
        // with 42 entries; the questions are checked for "2026-12-10 08:00" and "共 42 条帐目".
        damageLedger(copies() + "/ace_ini-20261211-080000.ycd");
        for (const char *name : {"ace_ini-20261201-080000.ycd", "ace_ini-20261210-080000.ycd", "ace_ini-20261211-080000.ycd"})
            record(name);
    }
    // Notes `name` in the folder's record as a daily copy made at the
    // moment its name says.
    void record(const QString &name)
    {
        // Skips the 8-character prefix "ace_ini-" and parses the next 15 characters; for
        // ace_ini-20261210-080000.ycd that is "20261210-080000", which gives 10 December 2026 at
        // 08:00.
        const QDateTime made = QDateTime::fromString(name.mid(8, 15), "yyyyMMdd-HHmmss");
        // QVERIFY in a void helper returns only from this helper, so the calling test keeps
        // running after a failed record.
        QVERIFY(!backup::recordCopy(copies(), copies() + "/" + name, "daily", made).failed());
    }
};

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows that its
// namesake runs once each.
class TstLauncherCopies : public QObject {
    Q_OBJECT
private slots:
    void healthyLedgerGetsItsDailyCopy();
    void failedCopyIsReportedAndProgramStarts();
    void damagedLedgerIsRestoredFromNewestGoodCopy_data();
    void damagedLedgerIsRestoredFromNewestGoodCopy();
    void declinedRestoreChangesNothing();
    void missingLedgerWithCopies_data();
    void missingLedgerWithCopies();
    void damagedLedgerWithoutGoodCopy();
    void foreignLedgerIsExplainedAndLeftAlone();
    void copyFromTheFutureIsOfferedAsDoubtful();
};

void TstLauncherCopies::healthyLedgerGetsItsDailyCopy()
{
    Fixture fx;
    makeLedger(fx.ledger(), 30, "mine");
    // Taken before the launch to prove that making the copy leaves the ledger byte for byte the
    // same.
    const QByteArray before = fileBytes(fx.ledger());
    QCOMPARE(launch(fx.config), Outcome::Started);
    QVERIFY(fx.started());
    QVERIFY2(fx.boxes.boxes.isEmpty(), qPrintable(fx.boxes.texts().join('|')));
    QVERIFY(fx.questions.isEmpty());
    QCOMPARE(fileBytes(fx.ledger()), before);
    QCOMPARE(filesIn(fx.copies()), (QStringList{"ace_ini-20261212-083000.ycd", "velmora-copies.list"}));
    QCOMPARE(ledgerContent(fx.copies() + "/ace_ini-20261212-083000.ycd"), ledgerContent(fx.ledger()));
    // 0x0077 covers the group and other permission bits, so this checks that the folder the
    // launcher created is open to its owner alone.
    QCOMPARE(QFile::permissions(fx.copies()) & 0x0077, QFile::Permissions());
    // The bar shows the ledger's check, then the copy, and goes.
    QVERIFY(!fx.stages.isEmpty());
    QCOMPARE(fx.stages.first(), Stage::Checking);
    QVERIFY(fx.stages.contains(Stage::Copying));
    QVERIFY(fx.barEnded);

    // The same day again: no second copy.
    QFile::remove(fx.root.filePath("started"));
    // One hour later is still the same day, so the folder must keep its single copy plus the
    // record list.
    fx.clock.time = fx.clock.time.addSecs(3600);
    QCOMPARE(launch(fx.config), Outcome::Started);
    QVERIFY(fx.started());
    QCOMPARE(filesIn(fx.copies()).size(), 2);
}

void TstLauncherCopies::failedCopyIsReportedAndProgramStarts()
{
    Fixture fx;
    makeLedger(fx.ledger(), 30, "mine");
    // A plain file at the folder's path stops the copies folder from being created, which makes
    // the copy fail without stopping the launch.
    QFile blocker(fx.copies()); // a file where the folder of copies belongs
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QCOMPARE(launch(fx.config), Outcome::Started);
    QVERIFY(fx.started());
    QCOMPARE(fx.boxes.boxes.size(), 1);
    QVERIFY2(fx.boxes.boxes[0].text.contains("自动备份没有完成"), qPrintable(fx.boxes.boxes[0].text));
    QVERIFY2(fx.boxes.boxes[0].text.contains(fx.copies()), qPrintable(fx.boxes.boxes[0].text));
    QCOMPARE(fx.boxes.boxes[0].icon, MsgIcon::Critical);
}

void TstLauncherCopies::damagedLedgerIsRestoredFromNewestGoodCopy_data()
{
    QTest::addColumn<bool>("garbage");
    QTest::newRow("damaged pages") << false;
    QTest::newRow("not a database any more") << true;
}

void TstLauncherCopies::damagedLedgerIsRestoredFromNewestGoodCopy()
{
    QFETCH(bool, garbage);
    Fixture fx;
    fx.makeCopies();
    makeLedger(fx.ledger(), 400, "mine");
    if (garbage) {
        QFile f(fx.ledger());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 3000 zero bytes and a short text replace the whole file, the second kind of damage next
        // to the damaged pages that damageLedger leaves.
        f.write(QByteArray(3000, '\0') + "sync conflict");
    } else {
        damageLedger(fx.ledger());
    }
    // Read before the launch so the set-aside file can be compared with it byte for byte.
    const QByteArray damaged = fileBytes(fx.ledger());

    QCOMPARE(launch(fx.config), Outcome::Started);
    QVERIFY(fx.started());
    QCOMPARE(fx.questions.size(), 1);
    const QString q = fx.questions[0];
    // The question has to name the damage, the date and entry count of the 10 December copy, and
    // the name the damaged file will be set aside under.
    QVERIFY2(q.contains("已损坏") && q.contains("2026-12-10 08:00") && q.contains("共 42 条帐目")
                 && q.contains("ace_ini.ycd.damaged-"),
             qPrintable(q));

    // The set-aside name is the ledger path plus ".damaged-" and the fixture clock's moment.
    const QString aside = fx.ledger() + ".damaged-20261212-083000";
    QCOMPARE(fileBytes(aside), damaged);
    // The ledger now matches the 10 December copy, so the damaged 11 December copy was passed
    // over.
    QCOMPARE(ledgerContent(fx.ledger()), ledgerContent(fx.copies() + "/ace_ini-20261210-080000.ycd"));
    QCOMPARE(fx.boxes.boxes.size(), 1);
    QVERIFY2(fx.boxes.boxes[0].text.contains(aside) && fx.boxes.boxes[0].text.contains("2026-12-10 08:00"),
             qPrintable(fx.boxes.boxes[0].text));
    QCOMPARE(fx.askedNewUser, 0);
}

void TstLauncherCopies::declinedRestoreChangesNothing()
{
    Fixture fx;
    fx.makeCopies();
    makeLedger(fx.ledger(), 400, "mine");
    damageLedger(fx.ledger());
    const QByteArray damaged = fileBytes(fx.ledger());
    const QStringList copies = filesIn(fx.copies());
    // Declining must leave the damaged ledger, the copies and the data folder exactly as they
    // were, and must not start the program.
    fx.answer = false;

    QCOMPARE(launch(fx.config), Outcome::Declined);
    QCOMPARE(fx.questions.size(), 1);
    QVERIFY(fx.boxes.boxes.isEmpty());
    QCOMPARE(fileBytes(fx.ledger()), damaged);
    QCOMPARE(filesIn(fx.config.dataDir), QStringList{"ace_ini.ycd"});
    QCOMPARE(filesIn(fx.copies()), copies);
    QVERIFY(!QFile::exists(fx.root.filePath("started")));
}

void TstLauncherCopies::missingLedgerWithCopies_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("restored") << true;
    QTest::newRow("declined: a new ledger is offered") << false;
}

void TstLauncherCopies::missingLedgerWithCopies()
{
    QFETCH(bool, accept);
    Fixture fx;
    fx.makeCopies();
    fx.answer = accept;

    // No ledger is made here, so the launcher sees the copies but no ledger file.
    const Outcome o = launch(fx.config);
    QCOMPARE(fx.questions.size(), 1);
    QVERIFY2(fx.questions[0].contains("找不到帐本文件") && fx.questions[0].contains("共 42 条帐目"),
             qPrintable(fx.questions[0]));
    if (accept) {
        QCOMPARE(o, Outcome::Started);
        QVERIFY(fx.started());
        QCOMPARE(fx.askedNewUser, 0);
        QCOMPARE(ledgerContent(fx.ledger()), ledgerContent(fx.copies() + "/ace_ini-20261210-080000.ycd"));
        QCOMPARE(fx.boxes.boxes.size(), 1);
        QCOMPARE(fx.boxes.boxes[0].icon, MsgIcon::Information);
    } else {
        // Declining the restore leads to the new-ledger offer, and the fixture's askNewUser
        // declines that as well, so no ledger is created.
        QCOMPARE(o, Outcome::Declined); // the stand-in user declines the new ledger too
        QCOMPARE(fx.askedNewUser, 1);
        QVERIFY(!QFile::exists(fx.ledger()));
    }
}

void TstLauncherCopies::damagedLedgerWithoutGoodCopy()
{
    Fixture fx;
    makeLedger(fx.ledger(), 400, "mine");
    damageLedger(fx.ledger());
    const QByteArray damaged = fileBytes(fx.ledger());

    // With no copies folder there is nothing to offer: no question, a single box, the damaged
    // ledger left unchanged, and no program start.
    QCOMPARE(launch(fx.config), Outcome::Failed);
    QVERIFY(fx.questions.isEmpty());
    QCOMPARE(fx.boxes.boxes.size(), 1);
    QVERIFY2(fx.boxes.boxes[0].text.contains("已损坏") && fx.boxes.boxes[0].text.contains("velmora-backup"),
             qPrintable(fx.boxes.boxes[0].text));
    QCOMPARE(fileBytes(fx.ledger()), damaged);
    QVERIFY(!QFile::exists(fx.root.filePath("started")));
}

void TstLauncherCopies::foreignLedgerIsExplainedAndLeftAlone()
{
    // Whole, but indexed by a collation of another program: not damaged,
    // only not this program's.
    Fixture fx;
    fx.makeCopies();
    makeLedger(fx.ledger(), 50, "theirs");
    {
        // The collation exists only on this connection; the launcher opens the ledger without it,
        // while the index stored in the file still names "pinyin".
        data::SqliteDb db;
        QCOMPARE(db.open(QFile::encodeName(fx.ledger()), SQLITE_OPEN_READWRITE), SQLITE_OK);
        sqlite3_create_collation(db.get(), "pinyin", SQLITE_UTF8, nullptr,
                                 [](void *, int a, const void *pa, int b, const void *pb) {
                                     // Compares the shorter length first and then the lengths:
                                     // "ab" against "abc" gives memcmp 0, then 2 - 3 = -1, so the
                                     // shorter sorts first.
                                     const int c = std::memcmp(pa, pb, size_t(std::min(a, b)));
                                     return c != 0 ? c : a - b;
                                 });
        QCOMPARE(sqlite3_exec(db.get(), "create index byTitle on BK_Books(bTitle collate pinyin)", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
    }
    const QByteArray before = fileBytes(fx.ledger());
    const QStringList copies = filesIn(fx.copies());

    QCOMPARE(launch(fx.config), Outcome::Failed);
    QVERIFY(fx.questions.isEmpty());
    QCOMPARE(fx.boxes.boxes.size(), 1);
    const QString text = fx.boxes.boxes[0].text;
    // The box must call the file another program's format and name the collation, without calling
    // it damaged.
    QVERIFY2(text.contains("不是本程序的格式") && text.contains("pinyin") && !text.contains("已损坏"), qPrintable(text));
    QCOMPARE(fileBytes(fx.ledger()), before);
    QCOMPARE(filesIn(fx.config.dataDir), QStringList{"ace_ini.ycd"});
    QCOMPARE(filesIn(fx.copies()), copies);
    QVERIFY(!QFile::exists(fx.root.filePath("started")));
}

void TstLauncherCopies::copyFromTheFutureIsOfferedAsDoubtful()
{
    Fixture fx;
    QDir().mkpath(fx.copies());
    // The only copy is dated 2030, later than the fixture clock's 2026-12-12, so the offer has to
    // mark it as doubtful.
    makeLedger(fx.copies() + "/ace_ini-20301201-080000.ycd", 42, "future");
    fx.record("ace_ini-20301201-080000.ycd");
    fx.answer = false;

    // The result is not checked; with the answer false the test only looks at the wording of the
    // single question.
    launch(fx.config);
    QCOMPARE(fx.questions.size(), 1);
    QVERIFY2(fx.questions[0].contains("2030-12-01 08:00") && fx.questions[0].contains("可疑"), qPrintable(fx.questions[0]));
}

QTEST_MAIN(TstLauncherCopies)
#include "tst_launchercopies.moc"
