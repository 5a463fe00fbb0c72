// Each reader over small bills in the shapes the apps and banks write:
// every row that becomes an entry, every row that does not and why.
#include "transferfixture.h"

#include "transfer/billreader.h"
#include "transfer/readers/delimited.h"
#include "transfer/importplan.h"
#include "transfer/readers/readers.h"
#include "transfer/readers/rowcursor.h"
#include "transfer/sources/table.h"

#include <QTest>
#include <limits>

using namespace velmora::transfer;
using velmora::test::entryText;
using velmora::test::fixture;

// Lets BillFormat be a column type in bills_data and be read back with QFETCH.
Q_DECLARE_METATYPE(BillFormat)

namespace {

// "line|title|amount|date|place|kind|note"
QStringList rowsOf(const Bill &bill)
{
    QStringList out;
    for (const BillRow &r : bill.rows)
        out << QString::number(r.line) + u'|' + entryText(r.entry) + u'|' + r.note;
    return out;
}

// "line|kind": N neutral, P not paid, U unparsed, D duplicate, O offered
QStringList skippedOf(const QList<SkippedRow> &skipped)
{
    QStringList out;
    for (const SkippedRow &s : skipped)
        out << QString::number(s.line) + u'|' + QString("DNPUO").at(int(s.kind));
    return out;
}

// An Alipay bill (newer header) of the given rows after its header line 2.
QByteArray alipayBill(const QStringList &rows)
{
    QByteArray out = "支付宝交易明细\n"
                     "交易时间,交易分类,交易对方,对方账号,商品说明,收/支,金额,收/付款方式,交易状态,交易订单号,商家订单号,备注,\n";
    for (const QString &r : rows)
        out += r.toUtf8() + "\n";
    return out;
}

} // namespace

class TstTransferReaders : public QObject {
    Q_OBJECT
private slots:
    void bills_data();
    void bills();
    void summaries();
    void qifDateOrder_data();
    void qifDateOrder();
    void delimitedMapping();
    void ownCsv();
    void misleadingRows_data();
    void misleadingRows();
    void refused_data();
    void refused();
    void forcedFormat();
    void duplicatesInPlan();
    void repeatedPayments_data();
    void repeatedPayments();
    void alipayRefunds_data();
    void alipayRefunds();
    void delimitedReadings_data();
    void delimitedReadings();
    void wechatRowsReadInTwo_data();
    void wechatRowsReadInTwo();
};

// Each row names a fixture, the format and encoding detected, the entries read and the rows
// skipped.
void TstTransferReaders::bills_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<BillFormat>("format");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped");

    const QStringList wechatRows{
        "19|生椰拿铁|28.16|2026-03-01 08:15:02|瑞幸咖啡|支出|",
        "20|转账|20|2026-03-02 12:00:00|张三|收入|",
        "21|零钱提现服务费|0.1|2026-03-03 09:30:00|招商银行(1234)|支出|中性交易的服务费：记为支出",
        "22|耳机|99|2026-03-04 18:20:11|京东|支出|已全额退款：付款仍记为支出，退款另行记为收入",
        "23|退款-耳机|15|2026-03-05 10:00:00|京东|收入|退款：记为收入",
        // The same coffee again under another 交易单号: a second payment.
        "26|生椰拿铁|28.16|2026-03-01 08:15:02|瑞幸咖啡|支出|",
    };
    const QStringList wechatSkipped{"21|N", "24|U", "25|P"};
    // The two WeChat fixtures differ only in BOM and line ends, so they must give the same rows
    // with only the encoding label changed.
    QTest::newRow("wechat, BOM, CRLF") << "wechat.csv" << BillFormat::WeChat << "UTF-8（带 BOM）" << wechatRows << wechatSkipped;
    QTest::newRow("wechat, no BOM, LF") << "wechat_nobom.csv" << BillFormat::WeChat << "UTF-8" << wechatRows << wechatSkipped;

    QTest::newRow("alipay, newer header, GBK")
        << "alipay_new.csv" << BillFormat::Alipay << "GBK"
        << QStringList{
               "18|午餐套餐|49.74|2026-03-10 12:01:02|肯德基|支出|",
               "19|报销|500|2026-03-11 09:00:00|公司|收入|",
               "20|台灯|99.74|2026-03-12 20:00:00|淘宝店|支出|",
               "22|退款-台灯|30|2026-03-14 15:00:00|淘宝店|收入|退款：记为收入",
           }
        << QStringList{"21|N", "23|P"};
    QTest::newRow("alipay, older header, GBK")
        << "alipay_old.csv" << BillFormat::Alipay << "GBK"
        << QStringList{
               // The payment time, not the creation time, when there is one.
               "6|旧书一本|12.5|2015-03-01 10:00:05|书店|支出|",
               "7|借款|1000|2015-03-02 11:00:00|李四|收入|",
           }
        << QStringList{"8|N"};
    QTest::newRow("qif, account block, splits, date styles")
        << "bank.qif" << BillFormat::Qif << "UTF-8"
        << QStringList{
               "6|Rent|1234.56|1997-08-01 00:00:00|August rent|支出|",
               "12|Salary|2500|1997-08-15 00:00:00||收入|",
               "17|Groceries|100|1997-09-03 00:00:00||支出|",
               "26|Coffee|5|1997-10-05 00:00:00||支出|",
               "34|Lent to Wang|-20|1997-10-10 00:00:00||债务|",
           }
        << QStringList{"30|U"};
    // Separate income and expense columns decide the kind; rows 5 and 6 cannot be read.
    QTest::newRow("bank, semicolons, GBK, income and expense columns")
        << "bank_semicolon.csv" << BillFormat::Delimited << "GBK"
        << QStringList{
               "3|转账|1234.5|2026-03-01 10:00:00|王五|支出|",
               "4|工资|5000|2026-03-02 11:30:00|某某公司|收入|",
           }
        << QStringList{"5|U", "6|U"};
    // A signed amount column: negative is an expense, positive an income.
    QTest::newRow("bank, tabs, signed amount")
        << "bank_tab.csv" << BillFormat::Delimited << "UTF-8"
        << QStringList{
               "2|Lunch|12.5|2026-03-01 00:00:00|Cafe|支出|",
               "3|Refund|3|2026-03-02 09:05:00|Shop|收入|",
           }
        << QStringList{"4|U"};
}

