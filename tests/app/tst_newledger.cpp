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

struct Run {
    int code;
    QString err;
};

Run runTool(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_NEWLEDGER), args);
    p.waitForStarted();
    p.write(input);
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
};

void TstNewLedger::createsALedgerThatSignsIn_data()
{
    QTest::addColumn<QString>("passwordArgument");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("on the command line") << "中文9'x" << QByteArray();
    QTest::newRow("from standard input") << "-" << QByteArray("中文9'x\n");
}

void TstNewLedger::createsALedgerThatSignsIn()
{
    QFETCH(QString, passwordArgument);
    QFETCH(QByteArray, input);
    TempWorkDir dir;
    const Run r = runTool({dir.path(), "O'Brien", passwordArgument}, input);
    QCOMPARE(r.code, 0);
    QCOMPARE(queryFile(dir.ledgerPath(), "select uID, uPwd from Sys_User"),
             (QList<QStringList>{{"O'Brien", MdlSql::EncodePwd("中文9'x")}}));
    QCOMPARE(queryFile(dir.ledgerPath(), "select count(*) from BK_Books").value(0).value(0), QString("0"));
    // The program's own routines accept it.
    QCOMPARE(MdlSql::HasRows(data::statements::signIn("o'brien", MdlSql::EncodePwd("中文9'x"))), qint16(1));
    QCOMPARE(MdlSql::ExecSql(data::statements::insertEntry("t", "1", "2026-12-12 12:00:00", "p", "收入")), QString());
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
    if (existing == "file")
        QCOMPARE(runTool({dir.path(), "first", "1"}).code, 0);
    else
        QVERIFY(QDir().mkdir(dir.ledgerPath()));
    const QByteArray before = fileBytes(dir.ledgerPath());
    const Run r = runTool({dir.path(), "second", "2"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("ace_ini.ycd"), qPrintable(r.err));
    QCOMPARE(fileBytes(dir.ledgerPath()), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"ace_ini.ycd"});
}

void TstNewLedger::refusesBadArguments()
{
    TempWorkDir dir;
    QCOMPARE(runTool({dir.path(), "only-user"}).code, 2);
    const Run missing = runTool({dir.path() + "/no/such/dir", "u", "p"});
    QCOMPARE(missing.code, 1);
    QVERIFY(!missing.err.isEmpty());
    QVERIFY(!QFile::exists(dir.ledgerPath()));
}

QTEST_GUILESS_MAIN(TstNewLedger)
#include "tst_newledger.moc"
