// The statement routines against a real ledger file: results, failure
// boxes, hostile values and the files that are not ledgers.
#include "data/mdlsql.h"
#include "platform/unhandlederror.h"
#include "testsupport.h"
#include "users/encodepwd.h"

#include <QFile>
#include <QTest>

using namespace velmora;
using namespace velmora::test;
namespace st = velmora::data::statements;

namespace {
// Fixed entry time used by most rows, so that stored dates compare exactly.
const QString kDate = QStringLiteral("2026-12-12 12:00:00");
// Counts BK_Books rows straight from the file, bypassing MdlSql. The optional filter is appended
// after " where ".
QString count(const QString &path, const QString &where = QString())
{
    return queryFile(path, "select count(*) from BK_Books" + (where.isEmpty() ? QString() : " where " + where)).value(0).value(0);
}
} // namespace

class TstMdlSql : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectionString();
    void execSqlRunsAndReportsNothing();
    void execSqlReportsAMissingEntry_data();
    void execSqlReportsAMissingEntry();
    void execSqlRefusalShowsDescription();
    void hasRowsAnswersOneOrZero();
    void hasRowsThrowsOnFailure();
    void getFirstValue();
    void getFirstValueNullIsAnError();
    void userNamesIgnoreCasePasswordsDoNot();
    void todayIncludesNextMidnight();
    void hostileTextValues_data();
    void hostileTextValues();
    void hostileNumbers_data();
    void hostileNumbers();
    void hostileSignIn_data();
    void hostileSignIn();
    void notALedger_data();
    void notALedger();

private:
    // Created in init and deleted in cleanup, so every test function gets a fresh ledger, a fresh
    // box recorder and a fresh clock.
    TempWorkDir *dir_ = nullptr;
    RecordingBoxes *boxes_ = nullptr;
    FixedClock *clock_ = nullptr;
    void addRow(const QString &title, const QString &amount, const QString &date, const QString &kind);
};

void TstMdlSql::init()
{
    // The ledger is created with user "admin" and password "secret", which the sign-in tests rely
    // on.
    dir_ = new TempWorkDir;
    dir_->createLedger("admin", "secret");
    boxes_ = new RecordingBoxes;
    // Statements that use Date() are resolved against this clock, not the real time.
    clock_ = new FixedClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
}

void TstMdlSql::cleanup()
{
    // Deleted in reverse order of creation.
    delete clock_;
    delete boxes_;
    delete dir_;
}

void TstMdlSql::addRow(const QString &title, const QString &amount, const QString &date, const QString &kind)
{
    // An empty result is how ExecSql reports success. Every row gets "p" as its place.
    QCOMPARE(MdlSql::ExecSql(st::insertEntry(title, amount, date, "p", kind)), QString());
}

void TstMdlSql::connectionString()
{
    // Pins the exact text returned, character for character.
    QCOMPARE(MdlSql::GetConnStr(),
             QString("Provider=MSDataShape;Data Source=ace_ini.ycd; Data Provider=Microsoft.Jet.OLEDB.4.0;"
                     "Jet OLEDB:Database Password=#!(QQRRTTmoon"));
}

void TstMdlSql::execSqlRunsAndReportsNothing()
{
    addRow("午饭", "25", kDate, "支出");
    // IDs start at 1 in an empty ledger. The amount reads back as "25.0" because the column holds
    // a real.
    QCOMPARE(queryFile(dir_->ledgerPath(), "select ID,bTitle,bMoney,bDate,bAddress,bLevel from BK_Books"),
             (QList<QStringList>{{"1", "午饭", "25.0", kDate, "p", "支出"}}));
    QVERIFY(boxes_->boxes.isEmpty());
    // A statement that matches no row has run.
    QCOMPARE(MdlSql::ExecSql(QStringLiteral("delete from BK_Books where id=99")), QString());
    QVERIFY(boxes_->boxes.isEmpty());
}

// The editor's update and delete by entry number are meant to change that
// entry: when it is gone (another copy of the program deleted it), the
// statement has failed, and says so in the routine's own box.
void TstMdlSql::execSqlReportsAMissingEntry_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("message");
    QTest::newRow("update") << true << "没有找到编号为 99 的帐目，它可能已被删除，修改没有保存。";
    QTest::newRow("delete") << false << "没有找到编号为 99 的帐目，它可能已被删除。";
}