void TstTransferReaders::bills()
{
    QFETCH(QString, file);
    QFETCH(BillFormat, format);
    QFETCH(QString, encoding);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    // No options are given, so readBill detects the format itself.
    const ReadResult r = readBill(fixture(file));
    QVERIFY2(r.bill.error.isEmpty(), qPrintable(r.bill.error));
    QCOMPARE(r.bill.format, format);
    QCOMPARE(r.bill.encoding, encoding);
    QCOMPARE(rowsOf(r.bill), rows);
    QCOMPARE(skippedOf(r.bill.skipped), skipped);
}

// QStringList::contains matches whole elements, so each string is a complete summary line; the
// joined text is searched for parts of notes that must be left out.
void TstTransferReaders::summaries()
{
    const Bill wechat = readBill(fixture("wechat.csv")).bill;
    QVERIFY(wechat.summary.contains("共8笔记录"));
    QVERIFY(wechat.summary.contains("中性交易：2笔 100.00元"));
    QVERIFY(!wechat.summary.join(u'\n').contains("注："));
    const Bill alipay = readBill(fixture("alipay_new.csv")).bill;
    QVERIFY(alipay.summary.contains("不计收支：2笔 230.00元"));
    QVERIFY(!alipay.summary.join(u'\n').contains("特别提示"));
    // The older generation's totals after the table count as summary.
    const Bill old = readBill(fixture("alipay_old.csv")).bill;
    QVERIFY(old.summary.contains("共3笔记录"));
}

// Each row gives QIF text, whether day first is found, whether nothing decided the order, and the
// first entry's date.
void TstTransferReaders::qifDateOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dayFirst");
    QTest::addColumn<bool>("ambiguous");
    QTest::addColumn<QString>("firstDate");
    QTest::newRow("a day above 12 decides") << QString::fromUtf8(fixture("dayfirst.qif")) << true << false << "2020-12-25 00:00:00";
    // 12/25/2020 cannot be day first, since 25 is no month, so month first is proven and
    // 03/01/2021 is 1 March.
    QTest::newRow("a second number above 12: month first") << "!Type:Bank\nD03/01/2021\nT1\n^\nD12/25/2020\nT1\n^\n" << false << false
                                                          << "2021-03-01 00:00:00";
    // With only 03/01/2021 either order fits, so month first is taken and the bill reports the
    // order as ambiguous.
    QTest::newRow("nothing decides: month first, ambiguous") << "!Type:Bank\nD03/01/2021\nT1\n^\n" << false << true
                                                            << "2021-03-01 00:00:00";
}

