// The command-line tool: counts on its output, exit status 0 when done,
// 1 when the file or the ledger failed, 2 for wrong usage.
#include "testsupport.h"
#include "transferfixture.h"

#include "journal/journalfile.h"

#include <QDir>
#include <QFile>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace velmora::test;

namespace {

// Result of one run of the tool. The code is -1 when the process did not exit normally, so a crash
// never passes for an expected status of 0, 1 or 2.
struct Run {
    int code = -1;
    QString out, err;
};

// Starts the tool with no working directory or environment of its own, so it inherits the test's
// current directory and environment. That includes the XDG_DATA_HOME set in initTestCase and the
// directory a TempWorkDir makes current.
Run tool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_TRANSFER_TOOL), args);
    // A tool still running after 60 seconds stops the whole test binary through qFatal, not just
    // the current row.
    if (!p.waitForFinished(60000))
        qFatal("velmora-transfer hung");
    // Output is read only after the process has finished; both streams are decoded as UTF-8.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns the row count of BK_Books as text (the first cell of the first result row), which is why
// callers compare it with strings such as "0".
QString count(const QString &ledger) { return queryFile(ledger, "select count(*) from BK_Books").at(0).at(0); }

} // namespace

class TstTransferTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void importThenDryRun();
    void exportFormats();
    void noLedger();
    void strayTextAndBadAmounts_data();
    void strayTextAndBadAmounts();

private:
    // Lives as long as the test object; initTestCase points XDG_DATA_HOME at it before any row
    // runs, so every tool run writes its undo journals here.
    QTemporaryDir dataHome_; // $XDG_DATA_HOME of the tool: its undo journals
};

// qputenv changes the test process's own environment, and each QProcess started afterwards
// inherits it because none sets an environment.
void TstTransferTool::initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path())); }

// Each row gives the arguments, the expected exit status and a text that must appear in stdout or
// stderr. Relative names such as garbage.bin, dates.csv and pipe.csv are files that exitCodes
// creates in the working directory before the run.
void TstTransferTool::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word"); // on stdout or stderr
    // A full path, so the fixture is found from whatever temporary directory is current.
    const QString wechat = fixturePath("wechat.csv");
    QTest::newRow("no arguments") << QStringList{} << 2 << "用法";
    QTest::newRow("unknown command") << QStringList{"merge", wechat} << 2 << "用法";
    QTest::newRow("unknown format") << QStringList{"import", wechat, "--format", "xls"} << 2 << "用法";
    QTest::newRow("unknown option") << QStringList{"import", wechat, "--force"} << 2 << "用法";
    // Export takes no --dry-run, so this is a usage error (2), not a failed file (1).
    QTest::newRow("dry run on export") << QStringList{"export", "x.csv", "--dry-run"} << 2 << "用法";
    QTest::newRow("missing file") << QStringList{"import", "nope.csv"} << 1 << "无法读取";
    QTest::newRow("garbage") << QStringList{"import", "garbage.bin"} << 1 << "NUL";
    QTest::newRow("empty file") << QStringList{"import", "empty.csv"} << 1 << "空";
    QTest::newRow("not a bill") << QStringList{"import", "letter.txt"} << 1 << "微信支付账单（CSV）";
    QTest::newRow("wrong format named") << QStringList{"import", wechat, "--format", "alipay"} << 1 << "支付宝";
    // The wechat fixture yields 6 new rows and 3 skipped ones against an empty ledger.
    QTest::newRow("dry run") << QStringList{"import", wechat, "--dry-run"} << 0 << "将新增 6 条，重复 0 条，跳过 3 条";
    QTest::newRow("format named") << QStringList{"import", fixturePath("bank.qif"), "--format", "qif", "--dry-run"} << 0
                                  << "将新增 5 条";
    QTest::newRow("refund whose payment is elsewhere")
        << QStringList{"import", fixturePath("alipay_refund_elsewhere.csv"), "--dry-run"} << 0
        << "第 4 行：退款：原付款不在本帐单中（没有导入；导入窗口中可以勾选导入）";
    // dates.csv has a single row dated 01/02/2024, which is ambiguous, so the chosen order is
    // reported back as the user's choice.
    QTest::newRow("date order named") << QStringList{"import", "dates.csv", "--date-order", "mdy", "--dry-run"} << 0
                                      << "日期按 月/日/年 读取（按您的选择）";
    QTest::newRow("decimal mark named") << QStringList{"import", "dates.csv", "--decimal", "comma", "--dry-run"} << 0
                                        << "金额的小数点是逗号，如 1.234,56（按您的选择）";
    // Only known orders are accepted; "dym" is a usage error even though dates.csv exists.
    QTest::newRow("unknown date order") << QStringList{"import", "dates.csv", "--date-order", "dym"} << 2 << "用法";
    // A pipe would hold the tool forever, a device never ends: neither is a bill.
    QTest::newRow("import of a fifo") << QStringList{"import", "pipe.csv"} << 1 << "不是普通文件";
    QTest::newRow("import of a device") << QStringList{"import", "/dev/zero"} << 1 << "不是普通文件";
    // The parent folders are not created; a missing directory is a file failure with exit status
    // 1.
    QTest::newRow("export to a missing directory") << QStringList{"export", "no/dir/x.csv"} << 1 << "无法写入";
}

