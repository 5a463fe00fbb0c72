// Entries out and back in: export then import into an empty ledger gives
// the same entries, in every export format; the committer writes all or
// nothing; the export's bytes are what a spreadsheet should get.
#include "testsupport.h"
#include "transferfixture.h"

#include "transfer/committer.h"
#include "transfer/exporter.h"
#include "transfer/importjob.h"
#include "transfer/textsource.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTest>

using namespace velmora::transfer;
using namespace velmora::test;

// QTest::addColumn and QFETCH only take types the meta-type system knows, so both ExportFormat and
// the entry list are declared here before the data functions use them as columns.
Q_DECLARE_METATYPE(ExportFormat)
Q_DECLARE_METATYPE(QList<BillEntry>)

namespace {

// Entries with everything a file format can trip over.
QList<BillEntry> awkwardEntries()
{
    // Each entry is title, amount, date, place and category, in that order. Index 9 holds a tab
    // and a carriage return, and index 11 holds a category outside 支出/收入/债务. roundTrip drops both
    // for QIF. The others test quoting, formula signs, non-BMP characters, extreme amounts and the
    // date range ends.
    return {
        {"早餐", 12.5, "2026-01-01 08:00:00", "楼下", "支出"},
        {"工资", 10000, "2026-01-02 09:30:15", "公司", "收入"},
        {"借给老王", -300.25, "2026-01-03 00:00:00", "", "债务"},
        {"=HYPERLINK(\"http://x\")", 1, "2026-01-04 12:00:00", "+86 138", "支出"},
        {"-2+3", 0.01, "2026-01-05 23:59:59", "@home", "收入"},
        {"'引号", 7, "2026-01-06 10:00:00", "it's", "支出"},
        {"a,b \"c\"", 9999999999999.98, "2026-01-07 10:00:00", "逗号,引号\"", "收入"},
        {"咖啡☕", 30, "2026-01-08 10:00:00", "店😀", "支出"},
        {"负的支出", -5, "2026-01-09 10:00:00", "退回", "支出"},
        {"\t制表", 0, "2026-01-10 10:00:00", "\r回车", "收入"},
        {"", 3.14159, "1601-01-01 00:00:00", "", "支出"},
        {"末日", 1, "9999-12-31 23:59:59", "x", "其他"},
    };
}

// Builds the ledger text each entry should read back as, in the same order as the input. With
// dayOnly the time of day is zeroed, as QIF keeps only the day.
QStringList texts(const QList<BillEntry> &entries, bool dayOnly)
{
    QStringList out;
    // The loop takes each entry by value, because its date is rewritten for comparison without
    // touching the caller's list.
    for (BillEntry e : entries) {
        // For example, "2026-01-05 23:59:59" keeps its first ten characters, "2026-01-05", and
        // becomes "2026-01-05 00:00:00".
        if (dayOnly)
            e.date = e.date.left(10) + QStringLiteral(" 00:00:00");
        out << entryText(e);
    }
    return out;
}

} // namespace

class TstTransferRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void csvBytes();
    void formulaGuard_data();
    void formulaGuard();
    void strayBytes_data();
    void strayBytes();
    void reimportAddsNothing();
    void cancelWritesNothing();
    void failureWritesNothing();
    void committerBindsValues();
    void hugeFileRefusedAtOnce();
    void paymentSeenTwice_data();
    void paymentSeenTwice();
};

// The third column is the encoding name that import detection must report for the file each format
// writes.
void TstTransferRoundTrip::roundTrip_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("csv utf-8") << ExportFormat::CsvUtf8 << "out.csv" << "UTF-8（带 BOM）";
    QTest::newRow("csv gbk") << ExportFormat::CsvGbk << "out-gbk.csv" << "GBK";
    QTest::newRow("qif") << ExportFormat::Qif << "out.qif" << "UTF-8";
}

