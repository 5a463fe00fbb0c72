#include "copies.h"

#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace velmora::backup {

using data::DbError;

namespace {

const QString kStamp = QStringLiteral("yyyyMMdd-HHmmss");
// The first 100 bytes of a database file are its header: the change
// counter, the schema cookie and the SQLite version differ between a
// ledger and its copy even when every page is the same.
constexpr qint64 kHeaderBytes = 100;

// A folder of copies the program creates is owner-only from its first
// moment: the copies hold the whole ledger. One that is there already is
// left as it is: it may be a link to a folder of the user's own.
bool ensureCopiesDir(const QString &dir, DbError &error)
{
    const QFileInfo info(dir);
    if (info.isDir())
        return true;
    if (!info.exists() && !info.isSymLink()) {
        QDir().mkpath(info.absolutePath());
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 || QFileInfo(dir).isDir())
            return true;
    }
    error = {SQLITE_CANTOPEN, QStringLiteral("无法创建备份目录 %1。").arg(dir)};
    return false;
}

} // namespace

QString backupsDirectory(const QString &ledgerDir) { return QDir(ledgerDir).filePath(QStringLiteral("backups")); }

QString copyFileName(const QDateTime &t)
{
    return QStringLiteral("ace_ini-%1.ycd").arg(t.toString(kStamp));
}

QString freeCopyPath(const QString &dir, const QDateTime &t)
{
    const QDir d(dir);
    QString path = d.filePath(copyFileName(t));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = d.filePath(QStringLiteral("ace_ini-%1-%2.ycd").arg(t.toString(kStamp)).arg(n));
    return path;
}

QList<CopyInfo> listRecordedCopies(const QString &dir)
{
    QList<CopyInfo> out;
    const QDir d(dir);
    const QDateTime now = clock().now();
    for (const CopyRecord &r : readCopyList(dir)) {
        const QFileInfo fi(d.filePath(r.fileName));
        // Only the file the program made: a link put in its place is not.
        if (fi.isFile() && !fi.isSymLink())
            out.append({fi.filePath(), r.made, r.sequence, r.kind, r.made > now});
    }
    std::sort(out.begin(), out.end(), [](const CopyInfo &a, const CopyInfo &b) { return a.sequence > b.sequence; });
    return out;
}

QList<CopyInfo> listCopies(const QString &dir)
{
    QList<CopyInfo> out;
    for (const CopyInfo &c : listRecordedCopies(dir))
        if (c.kind == QStringView(kDailyCopy))
            out.append(c);
    return out;
}

QList<CopyInfo> copiesToKeep(const QList<CopyInfo> &copies)
{
    // For each period, the newest copy of each of the latest periods that
    // have a copy at all; a copy may count for a day, a week and a month.
    QSet<QString> keep;
    auto pick = [&](int count, auto periodOf) {
        QSet<qint64> seen;
        for (const CopyInfo &c : copies) {
            if (seen.size() == count)
                break;
            const qint64 period = periodOf(c.made.date());
            if (!seen.contains(period)) {
                seen.insert(period);
                keep.insert(c.path);
            }
        }
    };
    pick(kKeepDaily, [](const QDate &d) { return d.toJulianDay(); });
    pick(kKeepWeekly, [](const QDate &d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        return qint64(year) * 100 + week;
    });
    pick(kKeepMonthly, [](const QDate &d) { return qint64(d.year()) * 100 + d.month(); });

    QList<CopyInfo> out;
    for (const CopyInfo &c : copies)
        if (keep.contains(c.path))
            out.append(c);
    return out;
}

QStringList thinCopies(const QString &dir)
{
    const QList<CopyInfo> all = listCopies(dir);
    QSet<QString> keep;
    for (const CopyInfo &c : copiesToKeep(all))
        keep.insert(QFileInfo(c.path).fileName());
    QSet<QString> gone;
    QStringList removed;
    for (const CopyInfo &c : all) {
        const QString name = QFileInfo(c.path).fileName();
        if (!keep.contains(name) && QFile::remove(c.path)) {
            removed.append(c.path);
            gone.insert(name);
        }
    }
    if (!removed.isEmpty()) {
        QList<CopyRecord> records = readCopyList(dir);
        records.removeIf([&](const CopyRecord &r) { return r.kind == QStringView(kDailyCopy) && gone.contains(r.fileName); });
        writeCopyList(dir, records); // a name left in it names no file: harmless
    }
    return removed;
}

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()
        || fa.size() < kHeaderBytes)
        return false;
    fa.seek(kHeaderBytes);
    fb.seek(kHeaderBytes);
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk), y = fb.read(kChunk);
        if (x.isEmpty() || x != y)
            return false;
    }
    return true;
}

AutoCopyResult makeAutomaticCopy(const QString &ledger, const QString &dir, const Progress &progress)
{
    AutoCopyResult r;
    const QDateTime now = clock().now();
    const QList<CopyInfo> existing = listCopies(dir);
    if (!existing.isEmpty()) {
        const CopyInfo &last = existing.first();
        if (!last.doubtful && last.made.date() == now.date()) {
            r.kind = AutoCopyResult::AlreadyToday;
            return r;
        }
        if (sameContent(ledger, last.path)) {
            r.kind = AutoCopyResult::Unchanged;
            return r;
        }
    }
    if (!ensureCopiesDir(dir, r.error))
        return r;
    const QString path = freeCopyPath(dir, now);
    // copyLedger checks the copy before it appears under its name; only a
    // copy that passed may make older ones go.
    r.error = copyLedger(ledger, path, Overwrite::Never, progress);
    if (r.error.failed())
        return r;
    // A copy the record does not name would never be thinned.
    if (DbError e = recordCopy(dir, path, QString::fromUtf16(kDailyCopy), now); e.failed()) {
        QFile::remove(path);
        r.error = e;
        return r;
    }
    r.kind = AutoCopyResult::Made;
    r.path = path;
    r.removed = thinCopies(dir);
    return r;
}

std::optional<GoodCopy> newestGoodCopy(const QString &dir, const Progress &progress)
{
    // A copy dated in the future comes last, whatever its sequence.
    QList<CopyInfo> copies = listCopies(dir);
    std::stable_partition(copies.begin(), copies.end(), [](const CopyInfo &c) { return !c.doubtful; });
    for (const CopyInfo &c : copies) {
        const LedgerCheck check = checkLedger(c.path, CheckDepth::Full, false, progress);
        if (check.healthy())
            return GoodCopy{c, check.summary};
    }
    return std::nullopt;
}

} // namespace velmora::backup
