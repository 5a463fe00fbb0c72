// Big and strange input typed into the entry editor: each value is stored
// and shown intact, or refused with a clear message, and nothing else in
// the ledger changes.
#include "appfixture.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/flexgrid.h"

#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {
// Reads every column of the entry that start() stores as 不变; the same result before and after a
// submit shows no other row was changed.
const QString kSentinel = QStringLiteral("select ID,bTitle,bMoney,bDate,bAddress,bLevel from BK_Books where bTitle='不变'");
}

class TstStrangeInput : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void amounts_data();
    void amounts();
    void dateLimits_data();
    void dateLimits();

private:
    // Signs in, stores a sentinel entry and opens the editor.
    void start(AppFixture &app);
    // Fills the open editor's three text boxes and the kind, then presses Command1; the editor
    // must already be shown.
    void submit(AppFixture &app, const QString &title, const QString &amount, const QString &place, const QString &kind);
};

void TstStrangeInput::start(AppFixture &app)
{
    app.signIn("admin", "123");
    app.click(kMDIForm1, "Command2");
    // The sentinel entry, amount 7 as 收入, ends up in grid row 1 below the header.
    submit(app, "不变", "7", "这里", "收入");
    app.boxes.clear();
}

void TstStrangeInput::submit(AppFixture &app, const QString &title, const QString &amount, const QString &place,
                             const QString &kind)
{
    app.control<QLineEdit>(kFrmSet, "Text1")->setText(title);
    app.control<QLineEdit>(kFrmSet, "Text2")->setText(amount);
    app.control<QLineEdit>(kFrmSet, "Text3")->setText(place);
    // setEditText puts any text in the kind box, even one not in its list, so texts() can submit
    // the strange value as a kind.
    app.control<QComboBox>(kFrmSet, "Combo1")->setEditText(kind);
    app.click(kFrmSet, "Command1");
}

void TstStrangeInput::texts_data()
{
    QTest::addColumn<QString>("text");
    // 1 << 20 gives 1,048,576 copies of one character, a megabyte of characters rather than of
    // bytes.
    QTest::newRow("1 MB") << QString(1 << 20, QChar(u'账'));
    QTest::newRow("only blanks") << "     ";
    QTest::newRow("emoji") << QString::fromUtf8("午饭 \xF0\x9F\x8D\x9C\xF0\x9F\x98\x80");
    QTest::newRow("outside code page 936") << QString::fromUtf8("\xF0\xA0\x80\x80 ภาษาไทย \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    // Quotes, a statement break and comment markers must be stored as plain text; the sentinel
    // comparison shows the other row was left alone.
    QTest::newRow("quotes and SQL") << "'); delete from BK_Books; -- #2020-1-1# Date()";
}

void TstStrangeInput::texts()
{
    QFETCH(QString, text);
    AppFixture app;
    start(app);
    const auto before = queryFile(app.dir.ledgerPath(), kSentinel);
    // The same text goes in as title, place and kind, with amount 1.
    submit(app, text, "1", text, text);
    QCOMPARE(app.boxes.texts(), QStringList{"今日收支已记录。"});
    app.click(kMDIForm1, "Command1");
    FlexGrid *g = app.grid();
    // Three rows: header, sentinel, new entry; columns 2, 5 and 6 must each give the text back
    // unchanged.
    QCOMPARE(g->Rows(), 3);
    QCOMPARE(g->TextMatrix(2, 2), text);
    QCOMPARE(g->TextMatrix(2, 5), text);
    QCOMPARE(g->TextMatrix(2, 6), text);
    QCOMPARE(queryFile(app.dir.ledgerPath(), kSentinel), before);
}

void TstStrangeInput::amounts_data()
{
    QTest::addColumn<QString>("amount");
    // An empty expected text marks an amount that must be refused.
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::newRow("1e308") << "1e308" << "";
    QTest::newRow("1e15") << "1e15" << "";
    // Fifteen nines pass while 1e15, one more, is refused, so the upper bound sits exactly between
    // them.
    QTest::newRow("just below 1e15") << "999999999999999" << "999999999999999";
    QTest::newRow("-0") << "-0" << "0";
    QTest::newRow(".5") << ".5" << "0.5";
    QTest::newRow("5.") << "5." << "5";
    // Shown with 15 significant digits, nine before the point and six after; the seventh decimal,
    // 7, rounds .123456 up to .123457.
    QTest::newRow("many digits") << "123456789.123456789" << "123456789.123457";
    QTest::newRow("1e-320") << "1e-320" << "";
    QTest::newRow("NaN") << "NaN" << "";
    QTest::newRow("0x10") << "0x10" << "";
    QTest::newRow("1e309") << "1e309" << "";
    QTest::newRow("full-width digits") << "２５" << "";
}

void TstStrangeInput::amounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, shown);
    AppFixture app;
    start(app);
    // The whole file's bytes are kept, a stricter check than the sentinel: a refusal must write
    // nothing at all.
    const QByteArray fileBefore = fileBytes(app.dir.ledgerPath());
    submit(app, "金额", amount, "", "收入");
    app.click(kMDIForm1, "Command1");
    FlexGrid *g = app.grid();
    if (shown.isEmpty()) {
        QCOMPARE(app.boxes.boxes.size(), 1);
        const QString text = app.boxes.boxes[0].text;
        // The message must quote the typed amount and contain one of the two words; QVERIFY2
        // prints it when it does not.
        QVERIFY2(text.contains(amount) && (text.contains("数字") || text.contains("太大")),
                 qPrintable(app.boxes.boxes[0].text));
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(fileBytes(app.dir.ledgerPath()), fileBefore);
    } else {
        QCOMPARE(app.boxes.texts(), QStringList{"今日收支已记录。"});
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(2, 3), shown);
    }
    // In both branches the sentinel still shows its amount 7.
    QCOMPARE(g->TextMatrix(1, 3), QString("7"));
}

