// Undo of an import killed (SIGKILL) at random moments: the ledger holds
// all or none of the import's entries, the journal says "taken back"
// exactly when none are left, and both files pass their integrity check.
// Some kills land, by design, after the commit.
#include "testsupport.h"

#include "data/connection.h"
#include "data/sqlitehandles.h"
#include "journal/importrecord.h"
#include "journal/journalfile.h"

#include <QElapsedTimer>
#include <QFile>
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

void check(bool ok, const char *what)
{
    if (!ok)
        qFatal("%s", what);
}

// Adds kRows entries titled `prefix`… and records them as one import,
// as the import window does.
void importBatch(const QString &ledger, const QString &prefix)
{
    data::SqliteDb db;
    check(!data::openLedgerFile(ledger, db).failed(), "open");
    check(!journal::attachForImport(db, ledger).failed(), "attach");
    check(sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    data::SqliteStmt st;
    check(st.prepare(db.get(), "INSERT INTO BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                               " VALUES (?1, ?2, '2025-01-01 10:00:00', '网上', '支出')") == SQLITE_OK, "prepare");
    for (int i = 0; i < kRows; ++i) {
        const QByteArray title = (prefix + QString::number(i)).toUtf8();
        sqlite3_bind_text(st.get(), 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st.get(), 2, i);
        check(st.step() == SQLITE_DONE, "insert");
        sqlite3_reset(st.get());
    }
    check(!journal::recordImport(db, prefix, QStringLiteral("test"), kRows).failed(), "record");
    check(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
}

} // namespace

class TstUndoKill : public QObject {
    Q_OBJECT
private slots:
    void killedUndos();

private:
    // The entries of the batch `prefix` in the ledger, and whether the
    // journal marks that import taken back; both files checked whole.
    void state(const QString &ledger, const QString &prefix, int &entries, bool &undone);
};

void TstUndoKill::state(const QString &ledger, const QString &prefix, int &entries, bool &undone)
{
    // The program's own openings roll left-over rollback journals back.
    data::SqliteDb db;
    const data::DbError e = data::openLedgerFile(ledger, db);
    QVERIFY2(!e.failed(), qPrintable(e.description));
    QCOMPARE(one(db, "PRAGMA integrity_check"), QString("ok"));
    entries = one(db, "select count(*) from BK_Books where bTitle like ?1", (prefix + '%').toUtf8()).toInt();
    journal::JournalFile j;
    QVERIFY(!j.open(ledger).failed());
    QCOMPARE(one(j.db(), "PRAGMA integrity_check"), QString("ok"));
    undone = one(j.db(), "select state from Actions where kind='import' and source=?1", prefix.toUtf8()) != u"done";
}

void TstUndoKill::killedUndos()
{
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path())); // the child inherits it
    TempWorkDir dir;
    dir.createLedger();
    const QString ledger = dir.ledgerPath();

    // One whole undo first: it tells how long one takes.
    importBatch(ledger, "whole_");
    QElapsedTimer timer;
    QProcess whole;
    timer.start();
    whole.start(QStringLiteral(VELMORA_UNDO_THEN_WAIT), {ledger});
    QVERIFY(whole.waitForReadyRead(120000));
    const qint64 span = std::max<qint64>(timer.elapsed(), 20);
    whole.kill();
    whole.waitForFinished(60000);

    int kills = 0, none = 0, all = 0;
    for (int round = 0; kills < kKills + kAfterCommit && round < (kKills + kAfterCommit) * 4; ++round) {
        const QString prefix = QStringLiteral("r%1_").arg(round);
        importBatch(ledger, prefix);
        QProcess p;
        p.start(QStringLiteral(VELMORA_UNDO_THEN_WAIT), {ledger});
        QVERIFY(p.waitForStarted());
        const bool afterCommit = kills >= kKills;
        if (afterCommit) {
            QVERIFY(p.waitForReadyRead(120000)); // "undone": the commit is done
        } else {
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(span * 3 / 2)));
        }
        const bool running = !p.waitForFinished(0);
        p.kill(); // SIGKILL
        p.waitForFinished(60000);
        kills += running ? 1 : 0;

        int entries = -1;
        bool undone = false;
        state(ledger, prefix, entries, undone);
        QVERIFY2(entries == 0 || entries == kRows, qPrintable(QStringLiteral("round %1: %2 entries").arg(round).arg(entries)));
        QCOMPARE(undone, entries == 0);
        if (afterCommit)
            QCOMPARE(entries, 0);
        (entries == 0 ? all : none) += 1; // all of it undone, or none
    }
    qInfo("kills: %d; undone whole: %d, not at all: %d; one undo took %lld ms", kills, all, none, span);
    QVERIFY(kills >= kKills + kAfterCommit);
    qunsetenv("XDG_DATA_HOME");
}

QTEST_GUILESS_MAIN(TstUndoKill)
#include "tst_undokill.moc"