void TstMdlSql::execSqlReportsAMissingEntry()
{
    QFETCH(bool, update);
    QFETCH(QString, message);
    // The delete's number has blanks around it and is still accepted, because plain-number
    // checking allows surrounding blanks.
    const data::Statement statement = update ? st::updateEntry("t", "1", kDate, "p", "收入", "99") : st::deleteEntry(" 99 ");
    addRow("a", "1", kDate, "收入");
    // Comparing raw bytes before and after proves nothing at all was written.
    const QByteArray before = fileBytes(dir_->ledgerPath());
    QCOMPARE(MdlSql::ExecSql(statement), message);
    QCOMPARE(boxes_->texts(), QStringList{message});
    // An empty title means the application title is shown.
    QCOMPARE(boxes_->boxes[0].title, QString());
    QCOMPARE(fileBytes(dir_->ledgerPath()), before);
}

void TstMdlSql::execSqlRefusalShowsDescription()
{
    addRow("a", "1", kDate, "收入");
    const QByteArray before = fileBytes(dir_->ledgerPath());
    // Names a column the table does not have, so the engine refuses the statement.
    const QString result = MdlSql::ExecSql(QStringLiteral("update BK_Books set nosuch=1"));
    QVERIFY(!result.isEmpty());
    QCOMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes[0].text, result);
    QCOMPARE(boxes_->boxes[0].title, QString()); // the application title shows
    QCOMPARE(boxes_->boxes[0].icon, MsgIcon::None);
    QCOMPARE(fileBytes(dir_->ledgerPath()), before);
}

void TstMdlSql::hasRowsAnswersOneOrZero()
{
    // HasRows answers 1 or 0, not a count. Two matching rows still give 1.
    QCOMPARE(MdlSql::HasRows(st::incomeExists()), qint16(0));
    addRow("a", "1", kDate, "收入");
    addRow("b", "2", kDate, "收入");
    QCOMPARE(MdlSql::HasRows(st::incomeExists()), qint16(1));
    QCOMPARE(MdlSql::HasRows(st::expenseExists()), qint16(0));
}

void TstMdlSql::hasRowsThrowsOnFailure()
{
    // With the ledger gone, HasRows throws instead of showing a box.
    QFile::remove(dir_->ledgerPath());
    try {
        MdlSql::HasRows(st::incomeExists());
        QFAIL("no error raised");
    } catch (const UnhandledError &e) {
        QVERIFY(e.description().contains("ace_ini.ycd"));
        QVERIFY(e.number() != 0);
    }
    QVERIFY(boxes_->boxes.isEmpty());
    // The failed open must not leave an empty file behind.
    QVERIFY(!QFile::exists(dir_->ledgerPath())); // never created
}

void TstMdlSql::getFirstValue()
{
    // An empty table gives an empty string and no box.
    QCOMPARE(MdlSql::GetFirstValue(QStringLiteral("select bTitle from BK_Books")), QString());
    QVERIFY(boxes_->boxes.isEmpty());
    addRow("first", "0.1", kDate, "收入");
    addRow("last", "0.2", kDate, "收入");
    // The expected value is the title of the row with the higher ID, not the first row in the
    // order given.
    QCOMPARE(MdlSql::GetFirstValue(QStringLiteral("select bTitle from BK_Books order by ID")), QString("last"));
    // 0.1 + 0.2 is slightly above 0.3 as a double. The 15-digit text writes it as "0.3".
    QCOMPARE(MdlSql::GetFirstValue(st::incomeSum()), QString("0.3"));
    QVERIFY(boxes_->boxes.isEmpty());
}

void TstMdlSql::getFirstValueNullIsAnError()
{
    // A sum over no rows is NULL. That is treated as a failure and shown in an information box
    // whose text ends with CRLF and the statement.
    QCOMPARE(MdlSql::GetFirstValue(st::incomeSum()), QString());
    QCOMPARE(boxes_->boxes.size(), 1);
    QCOMPARE(boxes_->boxes[0].title, QString("提示"));
    QCOMPARE(boxes_->boxes[0].icon, MsgIcon::Information);
    QVERIFY(boxes_->boxes[0].text.endsWith("\r\n" + st::incomeSum().text));
}