void TstTransferReaders::qifDateOrder()
{
    QFETCH(QString, text);
    QFETCH(bool, dayFirst);
    QFETCH(bool, ambiguous);
    QFETCH(QString, firstDate);
    const Bill bill = readQif(text);
    QCOMPARE(bill.dateOrder == DateOrder::DayFirst, dayFirst);
    QCOMPARE(bill.dateOrderAmbiguous, ambiguous);
    QCOMPARE(bill.rows.front().entry.date, firstDate);
    // The user's flip reads the same file the other way.
    const Bill flipped = readQif(text, dayFirst ? DateOrder::MonthFirst : DateOrder::DayFirst);
    QVERIFY(flipped.rows.size() + flipped.skipped.size() == bill.rows.size());
    if (!flipped.rows.isEmpty() && bill.rows.front().line == flipped.rows.front().line)
        QVERIFY(flipped.rows.front().entry.date != firstDate);
}

void TstTransferReaders::delimitedMapping()
{
    // A bank statement whose amounts are positive for spending, told so by
    // the user; the title column chosen by hand.
    const QByteArray csv = "Posted,Amount,Note,Shop\n2026-01-05,12.00,lunch,Cafe\n2026-01-06,-100.00,payment,Bank\n";
    // With no options the reader guesses the columns from the header: date 0 and amount 1.
    ReadResult guessed = readBill(csv);
    QCOMPARE(guessed.bill.format, BillFormat::Delimited);
    QCOMPARE(guessed.mapping.date, 0);
    QCOMPARE(guessed.mapping.amount, 1);
    ColumnMapping m = guessed.mapping;
    // Under PositiveIsExpense, 12.00 becomes a 12 expense and -100.00 a 100 income, with title and
    // place taken from the columns chosen by hand.
    m.sign = SignRule::PositiveIsExpense;
    m.title = 2;
    m.place = 3;
    ReadOptions o;
    o.mapping = m;
    const Bill bill = readBill(csv, o).bill;
    QCOMPARE(rowsOf(bill), (QStringList{"2|lunch|12|2026-01-05 00:00:00|Cafe|支出|",
                                        "3|payment|100|2026-01-06 00:00:00|Bank|收入|"}));
    // A kind column whose text tells income.
    const QByteArray kinds = "日期,金额,收/支,摘要\n2026-01-05,12.00,支出,午饭\n2026-01-06,30,收入,红包\n";
    // A 收/支 column is found, and its words decide the kind while the amounts stay positive.
    const ReadResult k = readBill(kinds);
    QCOMPARE(k.mapping.sign, SignRule::KindColumn);
    QCOMPARE(rowsOf(k.bill), (QStringList{"2|午饭|12|2026-01-05 00:00:00||支出|", "3|红包|30|2026-01-06 00:00:00||收入|"}));
    // No date column chosen: a clear word, no rows.
    m.date = -1;
    o.mapping = m;
    QVERIFY(readBill(csv, o).bill.error.contains("日期列"));
}

void TstTransferReaders::ownCsv()
{
    const QByteArray csv = "\xEF\xBB\xBF编号,名称,金额,日期,地点,状态\r\n"
                           "7,'=cmd,-12.5,2026-01-01 10:00:00,\"a,\"\"b\"\"\",支出\r\n"
                           "8,\"two\r\nlines\",3,2026-01-02 00:00:00,'+86,债务\r\n"
                           "9,bad,abc,2026-01-02 00:00:00,x,收入\r\n"
                           "10,big,1e15,2026-01-02 00:00:00,x,收入\r\n";
    const Bill bill = readBill(csv).bill;
    QCOMPARE(bill.format, BillFormat::OwnCsv);
    // In own CSV the amount keeps its sign: -12.5 with 支出.
    QCOMPARE(rowsOf(bill), (QStringList{"2|=cmd|-12.5|2026-01-01 10:00:00|a,\"b\"|支出|",
                                        "3|two\r\nlines|3|2026-01-02 00:00:00|+86|债务|"}));
    QCOMPARE(skippedOf(bill.skipped), (QStringList{"5|U", "6|U"}));
}