void TstTransferRoundTrip::roundTrip()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QList<BillEntry> entries = awkwardEntries();
    const bool qif = format == ExportFormat::Qif;
    // removeAt(11) runs before removeAt(9) so the first removal does not shift the second index.
    // Index 11 is the 其他 entry and index 9 is the tab/carriage-return entry.
    if (qif) {
        // QIF dates hold no time of day, its lines no line breaks, and a
        // category other than the three kinds is read by the amount's sign.
        entries.removeAt(11);
        entries.removeAt(9);
    }
    QTemporaryDir from, to;
    {
        TempWorkDir dir;
        dir.createLedger();
        QFile::copy(dir.ledgerPath(), from.filePath("ace_ini.ycd"));
        QFile::copy(dir.ledgerPath(), to.filePath("ace_ini.ycd"));
    }
    const QString source = from.filePath("ace_ini.ycd"), target = to.filePath("ace_ini.ycd");
    writeEntries(source, entries);
    const QString out = from.filePath(file);
    const ExportResult e = exportLedger(source, out, format);
    QVERIFY2(e.error.isEmpty(), qPrintable(e.error));
    QCOMPARE(e.entries, qint64(entries.size()));

    // The export is read back as raw bytes and goes through the same encoding detection and
    // planning that a user's bill file would get.
    const PreparedImport p = prepareImport(readBillFile(out).bytes, target);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.read.bill.encoding, encoding);
    // value(0) yields an empty row when nothing is skipped, so building the failure message is
    // harmless on the passing path.
    QVERIFY2(p.plan.skipped.isEmpty(), qPrintable(p.plan.skipped.value(0).reason));
    const ImportOutcome o = runImport(p, target);
    QVERIFY(o.error.isEmpty());
    QCOMPARE(o.added, int(entries.size()));
    // In QIF, times are dropped from the expected texts, matching what the QIF file can carry.
    QCOMPARE(ledgerEntries(target), texts(entries, qif));
}

void TstTransferRoundTrip::csvBytes()
{
    TempWorkDir dir;
    dir.createLedger();
    writeEntries(dir.ledgerPath(), {{"=1+1", 5, "2026-01-01 08:00:00", "a,b", "支出"},
                                    {"x\"y", -0.5, "2026-01-02 00:00:00", "", "债务"}});
    QVERIFY(exportLedger(dir.ledgerPath(), "a.csv", ExportFormat::CsvUtf8).error.isEmpty());
    // The file starts with the UTF-8 byte order mark, and rows end in CRLF. "=1+1" gets a leading
    // apostrophe, and "a,b" is quoted. x"y is quoted with its quote doubled, and an empty place is
    // an empty field. The id column counts from 1.
    QCOMPARE(fileBytes("a.csv"), QByteArray("\xEF\xBB\xBF编号,名称,金额,日期,地点,状态\r\n"
                                            "1,'=1+1,5,2026-01-01 08:00:00,\"a,b\",支出\r\n"
                                            "2,\"x\"\"y\",-0.5,2026-01-02 00:00:00,,债务\r\n"));
    QVERIFY(exportLedger(dir.ledgerPath(), "a.qif", ExportFormat::Qif).error.isEmpty());
    // In QIF, dates are month/day/year, and the expense of 5 is written as T-5. The debt keeps its
    // own sign, -0.5. The title and place are written unguarded, with M holding the place, L the
    // category, and ^ closing each record.
    QCOMPARE(fileBytes("a.qif"), QByteArray("!Type:Cash\nD01/01/2026\nT-5\nP=1+1\nMa,b\nL支出\n^\n"
                                            "D01/02/2026\nT-0.5\nPx\"y\nM\nL债务\n^\n"));
    QVERIFY(exportLedger(dir.ledgerPath(), "g.csv", ExportFormat::CsvGbk).error.isEmpty());
    // GB18030 is a superset of GBK, so a clean decode shows the bytes are valid GBK text. The last
    // check confirms no UTF-8 BOM is written.
    QStringDecoder gbk("GB18030");
    const QString text = gbk(fileBytes("g.csv"));
    QVERIFY(!gbk.hasError());
    QVERIFY(text.startsWith(QStringLiteral("编号,名称")));
    QVERIFY(!fileBytes("g.csv").startsWith("\xEF\xBB\xBF"));
}

