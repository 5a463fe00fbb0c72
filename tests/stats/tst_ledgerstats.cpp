// The statistics' figures against a ledger whose entries sit on the edges a
// count by month can get wrong: the last second of a month and the first of
// the next, 29 February, the turn of a year, a year without entries, debts,
// kinds that only look like income, and amounts that are no number.
#include "browser/booksview.h"
#include "data/numbertext.h"
#include "stats/figuretext.h"
#include "stats/ledgerstats.h"
#include "testsupport.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace velmora;
using namespace velmora::stats;
using velmora::data::numberText;

namespace {

// One ledger entry to insert: money is pasted into the statement unquoted, so literals such as
// NULL or -10 reach the database as SQL values, while date and kind are pasted inside quotes as
// text.
struct Row {
    const char *money; // SQL literal
    const char *date;
    QString kind;
};

// Runs one insert per row against the ledger at path, each with the fixed title 't' and address
// 'p'; the three-argument arg fills %1, %2 and %3 in a single pass.
void insert(const QString &path, const QList<Row> &rows)
{
    for (const Row &r : rows)
        test::execFile(path, QStringLiteral("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) "
                                            "values('t',%1,'%2','p','%3')")
                                 .arg(QLatin1String(r.money), QLatin1String(r.date), r.kind));
}

// The kind texts stored in bLevel; the rows in init show that only an exact match counts, since "
// 收入" with a leading blank and "其他" add to nothing.
const QString income = QStringLiteral("收入");
const QString expense = QStringLiteral("支出");
const QString debt = QStringLiteral("债务");

// Compares figures as numberText output rather than as doubles, so February's 0.1 + 0.2 is
// expected as "0.3" and its net 0.3 - 30 as "-29.7".
QStringList texts(const Totals &t) { return {numberText(t.income), numberText(t.expense), numberText(t.net())}; }

} // namespace

class TstLedgerStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void yearsNewestFirstWithIncomeOrExpense();
    void monthsOnTheirEdges();
    void yearTotalsMatchMonthsAndTheBrowsersBalance();
    void emptyYearAndDebtOnlyYear();
    void openingYear_data();
    void openingYear();
    void amountsThatAreNoNumber_data();
    void amountsThatAreNoNumber();
    void datesOutsideTheCalendarCountNowhere();
    void missingLedgerIsAnError();
    void sumsThatAreNoFiniteNumber_data();
    void sumsThatAreNoFiniteNumber();
    void figuresAndYearsAsShown_data();
    void figuresAndYearsAsShown();
    void yearPage_data();
    void yearPage();

private:
    // Holds the ledger that init builds; each test gets a fresh one, and cleanup drops it.
    std::unique_ptr<test::TempWorkDir> dir_;
};

void TstLedgerStats::init()
{
    dir_ = std::make_unique<test::TempWorkDir>();
    dir_->createLedger();
    // Worked sums for 2024: income 100 + 0.1 + 0.2 = 100.3, where NULL adds 0 and the 999 and 888
    // rows count for no kind; expense 30 + 12.5 - 10 + 5 = 37.5; net 62.8; debts 200 + 50 = 250.
    // 2025 holds 7, 2022 holds 50, 2023 holds nothing, and 2021 holds only a debt of 300.
    insert(dir_->ledgerPath(), {
        {"100", "2024-01-31 23:59:59", income},  // January's last second
        {"30", "2024-02-01 00:00:00", expense},  // February's first
        {"0.1", "2024-02-29 08:00:00", income},  // leap day
        {"0.2", "2024-02-29 23:59:59", income},
        {"12.5", "2024-03-01 00:00:00", expense},
        {"200", "2024-03-03 10:00:00", debt},
        {"50", "2024-11-30 10:00:00", debt},
        {"NULL", "2024-04-10 10:00:00", income}, // no amount: counts 0
        {"-10", "2024-05-05 10:00:00", expense}, // a refund typed negative
        {"999", "2024-05-06 10:00:00", QStringLiteral(" 收入")}, // not the whole text
        {"888", "2024-05-07 10:00:00", QStringLiteral("其他")},
        {"5", "2024-12-31 23:59:59", expense},   // the year's last second
        {"7", "2025-01-01 00:00:00", income},    // the next year's first
        {"50", "2022-06-15 12:00:00", income},   // 2023 holds nothing
        {"300", "2021-01-01 00:00:00", debt},    // a year of debts alone
    });
}