// Rows that cannot be read cleanly say how much of the file they took, so
// that one skipped row is never mistaken for one lost payment.
void TstTransferReaders::misleadingRows_data()
{
    // Each expectation gives a line and words its reason must contain; one line may appear twice
    // when its reason carries two pieces.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped"); // "line|words of the reason"
    QTest::newRow("bank csv, an open quote runs to the end")
        << QByteArray("日期,金额,摘要\n2026-01-05,-12.00,午饭\n2026-01-06,-30,\"红包\n2026-01-07,-5,x\n2026-01-08,-6,y\n")
        << QStringList{"2|午饭|12|2026-01-05 00:00:00||支出|"}
        << QStringList{"3|引号没有闭合：第 3 行起的 3 行（到文件末尾）"};
    QTest::newRow("bank csv, open quote without a final line break")
        << QByteArray("日期,金额,摘要\n2026-01-05,-12.00,\"午饭\n2026-01-07,-5,x")
        << QStringList{} << QStringList{"2|第 2 行起的 2 行"};
    QTest::newRow("own csv, an open quote runs to the end")
        << QByteArray("\xEF\xBB\xBF编号,名称,金额,日期,地点,状态\r\n"
                      "1,早餐,-3,2026-01-01 10:00:00,,支出\r\n"
                      "2,\"午饭,-12,2026-01-01 12:00:00,,支出\r\n"
                      "3,晚饭,-20,2026-01-01 18:00:00,,支出\r\n"
                      "4,夜宵,-8,2026-01-01 22:00:00,,支出\r\n"
                      "5,早餐,-3,2026-01-02 10:00:00,,支出\r\n")
        << QStringList{"2|早餐|-3|2026-01-01 10:00:00||支出|"}
        << QStringList{"3|第 3 行起的 4 行"};
    // Without the "^" lines every record runs into the next: each field
    // given twice is said, and nothing merged is added.
    QTest::newRow("qif without record ends")
        << QByteArray("!Type:Bank\nD01/02/2026\nT-4.00\nPSubway\nD01/03/2026\nT-5\nPBus\n^\n"
                      "D01/04/2026\nT-6\nPTrain\n^\n")
        << QStringList{"9|Train|6|2026-01-04 00:00:00||支出|"}
        << QStringList{"2|QIF 记录在第 5 行又给出一次日期（D），可能缺少记录结束行“^”", "2|第 2 行起的 6 行均未导入"};
    QTest::newRow("qif, a record giving its payee twice")
        << QByteArray("!Type:Bank\nD01/02/2026\nT-4.00\nPSubway\nMticket\nPBus\n^\n")
        << QStringList{} << QStringList{"2|第 6 行又给出一次收付款人（P）"};
    // T and U give the same total and the S/$ split lines belong to the record, so one 4.00
    // expense results and nothing is skipped.
    QTest::newRow("qif, T and U and splits are one record")
        << QByteArray("!Type:Bank\nD01/02/2026\nT-4.00\nU-4.00\nPSubway\nSFare\n$-3\nSFee\n$-1\n^\n")
        << QStringList{"2|Subway|4|2026-01-02 00:00:00||支出|"} << QStringList{};
}

void TstTransferReaders::misleadingRows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    const Bill bill = readBill(bytes).bill;
    QVERIFY2(bill.error.isEmpty(), qPrintable(bill.error));
    QCOMPARE(rowsOf(bill), rows);
    QStringList reasons;
    for (const SkippedRow &s : bill.skipped)
        reasons << QString::number(s.line) + u'|' + s.reason;
    // Every expected piece is in the reason of its line, and no other row is skipped.
    QSet<int> lines;
    // Each expected piece must appear in a skipped row of its own line.
    for (const QString &want : skipped) {
        const int line = want.section(u'|', 0, 0).toInt();
        lines.insert(line);
        const QString words = want.section(u'|', 1);
        QVERIFY2(std::any_of(bill.skipped.begin(), bill.skipped.end(),
                             [&](const SkippedRow &s) { return s.line == line && s.reason.contains(words); }),
                 qPrintable(reasons.join(u'\n')));
    }
    // The number of skipped rows must equal the number of distinct lines, so the QIF case's two
    // pieces must share one skipped row.
    QCOMPARE(bill.skipped.size(), lines.size());
}

// Each row gives bytes that readBill must refuse and a word its error must contain; no rows may
// come out.
void TstTransferReaders::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("word");
    // These bytes include NUL, so decoding refuses them before any format is tried.
    QTest::newRow("binary garbage") << QByteArray("\x7F\x45\x4C\x46\x02\x01\x01\x00\x00", 9) << "NUL";
    QTest::newRow("empty") << QByteArray() << "空";
    QTest::newRow("prose") << QByteArray("这是一封信，\n不是帐单。\n") << "无法识别该文件的格式";
    // A single column with no delimiter matches no known format.
    QTest::newRow("one column of numbers") << QByteArray("1\n2\n3\n") << "无法识别该文件的格式";
    // A title is no header: the table goes to the column mapping.
    QTest::newRow("wechat title, no header") << QByteArray("微信支付账单明细,,,\n共0笔记录,,,\n") << "列的对应";
    // These bytes are readable neither as UTF-8 nor as GBK, so the error names the encoding.
    QTest::newRow("latin-1 bytes") << QByteArray("caf\xE9,\xFF\xFF\n") << "编码";
}

