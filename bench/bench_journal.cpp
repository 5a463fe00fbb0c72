// The undo journal's cost. journal_overhead_ms: what the safety copy adds to
// one Delete and one Submit (the pending record, synced, before the
// statement; the done record after it), beside the bare statement's time
// through ExecSql; the larger of the two, averaged over 40 of each.
// undo_import_ratio_<n>: taking back an import of n entries (both files in
// one transaction) against a bare DELETE ... WHERE ID IN (...) of the same
// entries on the same file, best of 3 on fresh copies.
// journal_overhead_after_idle_ms: a Delete after the program let the
// journal go (idle for a few seconds), which opens it again.
// Usage: bench_journal [import_rows] (default 100000).
#include "benchledger.h"
#include "data/connection.h"
#include "data/mdlsql.h"
#include "data/sqlitehandles.h"
#include "data/statements.h"
#include "journal/actionrecord.h"
#include "journal/importrecord.h"
#include "journal/journalfile.h"
#include "journal/undo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace velmora;

namespace {

constexpr int kStatements = 40;

double averageMs(const std::function<void(int)> &job)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kStatements; ++i)
        job(i);
    return t.nsecsElapsed() / 1e6 / kStatements;
}

void must(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

// Adds `rows` entries and records them as one import, as the import window does.
void importRows(const QString &ledger, int rows)
{
    data::SqliteDb db;
    must(!data::openLedgerFile(ledger, db).failed(), "open");
    must(!journal::attachForImport(db, ledger).failed(), "attach");
    must(sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    data::SqliteStmt st;
    must(st.prepare(db.get(), "INSERT INTO BK_Books(bTitle,bMoney,bDate,bAddress,bLevel)"
                              " VALUES ('导入', ?1, '2025-01-01 10:00:00', '网上', '支出')") == SQLITE_OK, "prepare");
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_double(st.get(), 1, i * 0.5);
        must(st.step() == SQLITE_DONE, "insert");
        sqlite3_reset(st.get());
    }
    must(!journal::recordImport(db, QStringLiteral("bench.csv"), QStringLiteral("bench"), rows).failed(), "record");
    must(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
}

double bareDelete(const QString &ledger, qint64 firstId, int rows)
{
    QByteArray sql = "DELETE FROM BK_Books WHERE ID IN (";
    for (int i = 0; i < rows; ++i)
        sql += (i ? "," : "") + QByteArray::number(firstId + i);
    sql += ")";
    data::SqliteDb db;
    must(!data::openLedgerFile(ledger, db).failed(), "open");
    QElapsedTimer t;
    t.start();
    must(sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    must(sqlite3_exec(db.get(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK, "delete");
    must(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int importRows_ = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir, home;
    must(dir.isValid() && home.isValid(), "temporary directories");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QDir::setCurrent(dir.path());
    const QString ledger = dir.filePath(QStringLiteral("ace_ini.ycd"));
    must(bench::makeLedger(ledger, 10000), "ledger");

    // Deletes of entries 1..40 and changes of 41..80, bare, then of
    // 81..120 and 121..160 with the safety copy.
    const double bareDeleteMs = averageMs([](int i) {
        must(MdlSql::ExecSql(data::statements::deleteEntry(QString::number(1 + i))).isEmpty(), "delete");
    });
    const double bareUpdateMs = averageMs([](int i) {
        must(MdlSql::ExecSql(data::statements::updateEntry(QStringLiteral("改"), QStringLiteral("9"),
                                                           QStringLiteral("2025-01-01 00:00:00"), QStringLiteral("家"),
                                                           QStringLiteral("支出"), QString::number(41 + i)))
                 .isEmpty(),
             "update");
    });
    const double journaledDeleteMs = averageMs([&](int i) {
        const qint64 id = 81 + i;
        journal::ActionRecord record(ledger);
        must(!record.beforeDelete(id).failed(), "safety copy");
        const bool ran = MdlSql::ExecSql(data::statements::deleteEntry(QString::number(id))).isEmpty();
        record.finish(ran);
    });
    const double journaledUpdateMs = averageMs([&](int i) {
        const qint64 id = 121 + i;
        journal::ActionRecord record(ledger);
        must(!record.beforeChange(id).failed(), "safety copy");
        const bool ran = MdlSql::ExecSql(data::statements::updateEntry(QStringLiteral("改"), QStringLiteral("9"),
                                                                       QStringLiteral("2025-01-01 00:00:00"),
                                                                       QStringLiteral("家"), QStringLiteral("支出"),
                                                                       QString::number(id)))
                             .isEmpty();
        record.finish(ran);
    });
    // The same, with the journal let go before each (the program idle for
    // a few seconds between two Submits): the journal is opened again.
    // Letting go happens while the program is idle and is not timed.
    qint64 afterIdleNs = 0;
    for (int i = 0; i < kStatements; ++i) {
        journal::releaseIdleJournal(std::chrono::milliseconds(0));
        QElapsedTimer t;
        t.start();
        const qint64 id = 161 + i;
        journal::ActionRecord record(ledger);
        must(!record.beforeDelete(id).failed(), "safety copy");
        const bool ran = MdlSql::ExecSql(data::statements::deleteEntry(QString::number(id))).isEmpty();
        record.finish(ran);
        afterIdleNs += t.nsecsElapsed();
    }
    const double afterIdleDeleteMs = afterIdleNs / 1e6 / kStatements;
    std::printf("delete_after_idle_ms=%.3f\njournal_overhead_after_idle_ms=%.3f\n", afterIdleDeleteMs,
                afterIdleDeleteMs - bareDeleteMs);
    std::printf("delete_bare_ms=%.3f\ndelete_journaled_ms=%.3f\nupdate_bare_ms=%.3f\nupdate_journaled_ms=%.3f\n",
                bareDeleteMs, journaledDeleteMs, bareUpdateMs, journaledUpdateMs);
    std::printf("journal_overhead_ms=%.3f\n",
                std::max(journaledDeleteMs - bareDeleteMs, journaledUpdateMs - bareUpdateMs));

    // The import: best of 3, each on a fresh ledger and journal.
    double bestUndo = 1e300, bestBare = 1e300;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir runDir, runHome;
        qputenv("XDG_DATA_HOME", QFile::encodeName(runHome.path()));
        const QString a = runDir.filePath(QStringLiteral("a.ycd")), b = runDir.filePath(QStringLiteral("b.ycd"));
        must(bench::makeLedger(a, 10000) && QFile::copy(a, b), "ledgers");
        importRows(a, importRows_);
        importRows(b, importRows_);
        QElapsedTimer t;
        t.start();
        const auto out = journal::undoNewest(a);
        const double undoMs = t.nsecsElapsed() / 1e6;
        must(out.result == journal::UndoOutcome::Result::Done, qPrintable(out.message));
        bestUndo = std::min(bestUndo, undoMs);
        bestBare = std::min(bestBare, bareDelete(b, 10001, importRows_));
    }
    std::printf("undo_import_ms_%d=%.1f\nbare_delete_ms_%d=%.1f\nundo_import_ratio_%d=%.2f\n", importRows_, bestUndo,
                importRows_, bestBare, importRows_, bestUndo / bestBare);
    return 0;
}
