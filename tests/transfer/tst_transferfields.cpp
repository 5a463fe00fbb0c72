// The pieces every reader stands on: records as the payment apps write
// them, amounts, dates, the text's encoding and the formula guard.
#include "transfer/fields.h"
#include "transfer/readers/owncsv.h"
#include "transfer/textsource.h"

#include <QStringEncoder>
#include <QTest>

using namespace velmora::transfer;

// Each data function feeds the test slot named after it, one run per row.
class TstTransferFields : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void recordLines();
    void amounts_data();
    void amounts();
    void dates_data();
    void dates();
    void decoding_data();
    void decoding();
    void formulaGuard_data();
    void formulaGuard();
};

// Each row is one line of input that must give exactly one record; trim says whether blanks around
// fields are dropped.
void TstTransferFields::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "a,b,c" << true << QStringList{"a", "b", "c"};
    QTest::newRow("quoted and not") << "\"a\",b,\"c\"" << true << QStringList{"a", "b", "c"};
    // When trimming, a tab between a closing quote and the comma is dropped just as after a bare
    // field, so "4200" comes out without it.
    QTest::newRow("tab after quoted field") << "\"4200\"\t,b" << true << QStringList{"4200", "b"};
    QTest::newRow("tab after bare field") << "4200\t,b" << true << QStringList{"4200", "b"};
    QTest::newRow("tab before quoted field") << "a,\t\"生椰拿铁\",c" << true << QStringList{"a", "生椰拿铁", "c"};
    // Padding after values is trimmed, and the trailing comma yields a third, empty field.
    QTest::newRow("padded fields, trailing comma") << "交易成功        ,49.74   ," << true << QStringList{"交易成功", "49.74", ""};
    // Inside quotes a doubled quote gives one quote and a comma does not split, so the first field
    // is a,"b".
    QTest::newRow("comma and quote inside quotes") << "\"a,\"\"b\"\"\",c" << true << QStringList{"a,\"b\"", "c"};
    // A line break inside quotes stays in the field, and the input is still one record.
    QTest::newRow("line break inside quotes") << "\"a\nb\",c" << true << QStringList{"a\nb", "c"};
    // Without trimming, the leading space, the trailing space and the tab all survive.
    QTest::newRow("no trim keeps blanks") << " a ,\tb" << false << QStringList{" a ", "\tb"};
    QTest::newRow("empty fields") << ",," << true << QStringList{"", "", ""};
    // "/" is kept as text both bare and quoted; the reader does not turn it into an empty field.
    QTest::newRow("slash placeholder stays") << "/,\"/\"" << true << QStringList{"/", "/"};
}

void TstTransferFields::records()
{
    QFETCH(QString, text);
    QFETCH(bool, trim);
    QFETCH(QStringList, fields);
    RecordReader r(text, u',', trim);
    Record rec;
    // Exactly one record with its quotes closed, and then next() reports the end.
    QVERIFY(r.next(rec));
    QCOMPARE(rec.fields, fields);
    QVERIFY(!rec.openQuote);
    QVERIFY(!r.next(rec));
}

void TstTransferFields::recordLines()
{
    // Line numbers count physical lines, also those inside quotes and CRLF.
    const QString text = QStringLiteral("h1,h2\r\n\"x\ny\",1\r\n\r\nlast,2\n\"open,3");
    RecordReader r(text, u',', true);
    Record rec;
    QList<int> lines;
    QList<bool> open;
    while (r.next(rec)) {
        lines << rec.line;
        open << rec.openQuote;
    }
    QCOMPARE(lines, (QList<int>{1, 2, 4, 5, 6}));
    QCOMPARE(open, (QList<bool>{false, false, false, false, true}));
}