// A spreadsheet skips blanks before a formula and reads the full-width
// signs as the ASCII ones: such a text gets the apostrophe too, and the
// import takes away exactly the one the export added.
void TstTransferRoundTrip::formulaGuard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("guarded");
    // Rows cover leading blanks (space, tab, U+00A0, U+3000) before ASCII or full-width =, +, -
    // and @. Existing leading apostrophes are guarded as well, so import can strip exactly one.
    // The rows that stay unguarded have no sign after the blanks, a sign only later, or a
    // full-width letter.
    QTest::newRow("equals") << "=1+1" << true;
    QTest::newRow("a blank, then equals") << " =1+1" << true;
    QTest::newRow("blanks, then minus") << "   -2+3" << true;
    QTest::newRow("a tab, then plus") << "\t+1" << true;
    QTest::newRow("a no-break space, then at") << "\u00A0@SUM(A1)" << true;
    QTest::newRow("an ideographic space, then equals") << "\u3000=1" << true;
    QTest::newRow("mixed blanks, then full-width equals") << " \u00A0\u3000\uFF1D1" << true;
    QTest::newRow("full-width equals") << "\uFF1D1+1" << true;
    QTest::newRow("full-width plus") << "\uFF0B86 138" << true;
    QTest::newRow("full-width minus") << "\uFF0D5" << true;
    QTest::newRow("full-width at") << "\uFF20home" << true;
    QTest::newRow("an apostrophe") << "'引号" << true;
    QTest::newRow("an apostrophe, then a blank and equals") << "' =1" << true;
    QTest::newRow("two apostrophes") << "''x" << true;
    QTest::newRow("blanks only") << "  \u3000" << false;
    QTest::newRow("a blank, then a word") << " 早餐" << false;
    QTest::newRow("a sign later") << "a=1" << false;
    QTest::newRow("full-width sign later") << "早\uFF1D餐" << false;
    QTest::newRow("another full-width letter") << "\uFF21BC" << false;
    QTest::newRow("plain") << "早餐" << false;
}

void TstTransferRoundTrip::formulaGuard()
{
    QFETCH(QString, text);
    QFETCH(bool, guarded);
    TempWorkDir dir;
    dir.createLedger();
    // The same text goes into both title and place, so both text columns must be guarded alike.
    writeEntries(dir.ledgerPath(), {{text, 1, "2026-01-01 08:00:00", text, "支出"}});
    QVERIFY(exportLedger(dir.ledgerPath(), "a.csv", ExportFormat::CsvUtf8).error.isEmpty());
    const QByteArray cell = (guarded ? "'" + text : text).toUtf8();
    const QByteArray row = "1," + cell + ",1,2026-01-01 08:00:00," + cell + ",支出\r\n";
    // The check uses endsWith because the header and BOM precede the single row. On failure the
    // whole file is printed.
    QVERIFY2(fileBytes("a.csv").endsWith(row), fileBytes("a.csv").constData());

    QTemporaryDir to;
    QVERIFY(QFile::copy(dir.ledgerPath(), to.filePath("ace_ini.ycd")));
    // The copied ledger is emptied first, so the entry is planned as an addition rather than
    // recognised as a duplicate of itself.
    execFile(to.filePath("ace_ini.ycd"), "delete from BK_Books");
    const PreparedImport p = prepareImport(readBillFile("a.csv").bytes, to.filePath("ace_ini.ycd"));
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.plan.toAdd.size(), 1);
    QCOMPARE(p.plan.toAdd.at(0).entry.title, text);
    QCOMPARE(p.plan.toAdd.at(0).entry.place, text);
}

// Texts another tool stored as raw bytes: whatever they hold, the export's
// own import reads the file, and exactly the entries whose bytes were no
// UTF-8 (or held a NUL) are named as repaired.
void TstTransferRoundTrip::strayBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("repaired");
    QTest::newRow("ascii") << QByteArray("coffee") << false;
    QTest::newRow("chinese") << QByteArray("早餐") << false;
    QTest::newRow("two- and four-byte forms") << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80") << false;
    QTest::newRow("E0 and ED leads, valid") << QByteArray("\xE0\xA4\x85\xED\x9F\xBF") << false;
    QTest::newRow("a NUL inside") << QByteArray("a\0b", 3) << true;
    QTest::newRow("a lone FF") << QByteArray("\xFF") << true;
    QTest::newRow("cut at the end") << QByteArray("早\xE9\xA4") << true;
    QTest::newRow("a lead before ascii") << QByteArray("\xE6" "A,b") << true;
    QTest::newRow("an overlong form") << QByteArray("\xC0\xAF") << true;
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << true;
    QTest::newRow("latin-1") << QByteArray("caf\xE9") << true;
}

