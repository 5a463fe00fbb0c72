// Times a backup of a ledger (velmora-backup's and the menu's) two ways,
// each against the same work done without the program:
//
// - backup_checked_ratio: the whole checked backup (copyLedger: the online
//   copy into a nameless file, synced, PRAGMA integrity_check and the
//   ledger's tables on the copy, the link into place) against SQLite's
//   backup API into a new file followed by PRAGMA integrity_check on it, in
//   a plain loop with SQLite's default settings on the same ledger;
// - backup_copy_ratio: the copy alone, until it is on disk, against a plain
//   copy of the file's bytes flushed with fsync.
//
// Best of 3 runs each. Usage: bench_backup [rows...] (default 1000000).
#include "backup/ledgercopy.h"
#include "benchledger.h"
#include "data/sqlitehandles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace velmora;

namespace {

bool plainCopy(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty())
        if (out.write(buf) != buf.size())
            return false;
    out.flush();
    return ::fsync(out.handle()) == 0;
}

// SQLite alone: the backup API into a new file (its commit syncs it), then
// integrity_check on that file, every row of its answer read. `tuned` gives
// the check the cache and the mapping the program's check uses, to show
// what they are worth.
bool bareCheckedBackup(const QString &from, const QString &to, bool tuned)
{
    data::SqliteDb src, dest;
    if (src.open(QFile::encodeName(from), SQLITE_OPEN_READONLY) != SQLITE_OK
        || dest.open(QFile::encodeName(to), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK)
        return false;
    {
        data::SqliteBackup b(dest.get(), src.get());
        if (!b.get() || sqlite3_backup_step(b.get(), -1) != SQLITE_DONE || b.finish() != SQLITE_OK)
            return false;
    }
    if (tuned
        && sqlite3_exec(dest.get(), "PRAGMA cache_size=-65536; PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr)
               != SQLITE_OK)
        return false;
    data::SqliteStmt check;
    if (check.prepare(dest.get(), QByteArrayLiteral("PRAGMA integrity_check")) != SQLITE_OK)
        return false;
    bool ok = true;
    int rc;
    while ((rc = check.step()) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0));
        ok = ok && text && std::strcmp(text, "ok") == 0;
    }
    return ok && rc == SQLITE_DONE;
}

double best(int runs, const std::function<bool()> &job)
{
    double bestMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!job()) {
            std::fprintf(stderr, "run failed\n");
            std::exit(1);
        }
        bestMs = std::min(bestMs, t.nsecsElapsed() / 1e6);
    }
    return bestMs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes << 1000000;

    for (int rows : sizes) {
        QTemporaryDir dir;
        const QString ledger = dir.filePath(QStringLiteral("ace_ini.ycd"));
        if (!bench::makeLedger(ledger, rows))
            return 1;
        const QString copy = dir.filePath(QStringLiteral("copy.ycd"));
        const double plainMs = best(3, [&] {
            QFile::remove(copy);
            return plainCopy(ledger, copy);
        });
        const double bareMs = best(3, [&] {
            QFile::remove(copy);
            QFile::remove(copy + QStringLiteral("-journal"));
            return bareCheckedBackup(ledger, copy, false);
        });
        const double tunedMs = best(3, [&] {
            QFile::remove(copy);
            QFile::remove(copy + QStringLiteral("-journal"));
            return bareCheckedBackup(ledger, copy, true);
        });
        // The copy is made when its last page is on disk; the integrity
        // check and the link follow.
        double copyOnlyMs = 1e300;
        const double backupMs = best(3, [&] {
            QFile::remove(copy);
            QElapsedTimer t;
            t.start();
            double copyEnd = 0;
            const auto e = backup::copyLedger(ledger, copy, backup::Overwrite::Never,
                                              [&](backup::Stage stage, qint64 done, qint64 total) {
                                                  if (stage == backup::Stage::Copying && done == total)
                                                      copyEnd = t.nsecsElapsed() / 1e6;
                                              });
            copyOnlyMs = std::min(copyOnlyMs, copyEnd);
            if (e.failed())
                std::fprintf(stderr, "%s\n", qPrintable(e.description));
            return !e.failed();
        });
        std::printf("rows=%d file_mib=%.1f plain_copy_ms=%.1f bare_checked_backup_ms=%.1f "
                    "bare_checked_backup_same_cache_ms=%.1f backup_copy_ms=%.1f backup_checked_ms=%.1f\n",
                    rows, QFileInfo(ledger).size() / 1048576.0, plainMs, bareMs, tunedMs, copyOnlyMs, backupMs);
        std::printf("backup_checked_ratio_%d=%.2f\n", rows, backupMs / bareMs);
        std::printf("backup_copy_ratio_%d=%.2f\n", rows, copyOnlyMs / plainMs);
        std::fflush(stdout);
    }
    return 0;
}
