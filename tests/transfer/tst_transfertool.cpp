// The command-line tool: counts on its output, exit status 0 when done,
// 1 when the file or the ledger failed, 2 for wrong usage.
#include "testsupport.h"
#include "transferfixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace velmora::test;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

Run tool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_TRANSFER_TOOL), args);
    if (!p.waitForFinished(60000))
        qFatal("velmora-transfer hung");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString count(const QString &ledger) { return queryFile(ledger, "select count(*) from BK_Books").at(0).at(0); }

} // namespace

class TstTransferTool : public QObject {
    Q_OBJECT
private slots:
    void exitCodes_data();
    void exitCodes();
    void importThenDryRun();
    void exportFormats();
    void noLedger();
};

void TstTransferTool::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word"); // on stdout or stderr
    const QString wechat = fixturePath("wechat.csv");
    QTest::newRow("no arguments") << QStringList{} << 2 << "用法";
    QTest::newRow("unknown command") << QStringList{"merge", wechat} << 2 << "用法";
    QTest::newRow("unknown format") << QStringList{"import", wechat, "--format", "xls"} << 2 << "用法";
    QTest::newRow("unknown option") << QStringList{"import", wechat, "--force"} << 2 << "用法";
    QTest::newRow("dry run on export") << QStringList{"export", "x.csv", "--dry-run"} << 2 << "用法";
    QTest::newRow("missing file") << QStringList{"import", "nope.csv"} << 1 << "无法读取";
    QTest::newRow("garbage") << QStringList{"import", "garbage.bin"} << 1 << "NUL";
    QTest::newRow("empty file") << QStringList{"import", "empty.csv"} << 1 << "空";
    QTest::newRow("not a bill") << QStringList{"import", "letter.txt"} << 1 << "微信支付账单（CSV）";
    QTest::newRow("wrong format named") << QStringList{"import", wechat, "--format", "alipay"} << 1 << "支付宝";
    QTest::newRow("dry run") << QStringList{"import", wechat, "--dry-run"} << 0 << "将新增 6 条，重复 0 条，跳过 3 条";
    QTest::newRow("format named") << QStringList{"import", fixturePath("bank.qif"), "--format", "qif", "--dry-run"} << 0
                                  << "将新增 5 条";
    QTest::newRow("refund whose payment is elsewhere")
        << QStringList{"import", fixturePath("alipay_refund_elsewhere.csv"), "--dry-run"} << 0
        << "第 4 行：退款：原付款不在本帐单中（没有导入；导入窗口中可以勾选导入）";
    QTest::newRow("date order named") << QStringList{"import", "dates.csv", "--date-order", "mdy", "--dry-run"} << 0
                                      << "日期按 月/日/年 读取（按您的选择）";
    QTest::newRow("decimal mark named") << QStringList{"import", "dates.csv", "--decimal", "comma", "--dry-run"} << 0
                                        << "金额的小数点是逗号，如 1.234,56（按您的选择）";
    QTest::newRow("unknown date order") << QStringList{"import", "dates.csv", "--date-order", "dym"} << 2 << "用法";
    QTest::newRow("export to a missing directory") << QStringList{"export", "no/dir/x.csv"} << 1 << "无法写入";
}

void TstTransferTool::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, word);
    TempWorkDir dir;
    dir.createLedger();
    {
        QFile g("garbage.bin");
        g.open(QIODevice::WriteOnly);
        g.write(QByteArray("\x00\x01\x02\xFF\xFE garbage", 13));
        QFile e("empty.csv");
        e.open(QIODevice::WriteOnly);
        QFile dates("dates.csv");
        dates.open(QIODevice::WriteOnly);
        dates.write("date,memo,amount\n01/02/2024,a,-1.50\n");
        QFile l("letter.txt");
        l.open(QIODevice::WriteOnly);
        l.write("亲爱的朋友：\n你好。\n");
    }
    const Run r = tool(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(word), qPrintable(r.out + r.err));
    QCOMPARE(count(dir.ledgerPath()), QString("0"));
}

void TstTransferTool::importThenDryRun()
{
    TempWorkDir dir;
    dir.createLedger();
    const Run first = tool({"import", fixturePath("alipay_old.csv")});
    QCOMPARE(first.code, 0);
    QVERIFY(first.out.contains("格式：支付宝交易明细，编码：GBK"));
    QVERIFY(first.out.contains("第 8 行：中性交易"));
    QVERIFY(first.out.contains("导入完成：新增 2 条，重复 0 条，跳过 1 条。"));
    QCOMPARE(count(dir.ledgerPath()), QString("2"));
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
    for (const QString f : {"csv", "csv-gbk", "qif"}) {
        const Run r = tool({"export", "out-" + f, "--format", f});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("共 5 条帐目"));
        QVERIFY(QFile::exists("out-" + f));
    }
    QVERIFY(fileBytes("out-csv").startsWith("\xEF\xBB\xBF"));
    QVERIFY(fileBytes("out-qif").startsWith("!Type:Cash"));
}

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

QTEST_GUILESS_MAIN(TstTransferTool)
#include "tst_transfertool.moc"