void TstTransferFields::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("comma"); // read with a decimal comma
    // The WeChat "¥" and the full-width "￥" are dropped before the number is read.
    QTest::newRow("wechat yuan sign") << "¥28.16" << true << 28.16 << false;
    QTest::newRow("fullwidth yuan sign") << "￥5" << true << 5.0 << false;
    QTest::newRow("plain, padded") << " 49.74  " << true << 49.74 << false;
    // With the point mark a comma groups thousands, as in -1,234.56.
    QTest::newRow("thousands, negative") << "-1,234.56" << true << -1234.56 << false;
    QTest::newRow("plus sign") << "+3.5" << true << 3.5 << false;
    QTest::newRow("letters") << "¥abc" << false << 0.0 << false;
    QTest::newRow("empty") << "" << false << 0.0 << false;
    QTest::newRow("slash") << "/" << false << 0.0 << false;
    // Hex, infinity and NaN are refused, although some number parsers accept them.
    QTest::newRow("hex") << "0x10" << false << 0.0 << false;
    QTest::newRow("infinity") << "inf" << false << 0.0 << false;
    QTest::newRow("nan") << "nan" << false << 0.0 << false;
    QTest::newRow("two numbers") << "1.2.3" << false << 0.0 << false;
    // A value beyond double's range is refused rather than becoming infinity.
    QTest::newRow("huge overflows") << "1e400" << false << 0.0 << false;
    // Under the point mark, commas must group three digits. "1,2,3" and "-12,50" fail, and
    // "1.234,5" fails because a group follows the point.
    QTest::newRow("thousands by ones") << "1,2,3" << false << 0.0 << false;
    QTest::newRow("decimal comma read as a point") << "-12,50" << false << 0.0 << false;
    QTest::newRow("grouping after the point") << "1.234,5" << false << 0.0 << false;
    // The same "-12,50" is -12.5 under the comma mark. Points then group thousands (2.500,00 is
    // 2500), and a blank can group too.
    QTest::newRow("decimal comma") << "-12,50" << true << -12.5 << true;
    QTest::newRow("decimal comma, points for thousands") << "2.500,00" << true << 2500.0 << true;
    QTest::newRow("decimal comma, thousands only") << "1.234" << true << 1234.0 << true;
    QTest::newRow("decimal comma, blanks for thousands") << "1 234,5" << true << 1234.5 << true;
    // Under the comma mark, two commas fail, and "12.50" is refused rather than being read as
    // 1250.
    QTest::newRow("decimal comma, ones") << "1,2,3" << false << 0.0 << true;
    QTest::newRow("decimal comma, a point decimal") << "12.50" << false << 0.0 << true;
}

void TstTransferFields::amounts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(bool, comma);
    const auto v = parseAmount(text, comma ? DecimalMark::Comma : DecimalMark::Point);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(*v, value);
}

void TstTransferFields::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("date");
    // The enum values go in as ints so the column needs no registered metatype; dates() casts them
    // back.
    const int ymd = int(DateOrder::YearFirst), mdy = int(DateOrder::MonthFirst), dmy = int(DateOrder::DayFirst);
    QTest::newRow("wechat") << "2026-03-01 08:15:02" << ymd << "2026-03-01 08:15:02";
    // A single-digit month, day and hour are padded, and missing seconds become :00.
    QTest::newRow("slashes, short time") << "2026/3/1 9:05" << ymd << "2026-03-01 09:05:00";
    QTest::newRow("compact") << "20260301" << ymd << "2026-03-01 00:00:00";
    QTest::newRow("compact with time") << "20260301 10:00:00" << ymd << "2026-03-01 10:00:00";
    // A fourteen-digit run splits into year, month, day, hour, minute and second.
    QTest::newRow("compact run") << "20260301100000" << ymd << "2026-03-01 10:00:00";
    QTest::newRow("chinese") << "2026年3月1日" << ymd << "2026-03-01 00:00:00";
    // The QIF rows show a blank in place of a leading zero and an apostrophe before a two-digit
    // year: '97 is 1997 and '05 is 2005.
    QTest::newRow("qif blanks for zeros") << "8/ 1/97" << mdy << "1997-08-01 00:00:00";
    QTest::newRow("qif apostrophe year") << "8/15'97" << mdy << "1997-08-15 00:00:00";
    QTest::newRow("qif apostrophe 2000s") << "1/ 2'05" << mdy << "2005-01-02 00:00:00";
    QTest::newRow("qif four-digit year") << "9/3/1997" << mdy << "1997-09-03 00:00:00";
    QTest::newRow("day first") << "25/12/2020" << dmy << "2020-12-25 00:00:00";
    // A four-digit year written first is read year-month-day even when the order given is month
    // first.
    QTest::newRow("iso in qif") << "1997-10-05" << mdy << "1997-10-05 00:00:00";
    // Impossible days, months and hours, years before 1601, words, empty text, seven numbers and a
    // 21-digit run all give no date.
    QTest::newRow("no such day") << "2026-02-30" << ymd << "";
    QTest::newRow("month 13") << "2026-13-01" << ymd << "";
    QTest::newRow("before 1601") << "1500-01-01" << ymd << "";
    QTest::newRow("bad hour") << "2026-03-01 25:00:00" << ymd << "";
    QTest::newRow("words") << "yesterday" << ymd << "";
    QTest::newRow("empty") << "" << ymd << "";
    QTest::newRow("too many numbers") << "1-2-3-4-5-6-7" << ymd << "";
    QTest::newRow("long digit run") << "999999999999999999999" << ymd << "";
}

void TstTransferFields::dates()
{
    QFETCH(QString, text);
    QFETCH(int, order);
    QFETCH(QString, date);
    const auto d = parseDate(text, DateOrder(order));
    // ledgerDate writes every date as yyyy-MM-dd HH:mm:ss, with a missing time as midnight; an
    // empty expectation stands for no date at all.
    QCOMPARE(d ? ledgerDate(*d) : QString(), date);
}