void TstLedgerStats::cleanup() { dir_.reset(); }

void TstLedgerStats::yearsNewestFirstWithIncomeOrExpense()
{
    QList<YearTotals> years;
    QVERIFY(!queryYears(years).failed());
    // 2023, with no rows, and 2021, with only a debt, are both left out, and the rest come newest
    // first.
    QCOMPARE(yearList(years), (QList<int>{2025, 2024, 2022}));
    QCOMPARE(texts(years[0].totals), (QStringList{"7", "0", "7"}));
    QCOMPARE(texts(years[1].totals), (QStringList{"100.3", "37.5", "62.8"}));
    QCOMPARE(texts(years[2].totals), (QStringList{"50", "0", "50"}));
}

void TstLedgerStats::monthsOnTheirEdges()
{
    YearMonths m;
    QVERIFY(!queryMonths(2024, m).failed());
    QCOMPARE(m.year, 2024);
    // January's last second stays in January (index 0) and does not spill into February.
    QCOMPARE(texts(m.months[0]), (QStringList{"100", "0", "100"}));
    QCOMPARE(texts(m.months[1]), (QStringList{"0.3", "30", "-29.7"}));
    QCOMPARE(texts(m.months[2]), (QStringList{"0", "12.5", "-12.5"}));
    // April holds only the NULL-amount income, which counts as 0.
    QCOMPARE(texts(m.months[3]), (QStringList{"0", "0", "0"}));
    // May's refund lowers expense to -10 and so raises net to +10, while the 999 " 收入" and 888
    // "其他" rows leave May's income at 0.
    QCOMPARE(texts(m.months[4]), (QStringList{"0", "-10", "10"}));
    for (int i : {5, 6, 7, 8, 9, 10})
        QCOMPARE(texts(m.months[size_t(i)]), (QStringList{"0", "0", "0"}));
    QCOMPARE(texts(m.months[11]), (QStringList{"0", "5", "-5"}));
    QCOMPARE(texts(m.total), (QStringList{"100.3", "37.5", "62.8"}));
    // Debts are kept apart: March's 200 and November's 50 appear in no month (November, index 10,
    // is all zero) and not in total.
    QCOMPARE(numberText(m.debts), QString("250"));

    // m is reused here, so the second query must overwrite what 2024 left in it; 2025's January
    // holds only the 7 from the year's first second.
    QVERIFY(!queryMonths(2025, m).failed());
    QCOMPARE(texts(m.months[0]), (QStringList{"7", "0", "7"}));
    QCOMPARE(texts(m.total), (QStringList{"7", "0", "7"}));
}

void TstLedgerStats::yearTotalsMatchMonthsAndTheBrowsersBalance()
{
    QList<YearTotals> years;
    QVERIFY(!queryYears(years).failed());
    // Sum of the yearly nets: 62.8 + 7 + 50 = 119.8, compared as text so that binary rounding in
    // the sum cannot fail the check.
    double net = 0;
    for (const YearTotals &y : years) {
        YearMonths m;
        QVERIFY(!queryMonths(y.year, m).failed());
        QCOMPARE(texts(m.total), texts(y.totals));
        net += y.totals.net();
    }
    // Every entry here has a calendar date, so all the years together are
    // the balance the browser shows beside "结余：".
    const auto balance = browser::balanceText();
    // The balance must hold a value before it is dereferenced below.
    QVERIFY(balance);
    QCOMPARE(numberText(net), *balance);
    QCOMPARE(*balance, QString("119.8"));
}