void TstTransferRoundTrip::strayBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, repaired);
    TempWorkDir dir;
    dir.createLedger();
    // The title is inserted as a hex blob literal, so its bytes reach the column untouched and are
    // never decoded as text.
    execFile(dir.ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                               " (x'" + QString::fromLatin1(bytes.toHex()) + "', 1, '2026-01-01 08:00:00', 'x', '支出')");
    const ExportResult e = exportLedger(dir.ledgerPath(), "a.csv", ExportFormat::CsvUtf8);
    QVERIFY2(e.error.isEmpty(), qPrintable(e.error));
    // Repair is reported by row id. The only row in a freshly created ledger is expected to have
    // id 1.
    QCOMPARE(e.repaired, repaired ? QList<qint64>{1} : QList<qint64>{});
    QString expected = QString::fromUtf8(bytes);
    expected.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    QCOMPARE(expected.contains(QChar(QChar::ReplacementCharacter)), repaired);

    // Emptying the table keeps the re-import from matching the exported row as a duplicate.
    execFile(dir.ledgerPath(), "delete from BK_Books");
    const PreparedImport p = prepareImport(readBillFile("a.csv").bytes, dir.ledgerPath());
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.plan.toAdd.size(), 1);
    QCOMPARE(p.plan.toAdd.at(0).entry.title, expected);
}

void TstTransferRoundTrip::reimportAddsNothing()
{
    TempWorkDir dir;
    dir.createLedger();
    const QByteArray bill = fixture("wechat.csv");
    // The wechat fixture yields 6 entries and 3 skipped rows. Importing it again must match all 6
    // as duplicates and leave the ledger text unchanged.
    const ImportOutcome first = runImport(prepareImport(bill, dir.ledgerPath()), dir.ledgerPath());
    QCOMPARE(first.added, 6);
    QCOMPARE(first.duplicates, 0);
    QCOMPARE(first.skipped, 3);
    const QStringList after = ledgerEntries(dir.ledgerPath());
    const ImportOutcome second = runImport(prepareImport(bill, dir.ledgerPath()), dir.ledgerPath());
    QCOMPARE(second.added, 0);
    QCOMPARE(second.duplicates, 6);
    QCOMPARE(outcomeText(second), QStringLiteral("导入完成：新增 0 条，重复 6 条，跳过 3 条。"));
    QCOMPARE(ledgerEntries(dir.ledgerPath()), after);
    // An entry added after the preview is found again when writing.
    const PreparedImport late = prepareImport(fixture("alipay_new.csv"), dir.ledgerPath());
    // The first planned entry is written after planning, so runImport must check duplicates again
    // at commit time. Here that gives 3 added and 1 duplicate out of 4 planned.
    writeEntries(dir.ledgerPath(), {late.plan.toAdd.front().entry});
    const ImportOutcome o = runImport(late, dir.ledgerPath());
    QCOMPARE(o.added, int(late.plan.toAdd.size()) - 1);
    QCOMPARE(o.duplicates, 1);
    QCOMPARE(outcomeText(o), QStringLiteral("导入完成：新增 3 条，重复 1 条，跳过 2 条。"));
    // Three equal rides with one in the ledger: two are planned; a second one
    // written before the commit leaves one to add.
    const QByteArray rides = "日期,摘要,金额\n2026-05-02,地铁,-4.00\n2026-05-02,地铁,-4.00\n2026-05-02,地铁,-4.00\n";
    const BillEntry ride{"地铁", 4, "2026-05-02 00:00:00", "", "支出"};
    // With one ride in the ledger, one of the three file rows is matched at planning, so 2 are
    // planned. A second ride written afterwards is matched at commit, giving 1 added and 2
    // duplicates in total. The ledger ends with 3 rides: two written here and one imported.
    writeEntries(dir.ledgerPath(), {ride});
    const PreparedImport three = prepareImport(rides, dir.ledgerPath());
    QCOMPARE(three.plan.toAdd.size(), 2);
    writeEntries(dir.ledgerPath(), {ride});
    const ImportOutcome r = runImport(three, dir.ledgerPath());
    QCOMPARE(r.added, 1);
    QCOMPARE(r.duplicates, 2);
    QCOMPARE(queryFile(dir.ledgerPath(), "select count(*) from BK_Books where bTitle='地铁'").at(0).at(0), QString("3"));
}

