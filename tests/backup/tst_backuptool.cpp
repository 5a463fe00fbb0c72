// velmora-backup as a user runs it: its exit codes and messages, a full
// disk during a backup and during a restore (a file-size limit on the
// child), a restore killed at random moments that leaves the old ledger or
// the restored one, never a mix, and a killed backup that leaves no half
// copy under the chosen name.
#include "backup/ledgercheck.h"
#include "backupfixture.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace velmora;
using namespace velmora::backup;
using namespace velmora::test;

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs the tool in `dir` with a home of its own, and with a limit on the
// size of any file it writes when `fileSizeLimit` is set.
Run runTool(const QString &dir, const QStringList &args, const QString &home, qint64 fileSizeLimit = 0)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home + "/.config"); // no user-dirs.dirs: ~/Documents
    env.remove("XDG_DOCUMENTS_DIR");
    p.setProcessEnvironment(env);
    if (fileSizeLimit > 0) {
        p.setChildProcessModifier([fileSizeLimit] {
            // A write past the limit then fails with EFBIG, as on a full
            // disk, instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit l {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
    }
    p.start(QStringLiteral(VELMORA_BACKUP), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TstBackupTool : public QObject {
    Q_OBJECT
private slots:
    void exitCodes_data();
    void exitCodes();
    void fullDiskDuringBackup_data();
    void fullDiskDuringBackup();
    void fullDiskDuringRestore();
    void restoreSurvivesKills();
    void killedBackupLeavesNoHalfCopy();
};

void TstBackupTool::exitCodes_data()
{
    QTest::addColumn<QString>("ledger"); // healthy, damaged, missing
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("no command") << "healthy" << QStringList{} << 2 << "用法";
    QTest::newRow("unknown command") << "healthy" << QStringList{"copy"} << 2 << "用法";
    QTest::newRow("restore without file") << "healthy" << QStringList{"restore"} << 2 << "用法";
    QTest::newRow("check, healthy") << "healthy" << QStringList{"check"} << 0 << "完好：40 条帐目";
    QTest::newRow("check, damaged") << "damaged" << QStringList{"check"} << 1 << "损坏";
    QTest::newRow("check, missing") << "missing" << QStringList{"check"} << 1 << "找不到";
    QTest::newRow("backup to file") << "healthy" << QStringList{"backup", "copy.ycd"} << 0 << "帐本已备份到";
    QTest::newRow("backup, default name") << "healthy" << QStringList{"backup"} << 0 << "/Documents/ace_ini-";
    QTest::newRow("backup over a file") << "healthy" << QStringList{"backup", "chosen.ycd"} << 1 << "已经存在";
    QTest::newRow("backup, unwritable place") << "healthy" << QStringList{"backup", "notes.txt/copy.ycd"} << 1 << "无法";
    QTest::newRow("backup of a damaged ledger") << "damaged" << QStringList{"backup", "copy.ycd"} << 1 << "损坏";
    QTest::newRow("restore") << "healthy" << QStringList{"restore", "chosen.ycd"} << 0 << "帐本已恢复，请重新登录。";
    QTest::newRow("restore a damaged ledger") << "damaged" << QStringList{"restore", "chosen.ycd"} << 0 << "已改名为";
    QTest::newRow("restore a missing ledger") << "missing" << QStringList{"restore", "chosen.ycd"} << 0 << "帐本已恢复";
    QTest::newRow("restore from a text file") << "healthy" << QStringList{"restore", "notes.txt"} << 1 << "不能用";
    QTest::newRow("restore from itself") << "healthy" << QStringList{"restore", "ace_ini.ycd"} << 1 << "就是当前的帐本";
    QTest::newRow("restore a ledger nobody can sign in to")
        << "healthy" << QStringList{"restore", "nousers.ycd"} << 1 << "没有可以登录的用户";
}

void TstBackupTool::exitCodes()
{
    QFETCH(QString, ledger);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, says);
    QTemporaryDir dir, home;
    QVERIFY(QDir().mkpath(home.filePath("Documents")));
    const QString live = dir.filePath("ace_ini.ycd");
    if (ledger != "missing")
        makeLedger(live, 40, "old");
    if (ledger == "damaged")
        damageLedger(live);
    makeLedger(dir.filePath("chosen.ycd"), 7, "new");
    makeLedger(dir.filePath("nousers.ycd"), 7, "new");
    execFile(dir.filePath("nousers.ycd"), "delete from Sys_User");
    QFile notes(dir.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a ledger");
    notes.close();
    const QByteArray before = fileBytes(live);

    const Run r = runTool(dir.path(), args, home.path());
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(says), qPrintable(r.out + r.err));
    if (code != 0 || args.value(0) != "restore") {
        QCOMPARE(fileBytes(live), before);
    } else {
        QCOMPARE(ledgerContent(live), ledgerContent(dir.filePath("chosen.ycd")));
    }
    // No half-written file anywhere.
    for (const QString &f : filesIn(dir.path()))
        QVERIFY2(!f.contains(".partial-"), qPrintable(f));
}

void TstBackupTool::fullDiskDuringBackup_data()
{
    QTest::addColumn<int>("share"); // of the ledger's size that fits, in percent
    QTest::newRow("halfway") << 50;
    // The copy's last pages reach the disk only as it is committed.
    QTest::newRow("at the last pages") << 99;
}

void TstBackupTool::fullDiskDuringBackup()
{
    QFETCH(int, share);
    QTemporaryDir dir, home;
    makeLedger(dir.filePath("ace_ini.ycd"), 20000, "old");
    const qint64 size = QFileInfo(dir.filePath("ace_ini.ycd")).size();
    const QStringList before = filesIn(dir.path());

    const Run r = runTool(dir.path(), {"backup", "copy.ycd"}, home.path(), size * share / 100);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("copy.ycd"), qPrintable(r.err));
    QCOMPARE(filesIn(dir.path()), before); // the partial copy is gone

    const Run again = runTool(dir.path(), {"backup", "copy.ycd"}, home.path(), size * 2);
    QCOMPARE(again.code, 0);
    QCOMPARE(ledgerContent(dir.filePath("copy.ycd")), ledgerContent(dir.filePath("ace_ini.ycd")));
}

void TstBackupTool::fullDiskDuringRestore()
{
    QTemporaryDir dir, home;
    const QString live = dir.filePath("ace_ini.ycd");
    makeLedger(live, 2000, "old");
    makeLedger(dir.filePath("chosen.ycd"), 40000, "new");
    const qint64 size = QFileInfo(live).size();
    const QByteArray before = fileBytes(live);
    QVERIFY(QFileInfo(dir.filePath("chosen.ycd")).size() > 4 * size);

    // Room for the copy of the current ledger and its journal, not for the
    // bigger restored one.
    const Run r = runTool(dir.path(), {"restore", "chosen.ycd"}, home.path(), 2 * size);
    QCOMPARE(r.code, 1);
    QVERIFY2(!r.err.isEmpty(), qPrintable(r.out));
    QVERIFY2(r.out.contains("当前帐本已先备份到"), qPrintable(r.out));
    QVERIFY(!r.out.contains("帐本已恢复"));
    QVERIFY(!QFile::exists(live + "-journal"));
    QCOMPARE(fileBytes(live), before);
    QVERIFY(checkLedger(live, CheckDepth::Full, true).healthy());
}

void TstBackupTool::restoreSurvivesKills()
{
    QTemporaryDir dir, home;
    const QString live = dir.filePath("ace_ini.ycd");
    const QString old = dir.filePath("old.template");
    QVERIFY(QDir().mkpath(dir.filePath("chosen")));
    const QString chosen = dir.filePath("chosen/new.ycd");
    makeLedger(old, 30000, "old");
    makeLedger(chosen, 50000, "new");
    const QString oldContent = ledgerContent(old), newContent = ledgerContent(chosen);
    auto fresh = [&] {
        QFile::remove(live);
        QFile::remove(live + "-journal");
        QVERIFY(QFile::copy(old, live));
        for (const QString &f : filesIn(dir.filePath("chosen")))
            if (f != "new.ycd")
                QFile::remove(dir.filePath("chosen/" + f));
    };

    // How long one whole restore takes here.
    fresh();
    QElapsedTimer t;
    t.start();
    QCOMPARE(runTool(dir.path(), {"restore", chosen}, home.path()).code, 0);
    const qint64 whole = qMax<qint64>(t.elapsed(), 20);
    QCOMPARE(ledgerContent(live), newContent);

    // Kills at moments spread over the whole run, then, until enough of
    // them have caught the copy into the ledger itself (a journal is there
    // to roll back), over its second half, where that copy happens.
    int kills = 0, attempts = 0, leftOld = 0, leftNew = 0, journals = 0;
    QRandomGenerator rng(20261212);
    while ((kills < 24 || journals < 5) && attempts < 80) {
        ++attempts;
        const quint32 from = kills < 24 ? 0 : quint32(whole * 500);
        fresh();
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELMORA_BACKUP), {"restore", chosen});
        QVERIFY(p.waitForStarted());
        QThread::usleep(rng.bounded(from, quint32(whole * 1000)));
        if (p.state() != QProcess::Running) {
            p.waitForFinished();
            continue; // finished before the kill: not counted
        }
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        ++kills;
        if (QFile::exists(live + "-journal"))
            ++journals;
        // Whoever opens the ledger next (the program) rolls a half-done
        // copy back; what it then finds is one ledger or the other.
        const LedgerCheck c = checkLedger(live, CheckDepth::Full, true);
        QVERIFY2(c.healthy(), qPrintable(c.error.description));
        const QString content = ledgerContent(live);
        QVERIFY2(content == oldContent || content == newContent, qPrintable(content));
        (content == oldContent ? leftOld : leftNew) += 1;
    }
    qInfo("restore killed %d times in %d runs (a run takes %lld ms): old ledger left %d times, restored one %d "
          "times, a journal to roll back %d times",
          kills, attempts, whole, leftOld, leftNew, journals);
    QVERIFY(kills >= 20);
    QVERIFY(journals >= 1);
}

