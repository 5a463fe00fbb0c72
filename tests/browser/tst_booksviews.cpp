// The browser against a real ledger: which rows each view lists, how the
// grid is presented, the net total of the rows on show and the balance.
#include "booksfixture.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/twips.h"

#include <QHeaderView>

using namespace velmora;
using namespace velmora::test;

// Registers QList<Entry> with the meta-type system, which QTest::addColumn needs before the data
// functions below can use it as a column type.
Q_DECLARE_METATYPE(QList<velmora::test::Entry>)

namespace {

// The trailing numbers are the IDs the tests expect for these rows. Rows 4 to 7 fall just inside
// or outside the day 2026-12-12: row 5 at the next midnight, row 6 one second past it, and rows 4
// and 7 on earlier days.
const QList<Entry> kDay = {
    {"工资", "100", "2026-12-12 10:00:00", "公司", "收入"},    // 1
    {"午饭", "30", "2026-12-12 12:00:00", "食堂", "支出"},     // 2
    {"借款", "200", "2026-12-12 09:00:00", "银行", "债务"},    // 3
    {"旧账", "5", "2026-12-01 08:00:00", "家", "收入"},        // 4
    {"午夜", "7", "2026-12-13 00:00:00", "家", "收入"},        // 5: next midnight
    {"明天", "8", "2026-12-13 00:00:01", "家", "收入"},        // 6
    {"礼物", "9", "2026-11-30 23:59:59", "店", "其他"},        // 7: another kind
};

} // namespace

class TstBooksViews : public QObject {
    Q_OBJECT
private slots:
    void loadShowsAllButDebts();
    void views_data();
    void views();
    void firstInstantOfTheDay_data();
    void firstInstantOfTheDay();
    void presentation();
    void statisticsFigure_data();
    void statisticsFigure();
    void emptyViewKeepsFigure();
    void balance_data();
    void balance();
};

