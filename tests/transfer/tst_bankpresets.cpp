// Bank statements in the shapes the banks write them: recognised by their
// header row alone and read with no questions, awkward rows included
// (placeholders, padded cells, title lines, footers, signed and unsigned
// amounts, inverted signs, foreign currency).
#include "transferfixture.h"

#include "transfer/billreader.h"
#include "transfer/sources/table.h"

#include <QStringEncoder>
#include <QTest>

using namespace velmora::transfer;
using velmora::test::entryText;

namespace {

// "line|title|amount|date|place|kind|note"
QStringList rowsOf(const Bill &bill)
{
    QStringList out;
    // The note comes last, so an empty note leaves a trailing "|" in the expected strings.
    for (const BillRow &r : bill.rows)
        out << QString::number(r.line) + u'|' + entryText(r.entry) + u'|' + r.note;
    return out;
}

// "line|reason"
QStringList skippedOf(const Bill &bill)
{
    QStringList out;
    for (const SkippedRow &s : bill.skipped)
        out << QString::number(s.line) + u'|' + s.reason;
    return out;
}

// ICBC pads every cell with blanks and a tab inside its quotes.
QString icbc(const QStringList &cells)
{
    QStringList out;
    // Each cell is written as its text followed by two blanks and a tab, all inside quotes: "消费"
    // becomes "消费  \t" in quotes.
    for (const QString &c : cells)
        out << u'"' + c + QStringLiteral("  \t\"");
    return out.join(u',');
}

// The trailing newline ends the last line as well.
QByteArray lines(const QStringList &l) { return l.join(u'\n').toUtf8() + '\n'; }

} // namespace

// Each case asserts on the parsed bill: the detected format name, the accepted rows and the
// skipped rows with their reasons.
class TstBankPresets : public QObject {
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void workbookTable();
    void namedOnTheCommandLine();
    void mappingGuessTakesTheAccountColumns();
};