void TstTransferReaders::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, word);
    const Bill bill = readBill(bytes).bill;
    QVERIFY2(bill.error.contains(word), qPrintable(bill.error));
    QVERIFY(bill.rows.isEmpty());
}

void TstTransferReaders::forcedFormat()
{
    // Named as the wrong kind of bill: refused, not misread.
    ReadOptions o;
    // Forcing WeChat onto an Alipay bill fails with an error naming WeChat bills.
    o.format = BillFormat::WeChat;
    QVERIFY(readBill(fixture("alipay_new.csv"), o).bill.error.contains("微信支付账单"));
    o.format = BillFormat::Qif;
    // Forcing QIF onto a WeChat CSV gives no rows.
    const Bill q = readBill(fixture("wechat.csv"), o).bill;
    QVERIFY(q.rows.isEmpty());
}

void TstTransferReaders::duplicatesInPlan()
{
    const Bill bill = readBill(fixture("wechat.csv")).bill;
    LedgerCounts ledger{{entryKey({"耳机", 99, "2026-03-04 18:20:11", "京东", "支出"}), 1}};
    const ImportPlan plan = makePlan(bill, ledger);
    // Line 26 repeats the coffee of line 19 under another 交易单号: a second
    // payment, not a duplicate.
    QCOMPARE(plan.toAdd.size(), 5);
    QCOMPARE(plan.duplicates, 1);
    QCOMPARE(plan.skippedOther, 3);
    QCOMPARE(skippedOf(plan.skipped), (QStringList{"21|N", "22|D", "24|U", "25|P"}));
    // Income is 20 + 15 = 35. Expense is the two coffees plus the 0.1 fee, because the 99
    // earphones are the duplicate.
    QCOMPARE(plan.income, 35.0);
    QCOMPARE(plan.expense, 28.16 + 28.16 + 0.1);
}

// Each row gives bytes, how many copies of the first row's entry the ledger holds, and the
// expected counts of added rows and duplicates.
void TstTransferReaders::repeatedPayments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("inLedger");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("duplicates");
    // Each copy in the ledger matches one of three identical rides. So 1 in the ledger leaves 2 to
    // add, and 5 still marks only the 3 rides as duplicates.
    const QByteArray rides = "日期,摘要,金额\n2026-03-02,地铁,-4.00\n2026-03-02,地铁,-4.00\n2026-03-02,地铁,-4.00\n";
    QTest::newRow("three rides, none in the ledger") << rides << 0 << 3 << 0;
    QTest::newRow("three rides, one in the ledger") << rides << 1 << 2 << 1;
    QTest::newRow("three rides, all in the ledger") << rides << 3 << 0 << 3;
    QTest::newRow("three rides, more in the ledger") << rides << 5 << 0 << 3;
    // Two identical QIF records are counted apart in the same way.
    const QByteArray qif = "!Type:Bank\nD03/02/2026\nT-4.00\nP地铁\n^\nD03/02/2026\nT-4.00\nP地铁\n^\n";
    QTest::newRow("two QIF items") << qif << 0 << 2 << 0;
    QTest::newRow("two QIF items, one in the ledger") << qif << 1 << 1 << 1;
}

void TstTransferReaders::repeatedPayments()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, inLedger);
    QFETCH(int, added);
    QFETCH(int, duplicates);
    const Bill bill = readBill(bytes).bill;
    QVERIFY2(bill.error.isEmpty(), qPrintable(bill.error));
    QVERIFY(!bill.rows.isEmpty());
    LedgerCounts ledger;
    if (inLedger > 0)
        ledger.insert(entryKey(bill.rows.front().entry), inLedger);
    const ImportPlan plan = makePlan(bill, ledger);
    QCOMPARE(plan.toAdd.size(), added);
    QCOMPARE(plan.duplicates, duplicates);
}

