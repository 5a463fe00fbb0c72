// An import killed (SIGKILL) at random moments: the ledger holds none or
// all of that import's entries, and its integrity check passes. Some kills
// land, by design, after the commit is known to be done, so that every run
// sees the all-entries outcome as well as the none.
#include "testsupport.h"
#include "transferfixture.h"

#include "data/connection.h"
#include "data/sqlitehandles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr int kRows = 20000;
constexpr int kKills = 24;
constexpr int kAfterCommit = 4;

QString one(const data::SqliteDb &db, const QByteArray &sql, const QByteArray &arg = {})
{
    data::SqliteStmt st;
    if (st.prepare(db.get(), sql) != SQLITE_OK)
        qFatal("%s", qUtf8Printable(db.message()));
    if (!arg.isNull())
        sqlite3_bind_text(st.get(), 1, arg.constData(), int(arg.size()), SQLITE_TRANSIENT);
    if (st.step() != SQLITE_ROW)
        qFatal("%s", qUtf8Printable(db.message()));
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
}

void writeBill(const QString &path, const QString &prefix)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write bill");
    f.write(wechatBill(kRows, prefix));
}

} // namespace

class TstTransferKill : public QObject {
    Q_OBJECT
private slots:
    void killedImports();

private:
    int countOf(const QString &ledger, const QString &prefix);
};

int TstTransferKill::countOf(const QString &ledger, const QString &prefix)
{
    // The program's own opening rolls a left-over journal back.
    data::SqliteDb db;
    const data::DbError e = data::openLedgerFile(ledger, db);
    if (e.failed())
        qFatal("%s", qUtf8Printable(e.description));
    if (one(db, "PRAGMA integrity_check") != u"ok")
        qFatal("integrity check failed");
    return one(db, "select count(*) from BK_Books where bTitle like ?1", (prefix + '%').toUtf8()).toInt();
}

void TstTransferKill::killedImports()
{
    QTemporaryDir dataHome; // the tool's undo journal, inherited by every run
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    TempWorkDir dir;
    dir.createLedger();

    // Two whole imports first: the second, into a ledger that already holds
    // entries as every later one does, tells how long one takes.
    QElapsedTimer timer;
    qint64 span = 0;
    for (const char *prefix : {"whole1_", "whole2_"}) {
        writeBill("bill.csv", QString::fromLatin1(prefix));
        QProcess whole;
        timer.start();
        whole.start(QStringLiteral(VELMORA_TRANSFER_TOOL), {"import", "bill.csv"});
        QVERIFY(whole.waitForFinished(120000));
        QCOMPARE(whole.exitCode(), 0);
        span = std::max<qint64>(timer.elapsed(), 20);
    }

    int kills = 0, none = 0, all = 0, midWrite = 0;
    for (int round = 0; kills < kKills && round < kKills * 4; ++round) {
        const QString prefix = QStringLiteral("r%1_").arg(round);
        writeBill("bill.csv", prefix);
        QProcess p;
        p.start(QStringLiteral(VELMORA_TRANSFER_TOOL), {"import", "bill.csv"});
        QVERIFY(p.waitForStarted());
        // Every other kill aims at the writing, which comes last.
        const quint32 from = round % 2 ? quint32(span / 2) : 0;
        const quint32 to = round % 2 ? quint32(span * 3 / 2) : quint32(span);
        QThread::msleep(from + QRandomGenerator::global()->bounded(to - from));
        // The state is only brought up to date by waiting.
        const bool running = !p.waitForFinished(0);
        p.kill(); // SIGKILL
        p.waitForFinished(60000);
        kills += running ? 1 : 0;
        // A journal left behind: the kill came while entries were being written.
        midWrite += QFileInfo(dir.ledgerPath() + "-journal").size() > 0 ? 1 : 0;

        const int n = countOf(dir.ledgerPath(), prefix);
        QVERIFY2(n == 0 || n == kRows, qPrintable(QStringLiteral("round %1: %2 entries").arg(round).arg(n)));
        (n == 0 ? none : all) += 1;
    }
    // Kills after the commit: the stand-in says when the transaction is
    // done and waits; the kill must not take any entry back.
    for (int k = 0; k < kAfterCommit; ++k) {
        const QString prefix = QStringLiteral("c%1_").arg(k);
        writeBill("bill.csv", prefix);
        QProcess p;
        p.start(QStringLiteral(VELMORA_IMPORT_THEN_WAIT), {"bill.csv", dir.ledgerPath()});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(120000));
        QCOMPARE(p.readAllStandardOutput(), QByteArray("committed\n"));
        QCOMPARE(p.state(), QProcess::Running);
        p.kill(); // SIGKILL
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(countOf(dir.ledgerPath(), prefix), kRows);
        ++kills;
        ++all;
    }
    qInfo("kills: %d, %d of them while writing; rounds with none of the entries: %d, with all: %d; one import took %lld ms",
          kills, midWrite, none, all, span);
    QVERIFY(kills >= kKills + kAfterCommit);
    QVERIFY(all >= kAfterCommit);
}

QTEST_GUILESS_MAIN(TstTransferKill)
#include "tst_transferkill.moc"