void TstTransferRoundTrip::cancelWritesNothing()
{
    TempWorkDir dir;
    dir.createLedger();
    const PreparedImport p = prepareImport(wechatBill(3000, "c"), dir.ledgerPath());
    QCOMPARE(p.plan.toAdd.size(), 3000);
    qint64 calls = 0;
    // The callback returns false to cancel. Here it cancels once done reaches 1500 of 3000, and
    // since calls >= 2, progress must be reported more than once before that.
    const ImportOutcome o = runImport(p, dir.ledgerPath(), [&](qint64 done, qint64 total) {
        ++calls;
        return !(done >= total / 2);
    });
    QVERIFY(o.cancelled);
    QCOMPARE(o.added, 0);
    QVERIFY(calls >= 2);
    QCOMPARE(queryFile(dir.ledgerPath(), "select count(*) from BK_Books").at(0).at(0), QString("0"));
    // Cancelled at the last moment, after every row: still nothing.
    const ImportOutcome late = runImport(p, dir.ledgerPath(), [](qint64 done, qint64 total) { return done < total; });
    QVERIFY(late.cancelled);
    QCOMPARE(queryFile(dir.ledgerPath(), "select count(*) from BK_Books").at(0).at(0), QString("0"));
}

void TstTransferRoundTrip::failureWritesNothing()
{
    TempWorkDir dir;
    dir.createLedger();
    // A row the ledger's own check refuses halfway: the rows before it go too.
    PreparedImport p = prepareImport(wechatBill(10, "f"), dir.ledgerPath());
    QList<BillRow> rows = p.plan.toAdd.toList();
    // Only the sixth of ten rows gets a date the ledger refuses. A count of 0 afterwards shows the
    // first five were rolled back with it.
    rows[5].entry.date = QStringLiteral("not a date");
    p.plan.toAdd = rows;
    const ImportOutcome o = runImport(p, dir.ledgerPath());
    QVERIFY(!o.error.isEmpty());
    QCOMPARE(o.added, 0);
    QCOMPARE(queryFile(dir.ledgerPath(), "select count(*) from BK_Books").at(0).at(0), QString("0"));
    // A file that is not a ledger is refused before anything is read.
    QFile junk("junk.ycd");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not sqlite at all");
    junk.close();
    QVERIFY(!prepareImport(fixture("wechat.csv"), "junk.ycd").error.isEmpty());
    QVERIFY(!exportLedger("junk.ycd", "x.csv", ExportFormat::CsvUtf8).error.isEmpty());
    QVERIFY(!QFile::exists("x.csv"));
    // An export that cannot be written leaves no file behind.
    QVERIFY(!exportLedger(dir.ledgerPath(), "no/such/dir/x.csv", ExportFormat::CsvUtf8).error.isEmpty());
}

void TstTransferRoundTrip::committerBindsValues()
{
    TempWorkDir dir;
    dir.createLedger();
    // Both the title and the place carry quote characters. Reading them back verbatim, in the
    // title|amount|date|place|category form, shows they were stored as bound values.
    const QList<BillRow> rows{{1, {"x'); drop table BK_Books; --", 1, "2026-01-01 00:00:00", "'", "支出"}, {}}};
    const CommitResult r = commitEntries(dir.ledgerPath(), rows);
    QVERIFY(!r.error.failed());
    QCOMPARE(ledgerEntries(dir.ledgerPath()), (QStringList{"x'); drop table BK_Books; --|1|2026-01-01 00:00:00|'|支出"}));
}