// Each row gives the Alipay rows, the entries, the skipped kinds and the skipped rows' reasons in
// order.
void TstTransferReaders::alipayRefunds_data()
{
    QTest::addColumn<QStringList>("bill");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QStringList>("reasons");
    const QString paid = "2026-03-10 12:00:00,日用百货,淘宝店,s@x,台灯,支出,50.00,花呗,交易成功,2026031000001,,,";
    const QString closed = "2026-03-10 12:00:00,日用百货,淘宝店,s@x,台灯,支出,50.00,花呗,交易关闭,2026031000001,,,";
    // paid and closed share 交易订单号 2026031000001; the refund's number is that one followed by _77,
    // while other's starts with a number no row here has.
    const QString refund = "2026-03-12 09:00:00,退款,淘宝店,s@x,退款-台灯,不计收支,50.00,花呗,退款成功,2026031000001_77,,,";
    const QString other = "2026-03-12 09:00:00,退款,京东,s@x,退款-耳机,不计收支,20.00,花呗,退款成功,2026020100009_1,,,";
    // A closed payment paid nothing, so its refund is no income either: both rows are skipped,
    // each naming the other's line.
    QTest::newRow("closed payment and its refund: neither")
        << QStringList{closed, refund} << QStringList{} << QStringList{"3|P", "4|P"}
        << QStringList{"付款没有成功（交易关闭），第 4 行的退款与它相抵，两行都不计收支",
                       "退款：原付款（第 3 行）已关闭，没有付出的钱也没有退回，不计收支"};
    // The pairing holds whichever row comes first in the file; only the line numbers in the
    // reasons swap.
    QTest::newRow("refund before its closed payment in the file")
        << QStringList{refund, closed} << QStringList{} << QStringList{"3|P", "4|P"}
        << QStringList{"退款：原付款（第 4 行）已关闭，没有付出的钱也没有退回，不计收支",
                       "付款没有成功（交易关闭），第 3 行的退款与它相抵，两行都不计收支"};
    // A succeeded payment and its refund both become entries, the refund as income.
    QTest::newRow("succeeded payment and its refund: both")
        << QStringList{paid, refund}
        << QStringList{"3|台灯|50|2026-03-10 12:00:00|淘宝店|支出|", "4|退款-台灯|50|2026-03-12 09:00:00|淘宝店|收入|退款：记为收入"}
        << QStringList{} << QStringList{};
    // A refund whose payment is not in the bill is skipped but offered as an entry.
    QTest::newRow("refund of a payment not in the bill: offered")
        << QStringList{paid, other} << QStringList{"3|台灯|50|2026-03-10 12:00:00|淘宝店|支出|"} << QStringList{"4|O"}
        << QStringList{"退款：原付款不在本帐单中"};
}

void TstTransferReaders::alipayRefunds()
{
    QFETCH(QStringList, bill);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    QFETCH(QStringList, reasons);
    ReadOptions o;
    o.format = BillFormat::Alipay;
    const Bill b = readBill(alipayBill(bill), o).bill;
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    QCOMPARE(rowsOf(b), rows);
    QCOMPARE(skippedOf(b.skipped), skipped);
    QStringList why;
    for (const SkippedRow &s : b.skipped)
        why << s.reason;
    QCOMPARE(why, reasons);
    // An offered refund adds nothing unless chosen, and then as income.
    const ImportPlan plan = makePlan(b, {});
    double income = 0;
    for (const BillRow &r : plan.toAdd)
        income += r.entry.kind == u"收入" ? r.entry.amount : 0;
    QCOMPARE(income, rows.size() == 2 ? 50.0 : 0.0);
    for (const SkippedRow &s : b.skipped)
        if (s.offered())
            QCOMPARE(entryText(s.offer), QStringLiteral("退款-耳机|20|2026-03-12 09:00:00|京东|收入"));
}

