// The rankings of expense by place and by title: which texts make one
// group, the spelling shown, the order, 其他, the shares and the change
// against the month before; then the same read from a ledger, where the
// kinds and the dates decide what counts.
#include "data/numbertext.h"
#include "stats/figuretext.h"
#include "stats/ledgerstats.h"
#include "stats/ranking.h"
#include "testsupport.h"

#include <QTest>
#include <limits>

using namespace velmora;
using namespace velmora::stats;

Q_DECLARE_METATYPE(velmora::stats::TextSum)
using Sums = QList<TextSum>;

namespace {

// "京东 3250.4 18.2%", with " +120" (or " 新") when the ranking has the
// change.
QStringList shown(const Ranking &r)
{
    QStringList out;
    for (const RankRow &row : r.rows) {
        // Fields are joined by single spaces, and the amount goes through figureText, the same
        // text the grouping test compares totals with.
        QString line = row.text + ' ' + figureText(row.amount) + ' ' + shareText(row.share);
        // Only Group rows take the change, so the 其他 row ends at its share even in a ranking
        // against the month before, as the last row of "nothing the month before" shows.
        if (r.withChange && row.kind == RankRow::Group)
            line += ' ' + changeText(row.isNew, row.change);
        out << line;
    }
    return out;
}

// entries weighs the spellings: in "ASCII case, most frequent spelling" the 3 entries of "Apple
// Store" beat the 2 of "APPLE STORE " and the 1 of "apple store".
TextSum sum(const QString &text, double amount, qint64 entries = 1) { return TextSum{text, amount, entries}; }

// Label given to rankTexts for texts that are empty once trimmed.
const QString kNone = QStringLiteral("（无地点）");

} // namespace

class TstRanking : public QObject {
    Q_OBJECT
private slots:
    void grouping_data();
    void grouping();
    void againstTheMonthBefore_data();
    void againstTheMonthBefore();
    void texts_data();
    void texts();
    void readFromTheLedger();
    void januaryAgainstDecember();
    void aLedgerThatCannotBeRead();
    void twoHundredThousandPlaces();
};

void TstRanking::grouping_data()
{
    QTest::addColumn<Sums>("now");
    QTest::addColumn<QStringList>("expected");
    // Leading space, tab and the ideographic space U+3000 are trimmed, so the four sums make one
    // group: 10 + 20 + 30 + 40 = 100.
    QTest::newRow("white space around")
        << Sums{sum(" 京东", 10), sum("京东\t", 20), sum(QStringLiteral("京东\u3000"), 30), sum("京东", 40, 2)}
        << QStringList{"京东 100 100.0%"};
    // Inner space is kept, so there are two groups: 30 of 40 is 75.0% and 10 of 40 is 25.0%.
    QTest::newRow("white space inside stays")
        << Sums{sum("京 东", 10), sum("京东", 30)} << QStringList{"京东 30 75.0%", "京 东 10 25.0%"};
    QTest::newRow("ASCII case, most frequent spelling")
        << Sums{sum("apple store", 5, 1), sum("Apple Store", 10, 3), sum("APPLE STORE ", 1, 2)}
        << QStringList{"Apple Store 16 100.0%"};
    // Only ASCII letters are folded, so Ä and ä stay apart.
    QTest::newRow("other letters keep their case")
        << Sums{sum(QStringLiteral("Ärzte"), 10), sum(QStringLiteral("ärzte"), 30)}
        << QStringList{QStringLiteral("ärzte 30 75.0%"), QStringLiteral("Ärzte 10 25.0%")};
    // Both spellings have 2 entries, so "Shop" wins because 'S' comes before 's' in code order.
    QTest::newRow("spellings tied: the first in code order")
        << Sums{sum("shop", 10, 2), sum("Shop", 10, 2)} << QStringList{"Shop 20 100.0%"};
    // Empty, blank and null texts all land on kNone: 1 + 2 + 4 = 7 of 8, which is 87.5%.
    QTest::newRow("no place: empty, blank, null")
        << Sums{sum("", 1), sum("  ", 2), sum(QString(), 4), sum("超市", 1)}
        << QStringList{"（无地点） 7 87.5%", "超市 1 12.5%"};
    // Equal amounts follow the text in ascending order, after the larger d.
    QTest::newRow("ties by text") << Sums{sum("b", 10), sum("c", 10), sum("a", 10), sum("d", 20)}
                                  << QStringList{"d 20 40.0%", "a 10 20.0%", "b 10 20.0%", "c 10 20.0%"};
    // Shops 店01 to 店12 spend 10 to 120, 780 in all. The ten largest, 店12 down to 店03, are listed,
    // and 店02 and 店01 make 其他 with 30: 30 / 780 = 3.8%.
    Sums twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << sum(QString("店%1").arg(i, 2, 10, QChar('0')), i * 10);
    QStringList top;
    for (int i = 12; i >= 3; --i)
        top << QString("店%1 %2 %3%").arg(i, 2, 10, QChar('0')).arg(i * 10).arg(i * 10 * 100.0 / 780, 0, 'f', 1);
    QTest::newRow("ten and 其他") << twelve << (top + QStringList{"其他 30 3.8%"});
    // Shares are of the groups with a positive net, 80 here, not of the 75 the rows add to: 50 /
    // 80 = 62.5% and -5 / 80 = -6.3%. The group that nets 0 also falls into 其他.
    QTest::newRow("refunds and nothing net go to 其他")
        << Sums{sum("退款店", -5), sum("换货店", 0, 2), sum("饭店", 50), sum("书店", 30)}
        << QStringList{"饭店 50 62.5%", "书店 30 37.5%", "其他 -5 -6.3%"};
    // A group is judged by its net: 50 - 20 = 30 is the whole positive base, so it shows 100.0%.
    QTest::newRow("a refund that leaves a group positive")
        << Sums{sum("饭店", 50, 3), sum(" 饭店", -20, 1)} << QStringList{"饭店 30 100.0%"};
    // With no positive group there is no base, so the share reads 无法计算.
    QTest::newRow("only refunds") << Sums{sum("退款店", -5)} << QStringList{"其他 -5 无法计算"};
    QTest::newRow("nothing") << Sums{} << QStringList{};
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity counts as a positive group and makes the base infinite, so c's share is 0.0% and
    // a's own share cannot be computed. NaN is not positive and joins 其他, which then has no
    // number.
    QTest::newRow("a sum that is no number")
        << Sums{sum("a", inf), sum("b", std::numeric_limits<double>::quiet_NaN()), sum("c", 5)}
        << QStringList{"a 无法计算 无法计算", "c 5 0.0%", "其他 无法计算 无法计算"};
}