// Every row gets a fresh empty ledger. Whatever the outcome, including a successful dry run, the
// ledger must still hold 0 entries afterwards.
void TstTransferTool::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, word);
    TempWorkDir dir;
    dir.createLedger();
    {
        // These files are written inside a block so that each QFile is closed, and its bytes are
        // on disk, before the tool reads them.
        QFile g("garbage.bin");
        g.open(QIODevice::WriteOnly);
        // The length is given explicitly because the literal starts with a NUL byte, which would
        // otherwise end the array at once; 5 raw bytes plus " garbage" makes 13.
        g.write(QByteArray("\x00\x01\x02\xFF\xFE garbage", 13));
        // Opening for writing is enough to create the zero-byte file that the "empty file" row
        // imports.
        QFile e("empty.csv");
        e.open(QIODevice::WriteOnly);
        QFile dates("dates.csv");
        dates.open(QIODevice::WriteOnly);
        dates.write("date,memo,amount\n01/02/2024,a,-1.50\n");
        QFile l("letter.txt");
        l.open(QIODevice::WriteOnly);
        l.write("亲爱的朋友：\n你好。\n");
        // A fresh pipe is made for every row; if the system cannot make one, the row fails here
        // instead of at the tool.
        QVERIFY(::mkfifo("pipe.csv", 0600) == 0);
    }
    const Run r = tool(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(word), qPrintable(r.out + r.err));
    QCOMPARE(count(dir.ledgerPath()), QString("0"));
}

// Imports the same file twice: the first run adds 2 entries and records one undo action. The
// second run finds both entries already present, so it counts them as duplicates and the ledger
// stays at 2.
void TstTransferTool::importThenDryRun()
{
    TempWorkDir dir;
    dir.createLedger();
    const Run first = tool({"import", fixturePath("alipay_old.csv")});
    QCOMPARE(first.code, 0);
    // The old Alipay fixture is read as GBK.
    QVERIFY(first.out.contains("格式：支付宝交易明细，编码：GBK"));
    QVERIFY(first.out.contains("第 8 行：中性交易"));
    QVERIFY(first.out.contains("导入完成：新增 2 条，重复 0 条，跳过 1 条。"));
    QCOMPARE(count(dir.ledgerPath()), QString("2"));
    // Recorded in the ledger's undo journal, with its file and both entries.
    const QString journalFile = velmora::journal::journalPathFor(dir.ledgerPath());
    // Exactly one action is recorded: its source is the fixture's full path and its format name is
    // the readable one, and ActionRows holds one row per added entry (2).
    QCOMPARE(queryFile(journalFile, "select source, format, (select count(*) from ActionRows) from Actions"),
             (QList<QStringList>{{fixturePath("alipay_old.csv"), "支付宝交易明细", "2"}}));
    const Run again = tool({"import", fixturePath("alipay_old.csv")});
    QCOMPARE(again.code, 0);
    QVERIFY(again.out.contains("导入完成：新增 0 条，重复 2 条，跳过 1 条。"));
    QCOMPARE(count(dir.ledgerPath()), QString("2"));
}

void TstTransferTool::exportFormats()
{
    TempWorkDir dir;
    dir.createLedger();
    QCOMPARE(tool({"import", fixturePath("bank.qif")}).code, 0);
    // Each format writes to its own out-<format> file in the ledger's directory, and every run
    // must report all 5 entries imported from bank.qif.
    for (const QString f : {"csv", "csv-gbk", "qif"}) {
        const Run r = tool({"export", "out-" + f, "--format", f});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("共 5 条帐目"));
        QVERIFY(QFile::exists("out-" + f));
    }
    // The plain csv export starts with a UTF-8 byte order mark; the qif export starts with its
    // type header.
    QVERIFY(fileBytes("out-csv").startsWith("\xEF\xBB\xBF"));
    QVERIFY(fileBytes("out-qif").startsWith("!Type:Cash"));
}