void TstMdlSql::userNamesIgnoreCasePasswordsDoNot()
{
    // The name matches in any case. The password is compared after EncodePwd, so a change of case
    // or a shorter password fails.
    QCOMPARE(MdlSql::HasRows(st::signIn("ADMIN", MdlSql::EncodePwd("secret"))), qint16(1));
    QCOMPARE(MdlSql::HasRows(st::signIn("admin", MdlSql::EncodePwd("SECRET"))), qint16(0));
    QCOMPARE(MdlSql::HasRows(st::signIn("admin", MdlSql::EncodePwd("secre"))), qint16(0));
}

void TstMdlSql::todayIncludesNextMidnight()
{
    // Rows sit just before, at, and just after the day's bounds. Date() is the clock's day at
    // midnight and Date()+1 is the next midnight, so only "midnight today" and "next midnight"
    // count. The debt row is excluded by its kind.
    addRow("yesterday late", "1", "2026-12-11 23:59:59", "收入");
    addRow("midnight today", "2", "2026-12-12 00:00:00", "收入");
    addRow("next midnight", "3", "2026-12-13 00:00:00", "收入");
    addRow("tomorrow", "4", "2026-12-13 00:00:01", "收入");
    addRow("debt today", "5", "2026-12-12 09:00:00", "债务");
    // Confirms the file reads back before the translated query runs.
    QCOMPARE(queryFile(dir_->ledgerPath(), "select 1").size(), 1);
    QCOMPARE(MdlSql::GetFirstValue(QStringLiteral("select count(*) from BK_Books where bdate >= Date() and "
                                                  "bdate <= Date()+1 and blevel <> '债务'")),
             QString("2"));
}

// Values that would break out of a quoted text literal, add a statement or row, start a comment,
// or look like Jet date syntax.
void TstMdlSql::hostileTextValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << "O'Brien's";
    QTest::newRow("or 1=1") << "' or '1'='1";
    QTest::newRow("second statement") << "x'); delete from BK_Books; --";
    QTest::newRow("extra row") << "0,'x','y','z'),('a',1,'2020-01-01 00:00:00','b','c'";
    QTest::newRow("comment") << "--";
    QTest::newRow("jet pieces") << "#2020-1-1# Date()+1";
    // 1 << 20 is 1048576 characters.
    QTest::newRow("1 MB") << QString(1 << 20, QChar(u'帐'));
}

void TstMdlSql::hostileTextValues()
{
    QFETCH(QString, value);
    addRow("keep", "5", kDate, "收入");
    // In every text field of the insert: stored intact, nothing else changes.
    QCOMPARE(MdlSql::ExecSql(st::insertEntry(value, "1", kDate, value, value)), QString());
    // The "keep" row took ID 1, so the inserted row is 2.
    const auto rows = queryFile(dir_->ledgerPath(), "select bTitle,bAddress,bLevel from BK_Books where ID=2");
    QCOMPARE(rows, (QList<QStringList>{{value, value, value}}));
    QCOMPARE(count(dir_->ledgerPath()), QString("2"));
    // And in the update, only row 2 changes.
    QCOMPARE(MdlSql::ExecSql(st::updateEntry(value + "!", "2", kDate, value, value, "2")), QString());
    QCOMPARE(queryFile(dir_->ledgerPath(), "select bTitle from BK_Books where ID=2").value(0).value(0), value + "!");
    QCOMPARE(queryFile(dir_->ledgerPath(), "select bTitle,bMoney from BK_Books where ID=1"),
             (QList<QStringList>{{"keep", "5.0"}}));
    QVERIFY(boxes_->boxes.isEmpty());
}

// Each value is put where a number goes (amount or ID), and each must be refused before anything
// reaches the file.
void TstMdlSql::hostileNumbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("second statement") << "1;delete from BK_Books";
    QTest::newRow("extra row") << "0,'x','y','z'),('a',1,'2020-01-01 00:00:00','b','c'";
    QTest::newRow("comment") << "--";
    QTest::newRow("or") << "1 or 1=1";
    // A two-unit string with a NUL after the '1'.
    QTest::newRow("NUL") << QString::fromUtf16(u"1\0", 2);
    // 1048576 nines followed by one letter.
    QTest::newRow("1 MB") << QString(1 << 20, QChar(u'9')) + "x";
}

