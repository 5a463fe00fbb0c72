// Where a save may write: every place that saves a file replaces the name
// with a new regular file, so a name that leads to the ledger (by any link),
// its journal, the per-user folder, or to a pipe, a device or a folder is
// refused with the reason, and nothing there changes. The same table runs
// through velmora-transfer export and through the check itself.
#include "testsupport.h"
#include "transferfixture.h"

#include "platform/savetarget.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QByteArray kCsvStart = "\xEF\xBB\xBF编号,名称,金额,日期,地点,状态\r\n";

struct Shape {
    bool exists = false;
    mode_t type = 0;
    ino_t inode = 0;
    dev_t rdev = 0;
    off_t size = 0;
    bool operator==(const Shape &) const = default;
};

Shape shapeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, mode_t(st.st_mode & S_IFMT), st.st_ino, st.st_rdev, S_ISREG(st.st_mode) ? st.st_size : 0};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A ledger with two entries in the working directory, and the per-user
// folder (XDG_DATA_HOME=xdg) holding an automatic copy.
class Scene {
public:
    Scene()
    {
        dir.createLedger();
        writeEntries(dir.ledgerPath(), {{"早餐", 12.5, "2026-01-01 08:00:00", "楼下", "支出"},
                                        {"工资", 100, "2026-01-02 08:00:00", "", "收入"}});
        QDir().mkpath("xdg/velmora-books/backups");
        writeFile("xdg/velmora-books/backups/ace_ini-20260101-000000.ycd", "copy");
        env.insert("XDG_DATA_HOME", dir.path() + "/xdg");
        ledgerBytes = fileBytes(dir.ledgerPath());
    }

    // The row's target, "$HERE" and "$LEAF" standing for the directory and its name.
    QString name(QString target) const
    {
        return target.replace("$HERE", dir.path()).replace("$LEAF", QFileInfo(dir.path()).fileName());
    }

    // Builds what the row names; false when this machine cannot.
    bool build(const QString &setup)
    {
        const auto link = [](const char *to, const char *name) { return ::symlink(to, name) == 0; };
        if (setup == "ledger link")
            return link("ace_ini.ycd", "link.csv");
        if (setup == "link to a link")
            return link("ace_ini.ycd", "link.csv") && link("link.csv", "link2.csv");
        if (setup == "hard link")
            return ::link("ace_ini.ycd", "hard.csv") == 0;
        if (setup == "journal")
            return writeFile("ace_ini.ycd-journal", ""), true;
        if (setup == "folder link")
            return link("xdg/velmora-books", "books");
        if (setup == "fifo")
            return ::mkfifo("pipe.csv", 0600) == 0;
        if (setup == "link to a fifo")
            return ::mkfifo("pipe.csv", 0600) == 0 && link("pipe.csv", "link.csv");
        if (setup == "device") // a null device of our own: as root the real one would be at stake
            return geteuid() == 0 ? ::mknod("null.csv", S_IFCHR | 0666, makedev(1, 3)) == 0 : true;
        if (setup == "directory")
            return QDir().mkdir("folder.csv");
        if (setup == "link to a file")
            return writeFile("other.csv", "old"), link("other.csv", "link.csv");
        if (setup == "dangling link")
            return link("made.csv", "link.csv");
        return true;
    }

    TempWorkDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QByteArray ledgerBytes;
};

void targetTable()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why");     // in the refusal; "" when the save is allowed
    QTest::addColumn<QString>("written"); // the regular file that gets the export when allowed
    const QString device = geteuid() == 0 ? "null.csv" : "/dev/null";
    QTest::newRow("the ledger by name") << "" << "ace_ini.ycd" << "它就是正在使用的帐本" << "";
    QTest::newRow("the ledger by a full path") << "" << "$HERE/../$LEAF/ace_ini.ycd" << "它就是正在使用的帐本" << "";
    QTest::newRow("the ledger through a symlink") << "ledger link" << "link.csv" << "它就是正在使用的帐本" << "";
    QTest::newRow("the ledger through two symlinks") << "link to a link" << "link2.csv" << "它就是正在使用的帐本" << "";
    QTest::newRow("the ledger through a hard link") << "hard link" << "hard.csv" << "它就是正在使用的帐本" << "";
    QTest::newRow("the journal") << "journal" << "ace_ini.ycd-journal" << "帐本的日志文件" << "";
    QTest::newRow("an automatic copy") << "" << "xdg/velmora-books/backups/ace_ini-20260101-000000.ycd"
                                       << "本程序存放帐本和自动备份的文件夹" << "";
    QTest::newRow("a new name in the per-user folder") << "" << "xdg/velmora-books/x.csv"
                                                       << "本程序存放帐本和自动备份的文件夹" << "";
    QTest::newRow("the per-user folder through a link") << "folder link" << "books/x.csv"
                                                        << "本程序存放帐本和自动备份的文件夹" << "";
    QTest::newRow("a fifo") << "fifo" << "pipe.csv" << "它是一个管道" << "";
    QTest::newRow("a symlink to a fifo") << "link to a fifo" << "link.csv" << "它是一个管道" << "";
    QTest::newRow("a device") << "device" << device << "它是一个设备" << "";
    QTest::newRow("a directory") << "directory" << "folder.csv" << "它是一个文件夹" << "";
    QTest::newRow("a new name") << "" << "new.csv" << "" << "new.csv";
    QTest::newRow("a symlink to an ordinary file") << "link to a file" << "link.csv" << "" << "other.csv";
    QTest::newRow("a symlink to a new name") << "dangling link" << "link.csv" << "" << "made.csv";
}

} // namespace