// Opening the browser with no button clicked leaves the caption empty and lists every entry except
// the debt. Both pickers start at midnight of 2026-12-12.
void TstBooksViews::loadShowsAllButDebts()
{
    BooksFixture f;
    f.add(kDay);
    FrmBooks *b = f.open();
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QString());
    // Only ID 3, the one 债务 entry, is left out. ID 7, of kind 其他, is still listed.
    QCOMPARE(f.ids(), (QStringList{"1", "2", "4", "5", "6", "7"}));
    const auto *p1 = forms().control<DatePicker>(formName(kFrmBooks), "DTPicker1");
    const auto *p2 = forms().control<DatePicker>(formName(kFrmBooks), "DTPicker2");
    QCOMPARE(p1->Value(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    QCOMPARE(p2->Value(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    QCOMPARE(p1->accessibleName(), QString("开始日期"));
    QCOMPARE(p2->accessibleName(), QString("结束日期"));
    QVERIFY(f.boxes.boxes.isEmpty());
}

// Each row names the button to click, the dates put in the two pickers, and the caption and IDs
// expected afterwards.
void TstBooksViews::views_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("ids");
    const QDate day(2026, 12, 12);
    QTest::newRow("all") << "Command3" << day << day << "全部数据" << QStringList{"1", "2", "4", "5", "6", "7"};
    // The today view reaches up to and including the next midnight: ID 5 at 2026-12-13 00:00:00 is
    // in, ID 6 a second later is out, and debt 3 is out although it falls on the same day.
    QTest::newRow("today, next midnight included") << "Command4" << day << day << "当天数据" << QStringList{"1", "2", "5"};
    QTest::newRow("debts only") << "Command2" << day << day << "债务" << QStringList{"3"};
    QTest::newRow("range of one day") << "Command1" << day << day << "查看数据" << QStringList{"1", "2", "5"};
    // Both ends count whole days. ID 7 at 23:59:59 on the first day and ID 4 on the last day are
    // both listed.
    QTest::newRow("range over months") << "Command1" << QDate(2026, 11, 30) << QDate(2026, 12, 1) << "查看数据"
                                       << QStringList{"4", "7"};
    // A first date after the last one matches nothing, leaving only the header row.
    QTest::newRow("range reversed") << "Command1" << QDate(2026, 12, 14) << day << "查看数据" << QStringList{};
}

void TstBooksViews::views()
{
    QFETCH(QString, button);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, caption);
    QFETCH(QStringList, ids);
    BooksFixture f;
    f.add(kDay);
    QVERIFY(f.open());
    // The pickers are set to 15:30 on purpose, so the expected IDs show that the views go by the
    // picked day and not the picked time.
    forms().control<DatePicker>(formName(kFrmBooks), "DTPicker1")->setValue(QDateTime(first, QTime(15, 30)));
    forms().control<DatePicker>(formName(kFrmBooks), "DTPicker2")->setValue(QDateTime(last, QTime(15, 30)));
    f.click(qPrintable(button));
    QCOMPARE(f.books()->windowTitle(), caption);
    QCOMPARE(f.ids(), ids);
    QCOMPARE(f.grid()->TextMatrix(0, 1), QString("编号"));
    // The same button again reads the ledger afresh.
    execFile(f.dir.ledgerPath(), "delete from BK_Books");
    f.click(qPrintable(button));
    QCOMPARE(f.grid()->Rows(), 1);
    QVERIFY(f.boxes.boxes.isEmpty());
}

// Probes the start bound: two entries sit exactly at 2026-12-12 00:00:00 and one sits a second
// earlier.
void TstBooksViews::firstInstantOfTheDay_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("ids");
    const QDate day(2026, 12, 12);
    QTest::newRow("today from its midnight") << "Command4" << day << day << QStringList{"1", "3"};
    QTest::newRow("range from the first day's midnight") << "Command1" << day << day << QStringList{"1", "3"};
    // A range ending on 12-11 still takes in 12-12 00:00:00, because the end bound includes the
    // following midnight.
    QTest::newRow("range of the day before, up to this midnight")
        << "Command1" << day.addDays(-1) << day.addDays(-1) << QStringList{"1", "2", "3"};
}

void TstBooksViews::firstInstantOfTheDay()
{
    QFETCH(QString, button);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, ids);
    BooksFixture f;
    // Exactly at the first day's 00:00:00, and one second before it.
    f.add({{"零点", "1", "2026-12-12 00:00:00", "家", "收入"},
           {"前一秒", "2", "2026-12-11 23:59:59", "家", "收入"},
           {"零点支出", "3", "2026-12-12 00:00:00", "家", "支出"}});
    QVERIFY(f.open());
    forms().control<DatePicker>(formName(kFrmBooks), "DTPicker1")->setValue(QDateTime(first, QTime(15, 30)));
    forms().control<DatePicker>(formName(kFrmBooks), "DTPicker2")->setValue(QDateTime(last, QTime(15, 30)));
    f.click(qPrintable(button));
    QCOMPARE(f.ids(), ids);
    QVERIFY(f.boxes.boxes.isEmpty());
}