void TstLedgerStats::emptyYearAndDebtOnlyYear()
{
    YearMonths m;
    // A year with no rows still queries without error and gives twelve zero months and no debts.
    QVERIFY(!queryMonths(2023, m).failed());
    for (const Totals &t : m.months)
        QCOMPARE(texts(t), (QStringList{"0", "0", "0"}));
    QCOMPARE(numberText(m.debts), QString("0"));
    // 2021 has only a debt, so its totals are zero while debts carries the 300.
    QVERIFY(!queryMonths(2021, m).failed());
    QCOMPARE(texts(m.total), (QStringList{"0", "0", "0"}));
    QCOMPARE(numberText(m.debts), QString("300"));
}

// The three rows cover the three cases in turn: the current year when the list holds it, otherwise
// the first year of the newest-first list, otherwise the current year itself.
void TstLedgerStats::openingYear_data()
{
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expected");
    QTest::newRow("current year holds entries") << QList<int>{2026, 2025} << 2025 << 2025;
    QTest::newRow("current year empty: the newest") << QList<int>{2024, 2022} << 2026 << 2024;
    QTest::newRow("no years: the current one") << QList<int>{} << 2026 << 2026;
}

void TstLedgerStats::openingYear()
{
    QFETCH(QList<int>, years);
    QFETCH(int, current);
    QFETCH(int, expected);
    QList<YearTotals> totals;
    // Only the year matters to openingYear, so the totals stay empty.
    for (int y : years)
        totals.append(YearTotals{y, {}});
    QCOMPARE(stats::openingYear(totals, current), expected);
}

void TstLedgerStats::amountsThatAreNoNumber_data()
{
    // In a ledger made by another tool the amount column may hold anything;
    // the statistics read each amount as the browser's grid reads its cell.
    QTest::addColumn<QString>("money");
    // The text numberText gives for the amount as counted, the same for income and for expense.
    QTest::addColumn<QString>("counted");
    QTest::newRow("decimal text") << "'12.5'" << "12.5";
    QTest::newRow("text with blanks") << "' 7 '" << "7";
    QTest::newRow("words") << "'abc'" << "0";
    QTest::newRow("number then words") << "'12abc'" << "0";
    QTest::newRow("empty text") << "''" << "0";
    QTest::newRow("null") << "NULL" << "0";
    QTest::newRow("blob of digits") << "x'3132'" << "12";
    QTest::newRow("integer") << "3" << "3";
}

// The same amount is stored twice in June, once as income and once as expense, so June's income
// and expense both equal counted and net is 0.
void TstLedgerStats::amountsThatAreNoNumber()
{
    QFETCH(QString, money);
    QFETCH(QString, counted);
    test::TempWorkDir loose;
    // Columns declared without a type keep each value as given, so text, blob and integer amounts
    // stay as they were written instead of being converted on insert.
    test::execFile(loose.ledgerPath(), "CREATE TABLE BK_Books(ID INTEGER PRIMARY KEY AUTOINCREMENT, bTitle, bMoney, "
                                       "bDate, bAddress, bLevel); CREATE TABLE Sys_User(uID, uPwd);");
    test::execFile(loose.ledgerPath(), QStringLiteral("insert into BK_Books(bMoney,bDate,bLevel) values(%1,"
                                                      "'2024-06-01 10:00:00','收入'), (%1,'2024-06-02 10:00:00','支出')")
                                           .arg(money));
    YearMonths m;
    QVERIFY(!queryMonths(2024, m).failed());
    // The queries see only this ledger's two June rows and none of init's; months[5] is June.
    QCOMPARE(texts(m.months[5]), (QStringList{counted, counted, "0"}));
    QList<YearTotals> years;
    QVERIFY(!queryYears(years).failed());
    // 2024 is listed even when both amounts count as 0, as for 'abc', so the year list depends on
    // the presence of income or expense rows rather than on their sum.
    QCOMPARE(yearList(years), QList<int>{2024});
    QCOMPARE(numberText(years[0].totals.income), counted);
}