void TstStrangeInput::dateLimits_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::newRow("first day") << QDateTime(QDate(1601, 1, 1), QTime(0, 0, 0));
    QTest::newRow("last moment") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
}

void TstStrangeInput::dateLimits()
{
    QFETCH(QDateTime, when);
    AppFixture app;
    start(app);
    app.control<DatePicker>(kFrmSet, "TextDate")->setValue(when);
    app.control<QLineEdit>(kFrmSet, "Text1")->setText("边界");
    app.control<QLineEdit>(kFrmSet, "Text2")->setText("1");
    app.click(kFrmSet, "Command1");
    QCOMPARE(app.boxes.texts(), QStringList{"今日收支已记录。"});
    app.click(kMDIForm1, "Command1");
    const QString text = when.toString("yyyy-MM-dd HH:mm:ss");
    QCOMPARE(app.grid()->TextMatrix(2, 4), text);

    // A range over exactly that day lists it, also on the last day there is.
    app.control<DatePicker>(kFrmBooks, "DTPicker1")->setValue(QDateTime(when.date(), QTime(0, 0)));
    // Both pickers at midnight of the same day: an entry at 23:59:59 on that day must still be
    // listed, so the end of the range has to cover the whole day.
    app.control<DatePicker>(kFrmBooks, "DTPicker2")->setValue(QDateTime(when.date(), QTime(0, 0)));
    app.click(kFrmBooks, "Command1");
    QCOMPARE(app.caption(kFrmBooks), QString("查看数据"));
    QCOMPARE(app.grid()->Rows(), 2);
    QCOMPARE(app.grid()->TextMatrix(1, 4), text);

    // And it opens back into the editor with its date.
    app.doubleClickRow(1);
    // The editor must get back the full date and time, seconds included.
    QCOMPARE(app.control<DatePicker>(kFrmSet, "TextDate")->Value(), when);
}

QTEST_MAIN(TstStrangeInput)
#include "tst_strangeinput.moc"
