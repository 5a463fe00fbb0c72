// Times a backup of a ledger (velmora-backup's and the menu's) against a
// plain copy of the same file, written and flushed to disk as the backup is.
// backup_ratio is the online copy until it is on disk; backup_checked_ratio
// adds the integrity check of the copy and putting it in place. The check
// reads every row and looks it up in both indexes, so it takes many times a
// copy of the bytes. Best of 3 runs each. Usage: bench_backup [rows...]
// (default 1000000).
#include "backup/ledgercopy.h"
#include "benchledger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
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
        std::printf("rows=%d file_mib=%.1f plain_copy_ms=%.1f backup_copy_ms=%.1f backup_checked_ms=%.1f (the copy on "
                    "disk, then with its integrity check and the rename)\n",
                    rows, QFileInfo(ledger).size() / 1048576.0, plainMs, copyOnlyMs, backupMs);
        std::printf("backup_ratio_%d=%.2f\n", rows, copyOnlyMs / plainMs);
        std::printf("backup_checked_ratio_%d=%.2f\n", rows, backupMs / plainMs);
        std::fflush(stdout);
    }
    return 0;
}