// Each case pairs raw file bytes with the expected format name, rows and skipped rows.
void TstBankPresets::presets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped");

    const QStringList icbcHead{"交易日期", "摘要", "交易详情", "交易场所", "交易国家或地区简称", "钞/汇", "交易金额(收入)",
                               "交易金额(支出)", "交易币种", "记账金额(收入)", "记账金额(支出)", "记账币种", "余额", "对方户名", "对方账户"};
    const QByteArray icbcNew = lines(
        {"明细查询文件下载", "卡号: 6222********1234", "子账户: 00001", icbc(icbcHead),
         icbc({"2024-01-05", "消费", "财付通-美团", "", "CHN", "钞", "-", "35.50", "人民币", "-", "35.50", "人民币", "1,964.50",
               "财付通支付科技有限公司", "-"}),
         icbc({"2024-01-06", "工资", "-", "-", "CHN", "钞", "8,000.00", "-", "人民币", "8,000.00", "-", "人民币", "9,964.50",
               "某某公司", "6222000011112222"}),
         icbc({"2024-01-07", "消费", "-", "Amazon", "USA", "汇", "-", "12.00", "美元", "-", "12.00", "美元", "9,952.50", "-", "-"}),
         "人民币合计,,,,,,,,,8000.00,35.50,,,,"});
    QTest::newRow("工商银行借记卡, newer columns")
        << icbcNew << "中国工商银行借记卡明细"
        << QStringList{"5|消费 财付通-美团|35.5|2024-01-05 00:00:00|财付通支付科技有限公司|支出|",
                       "6|工资|8000|2024-01-06 00:00:00|某某公司|收入|"}
        << QStringList{"7|外币交易（美元），默认不导入"};
    // The older generation, and a bank row that mentions 支付宝: still the bank's.
    const QStringList oldHead{"交易日期", "摘要", "交易场所", "交易国家或地区简称", "钞/汇", "交易金额(收入)", "交易金额(支出)",
                              "交易币种", "记账金额(收入)", "记账金额(支出)", "记账币种", "余额", "对方户名"};
    QTest::newRow("工商银行借记卡, older columns")
        << lines({"明细查询文件下载", icbc(oldHead),
                  icbc({"2019-03-01", "支付宝", "支付宝-淘宝", "CHN", "钞", "-", "99.00", "人民币", "-", "99.00", "人民币", "1.00",
                        "支付宝（中国）网络技术有限公司"}),
                  "人民币合计,,,,,,,,0.00,99.00,,,"})
        << "中国工商银行借记卡明细"
        << QStringList{"3|支付宝|99|2019-03-01 00:00:00|支付宝（中国）网络技术有限公司|支出|"} << QStringList{};
    // The repayment row has no 交易日期, so its date comes from 记账日期 (2024-02-05), and its "-"
    // counterparty becomes an empty place.
    QTest::newRow("工商银行信用卡")
        << lines({icbc({"交易日期", "记账日期", "摘要", "交易场所", "交易国家或地区简称", "交易金额(收入)", "交易金额(支出)", "交易币种",
                        "记账金额(收入)", "记账金额(支出)", "记账币种", "余额", "对方户名"}),
                  icbc({"2024-02-01", "2024-02-02", "消费", "超市", "CHN", "-", "58.80", "人民币", "-", "58.80", "人民币", "-", "-"}),
                  icbc({"", "2024-02-05", "还款", "-", "CHN", "500.00", "-", "人民币", "500.00", "-", "人民币", "-", "-"})})
        << "中国工商银行信用卡明细"
        << QStringList{"2|消费|58.8|2024-02-01 00:00:00|超市|支出|", "3|还款|500|2024-02-05 00:00:00||收入|"} << QStringList{};
    // The single signed 金额 decides the direction: "-1,234.00" is spending of 1234. "---" in 附言
    // adds nothing to the title, and 记账时间 supplies the time.
    QTest::newRow("中国银行借记卡")
        << lines({"中国银行交易流水明细单",
                  "记账日期,记账时间,币别,金额,余额,交易名称,渠道,网点名称,附言,对方账户名,对方卡号/账号,对方开户行,借记卡号",
                  "2024-03-01,12:30:05,人民币,\"-1,234.00\",\"5,000.00\",网上快捷支付,网上,---,支付宝-还款,支付宝（中国）网络技术有限公司,---,---,6216",
                  "2024-03-02,09:00:00,人民币,\"2,000.00\",\"7,000.00\",转账收入,柜台,某支行,---,张三,6217,中国银行,6216"})
        << "中国银行借记卡明细"
        << QStringList{"3|网上快捷支付 支付宝-还款|1234|2024-03-01 12:30:05|支付宝（中国）网络技术有限公司|支出|",
                       "4|转账收入|2000|2024-03-02 09:00:00|张三|收入|"}
        << QStringList{};
    QTest::newRow("交通银行借记卡")
        << lines({"序号,交易日期,交易时间,交易类型,借贷,交易金额,余额,对方账号,对方户名,交易地点,摘要",
                  "1,2024-04-01,08:01:02,消费,借 Dr,25.00,975.00,,,上海某便利店,POS消费",
                  "2,2024-04-02,10:00:00,转账,贷 Cr,100.00,1075.00,6222,李四,,网银转入",
                  "3,2024-04-03,10:00:00,转账,?,1.00,1076.00,,,,"})
        << "交通银行借记卡明细"
        << QStringList{"2|POS消费|25|2024-04-01 08:01:02|上海某便利店|支出|", "3|网银转入|100|2024-04-02 10:00:00|李四|收入|"}
        << QStringList{"4|无法识别的借贷方向“?”"};
    // 客户摘要 is appended to 交易摘要 when present, giving "房租 五月". An empty one leaves "代发工资" alone.
    QTest::newRow("招商银行, as converters write it")
        << lines({"记账日期,货币,交易金额,联机余额,交易摘要,对手信息,客户摘要",
                  "2024-05-01,人民币,\"-3,200.00\",\"10,000.00\",房租,王房东,五月",
                  "2024-05-02,人民币,\"15,000.00\",\"25,000.00\",代发工资,某公司,"})
        << "招商银行交易明细"
        << QStringList{"2|房租 五月|3200|2024-05-01 00:00:00|王房东|支出|", "3|代发工资|15000|2024-05-02 00:00:00|某公司|收入|"}
        << QStringList{};
    // Here positive means spending, so the negative refund and repayment both become 收入 with their
    // sign dropped.
    QTest::newRow("广发银行信用卡, spending positive")
        << lines({"交易日期,入账日期,交易摘要,交易金额,交易货币,入账金额,入账货币", "2024-06-01,2024-06-02,京东商城,199.00,人民币,199.00,人民币",
                  "2024-06-03,2024-06-03,退货,-49.00,人民币,-49.00,人民币", "2024-06-05,2024-06-05,还款,-150.00,人民币,-150.00,人民币"})
        << "广发银行信用卡明细"
        << QStringList{"2|京东商城|199|2024-06-01 00:00:00||支出|", "3|退货|49|2024-06-03 00:00:00||收入|",
                       "4|还款|150|2024-06-05 00:00:00||收入|"}
        << QStringList{};
    // The same ICBC file re-encoded as GB18030 must give identical results.
    QStringEncoder gbk("GB18030");
    QTest::newRow("工商银行借记卡 in GBK") << QByteArray(gbk(QString::fromUtf8(icbcNew))) << "中国工商银行借记卡明细"
                                         << QStringList{"5|消费 财付通-美团|35.5|2024-01-05 00:00:00|财付通支付科技有限公司|支出|",
                                                        "6|工资|8000|2024-01-06 00:00:00|某某公司|收入|"}
                                         << QStringList{"7|外币交易（美元），默认不导入"};
}