// Each row gives a delimited bill, its entries, its skipped kinds and the sentence telling how
// dates and amounts were read.
void TstTransferReaders::delimitedReadings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QString>("readings");
    // "-12,50" and "2.500,00" show a decimal comma, so "1,2,3" fails and row 4 is unparsed.
    QTest::newRow("decimal comma, semicolons")
        << QByteArray("Datum;Memo;Betrag\n2026-03-01;Brot;-12,50\n2026-03-02;Lohn;2.500,00\n2026-03-03;Kaputt;1,2,3\n")
        << QStringList{"2|Brot|12.5|2026-03-01 00:00:00||支出|", "3|Lohn|2500|2026-03-02 00:00:00||收入|"}
        << QStringList{"4|U"} << "日期按 年-月-日 读取（由文件中的数据判定）；金额的小数点是逗号，如 1.234,56（由文件中的数据判定）。";
    // "-1.234" fits either mark; the semicolons alone choose the comma, so it reads as 1234.
    QTest::newRow("decimal comma by the semicolons alone")
        << QByteArray("Datum;Memo;Betrag\n2026-03-01;Miete;-1.234\n")
        << QStringList{"2|Miete|1234|2026-03-01 00:00:00||支出|"} << QStringList{}
        << "日期按 年-月-日 读取（由文件中的数据判定）；金额的小数点是逗号，如 1.234,56（文件用分号分隔，金额中没有能判定的写法）。";
    // The quoted "-1,234.50" proves a decimal point.
    QTest::newRow("decimal point, thousands in quotes")
        << QByteArray("date,memo,amount\n2026-03-01,rent,\"-1,234.50\"\n2026-03-02,fare,-4.00\n")
        << QStringList{"2|rent|1234.5|2026-03-01 00:00:00||支出|", "3|fare|4|2026-03-02 00:00:00||支出|"} << QStringList{}
        << "日期按 年-月-日 读取（由文件中的数据判定）；金额的小数点是点，如 1,234.56（由文件中的数据判定）。";
    // 25/02 can only be day first, and that order then holds for 01/02 too: 1 February.
    QTest::newRow("day first, proven by a later row")
        << QByteArray("date,memo,amount\n01/02/2024,a,-1.50\n25/02/2024,b,-2.50\n")
        << QStringList{"2|a|1.5|2024-02-01 00:00:00||支出|", "3|b|2.5|2024-02-25 00:00:00||支出|"} << QStringList{}
        << "日期按 日/月/年 读取（由文件中的数据判定）；金额的小数点是点，如 1,234.56（由文件中的数据判定）。";
    // With only 01/02, the delimited reader falls back to day first and says so, unlike QIF, which
    // falls back to month first.
    QTest::newRow("day first when nothing decides")
        << QByteArray("date,memo,amount\n01/02/2024,a,-1.50\n")
        << QStringList{"2|a|1.5|2024-02-01 00:00:00||支出|"} << QStringList{}
        << "日期按 日/月/年 读取（文件中没有能判定日、月顺序的日期，按 日/月/年 读取；如有不对请改选）；"
           "金额的小数点是点，如 1,234.56（由文件中的数据判定）。";
    // 02/25 proves month first, so 01/02 is 2 January.
    QTest::newRow("month first, proven")
        << QByteArray("date,memo,amount\n01/02/2024,a,-1.50\n02/25/2024,b,-2.50\n")
        << QStringList{"2|a|1.5|2024-01-02 00:00:00||支出|", "3|b|2.5|2024-02-25 00:00:00||支出|"} << QStringList{}
        << "日期按 月/日/年 读取（由文件中的数据判定）；金额的小数点是点，如 1,234.56（由文件中的数据判定）。";
    // Income 100 and expense 30 on one row give a 70 income with a note, while 5 against 5 nets to
    // nothing and is skipped as neutral.
    QTest::newRow("income and expense on one row: the difference")
        << QByteArray("日期,摘要,收入,支出\n2026-03-01,冲正,100.00,30.00\n2026-03-02,互抵,5.00,5.00\n")
        << QStringList{"2|冲正|70|2026-03-01 00:00:00||收入|同一行有收入 100.00 和支出 30.00，按差额记入"}
        << QStringList{"3|N"}
        << "日期按 年-月-日 读取（由文件中的数据判定）；金额的小数点是点，如 1,234.56（由文件中的数据判定）。";
}

void TstTransferReaders::delimitedReadings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    QFETCH(QString, readings);
    ReadOptions o;
    o.format = BillFormat::Delimited;
    const ReadResult r = readBill(bytes, o);
    QVERIFY2(r.bill.error.isEmpty(), qPrintable(r.bill.error));
    QCOMPARE(rowsOf(r.bill), rows);
    QCOMPARE(skippedOf(r.bill.skipped), skipped);
    // readingsText turns the mapping's decisions on dates and amounts into the sentence compared.
    QCOMPARE(readingsText(r.mapping), readings);
}

// A workbook's rows are read in two ranges at once when there are many;
// the bill must be the one a single pass in order gives, entries and
// skipped rows alike, wherever the split falls among awkward rows.
void TstTransferReaders::wechatRowsReadInTwo_data()
{
    // The split falls in the middle of the rows read: the first n rows and
    // the last n put it before every row in turn.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("dataRows");
    // Twelve data rows give 23 runs: the first n rows for n from 1 to 12 and the last n for n from
    // 1 to 11, since the last 12 equal the first 12.
    for (int n = 1; n <= 12; ++n) {
        QTest::addRow("first %d rows", n) << 0 << n;
        if (n < 12)
            QTest::addRow("last %d rows", n) << 12 - n << n;
    }
}