void TstMdlSql::hostileNumbers()
{
    QFETCH(QString, value);
    addRow("keep", "5", kDate, "收入");
    const QByteArray before = fileBytes(dir_->ledgerPath());
    // The value is tried as the insert amount, the update amount, the update ID and the delete ID.
    const QList<data::Statement> attempts = {
        st::insertEntry("t", value, kDate, "p", "支出"),
        st::updateEntry("t", value, kDate, "p", "支出", "1"),
        st::updateEntry("t", "1", kDate, "p", "支出", value),
        st::deleteEntry(value),
    };
    for (const auto &s : attempts) {
        // Cleared for each attempt, so the count of 1 below belongs to that statement alone.
        boxes_->clear();
        const QString result = MdlSql::ExecSql(s);
        QVERIFY(!result.isEmpty());
        QCOMPARE(boxes_->boxes.size(), 1);
        QCOMPARE(boxes_->boxes[0].text, result);
        QCOMPARE(boxes_->boxes[0].title, QString());
    }
    // After all four refusals the file is byte-for-byte unchanged.
    QCOMPARE(fileBytes(dir_->ledgerPath()), before);
}

void TstMdlSql::hostileSignIn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("or in name") << "' or '1'='1" << "x";
    QTest::newRow("or in password") << "admin" << "' or '1'='1";
    QTest::newRow("comment in name") << "admin' --" << "";
    // Scrambles to three apostrophes (see tst_encodepwd).
    QTest::newRow("password scrambling to apostrophes") << "admin" << "(%*";
    // Six UTF-16 units: "admin" followed by a NUL.
    QTest::newRow("NUL in name") << QString::fromUtf16(u"admin\0", 6) << "secret";
}

void TstMdlSql::hostileSignIn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    // A value HasRows never returns, so a silent fall-through cannot pass.
    qint16 answer = -1;
    try {
        answer = MdlSql::HasRows(st::signIn(user, MdlSql::EncodePwd(password)));
    } catch (const UnhandledError &) {
        // An engine refusal also counts as a failed sign-in.
        answer = 0; // refused: nobody signs in either
    }
    QCOMPARE(answer, qint16(0));
}

void TstMdlSql::notALedger_data()
{
    // "<truncated>" means a real ledger cut in half. "<foreign>" means an SQLite file without
    // BK_Books.
    QTest::addColumn<QByteArray>("content"); // "" with isNull(): no file; "<dir>": a directory
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("random bytes") << QByteArray(4096, '\x5a');
    QTest::newRow("directory") << QByteArray("<dir>");
    QTest::newRow("truncated ledger") << QByteArray("<truncated>");
    QTest::newRow("sqlite without our tables") << QByteArray("<foreign>");
}

void TstMdlSql::notALedger()
{
    QFETCH(QByteArray, content);
    const QString path = dir_->ledgerPath();
    // 200 rows of 200 characters make the file large enough that halving it cuts through table
    // pages.
    if (content == "<truncated>") {
        for (int i = 0; i < 200; ++i)
            addRow(QString(200, u'x'), "1", kDate, "收入");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Keeps the first half of the bytes, so the header remains and the rest is missing.
        QVERIFY(f.resize(f.size() / 2));
    } else {
        QFile::remove(path);
        if (content == "<dir>") {
            QVERIFY(QDir().mkdir(path));
        } else if (content == "<foreign>") {
            // The file is a valid database, but statements on BK_Books fail.
            execFile(path, "create table other(x)");
        } else if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }
    // Compared at the end to show that failed opens and statements change nothing.
    const QByteArray before = fileBytes(path);
    const QString result = MdlSql::ExecSql(st::insertEntry("t", "1", kDate, "p", "支出"));
    QVERIFY(!result.isEmpty());
    // The failure message names the ledger file.
    QVERIFY2(result.contains("ace_ini.ycd"), qPrintable(result));
    QCOMPARE(boxes_->boxes.size(), 1);
    // GetFirstValue also fails, with an empty result and a second box.
    QCOMPARE(MdlSql::GetFirstValue(st::incomeSum()), QString());
    QCOMPARE(boxes_->boxes.size(), 2);
    // HasRows throws rather than showing a box, as in hasRowsThrowsOnFailure.
    QVERIFY_THROWS_EXCEPTION(UnhandledError, MdlSql::HasRows(st::incomeExists()));
    QCOMPARE(fileBytes(path), before);
    // A missing file stays missing, and any other case still exists.
    QCOMPARE(QFileInfo::exists(path), !content.isNull());
}

QTEST_GUILESS_MAIN(TstMdlSql)
#include "tst_mdlsql.moc"