void TstBackupTool::killedBackupLeavesNoHalfCopy()
{
    QTemporaryDir dir, home;
    makeLedger(dir.filePath("ace_ini.ycd"), 40000, "old");
    const QString content = ledgerContent(dir.filePath("ace_ini.ycd"));
    QElapsedTimer t;
    t.start();
    QCOMPARE(runTool(dir.path(), {"backup", "whole.ycd"}, home.path()).code, 0);
    const qint64 whole = qMax<qint64>(t.elapsed(), 20);

    QRandomGenerator rng(1212);
    int kills = 0, complete = 0;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("copy%1.ycd").arg(i);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VELMORA_BACKUP), {"backup", name});
        QVERIFY(p.waitForStarted());
        QThread::usleep(rng.bounded(quint32(whole * 1000)));
        if (p.state() == QProcess::Running) {
            ::kill(pid_t(p.processId()), SIGKILL);
            ++kills;
        }
        p.waitForFinished();
        // Under its own name a copy is whole and checked, or not there.
        if (QFile::exists(dir.filePath(name))) {
            ++complete;
            QVERIFY(checkLedger(dir.filePath(name), CheckDepth::Full).healthy());
            QCOMPARE(ledgerContent(dir.filePath(name)), content);
        }
    }
    qInfo("backup killed %d times in 12 runs; %d copies complete", kills, complete);
    QVERIFY(kills >= 4);
    // Nor is anything left under another name.
    for (const QString &f : filesIn(dir.path()))
        QVERIFY2(f == "ace_ini.ycd" || f == "whole.ycd" || QRegularExpression("^copy\\d+\\.ycd$").match(f).hasMatch(),
                 qPrintable(f));
}

QTEST_GUILESS_MAIN(TstBackupTool)
#include "tst_backuptool.moc"