void TstTransferReaders::wechatRowsReadInTwo()
{
    QFETCH(int, first);
    QFETCH(int, dataRows);
    const QList<QStringList> head{
        {"微信支付账单明细"},
        {"4. 本账单中所有时间均为UTC+08:00时间"},
        {"----------------------微信支付账单明细列表--------------------"},
        {"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态", "交易单号", "商户单号", "备注"}};
    // The data includes a closed payment, a withdrawal with a fee in its note, an amount "abc", an
    // impossible date, a refund, a row of three cells, an empty row and a partly refunded payment.
    const QList<QStringList> rows{
        {"2026-03-01 08:00:00", "商户消费", "早餐店", "豆浆", "支出", "6.50", "零钱", "支付成功", "4200001", "/", "/"},
        {"2026-03-01 09:00:00", "转账", "张三", "/", "收入", "100.00", "/", "已收钱", "4200002", "/", "/"},
        {"2026-03-01 10:00:00", "商户消费", "超市", "牛奶", "支出", "12.00", "零钱", "已关闭", "4200003", "/", "/"},
        {"2026-03-02 10:00:00", "零钱提现", "招商银行(1234)", "/", "/", "500.00", "零钱", "提现已到账", "4200004", "/",
         "服务费¥0.50"},
        {"2026-03-02 11:00:00", "商户消费", "书店", "书", "支出", "abc", "零钱", "支付成功", "4200005", "/", "/"},
        {"2026-13-40 25:00:00", "商户消费", "书店", "笔", "支出", "3.00", "零钱", "支付成功", "4200006", "/", "/"},
        {"2026-03-03 12:00:00", "商户消费(退款)", "超市", "面包", "收入", "8.00", "/", "已全额退款", "4200007_1", "/", "/"},
        {"2026-03-03 13:00:00", "商户消费", "只有三列"},
        {"2026-03-03 14:00:00", "商户消费", "加油站", "92号汽油", "支出", "300.00", "招商银行储蓄卡(1234)", "支付成功",
         "4200009", "/", "/"},
        {},
        {"2026-03-04 09:00:00", "商户消费", "花店", "花", "支出", "20.00", "零钱", "已退款(￥5.00)", "4200011", "/", "/"},
        {"2026-03-04 10:00:00", "商户消费", "早餐店", "豆浆", "支出", "6.50", "零钱", "支付成功", "4200012", "/", "/"},
    };
    Table table;
    table.kind = SourceKind::Xlsx;
    int line = 0;
    const auto addRow = [&](const QStringList &cells) {
        for (const QString &c : cells)
            table.addCell(c);
        // endRow numbers the rows 1, 2, 3 in order; an empty list ends a row with no cells.
        table.endRow(++line);
    };
    for (const QStringList &r : head)
        addRow(r);
    for (int r = first; r < first + dataRows; ++r)
        addRow(rows.at(r));
    const auto billText = [&table](int splitRows) {
        // setTableSplitRows changes a value readTable uses, and restoring kTableSplitRows right
        // after keeps the change out of other reads.
        setTableSplitRows(splitRows);
        const Bill bill = readTable(table).bill;
        setTableSplitRows(kTableSplitRows);
        QStringList out = rowsOf(bill);
        for (qsizetype i = 0; i < bill.rows.size(); ++i)
            out[i] += bill.rows.at(i).otherChannel ? u"|other channel" : u"";
        // The error comes first, so a changed error fails the comparison just as changed rows do.
        return QStringList{bill.error} + out + skippedOf(bill.skipped);
    };
    // The largest int never splits and gives the in-order reference; 2 makes these few rows count
    // as many.
    const QStringList inOrder = billText(std::numeric_limits<int>::max());
    QCOMPARE(billText(2), inOrder);
    if (dataRows == rows.size()) {
        // The rows above say what they are meant to: all of them counted.
        QCOMPARE(inOrder.size(), 1 + 7 + 5); // "", seven entries, five skipped (the blank row silently)
        // At least one entry is flagged as paid through another channel.
        QVERIFY(inOrder.join(u'\n').contains(u"other channel"));
    }
}

// Builds a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstTransferReaders)
#include "tst_transferreaders.moc"