void TstBooksViews::presentation()
{
    BooksFixture f;
    f.add(kDay);
    QVERIFY(f.open());
    FlexGrid *g = f.grid();
    const QStringList heads = {"编号", "名称", "金额", "时间", "地址", "状态"};
    // Widths are in twips, as ColWidth reports them. The header sections are checked against the
    // same values converted to pixels.
    const double widths[] = {500, 3000, 1300, 2300, 3000, 700};
    for (int c = 1; c <= 6; ++c) {
        QCOMPARE(g->TextMatrix(0, c), heads[c - 1]);
        QCOMPARE(g->ColWidth(c), widths[c - 1]);
        // On screen too, with the program's own fonts in the header.
        QCOMPARE(g->horizontalHeader()->sectionSize(c - 1), twipsToPx(widths[c - 1]));
    }
    QCOMPARE(g->TextMatrix(0, 0), QString());
    QCOMPARE(g->RowHeightMin(), 350.0);
    // Only a lower bound is checked here, since the font may make rows taller than the 350-twip
    // least height.
    QVERIFY(g->verticalHeader()->defaultSectionSize() >= twipsToPx(350));
    // Row 2 is the expense: negated, amount and kind red, nothing else.
    QCOMPARE(g->TextMatrix(2, 3), QString("-30"));
    QCOMPARE(g->TextMatrix(1, 3), QString("100"));
    // Every data cell is visited, so a colour set on any cell other than the amount and kind of
    // row 2 fails the test.
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(g->cellForeColor(r, c).isValid(), r == 2 && (c == 3 || c == 6));
    QCOMPARE(g->cellForeColor(2, 3), QColor(255, 0, 0));
    QCOMPARE(g->Row(), 2); // the cursor stays on the last expense's kind cell
    QCOMPARE(g->Col(), 6);
    QCOMPARE(g->TextMatrix(2, 4), QString("2026-12-12 12:00:00"));
    QCOMPARE(f.label("Label2"), QString("99")); // 100 - 30 + 5 + 7 + 8 + 9
    QCOMPARE(f.label("Label1"), QString("收支统计："));
    QCOMPARE(f.label("Label3"), QString("结余："));
    auto *l2 = forms().control<QLabel>(formName(kFrmBooks), "Label2");
    auto *l4 = forms().control<QLabel>(formName(kFrmBooks), "Label4");
    // Label2 is red (255, 0, 0) and Label4 is (255, 128, 0). These are checked through the
    // palette's WindowText role.
    QCOMPARE(l2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(l4->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    QCOMPARE(l2->font().family(), QString("Verdana"));
    QVERIFY(forms().control<QLabel>(formName(kFrmBooks), "Label1")->font().bold());
}

void TstBooksViews::statisticsFigure_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QStringList>("amounts");
    const QString d = "2026-12-12 10:00:00";
    QTest::newRow("income less expense") << QList<Entry>{{"a", "100", d, "", "收入"}, {"b", "30", d, "", "支出"}}
                                         << "Command3" << "70" << QStringList{"100", "-30"};
    // 0.1 plus 0.2 must show as 0.3, so the sum is written without binary floating-point residue.
    QTest::newRow("no residue") << QList<Entry>{{"a", "0.1", d, "", "收入"}, {"b", "0.2", d, "", "收入"}}
                                << "Command3" << "0.3" << QStringList{"0.1", "0.2"};
    QTest::newRow("debts add") << QList<Entry>{{"a", "200", d, "", "债务"}, {"b", "50", d, "", "债务"}}
                               << "Command2" << "250" << QStringList{"200", "50"};
    // The kind " 支出" has a leading blank, so it is not an expense. It adds 40 instead of taking it
    // away and is shown uncoloured: 100 + 40 = 140.
    QTest::newRow("kind with a blank") << QList<Entry>{{"a", "100", d, "", "收入"}, {"b", "40", d, "", " 支出"}}
                                       << "Command3" << "140" << QStringList{"100", "40"};
    // Command4 lists only the day's entries. The two expenses give -12.5 - 0.25 = -12.75.
    QTest::newRow("fractional expense") << QList<Entry>{{"a", "12.5", d, "", "支出"}, {"b", "0.25", d, "", "支出"}}
                                        << "Command4" << "-12.75" << QStringList{"-12.5", "-0.25"};
    // The NULL amount is shown as an empty cell and adds nothing, so 3 - 1 = 2.
    QTest::newRow("empty amount counts 0")
        << QList<Entry>{{"a", "NULL", d, "", "支出"}, {"b", "3", d, "", "收入"}, {"c", "1", d, "", "支出"}} << "Command3"
        << "2" << QStringList{"", "3", "-1"};
}

void TstBooksViews::statisticsFigure()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QString, button);
    QFETCH(QString, label2);
    QFETCH(QStringList, amounts);
    BooksFixture f;
    f.add(entries);
    QVERIFY(f.open());
    f.click(qPrintable(button));
    QCOMPARE(f.label("Label2"), label2);
    QStringList shown;
    for (int r = 1; r < f.grid()->Rows(); ++r) {
        shown << f.grid()->TextMatrix(r, 3);
        // The kind must equal "支出" exactly. This is why the padded kind in the data above expects
        // no colour.
        const bool expense = f.grid()->TextMatrix(r, 6) == "支出";
        QCOMPARE(f.grid()->cellForeColor(r, 3).isValid(), expense);
        QCOMPARE(f.grid()->cellForeColor(r, 6).isValid(), expense);
    }
    QCOMPARE(shown, amounts);
}

