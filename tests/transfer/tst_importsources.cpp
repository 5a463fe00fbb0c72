// A bill from a workbook or an archive reads as the same bill in CSV does:
// WeChat Pay's 2025 and 2026 workbooks, with a spreadsheet's row of column
// names above them; a password-protected archive in the window's order of
// questions and from the command line.
#include "sourcefixture.h"
#include "testsupport.h"
#include "transferfixture.h"

#include "transfer/billreader.h"
#include "transfer/sources/sourcetexts.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace velmora::transfer;
using namespace velmora::test;

namespace {

// One string per row: line number, entry text and note, joined with '|'.
QStringList rowsOf(const Bill &bill)
{
    QStringList out;
    for (const BillRow &r : bill.rows)
        out << QString::number(r.line) + u'|' + entryText(r.entry) + u'|' + r.note;
    return out;
}

// Cells are joined with plain commas and no quoting, so a cell must not contain a comma, a quote
// or a line break.
QByteArray csvOf(const QList<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &r : rows)
        out += r.join(u',').toUtf8() + "\n";
    return out;
}

struct Run {
    // -1 is the code both before a run and when the tool did not exit normally.
    int code = -1;
    QString out, err;
};

// Runs the transfer tool with the given arguments; the input is written to its standard input,
// which is then closed so an option such as --password-stdin reads to its end. A run longer than
// 60 s stops everything through qFatal.
Run tool(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_TRANSFER_TOOL), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        qFatal("velmora-transfer hung");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TstImportSources : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, so every encrypted archive below can be written.
    void initTestCase() { requireAes(); }
    void wechatWorkbook_data();
    void wechatWorkbook();
    void archiveQuestions();
    void archiveFromTheTool();
};

void TstImportSources::wechatWorkbook_data()
{
    QTest::addColumn<bool>("layout2026");
    QTest::addColumn<bool>("columnNames");
    // Each row combines one of the two workbook layouts with or without a row of column names
    // above the bill.
    QTest::newRow("2025, ¥ amounts as text") << false << false;
    QTest::newRow("2026, amounts as numbers") << true << false;
    QTest::newRow("2025 under a row of column names") << false << true;
    QTest::newRow("2026 under a row of column names") << true << true;
}

void TstImportSources::wechatWorkbook()
{
    QFETCH(bool, layout2026);
    QFETCH(bool, columnNames);
    QList<QStringList> rows = wechatRows(layout2026);
    // The same rows read as CSV are the reference for the workbook.
    const Bill fromCsv = readBill(csvOf(rows)).bill;
    QVERIFY2(fromCsv.error.isEmpty(), qPrintable(fromCsv.error));
    QCOMPARE(fromCsv.rows.size(), 3);
    if (columnNames) {
        QStringList names;
        // Eleven column names, Column1 to Column11, form the spreadsheet's header row.
        for (int c = 1; c <= 11; ++c)
            names << QStringLiteral("Column%1").arg(c);
        rows.prepend(names);
    }
    const Bill fromXlsx = readBill(xlsxOf(rows, {5})).bill;
    QVERIFY2(fromXlsx.error.isEmpty(), qPrintable(fromXlsx.error));
    QCOMPARE(fromXlsx.format, BillFormat::WeChat);
    // The same entries; a row of column names above moves the lines by one.
    QStringList expected;
    for (const BillRow &r : fromCsv.rows)
        expected << QString::number(r.line + (columnNames ? 1 : 0)) + u'|' + entryText(r.entry) + u'|' + r.note;
    QCOMPARE(rowsOf(fromXlsx), expected);
}

void TstImportSources::archiveQuestions()
{
    const QByteArray csv = csvOf(wechatRows(false));
    const QByteArray zip = makeZip({{"微信支付账单(20260301-20260331).csv", csv}}, ZipCipher::Aes256, "123456");
    ReadOptions o;
    // With no password given, the reader asks for one and reads nothing.
    ReadResult r = readBill(zip, o);
    QCOMPARE(r.need, ArchiveNeed::Password);
    QCOMPARE(r.bill.error, QString::fromUtf16(texts::kZipAskPassword));
    o.password = "654321";
    r = readBill(zip, o);
    // A wrong password gets its own need and text, so the window can tell a retry from a first
    // ask.
    QCOMPARE(r.need, ArchiveNeed::OtherPassword);
    QCOMPARE(r.bill.error, QString::fromUtf16(texts::kZipWrongPassword));
    o.password = "123456";
    r = readBill(zip, o);
    QVERIFY2(r.bill.error.isEmpty(), qPrintable(r.bill.error));
    // The member's name is returned along with the bill read from it.
    QCOMPARE(r.member, QStringLiteral("微信支付账单(20260301-20260331).csv"));
    QCOMPARE(rowsOf(r.bill), rowsOf(readBill(csv).bill));
    // Two bills: the user chooses one.
    const QByteArray two = makeZip({{"a.csv", csv}, {"b.xlsx", xlsxOf(wechatRows(true), {5})}});
    // Two bills without a choice: nothing is read, and both names are listed in the order they
    // were written.
    r = readBill(two, {});
    QCOMPARE(r.need, ArchiveNeed::Member);
    QCOMPARE(r.members, (QStringList{"a.csv", "b.xlsx"}));
    ReadOptions chosen;
    chosen.member = QStringLiteral("b.xlsx");
    r = readBill(two, chosen);
    QVERIFY2(r.bill.error.isEmpty(), qPrintable(r.bill.error));
    QCOMPARE(r.bill.rows.size(), 3);
}

void TstImportSources::archiveFromTheTool()
{
    TempWorkDir dir;
    dir.createLedger();
    const QByteArray csv = csvOf(wechatRows(false));
    QFile z("bill.zip");
    QVERIFY(z.open(QIODevice::WriteOnly));
    z.write(makeZip({{"bill.csv", csv}}, ZipCipher::Aes256, "123456"));
    z.close();
    // With no way to give a password, the run fails with 1 and its error names --password-stdin.
    Run run = tool({"import", "bill.zip", "--dry-run"});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("--password-stdin"), qPrintable(run.err));
    // The password is read from standard input, and this one is wrong.
    run = tool({"import", "bill.zip", "--password-stdin", "--dry-run"}, "000000\n");
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("解压密码不对"), qPrintable(run.err));
    // Without --dry-run the import is written, which adds the bill's three entries to the ledger.
    run = tool({"import", "bill.zip", "--password-stdin"}, "123456\n");
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("导入完成：新增 3 条"), qPrintable(run.out));
    QCOMPARE(ledgerEntries(dir.ledgerPath()).size(), 3);
    // Several bills: listed, nothing read, until one is named.
    QFile two("two.zip");
    QVERIFY(two.open(QIODevice::WriteOnly));
    two.write(makeZip({{"a.csv", csv}, {"b.csv", csv}}));
    two.close();
    // With several bills and none named, the error offers a --member option for each of them.
    run = tool({"import", "two.zip", "--dry-run"});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("--member a.csv") && run.err.contains("--member b.csv"), qPrintable(run.err));
    run = tool({"import", "two.zip", "--member", "b.csv", "--dry-run"});
    QCOMPARE(run.code, 0);
    // --member reads only the named bill and reports it.
    QVERIFY2(run.out.contains("压缩包中的帐单：b.csv"), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TstImportSources)
#include "tst_importsources.moc"