// Run from an empty temporary directory: the import must fail with exit status 1, and it must not
// create a ledger file while failing.
void TstTransferTool::noLedger()
{
    QTemporaryDir empty;
    QProcess p;
    p.setWorkingDirectory(empty.path());
    p.start(QStringLiteral(VELMORA_TRANSFER_TOOL), {"import", fixturePath("wechat.csv")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("找不到帐本文件"));
    QVERIFY(!QFile::exists(empty.filePath("ace_ini.ycd")));
}

// A ledger another tool wrote: a title of bytes that are no UTF-8, a NUL
// inside a text, a text amount and an infinite one. The export writes what
// the file holds (the texts repaired, their entries named), and its own
// import reports the bad amounts as rows by line and adds the rest.
void TstTransferTool::strayTextAndBadAmounts_data()
{
    // badRows holds texts that the dry-run import of the exported file must print, each one
    // located by line.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("badRows");
    QTest::newRow("csv") << "csv" << QStringList{"第 4 行：无法识别的金额“abc”", "第 5 行：无法识别的金额“1.#INF”"};
    QTest::newRow("csv-gbk") << "csv-gbk" << QStringList{"第 4 行：无法识别的金额“abc”", "第 5 行：无法识别的金额“1.#INF”"};
    QTest::newRow("qif") << "qif" << QStringList{"第 14 行：无法识别的金额“abc”", "第 20 行："};
}

void TstTransferTool::strayTextAndBadAmounts()
{
    QFETCH(QString, format);
    QFETCH(QStringList, badRows);
    TempWorkDir dir;
    // The ledger is built with raw SQL instead of createLedger so that it can hold what the
    // application would not store. The first title is a blob that is not valid UTF-8, the second
    // title contains a NUL and its address is cast from invalid bytes, one amount is the text
    // 'abc', and one is 1e999, which SQLite stores as infinity.
    execFile(dir.ledgerPath(),
             "create table BK_Books(ID integer primary key autoincrement, bTitle text, bMoney real, bDate text,"
             " bAddress text, bLevel text);"
             "create table Sys_User(uID text primary key, uPwd text);"
             "insert into Sys_User values('admin', 'x');"
             "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
             " (x'E697A9FF', 5, '2026-01-01 08:00:00', '', '支出'),"
             " ('午' || char(0) || '饭', 12, '2026-01-01 12:00:00', cast(x'C0AF' as text), '支出'),"
             " ('坏金额', 'abc', '2026-01-01 13:00:00', '', '支出'),"
             " ('无穷', 1e999, '2026-01-01 14:00:00', '', '收入'),"
             " ('正常', 7.5, '2026-01-01 15:00:00', '店', '支出');");
    const Run out = tool({"export", "out." + format, "--format", format});
    QCOMPARE(out.code, 0);
    QVERIFY2(out.out.contains("导出完成：共 5 条帐目"), qPrintable(out.out + out.err));
    // Entries 1 and 2 are named as repaired, each bad byte or NUL being replaced by U+FFFD. The
    // bad amounts are still exported, which is why all 5 entries count.
    QVERIFY2(out.out.contains("编号为 1、2 的帐目含有空字符或无法识别的字节，导出时已换成“\uFFFD”。"), qPrintable(out.out));
    // Made absolute now, so that it still names the export once the second TempWorkDir below is in
    // use.
    const QString exported = QDir::current().absoluteFilePath("out." + format);

    TempWorkDir other;
    other.createLedger();
    const Run dry = tool({"import", exported, "--dry-run"});
    QCOMPARE(dry.code, 0);
    for (const QString &bad : badRows)
        QVERIFY2(dry.out.contains(bad), qPrintable(dry.out + dry.err));
    // Of the 5 exported entries, the 2 with unreadable amounts are skipped and the other 3 would
    // be added; the dry run leaves the second ledger empty.
    QVERIFY2(dry.out.contains("试运行：将新增 3 条，重复 0 条，跳过 2 条。"), qPrintable(dry.out + dry.err));
    QCOMPARE(count(other.ledgerPath()), QString("0"));
    QCOMPARE(tool({"import", exported}).code, 0);
    const QList<QStringList> titles = queryFile(other.ledgerPath(), "select bTitle, bAddress from BK_Books order by ID");
    // Only the three readable entries arrive, in export order. Each invalid byte or NUL shows as
    // U+FFFD, so the second entry's address becomes two replacement characters.
    QCOMPARE(titles, (QList<QStringList>{{"早\uFFFD", ""}, {"午\uFFFD饭", "\uFFFD\uFFFD"}, {"正常", "店"}}));
}

QTEST_GUILESS_MAIN(TstTransferTool)
#include "tst_transfertool.moc"
