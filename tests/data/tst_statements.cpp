// Statement texts, number literals and the Jet-to-SQLite translation.
#include "data/statements.h"
#include "data/translate.h"

#include <QTest>

using namespace velmora::data;

class TstStatements : public QObject {
    Q_OBJECT
private slots:
    void exactTexts_data();
    void exactTexts();
    void apostrophesAreDoubled();
    void numbersAreRefusedUnlessPlain_data();
    void numbersAreRefusedUnlessPlain();
    void amountsBeyondTheLimit_data();
    void amountsBeyondTheLimit();
    void translation_data();
    void translation();
    void refusedTranslations_data();
    void refusedTranslations();
};

void TstStatements::exactTexts_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    // Numbered rows pin every statement text exactly, including spacing and letter case.
    QTest::newRow("1 sign-in") << statements::signIn("admin", "w{w").text
                               << "select * from Sys_User where uID ='admin' and upwd ='w{w'";
    QTest::newRow("2 password") << statements::changePassword("KOK", "张三").text
                                << "update Sys_User set uPwd='KOK' where uID='张三'";
    QTest::newRow("3 insert") << statements::insertEntry("午饭", "25", "2026-12-12 12:30:00", "食堂", "支出").text
                              << "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values('午饭',25,"
                                 "'2026-12-12 12:30:00','食堂','支出')";
    QTest::newRow("3 insert, blanks kept, empty place")
        << statements::insertEntry("  ", "-3.5", "2026-01-02 00:00:00", "", "").text
        << "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values('  ',-3.5,'2026-01-02 00:00:00','','')";
    // There is no space before "where". The text is pinned as it is.
    QTest::newRow("4 update") << statements::updateEntry("午饭", "30", "2026-12-12 12:30:00", "食堂", "支出", "7").text
                              << "update BK_Books set bTitle='午饭',bMoney=30,bDate='2026-12-12 12:30:00',"
                                 "baddress='食堂',blevel='支出'where id=7";
    QTest::newRow("5 delete") << statements::deleteEntry("7").text << "delete from BK_Books where id=7";
    QTest::newRow("6 today") << statements::todayView().text
                             << "select * from BK_Books where bdate >= Date() and bdate <= Date()+1 and blevel <> '债务' order by ID";
    QTest::newRow("7 all") << statements::allView().text << "select * from BK_Books where blevel <> '债务' order by ID";
    // Month and day have no leading zeros, and there are two blanks before each '#'.
    QTest::newRow("8 range, no leading zeros")
        << statements::rangeView(QDate(2011, 7, 1), QDate(2011, 8, 1)).text
        << "select * from BK_Books where bdate >=  #2011-7-1# and bdate <=  #2011-8-1# and blevel <> '债务' order by ID";
    QTest::newRow("8 range, two-digit parts")
        << statements::rangeView(QDate(2026, 11, 30), QDate(2026, 12, 13)).text
        << "select * from BK_Books where bdate >=  #2026-11-30# and bdate <=  #2026-12-13# and blevel <> '债务' order by ID";
    QTest::newRow("9 debts") << statements::debtsView().text << "select * from BK_Books where blevel = '债务' order by ID";
    // These use the lower-case table name bk_books.
    QTest::newRow("10") << statements::incomeExists().text << "select * from bk_books where blevel ='收入'";
    QTest::newRow("11") << statements::expenseExists().text << "select * from bk_books where blevel ='支出'";
    QTest::newRow("12") << statements::incomeSum().text << "select sum(bmoney) from bk_books where blevel='收入'";
    QTest::newRow("13") << statements::expenseSum().text << "select sum(bmoney) from bk_books where blevel='支出'";
}

void TstStatements::exactTexts()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

void TstStatements::apostrophesAreDoubled()
{
    // Each apostrophe in a value is doubled, so the value stays one literal.
    QCOMPARE(statements::signIn("' or '1'='1", "x'").text,
             QString("select * from Sys_User where uID ='\'' or \'\'1\'\'=\'\'1' and upwd ='x'''"));
    const Statement ins = statements::insertEntry("O'Brien", "1", "2026-01-01 00:00:00", "Joe's", "it's");
    QVERIFY(!ins.refused());
    QVERIFY(ins.text.contains("'O''Brien'"));
    QVERIFY(ins.text.contains("'Joe''s'"));
    QVERIFY(ins.text.endsWith("'it''s')"));
}

void TstStatements::numbersAreRefusedUnlessPlain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    // A plain number allows blanks around it, a leading sign, ".5", "5." and an exponent. Signs
    // doubled or mixed, commas, hex, full-width digits, NaN, infinity, values beyond double range
    // such as 1e309, and subnormal values such as 1e-320 are refused.
    const QList<QPair<const char *, bool>> cases = {
        {"25", true},        {"-25", true},     {"+7", true},       {"12.5", true},  {".5", true},
        {"5.", true},        {"1e308", true},   {"-0", true},       {"0", true},     {" 25 ", true},
        {"2.5E-3", true},    {"", false},       {"   ", false},     {"abc", false},  {"NaN", false},
        {"inf", false},      {"0x10", false},   {"1e309", false},   {"1e-320", false}, {"--5", false},
        {"5 5", false},      {"1,000", false},  {"1;delete from BK_Books", false},
        {"0,'x','y','z'),('a',1,'2020-01-01 00:00:00','b','c'", false}, {"--", false}, {"1--", false},
        {"+-1", false},      {"１２", false},
    };
    for (const auto &[text, plain] : cases)
        QTest::newRow(text) << QString::fromUtf8(text) << plain;
    QTest::newRow("embedded NUL") << QString::fromUtf16(u"1\0002", 3) << false;
}