class TstTransferTargets : public QObject {
    Q_OBJECT
private slots:
    void throughTheTool_data() { targetTable(); }
    void throughTheTool();
    void throughTheCheck_data() { targetTable(); }
    void throughTheCheck();
    void aFullDiskSaysSo();
};

void TstTransferTargets::throughTheTool()
{
    QFETCH(QString, setup);
    QFETCH(QString, target);
    QFETCH(QString, why);
    QFETCH(QString, written);
    Scene scene;
    target = scene.name(target);
    if (!scene.build(setup))
        QSKIP("this machine cannot make the file of this row");
    const Shape before = shapeOf(target);
    const Shape beforeResolved = shapeOf(QFileInfo(target).canonicalFilePath());

    QProcess p;
    p.setProcessEnvironment(scene.env);
    p.setWorkingDirectory(scene.dir.path());
    p.start(QStringLiteral(VELMORA_TRANSFER_TOOL), {"export", target});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());

    QCOMPARE(fileBytes(scene.dir.ledgerPath()), scene.ledgerBytes);
    if (!why.isEmpty()) {
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.startsWith("不能写入 " + target + "：") && err.contains(why), qPrintable(err));
        QVERIFY2(out.isEmpty(), qPrintable(out));
        // Not a byte written, not a file put in its place.
        QCOMPARE(shapeOf(target), before);
        QCOMPARE(shapeOf(QFileInfo(target).canonicalFilePath()), beforeResolved);
        QCOMPARE(fileBytes("xdg/velmora-books/backups/ace_ini-20260101-000000.ycd"), QByteArray("copy"));
        return;
    }
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains("导出完成：共 2 条帐目"), qPrintable(out + err));
    QCOMPARE(shapeOf(written).type, mode_t(S_IFREG));
    QVERIFY(fileBytes(written).startsWith(kCsvStart));
    // A symlink stays the symlink it was; its target got the export.
    QCOMPARE(shapeOf(target).type, before.exists ? before.type : mode_t(S_IFREG));
}

void TstTransferTargets::throughTheCheck()
{
    QFETCH(QString, setup);
    QFETCH(QString, target);
    QFETCH(QString, why);
    QFETCH(QString, written);
    Scene scene;
    target = scene.name(target);
    if (!scene.build(setup))
        QSKIP("this machine cannot make the file of this row");
    const SaveTarget t = checkSaveTarget(target, "ace_ini.ycd", scene.env);
    if (!why.isEmpty()) {
        QVERIFY2(t.refusal.startsWith("不能写入 " + target + "：") && t.refusal.contains(why), qPrintable(t.refusal));
        QVERIFY2(t.refusal.endsWith("请另选一个文件。"), qPrintable(t.refusal));
        QVERIFY(!t.allowed());
        return;
    }
    QVERIFY2(t.allowed(), qPrintable(t.refusal));
    QCOMPARE(t.path, QDir(QDir::current().canonicalPath()).filePath(written));
}

// A disk that fills up during the export: the user is told so in plain
// words, and no half file is left. A tiny file system of its own, in a
// mount namespace of the test's own where the system allows one.
void TstTransferTargets::aFullDiskSaysSo()
{
    TempWorkDir dir;
    dir.createLedger();
    QList<transfer::BillEntry> many;
    for (int i = 0; i < 2000; ++i)
        many.append({QStringLiteral("一条相当长的帐目名称，好让导出的文件比磁盘大 %1").arg(i), 1, "2026-01-01 08:00:00", "", "支出"});
    writeEntries(dir.ledgerPath(), many);
    QDir().mkdir("small");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start("unshare", {"-rm", "sh", "-c", "mount -t tmpfs -o size=16k tmpfs small || exit 99; exec \"$0\" export small/x.csv",
                        QStringLiteral(VELMORA_TRANSFER_TOOL)});
    if (!p.waitForStarted())
        QSKIP("no unshare on this machine");
    QVERIFY(p.waitForFinished(60000));
    if (p.exitCode() == 99 || p.exitStatus() != QProcess::NormalExit)
        QSKIP("this machine does not let a test mount a small file system");
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (err.startsWith("unshare:"))
        QSKIP("this machine does not let a test have a mount namespace");
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(err.trimmed(), QStringLiteral("无法写入文件 small/x.csv：磁盘已满，请腾出空间或另选一个位置。"));
}

QTEST_MAIN(TstTransferTargets)
#include "tst_transfertargets.moc"