void TstTransferRoundTrip::hugeFileRefusedAtOnce()
{
    QTemporaryDir d;
    QFile f(d.filePath("huge.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("交易时间,交易类型\n");
    QVERIFY(f.resize(200LL * 1024 * 1024)); // sparse: no 200 MB written
    f.close();
    // The file is 200 MiB, or 209715200 bytes, and is refused by size with an error containing 太大.
    // No bytes are returned.
    const FileBytes b = readBillFile(f.fileName());
    QVERIFY(b.bytes.isEmpty());
    QVERIFY2(b.error.contains("太大"), qPrintable(b.error));
}

void TstTransferRoundTrip::paymentSeenTwice_data()
{
    QTest::addColumn<QList<BillEntry>>("ledger");
    QTest::addColumn<QByteArray>("bill");
    QTest::addColumn<int>("added");
    QTest::addColumn<QStringList>("possible"); // "line|reason|ticked"
    // Each row gives a ledger, a bill, the count planned to add, and the expected
    // possible-duplicate rows. A possible duplicate has the same amount as a ledger expense and a
    // nearby date. It is pre-ticked only when the bill row does not name another payment channel,
    // such as 财付通 or a card.
    const QByteArray icbcHead = "交易日期,摘要,交易详情,交易场所,交易国家或地区简称,钞/汇,交易金额(收入),交易金额(支出),交易币种,"
                                "记账金额(收入),记账金额(支出),记账币种,余额,对方户名,对方账户\n";
    const QByteArray wechatHead = "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n";
    const BillEntry fromWeChat{"耳机", 99, "2026-03-04 18:20:11", "京东", "支出"};
    QTest::newRow("the bank's row after the WeChat bill")
        << QList<BillEntry>{fromWeChat}
        << icbcHead + "2026-03-05,消费,财付通-京东,,CHN,钞,-,99.00,人民币,-,99.00,人民币,1.00,财付通支付科技有限公司,-\n" << 0
        << QStringList{"2|可能重复：与第 1 号帐目金额相同、日期相近|0"};
    QTest::newRow("the WeChat bill after the bank's")
        << QList<BillEntry>{{"消费 财付通-京东", 99, "2026-03-05 00:00:00", "财付通支付科技有限公司", "支出"}}
        << wechatHead + "2026-03-04 18:20:11,商户消费,京东,耳机,支出,¥99.00,招商银行(1234),支付成功,42000001,1,/\n" << 0
        << QStringList{"2|可能重复：与第 1 号帐目金额相同、日期相近|0"};
    QTest::newRow("a row naming no other channel is ticked in")
        << QList<BillEntry>{{"午餐", 30, "2026-03-04 12:00:00", "食堂", "支出"}}
        << icbcHead + "2026-03-04,POS消费,-,某超市,CHN,钞,-,30.00,人民币,-,30.00,人民币,1.00,-,-\n" << 0
        << QStringList{"2|可能重复：与第 1 号帐目金额相同、日期相近|1"};
    // The entry is a day before all three rides but is flagged against only one of them, so two
    // rides are still planned.
    QTest::newRow("three rides against one entry")
        << QList<BillEntry>{{"地铁", 4, "2026-03-02 08:00:00", "", "支出"}}
        << QByteArray("日期,摘要,金额\n2026-03-03,地铁,-4.00\n2026-03-03,地铁,-4.00\n2026-03-03,地铁,-4.00\n") << 2
        << QStringList{"2|可能重复：与第 1 号帐目金额相同、日期相近|1"};
    // An entry on 03-01 at 23:59:59 against a ride on 03-03 is not near enough to be flagged.
    QTest::newRow("two days apart") << QList<BillEntry>{{"地铁", 4, "2026-03-01 23:59:59", "", "支出"}}
                                    << QByteArray("日期,摘要,金额\n2026-03-03,地铁,-4.00\n") << 1 << QStringList{};
    QTest::newRow("income is no expense") << QList<BillEntry>{{"退款", 4, "2026-03-03 08:00:00", "", "收入"}}
                                          << QByteArray("日期,摘要,金额\n2026-03-03,地铁,-4.00\n") << 1 << QStringList{};
    // Two equal rows from the same file are both planned, because rows are matched against the
    // ledger and not against each other.
    QTest::newRow("two coffees of one file") << QList<BillEntry>{}
                                             << QByteArray("日期,摘要,金额\n2026-03-03,咖啡,-18.00\n2026-03-03,咖啡,-18.00\n")
                                             << 2 << QStringList{};
}

void TstTransferRoundTrip::paymentSeenTwice()
{
    QFETCH(QList<BillEntry>, ledger);
    QFETCH(QByteArray, bill);
    QFETCH(int, added);
    QFETCH(QStringList, possible);
    TempWorkDir dir;
    dir.createLedger();
    writeEntries(dir.ledgerPath(), ledger);
    const PreparedImport p = prepareImport(bill, dir.ledgerPath());
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.plan.toAdd.size(), added);
    QStringList found;
    // Only skipped rows marked possibleDuplicate are collected, encoded as line|reason|ticked for
    // comparison with the table.
    for (const SkippedRow &s : p.plan.skipped)
        if (s.possibleDuplicate)
            found << QStringLiteral("%1|%2|%3").arg(s.line).arg(s.reason).arg(s.chosen ? 1 : 0);
    QCOMPARE(found, possible);
    QCOMPARE(p.plan.possible, possible.size());
    // What the tool and the window add at first: the ticked ones too.
    const ImportOutcome o = runImport(p, dir.ledgerPath(), {}, defaultChoice(p.plan));
    // defaultChoice adds the pre-ticked possible duplicates to the plan. The expected total is
    // therefore the planned count plus the rows ending in |1.
    QCOMPARE(o.added, added + int(possible.filter(QStringLiteral("|1")).size()));
    QCOMPARE(ledgerEntries(dir.ledgerPath()).size(), ledger.size() + o.added);
}

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TstTransferRoundTrip)
#include "tst_transferroundtrip.moc"