void TstLedgerStats::datesOutsideTheCalendarCountNowhere()
{
    // Only another tool could store these; they belong to no month, so the
    // year's chart and its months leave them out alike.
    test::TempWorkDir loose;
    // The amounts are powers of two, so any wrongly counted date would show in the sum; counting
    // the unpadded '2024-1-5' row, for example, would give 36 instead of 32.
    test::execFile(loose.ledgerPath(), "CREATE TABLE BK_Books(ID INTEGER PRIMARY KEY AUTOINCREMENT, bTitle, bMoney, "
                                       "bDate, bAddress, bLevel); CREATE TABLE Sys_User(uID, uPwd);");
    test::execFile(loose.ledgerPath(), "insert into BK_Books(bMoney,bDate,bLevel) values"
                                       "(1,'2024-00-10 10:00:00','收入'), (2,'2024-13-01 10:00:00','收入'),"
                                       "(4,'2024-1-5 10:00:00','收入'), (8,NULL,'收入'), (16,'2024-0a-01','收入'),"
                                       "(32,'2024-07-31 23:59:59','收入')");
    QList<YearTotals> years;
    QVERIFY(!queryYears(years).failed());
    QCOMPARE(yearList(years), QList<int>{2024});
    // The yearly total and the monthly total drop the same rows, so both are 32.
    QCOMPARE(numberText(years[0].totals.income), QString("32"));
    YearMonths m;
    QVERIFY(!queryMonths(2024, m).failed());
    QCOMPARE(numberText(m.total.income), QString("32"));
    // 2024-07-31 23:59:59 lands in July, index 6.
    QCOMPARE(numberText(m.months[6].income), QString("32"));
}

void TstLedgerStats::missingLedgerIsAnError()
{
    test::TempWorkDir empty;
    // years starts non-empty so the check below can show that a failed query clears it rather than
    // leaving old entries.
    QList<YearTotals> years{YearTotals{2020, {}}};
    const data::DbError e = queryYears(years);
    QVERIFY(e.failed());
    // The error text names the ledger file that is missing, because this directory never had
    // createLedger called.
    QVERIFY2(e.description.contains("ace_ini.ycd"), qPrintable(e.description));
    QVERIFY(years.isEmpty());
    YearMonths m;
    QVERIFY(queryMonths(2024, m).failed());
}

void TstLedgerStats::sumsThatAreNoFiniteNumber_data()
{
    // Amounts of June 2024's income (SQL literals) and what their sum is.
    QTest::addColumn<QString>("amounts");
    QTest::addColumn<QString>("sum"); // "nan", "inf", "-inf"
    // A literal beyond the double range is read as infinity; the second row reaches infinity only
    // through the sum of two finite amounts, and infinities of both signs give NaN.
    QTest::newRow("infinite") << "9e999" << "inf";
    QTest::newRow("past the largest double") << "1.7e308, 1.7e308" << "inf";
    QTest::newRow("minus infinite") << "-9e999, 5" << "-inf";
    QTest::newRow("infinities of both signs") << "9e999, -9e999" << "nan";
}

void TstLedgerStats::sumsThatAreNoFiniteNumber()
{
    QFETCH(QString, amounts);
    QFETCH(QString, sum);
    // Each amount becomes its own June income row in init's ledger; qPrintable's pointer stays
    // valid to the end of this statement, which contains the whole insert call.
    for (const QString &a : amounts.split(", "))
        insert(dir_->ledgerPath(), {{qPrintable(a), "2024-06-10 10:00:00", income}});
    // NaN never compares equal to itself, so that case is checked with isnan, while the infinities
    // are compared exactly.
    const auto check = [&](double value) {
        if (sum == "nan")
            QVERIFY2(std::isnan(value), qPrintable(numberText(value)));
        else
            QCOMPARE(value, (sum == "inf" ? 1 : -1) * std::numeric_limits<double>::infinity());
    };
    YearMonths m;
    QVERIFY(!queryMonths(2024, m).failed());
    // init's finite 2024 amounts do not change a non-finite sum: inf + 100.3 is still inf.
    check(m.months[5].income);
    check(m.total.income);
    QList<YearTotals> years;
    QVERIFY(!queryYears(years).failed());
    // 2025 comes first in the newest-first list, so 2024 is at index 1.
    QCOMPARE(years[1].year, 2024);
    check(years[1].totals.income);
    QCOMPARE(figureText(years[1].totals.income), QString("无法计算"));
    // Net is non-finite too (for example, inf - 37.5 = inf), so it shows the same text.
    QCOMPARE(figureText(years[1].totals.net()), QString("无法计算"));
}