void TstBankPresets::presets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    // No options are passed, so the format is found from the bytes alone.
    const Bill bill = readBill(bytes).bill;
    QVERIFY2(bill.error.isEmpty(), qPrintable(bill.error));
    QCOMPARE(formatName(bill), format);
    QCOMPARE(rowsOf(bill), rows);
    QCOMPARE(skippedOf(bill), skipped);
}

// 建设银行 sends a workbook: its table, with the header block, padded
// names, dates as yyyyMMdd, the time apart and the footer.
void TstBankPresets::workbookTable()
{
    Table t;
    t.kind = SourceKind::Xls;
    // The cells are fed directly as a workbook table; no file is parsed.
    const QList<QStringList> sheet{
        {"China Construction Bank"},
        {"开户机构：", "某支行"},
        {"币种：", "人民币"},
        {"账号：", "6217********0001"},
        {" 记账日 ", " 交易日期 ", " 交易时间 ", " 支出 ", " 收入 ", " 账户余额 ", " 币种 ", " 摘要 ", " 对方账号 ", " 对方户名 ", " 交易地点 "},
        {"20240702", "20240701", "18:20:00", "88.50", "", "911.50", "人民币", "消费", "", "", "某餐厅"},
        {"20240703", "20240703", "09:00:00", "", "1,000.00", "1911.50", "人民币", "转账存入", "6222", "赵六", ""},
        {"以上数据仅供参考，具体以银行账务记录为准"},
    };
    int line = 0;
    for (const QStringList &row : sheet) {
        for (const QString &c : row)
            t.addCell(c);
        t.endRow(++line);
    }
    const Bill bill = readTable(t).bill;
    QVERIFY2(bill.error.isEmpty(), qPrintable(bill.error));
    // The padded header names still match, and the date combines 交易日期 (20240701, not 记账日 20240702)
    // with 交易时间. The disclaimer line is not reported as skipped.
    QCOMPARE(formatName(bill), QStringLiteral("中国建设银行活期明细"));
    QCOMPARE(rowsOf(bill), (QStringList{"6|消费|88.5|2024-07-01 18:20:00|某餐厅|支出|",
                                        "7|转账存入|1000|2024-07-03 09:00:00|赵六|收入|"}));
    QCOMPARE(skippedOf(bill), QStringList{});
}

void TstBankPresets::namedOnTheCommandLine()
{
    QString preset;
    // A known preset name maps to the Bank format and writes the preset itself through the
    // pointer.
    QCOMPARE(formatFromName(QStringLiteral("icbc"), &preset), std::optional<BillFormat>(BillFormat::Bank));
    QCOMPARE(preset, QStringLiteral("icbc"));
    QVERIFY(!formatFromName(QStringLiteral("nosuchbank")));
    // Named, a file of another bank is refused, not misread.
    ReadOptions o;
    o.format = BillFormat::Bank;
    o.preset = QStringLiteral("cmb");
    // This header is the 广发银行 layout, yet the cmb preset was named, so the error must name the
    // preset's format.
    const Bill bill = readBill(lines({"交易日期,入账日期,交易摘要,交易金额,交易货币,入账金额,入账货币"}), o).bill;
    QVERIFY2(bill.error.contains("招商银行交易明细"), qPrintable(bill.error));
}

// `--format csv` always means the mapping's guess; on a 工商银行 file it
// takes the account-currency columns, not the transaction's "-".
void TstBankPresets::mappingGuessTakesTheAccountColumns()
{
    const QStringList head{"交易日期", "摘要", "交易场所", "交易国家或地区简称", "钞/汇", "交易金额(收入)", "交易金额(支出)",
                           "交易币种", "记账金额(收入)", "记账金额(支出)", "记账币种", "余额", "对方户名"};
    ReadOptions o;
    o.format = BillFormat::Delimited;
    // Delimited forces the generic column guess, with no bank preset involved.
    const ReadResult r = readBill(lines({head.join(u','), "2024-01-05,消费,超市,CHN,钞,-,-,人民币,-,35.50,人民币,1.00,某超市"}), o);
    // These are zero-based indices into head: 8 is 记账金额(收入) and 9 is 记账金额(支出), not the "-" columns
    // 5 and 6.
    QCOMPARE(r.mapping.income, 8);
    QCOMPARE(r.mapping.expense, 9);
    QCOMPARE(rowsOf(r.bill), (QStringList{"2|消费|35.5|2024-01-05 00:00:00|某超市|支出|"}));
}

QTEST_GUILESS_MAIN(TstBankPresets)
#include "tst_bankpresets.moc"