void TstStatements::numbersAreRefusedUnlessPlain()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QCOMPARE(isPlainNumber(text), plain);
    // Plain, but beyond what the ledger stores (see amountsBeyondTheLimit).
    const bool tooLarge = text == "1e308";
    QCOMPARE(statements::insertEntry("t", text, "2026-01-01 00:00:00", "p", "支出").refused(), !plain || tooLarge);
    // Here the value is the ID, and the ID check applies no size limit.
    QCOMPARE(statements::updateEntry("t", "1", "2026-01-01 00:00:00", "p", "支出", text).refused(), !plain);
    QCOMPARE(statements::deleteEntry(text).refused(), !plain);
}

void TstStatements::amountsBeyondTheLimit_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("stored");
    // Amounts are stored only below 1e15 in magnitude. 999999999999999.9 is accepted, while 1e15
    // itself is refused.
    QTest::newRow("just below") << "999999999999999.9" << true;
    QTest::newRow("just below, negative") << "-999999999999999" << true;
    QTest::newRow("1e15") << "1e15" << false;
    QTest::newRow("-1e15") << " -1e15 " << false;
    QTest::newRow("1e308") << "1e308" << false;
    QTest::newRow("-1.7e308") << "-1.7e308" << false;
}

void TstStatements::amountsBeyondTheLimit()
{
    QFETCH(QString, amount);
    QFETCH(bool, stored);
    for (const Statement &st : {statements::insertEntry("t", amount, "2026-01-01 00:00:00", "p", "支出"),
                                statements::updateEntry("t", amount, "2026-01-01 00:00:00", "p", "支出", "1")}) {
        QCOMPARE(st.refused(), !stored);
        if (!stored) {
            // The refusal quotes the amount exactly as given, blanks included.
            QVERIFY2(st.refusal.contains(u'“' + amount + u'”'), qPrintable(st.refusal));
            QVERIFY2(st.refusal.contains("太大"), qPrintable(st.refusal));
        }
    }
}

void TstStatements::translation_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    // Date() becomes the given day at midnight and Date()+1 becomes the next midnight, both in
    // SQLite's text form.
    QTest::newRow("today") << statements::todayView().text
                           << "select * from BK_Books where bdate >= '2026-12-12 00:00:00' and bdate <= "
                              "'2026-12-13 00:00:00' and blevel <> '债务' order by ID";
    QTest::newRow("range") << statements::rangeView(QDate(2011, 7, 1), QDate(2011, 8, 1)).text
                           << "select * from BK_Books where bdate >=  '2011-07-01 00:00:00' and bdate <=  "
                              "'2011-08-01 00:00:00' and blevel <> '债务' order by ID";
    // A year past 9999 is clamped to the end of the last day that can be written.
    QTest::newRow("past the last day") << "select 1 where x <= #10000-1-1#" << "select 1 where x <= '9999-12-31 24:00:00'";
    QTest::newRow("date with time") << "select #2020-2-29 7:05:09#" << "select '2020-02-29 07:05:09'";
    // The Date() word is matched in any case and with blanks inside the parentheses. "- 2"
    // subtracts two days.
    QTest::newRow("Date()-2, any case") << "select DATE ( ) - 2" << "select '2026-12-10 00:00:00'";
    // Quoted text, in either quote style, passes through unchanged even when it holds Date(), # or
    // comment marks.
    QTest::newRow("quoted pieces untouched") << "select 'Date() #2011-7-1# -- ; x', \"Date()\""
                                             << "select 'Date() #2011-7-1# -- ; x', \"Date()\"";
    QTest::newRow("doubled apostrophe") << statements::insertEntry("a'; drop table x; --", "1", "2026-01-01 00:00:00", "", "").text
                                        << "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values('a''; drop "
                                           "table x; --',1,'2026-01-01 00:00:00','','')";
    // Date() is replaced only as a whole word, so xDate() and "updated" stay as they are.
    QTest::newRow("other words with date") << "select updated, xDate() from t" << "select updated, xDate() from t";
    // A single trailing semicolon is dropped instead of being refused.
    QTest::newRow("trailing semicolon") << "delete from BK_Books where id=1;" << "delete from BK_Books where id=1";
}

void TstStatements::translation()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    // The fixed day stands for today, so the Date() rows have exact expected texts.
    const Translation t = translateJet(jet, QDate(2026, 12, 12));
    QCOMPARE(t.error, QString());
    QCOMPARE(QString::fromUtf8(t.sql), sqlite);
}

void TstStatements::refusedTranslations_data()
{
    QTest::addColumn<QString>("jet");
    // A second statement, a comment, a NUL, an unclosed quote or an impossible date each yield an
    // error instead of SQL.
    QTest::newRow("second statement") << "delete from BK_Books where id=1; delete from BK_Books";
    QTest::newRow("comment") << "delete from BK_Books where id=1 -- x";
    QTest::newRow("block comment") << "delete from BK_Books /* x */ where id=1";
    QTest::newRow("NUL") << QString::fromUtf16(u"select '\0' ", 11);
    QTest::newRow("open quote") << "select 'abc";
    QTest::newRow("bad date") << "select #2011-13-1#";
}

void TstStatements::refusedTranslations()
{
    QFETCH(QString, jet);
    QVERIFY(!translateJet(jet, QDate(2026, 12, 12)).error.isEmpty());
}

QTEST_APPLESS_MAIN(TstStatements)
#include "tst_statements.moc"