void TstLedgerStats::figuresAndYearsAsShown_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("infinite") << inf << "无法计算";
    QTest::newRow("minus infinite") << -inf << "无法计算";
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << "无法计算";
    // Below 10^15 figures are written in full; from 10^15 upward they switch to E notation with at
    // most 15 significant digits, so 15000000000007430 rounds to 1.50000000000074E+16.
    QTest::newRow("cents") << 1200.5 << "1200.5";
    QTest::newRow("just below 10^15") << 999999999999999.0 << "999999999999999";
    QTest::newRow("10^15") << 1e15 << "1E+15";
    QTest::newRow("1.09 * 10^15") << 1.09e15 << "1.09E+15";
    QTest::newRow("1.5 * 10^16 and cents") << 1.5e16 + 7430 << "1.50000000000074E+16";
    QTest::newRow("largest") << -std::numeric_limits<double>::max() << "-1.79769313486232E+308";
}

void TstLedgerStats::figuresAndYearsAsShown()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // stats and the browser must write every figure the same way.
    QCOMPARE(figureText(value), text);
    // The browser writes its balance the same way.
    QCOMPARE(browser::figureText(value), text);
}

void TstLedgerStats::yearPage_data()
{
    // Years newest first from `newest` down to `oldest`; the page shown
    // while `chosen` is chosen, newest and oldest year.
    QTest::addColumn<int>("newest");
    QTest::addColumn<int>("oldest");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("pageNewest");
    QTest::addColumn<int>("pageOldest");
    // 17 years fit in a page of 20, so all of them are shown whatever is chosen.
    QTest::newRow("fewer than the limit") << 2026 << 2010 << 2015 << 20 << 2026 << 2010;
    QTest::newRow("as many as the limit") << 2026 << 2007 << 2007 << 20 << 2026 << 2007;
    QTest::newRow("first page") << 9999 << 0 << 9990 << 20 << 9999 << 9980;
    QTest::newRow("first page's last year") << 9999 << 0 << 9980 << 20 << 9999 << 9980;
    QTest::newRow("second page") << 9999 << 0 << 9979 << 20 << 9979 << 9960;
    // Pages are cut in blocks of limit from the newest year down: 9999 - 2026 = 7973 = 398 × 20 +
    // 13, so the block starts at 9999 - 7960 = 2039 and ends at 2020.
    QTest::newRow("the current year") << 9999 << 0 << 2026 << 20 << 2039 << 2020;
    QTest::newRow("last page, whole") << 9999 << 0 << 0 << 20 << 19 << 0;
    // Blocks from 2026 down would leave 2006..2000 as a short last page, so the page is filled up
    // to 20 with newer years: 2019..2000.
    QTest::newRow("last page, filled up with newer years") << 2026 << 2000 << 2001 << 20 << 2019 << 2000;
    QTest::newRow("a year not in the list: the newest page") << 2026 << 2000 << 1990 << 20 << 2026 << 2007;
}

void TstLedgerStats::yearPage()
{
    QFETCH(int, newest);
    QFETCH(int, oldest);
    QFETCH(int, chosen);
    QFETCH(int, limit);
    QFETCH(int, pageNewest);
    QFETCH(int, pageOldest);
    QList<YearTotals> years;
    // Each year's income is set to the year itself so that the check at the end can see whether
    // the page carries each year's own totals and not just its number.
    for (int y = newest; y >= oldest; --y)
        years.append(YearTotals{y, {double(y), 0}});
    const QList<YearTotals> page = stats::yearPage(years, chosen, limit);
    QList<int> expected;
    for (int y = pageNewest; y >= pageOldest; --y)
        expected.append(y);
    QCOMPARE(yearList(page), expected);
    // Every data row gives a non-empty page, so first() always has an element.
    QCOMPARE(page.first().totals.income, double(pageNewest));
}

// Builds main on a core application with no GUI, which is enough for these tests, since only query
// and formatting functions are called.
QTEST_GUILESS_MAIN(TstLedgerStats)
#include "tst_ledgerstats.moc"