void TstRanking::grouping()
{
    QFETCH(Sums, now);
    QFETCH(QStringList, expected);
    // Without a month before, the ranking carries no change.
    const Ranking r = rankTexts(now, nullptr, kNone);
    QCOMPARE(shown(r), expected);
    QVERIFY(!r.withChange);
    // The rows add up to the period's expense.
    double total = 0;
    for (const RankRow &row : r.rows)
        total += row.amount;
    QCOMPARE(figureText(total), figureText(r.expense));
}

void TstRanking::againstTheMonthBefore_data()
{
    QTest::addColumn<Sums>("now");
    QTest::addColumn<Sums>("before");
    QTest::addColumn<QStringList>("expected");
    // The total is 2730.5, so 2200 is 80.6%. 300 - 180 = +120 and 150.5 - 186 = -35.5. An equal
    // amount shows a bare 0, and 书店, absent before, is 新.
    QTest::newRow("more, less, the same, new")
        << Sums{sum("房东", 2200), sum("食堂", 300), sum("超市", 150.5), sum("书店", 80)}
        << Sums{sum("房东", 2200), sum("食堂", 180), sum("超市", 186)}
        << QStringList{"房东 2200 80.6% 0", "食堂 300 11.0% +120", "超市 150.5 5.5% -35.5", "书店 80 2.9% 新"};
    // The month before is grouped by the same key, so " apple " joins Apple: 30 - 10 = +20.
    QTest::newRow("the same group spelled otherwise before")
        << Sums{sum("Apple", 30)} << Sums{sum(" apple ", 10)} << QStringList{"Apple 30 100.0% +20"};
    // Groups are taken from this month only, so 旧店, which appears only before, gives no row.
    QTest::newRow("a group gone this month is not listed")
        << Sums{sum("食堂", 30)} << Sums{sum("食堂", 10), sum("旧店", 99)} << QStringList{"食堂 30 100.0% +20"};
    // A group seen before counts as old even with a negative net: 30 - (-10) = +40.
    QTest::newRow("only refunds before: a change, not new")
        << Sums{sum("商场", 30)} << Sums{sum("商场", -10)} << QStringList{"商场 30 100.0% +40"};
    // Empty now and null before both map to kNone, so 30 - 20 = +10.
    QTest::newRow("no place both months")
        << Sums{sum("", 30)} << Sums{sum(QString(), 20)} << QStringList{"（无地点） 30 100.0% +10"};
    // An empty month before still gives a change column, with every group new.
    QTest::newRow("nothing the month before")
        << Sums{sum("食堂", 30), sum("退款", -1)} << Sums{} << QStringList{"食堂 30 100.0% 新", "其他 -1 -3.3%"};
}