void TstTransferFields::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // a word of the message
    QStringEncoder gbk("GB18030");
    QTest::newRow("utf-8") << QByteArray("支出") << "UTF-8" << "支出" << "";
    // The label tells a UTF-8 file with a BOM from one without, and the BOM is not part of the
    // text.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF" "支出") << "UTF-8（带 BOM）" << "支出" << "";
    QTest::newRow("gbk") << QByteArray(gbk(QStringLiteral("交易成功"))) << "GBK" << "交易成功" << "";
    // The emoji lies outside GBK and takes four bytes in GB18030, yet the text decodes fully and
    // the label still reads GBK.
    QTest::newRow("gb18030 beyond gbk") << QByteArray(gbk(QStringLiteral("咖啡😀"))) << "GBK" << "咖啡😀" << "";
    // Empty, blank-only and BOM-only input all count as empty, with no encoding named.
    QTest::newRow("empty") << QByteArray() << "" << "" << "空";
    QTest::newRow("blanks only") << QByteArray(" \r\n\t") << "" << "" << "空";
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << "" << "" << "空";
    // One NUL byte refuses the file even among plain ASCII.
    QTest::newRow("nul bytes") << QByteArray("a,b\0c", 5) << "" << "" << "NUL";
    // A UTF-16 byte order mark is refused by name, not decoded.
    QTest::newRow("utf-16") << QByteArray("\xFF\xFE" "a\0b\0", 6) << "" << "" << "UTF-16";
    QTest::newRow("neither") << QByteArray("\x80\xFF\xFE\x81\x30") << "" << "" << "编码";
    // After a UTF-8 BOM the GBK bytes are not tried as GBK; the file is refused with an encoding
    // error.
    QTest::newRow("bom then gbk") << (QByteArray("\xEF\xBB\xBF") + gbk(QStringLiteral("交易"))) << "" << "" << "编码";
}

void TstTransferFields::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const DecodedText d = decodeBill(bytes);
    QCOMPARE(d.encoding, encoding);
    // text() is compared even for refused input, where it must be empty.
    QCOMPARE(d.text(), text);
    if (error.isEmpty())
        QVERIFY(d.error.isEmpty());
    else
        QVERIFY2(d.error.contains(error), qPrintable(d.error));
}

void TstTransferFields::formulaGuard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("formula") << "=HYPERLINK(\"x\")" << true;
    QTest::newRow("plus") << "+86 123" << true;
    QTest::newRow("minus") << "-1+2" << true;
    QTest::newRow("at") << "@SUM(A1)" << true;
    QTest::newRow("tab") << "\tx" << true;
    QTest::newRow("carriage return") << "\rx" << true;
    // A leading apostrophe asks for a guard too, so a value that already starts with one survives
    // the write and read round trip.
    QTest::newRow("apostrophe") << "'quoted" << true;
    QTest::newRow("plain") << "咖啡" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("inner equals") << "a=b" << false;
    // A spreadsheet skips blanks before a formula and reads full-width signs.
    QTest::newRow("space, equals") << " =1" << true;
    QTest::newRow("spaces and a tab, minus") << "  \t-1" << true;
    QTest::newRow("no-break space, plus") << "\u00A0+1" << true;
    QTest::newRow("ideographic space, at") << "\u3000@x" << true;
    QTest::newRow("full-width equals") << "\uFF1DSUM(A1)" << true;
    QTest::newRow("full-width plus") << "\uFF0B1" << true;
    QTest::newRow("full-width minus") << "\uFF0D1" << true;
    QTest::newRow("full-width at") << "\uFF20x" << true;
    QTest::newRow("blanks, full-width equals") << "\u3000 \uFF1D1" << true;
    // Blanks alone ask for no guard, nor does a word after a blank or a full-width letter.
    QTest::newRow("blanks only") << " \u00A0\u3000" << false;
    QTest::newRow("space, word") << " 咖啡" << false;
    QTest::newRow("full-width letter") << "\uFF21" << false;
    // Only the first non-blank character counts, so a full-width equals sign later in the text is
    // left alone.
    QTest::newRow("full-width sign inside") << "a\uFF1Db" << false;
}

void TstTransferFields::formulaGuard()
{
    QFETCH(QString, text);
    QFETCH(bool, guarded);
    // Full-width signs take three UTF-8 bytes each and the no-break and ideographic spaces two and
    // three, so the byte check must match these sequences and not single bytes.
    QCOMPARE(needsFormulaGuard(text), guarded);
    // The export decides on the UTF-8 bytes, the same way.
    QCOMPARE(needsFormulaGuardUtf8(text.toUtf8()), guarded);
    // The reader takes off exactly the guard the writer put on.
    const QString written = guarded ? u'\'' + text : text;
    // For example, "'quoted" is guarded and written as "''quoted", and the reader removes just one
    // apostrophe to give "'quoted" back.
    QCOMPARE(withoutFormulaGuard(written), text);
}

// Builds a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstTransferFields)
#include "tst_transferfields.moc"