// Label2 is written only when rows are walked. An empty view keeps the figure from the previous
// view instead of resetting it to 0.
void TstBooksViews::emptyViewKeepsFigure()
{
    BooksFixture f;
    f.add({{"a", "100", "2026-12-12 10:00:00", "", "收入"}, {"b", "30", "2026-12-01 10:00:00", "", "支出"}});
    QVERIFY(f.open());
    // The today view lists only the income of 100, because the expense is dated 2026-12-01.
    f.click("Command4");
    QCOMPARE(f.label("Label2"), QString("100"));
    f.click("Command2"); // no debts: no row is walked
    QCOMPARE(f.grid()->Rows(), 1);
    QCOMPARE(f.label("Label2"), QString("100"));
}

// Label4 is the balance and Label2 the figure for the entries listed after opening. Both are read
// straight after opening.
void TstBooksViews::balance_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<QString>("label2");
    const QString d = "2026-12-01 10:00:00";
    QTest::newRow("empty ledger") << QList<Entry>{} << "0" << "0";
    QTest::newRow("only expenses") << QList<Entry>{{"a", "30", d, "", "支出"}, {"b", "20.5", d, "", "支出"}} << "-50.5"
                                   << "-50.5";
    QTest::newRow("only income") << QList<Entry>{{"a", "1000", d, "", "收入"}} << "1000" << "1000";
    // 1000 - 250.25 = 749.75.
    QTest::newRow("both") << QList<Entry>{{"a", "1000", d, "", "收入"}, {"b", "250.25", d, "", "支出"}} << "749.75"
                          << "749.75";
    QTest::newRow("only debts") << QList<Entry>{{"a", "200", d, "", "债务"}} << "0" << "0";
    QTest::newRow("debts and another kind") << QList<Entry>{{"a", "200", d, "", "债务"}, {"b", "9", d, "", "其他"}}
                                            << "0" << "0";
    // Income is 10 with a debt of 500 beside it. The debt affects neither label.
    QTest::newRow("debts never count") << QList<Entry>{{"a", "10", d, "", "收入"}, {"b", "500", d, "", "债务"}} << "10"
                                       << "10";
}

void TstBooksViews::balance()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QString, label4);
    QFETCH(QString, label2);
    BooksFixture f;
    f.add(entries);
    QVERIFY(f.open());
    QCOMPARE(f.label("Label4"), label4);
    QCOMPARE(f.label("Label2"), label2);
    QVERIFY(f.boxes.boxes.isEmpty());
    // The balance is the load's alone: views and new entries leave it.
    f.add({{"later", "77", "2026-12-12 10:00:00", "", "收入"}});
    // Each of the four views is tried in turn, and Label4 must keep the value it got at opening
    // after every click.
    for (const char *b : {"Command2", "Command4", "Command1", "Command3"}) {
        f.click(b);
        QCOMPARE(f.label("Label4"), label4);
    }
}

QTEST_MAIN(TstBooksViews)
#include "tst_booksviews.moc"