void TstRanking::againstTheMonthBefore()
{
    QFETCH(Sums, now);
    QFETCH(Sums, before);
    QFETCH(QStringList, expected);
    // Passing a month before, even an empty list, turns withChange on.
    const Ranking r = rankTexts(now, &before, kNone);
    QVERIFY(r.withChange);
    QCOMPARE(shown(r), expected);
}

void TstRanking::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    // shareText takes a fraction: 0.18249 is 18.249%, which one decimal makes 18.2%, while 0.18251
    // gives 18.3%.
    QTest::newRow("share") << shareText(0.18249) << "18.2%";
    QTest::newRow("share rounds up") << shareText(0.18251) << "18.3%";
    QTest::newRow("whole") << shareText(1) << "100.0%";
    // A value that rounds to zero is shown without a minus sign.
    QTest::newRow("a sliver below 0") << shareText(-0.0001) << "0.0%";
    QTest::newRow("share of nothing") << shareText(inf) << "无法计算";
    // A rise carries +, a fall its own -, and no change a bare 0. isNew wins over any amount.
    QTest::newRow("more") << changeText(false, 120) << "+120";
    QTest::newRow("less") << changeText(false, -35.5) << "-35.5";
    QTest::newRow("same") << changeText(false, 0) << "0";
    QTest::newRow("new") << changeText(true, 0) << "新";
    QTest::newRow("change that is no number") << changeText(false, inf) << "无法计算";
    // groupKey trims space, tab and U+3000 at both ends and lowercases ASCII only, so Ä keeps its
    // case.
    QTest::newRow("key") << groupKey(QStringLiteral(" \tJD.com Ä\u3000")) << QStringLiteral("jd.com Ä");
    // What the browser's group filter trims, no more: a line break or a
    // no-break space is part of the text.
    QTest::newRow("key keeps a line break") << groupKey(QStringLiteral("Costa\n")) << QStringLiteral("costa\n");
    QTest::newRow("key keeps a no-break space") << groupKey(QStringLiteral("\u00a0Costa ")) << QStringLiteral("\u00a0costa");
}

void TstRanking::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TstRanking::readFromTheLedger()
{
    // Made by another tool: amounts and dates the program would not store.
    test::TempWorkDir dir;
    // The columns have no types, so SQLite keeps '12.5' and 'abc' as texts, and the reading has to
    // turn them into numbers itself.
    test::execFile(dir.ledgerPath(), "CREATE TABLE BK_Books(ID INTEGER PRIMARY KEY AUTOINCREMENT, bTitle, bMoney, "
                                     "bDate, bAddress, bLevel); CREATE TABLE Sys_User(uID, uPwd);");
    test::execFile(dir.ledgerPath(),
                   "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                   "('房租',2200,'2026-03-01 00:00:00','房东','支出'),"
                   "('午饭',20,'2026-03-02 12:00:00',' 食堂','支出'),"
                   "('午饭','12.5','2026-03-31 23:59:59','食堂','支出'),"  // a decimal text
                   "('午饭','abc','2026-03-15 12:00:00','食堂','支出'),"   // no number: 0
                   "('退货',-30,'2026-03-20 12:00:00','商场','支出'),"
                   "('工资',8000,'2026-03-05 09:00:00','公司','收入'),"
                   "('借出',500,'2026-03-06 09:00:00','朋友','债务'),"
                   "('打车',99,'2026-03-07 09:00:00','出租车','支出 '),"   // not the kind
                   "('午饭',7,'2026-04-01 00:00:00','食堂','支出'),"       // the next month
                   "('午饭',10,'2026-02-28 23:59:59','食堂','支出'),"      // the month before
                   "('杂物',3,'2026-3-01','小店','支出')");                // no calendar date
    // For March, 房东 has 2200. 食堂 has 20 + 12.5 + 0 = 32.5 against February's 10, so +22.5. 商场's
    // -30 goes to 其他. Income, debt, the kind with a trailing space, 1 April, 28 February and the
    // date without a calendar form are all left out. The base of 2232.5 gives 98.5%, 1.5% and
    // -1.3%.
    Rankings r = queryRankings(Period{2026, 3});
    QVERIFY(!r.error.failed());
    QCOMPARE(shown(r.byPlace), (QStringList{"房东 2200 98.5% 新", "食堂 32.5 1.5% +22.5", "其他 -30 -1.3%"}));
    QCOMPARE(shown(r.byTitle), (QStringList{"房租 2200 98.5% 新", "午饭 32.5 1.5% +22.5", "其他 -30 -1.3%"}));

    // The period's expense is the month's expense in the table of months,
    // and the year's all of the year's.
    YearMonths months;
    QVERIFY(!queryMonths(2026, months).failed());
    // The months list is zero-based, so index 2 is March.
    QCOMPARE(data::numberText(r.byPlace.expense), data::numberText(months.months[2].expense));
    // Month 0 ranks the whole year with no change. 食堂 adds the 7 of April and the 10 of February
    // to reach 49.5, and the undated 小店 stays out.
    r = queryRankings(Period{2026, 0});
    QVERIFY(!r.error.failed());
    QVERIFY(!r.byPlace.withChange);
    QCOMPARE(shown(r.byPlace), (QStringList{"房东 2200 97.8%", "食堂 49.5 2.2%", "其他 -30 -1.3%"}));
    QCOMPARE(data::numberText(r.byTitle.expense), data::numberText(months.total.expense));

    // A year without rows gives no rows and an expense of exactly 0.
    r = queryRankings(Period{2025, 0});
    QVERIFY(!r.error.failed());
    QVERIFY(r.byPlace.rows.isEmpty());
    QCOMPARE(r.byPlace.expense, 0.0);
}

