// The ledger tool: creates a complete ledger with one user, and never
// touches an existing file.
#include "data/mdlsql.h"
#include "testsupport.h"
#include "users/encodepwd.h"

#include <QProcess>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// The tool's exit status and its standard error, decoded as UTF-8.
struct Run {
    int code;
    QString err;
};

// Starts the tool, feeds `input` to its standard input and waits for it to end. The waits use Qt's
// default timeouts.
Run runTool(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_NEWLEDGER), args);
    p.waitForStarted();
    p.write(input);
    // Closing the channel sends end-of-input, so a tool reading the password from standard input
    // ("-") does not wait for more.
    p.closeWriteChannel();
    p.waitForFinished();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TstNewLedger : public QObject {
    Q_OBJECT
private slots:
    void createsALedgerThatSignsIn_data();
    void createsALedgerThatSignsIn();
    void neverOverwrites_data();
    void neverOverwrites();
    void refusesBadArguments();
    void refusesUsersWhoCouldNeverSignIn_data();
    void refusesUsersWhoCouldNeverSignIn();
};

void TstNewLedger::createsALedgerThatSignsIn_data()
{
    QTest::addColumn<QString>("passwordArgument");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("on the command line") << "中文9'x" << QByteArray();
    // "-" makes the tool read the password from standard input. Both rows expect the same stored
    // value, so the trailing newline must not become part of the password.
    QTest::newRow("from standard input") << "-" << QByteArray("中文9'x\n");
}

void TstNewLedger::refusesUsersWhoCouldNeverSignIn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("passwordArgument");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty user name") << "" << "secret" << QByteArray() << "用户名不能为空";
    // The limit counts characters, not bytes: eleven Chinese characters are refused just as eleven
    // digits are.
    QTest::newRow("11 characters") << "u" << "12345678901" << QByteArray() << "密码最多 10 个字符";
    QTest::newRow("11 Chinese characters") << "u" << "中文中文中文中文中文中" << QByteArray() << "密码最多 10 个字符";
    QTest::newRow("11 characters from standard input") << "u" << "-" << QByteArray("12345678901\n") << "密码最多 10 个字符";
    // A password containing a control character is refused with its own message.
    QTest::newRow("scrambles to code 0") << "u" << QString::fromUtf16(u"\u0001bc") << QByteArray() << "控制字符";
}

void TstNewLedger::refusesUsersWhoCouldNeverSignIn()
{
    QFETCH(QString, user);
    QFETCH(QString, passwordArgument);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    TempWorkDir dir;
    const Run r = runTool({dir.path(), user, passwordArgument}, input);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message) && r.err.contains("没有创建帐本"), qPrintable(r.err));
    // A refusal leaves the directory empty, hidden files and subdirectories included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    // Ten characters, the most the login takes, are accepted.
    QCOMPARE(runTool({dir.path(), "u", "中文中文中文中文中文"}).code, 0);
    QCOMPARE(MdlSql::HasRows(data::statements::signIn("u", MdlSql::EncodePwd("中文中文中文中文中文"))), qint16(1));
}

void TstNewLedger::createsALedgerThatSignsIn()
{
    QFETCH(QString, passwordArgument);
    QFETCH(QByteArray, input);
    TempWorkDir dir;
    // A quote in the user name checks that it is stored as given, not broken by SQL quoting.
    const Run r = runTool({dir.path(), "O'Brien", passwordArgument}, input);
    QCOMPARE(r.code, 0);
    QCOMPARE(queryFile(dir.ledgerPath(), "select uID, uPwd from Sys_User"),
             (QList<QStringList>{{"O'Brien", MdlSql::EncodePwd("中文9'x")}}));
    QCOMPARE(queryFile(dir.ledgerPath(), "select count(*) from BK_Books").value(0).value(0), QString("0"));
    // The program's own routines accept it.
    QCOMPARE(MdlSql::HasRows(data::statements::signIn("o'brien", MdlSql::EncodePwd("中文9'x"))), qint16(1));
    // `ExecSql` answers an empty string when the statement succeeds.
    QCOMPARE(MdlSql::ExecSql(data::statements::insertEntry("t", "1", "2026-12-12 12:00:00", "p", "收入")), QString());
    // Only the ledger is left in the directory, with no side files next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ace_ini.ycd"});
}

void TstNewLedger::neverOverwrites_data()
{
    QTest::addColumn<QString>("existing"); // "file" or "directory"
    QTest::newRow("a ledger") << "file";
    QTest::newRow("a directory of that name") << "directory";
}

void TstNewLedger::neverOverwrites()
{
    QFETCH(QString, existing);
    TempWorkDir dir;
    // The first run creates a real ledger; the second, with another user, must leave it alone.
    if (existing == "file")
        QCOMPARE(runTool({dir.path(), "first", "1"}).code, 0);
    else
        QVERIFY(QDir().mkdir(dir.ledgerPath()));
    const QByteArray before = fileBytes(dir.ledgerPath());
    const Run r = runTool({dir.path(), "second", "2"});
    // Refusal exits with status 1, and the message names the file that is in the way.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("ace_ini.ycd"), qPrintable(r.err));
    QCOMPARE(fileBytes(dir.ledgerPath()), before);
    // The second run adds no file beside the one already there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"ace_ini.ycd"});
}

void TstNewLedger::refusesBadArguments()
{
    TempWorkDir dir;
    // A wrong argument count exits with status 2, kept apart from status 1, which marks a failure
    // at run time.
    QCOMPARE(runTool({dir.path(), "only-user"}).code, 2);
    const Run missing = runTool({dir.path() + "/no/such/dir", "u", "p"});
    QCOMPARE(missing.code, 1);
    // A missing target directory gives status 1 with a message, and no ledger is created.
    QVERIFY(!missing.err.isEmpty());
    QVERIFY(!QFile::exists(dir.ledgerPath()));
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstNewLedger)
#include "tst_newledger.moc"
