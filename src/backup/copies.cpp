#include "copies.h"

#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace velmora::backup {

using data::DbError;

namespace {

const QString kStamp = QStringLiteral("yyyyMMdd-HHmmss");
// The first 100 bytes of a database file are its header: the change
// counter, the schema cookie and the SQLite version differ between a
// ledger and its copy even when every page is the same.
constexpr qint64 kHeaderBytes = 100;

const QRegularExpression &copyPattern()
{
    static const QRegularExpression re(QStringLiteral("^ace_ini-(\\d{8}-\\d{6})(?:-\\d+)?\\.ycd$"));
    return re;
}

// A copy killed halfway leaves its hidden temporary file. One a day old
// belongs to no copy still running.
void removeStalePartials(const QString &dir, const QDateTime &now)
{
    static const QRegularExpression partial(QStringLiteral("^\\.ace_ini-.*\\.partial-[A-Za-z0-9]+$"));
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (partial.match(fi.fileName()).hasMatch() && fi.lastModified().addDays(1) < now)
            QFile::remove(fi.filePath());
    }
}

bool ensureOwnerOnlyDir(const QString &dir, DbError &error)
{
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) {
        error = {SQLITE_CANTOPEN, QStringLiteral("无法创建备份目录 %1。").arg(dir)};
        return false;
    }
    // The copies hold the whole ledger: nobody else may list or read them.
    if (!QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = {SQLITE_CANTOPEN, QStringLiteral("无法设置备份目录 %1 的权限。").arg(dir)};
        return false;
    }
    return true;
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

QList<CopyInfo> listCopies(const QString &dir)
{
    QList<CopyInfo> out;
    const QDir d(dir);
    for (const QFileInfo &fi : d.entryInfoList(QDir::Files | QDir::Hidden)) {
        const auto m = copyPattern().match(fi.fileName());
        if (!m.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(m.captured(1), kStamp);
        if (made.isValid())
            out.append({fi.filePath(), made});
    }
    std::sort(out.begin(), out.end(), [](const CopyInfo &a, const CopyInfo &b) {
        return a.made != b.made ? a.made > b.made : a.path > b.path;
    });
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
        keep.insert(c.path);
    QStringList removed;
    for (const CopyInfo &c : all)
        if (!keep.contains(c.path) && QFile::remove(c.path))
            removed.append(c.path);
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
        if (existing.first().made.date() == now.date()) {
            r.kind = AutoCopyResult::AlreadyToday;
            return r;
        }
        if (sameContent(ledger, existing.first().path)) {
            r.kind = AutoCopyResult::Unchanged;
            return r;
        }
    }
    if (!ensureOwnerOnlyDir(dir, r.error))
        return r;
    const QString path = freeCopyPath(dir, now);
    // copyLedger checks the copy before it appears under its name; only a
    // copy that passed may make older ones go.
    r.error = copyLedger(ledger, path, Overwrite::Never, progress);
    if (r.error.failed())
        return r;
    r.kind = AutoCopyResult::Made;
    r.path = path;
    r.removed = thinCopies(dir);
    removeStalePartials(dir, now);
    return r;
}

std::optional<GoodCopy> newestGoodCopy(const QString &dir, const Progress &progress)
{
    for (const CopyInfo &c : listCopies(dir)) {
        const LedgerCheck check = checkLedger(c.path, CheckDepth::Full, false, progress);
        if (check.healthy())
            return GoodCopy{c, check.summary};
    }
    return std::nullopt;
}

} // namespace velmora::backup