void TstRanking::januaryAgainstDecember()
{
    test::TempWorkDir dir;
    dir.createLedger();
    test::execFile(dir.ledgerPath(), "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values"
                                     "('礼物',100,'2025-12-31 23:59:59','商场','支出'),"
                                     "('礼物',40,'2026-01-01 00:00:00','商场','支出'),"
                                     "('礼物',5,'0000-01-01 00:00:00','商场','支出')");
    // The month before January is December of the year before: 40 - 100 = -60. The row of year
    // 0000 is not part of 2026.
    const Rankings r = queryRankings(Period{2026, 1});
    QVERIFY(!r.error.failed());
    QCOMPARE(shown(r.byPlace), QStringList{"商场 40 100.0% -60"});
    // Before the year 0 there is no month: everything is new.
    QCOMPARE(shown(queryRankings(Period{0, 1}).byPlace), QStringList{"商场 5 100.0% 新"});
}

void TstRanking::aLedgerThatCannotBeRead()
{
    test::TempWorkDir dir; // no ledger in it
    // With no ledger file the query fails rather than giving empty rankings, and its description
    // names ace_ini.ycd; QVERIFY2 prints it when the check fails.
    const Rankings r = queryRankings(Period{2026, 3});
    QVERIFY(r.error.failed());
    QVERIFY2(r.error.description.contains("ace_ini.ycd"), qPrintable(r.error.description));
}

void TstRanking::twoHundredThousandPlaces()
{
    // Place n spent n / 100 yuan in March 2026.
    test::TempWorkDir dir;
    dir.createLedger();
    // The recursive CTE counts n from 1 to 200000 and inserts one row per n.
    test::execFile(dir.ledgerPath(), "with recursive p(n) as (select 1 union all select n + 1 from p where n < 200000)"
                                     " insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                                     " select '购物', n / 100.0, '2026-03-15 10:00:00', '店' || n, '支出' from p");
    const Rankings r = queryRankings(Period{2026, 3});
    QVERIFY(!r.error.failed());
    // Ten places, 店200000 down to 店199991, then one 其他 for the other 199990, make 11 rows.
    QCOMPARE(r.byPlace.rows.size(), 11);
    QCOMPARE(r.byPlace.rows[0].text, QString("店200000"));
    QCOMPARE(r.byPlace.rows[9].text, QString("店199991"));
    QCOMPARE(r.byPlace.rows[10].text, QString("其他"));
    // 200000 × 200001 / 2 = 20000100000, divided by 100.
    QCOMPARE(data::numberText(r.byPlace.expense), QString("200001000")); // (1 + ... + 200000) / 100
    // Every row has the title 购物, so there is one group, new because February is empty.
    QCOMPARE(shown(r.byTitle), QStringList{"购物 200001000 100.0% 新"});
}

QTEST_GUILESS_MAIN(TstRanking)
#include "tst_ranking.moc"
