#include "restore.h"

#include "copies.h"
#include "copylist.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace velmora::backup {

using data::DbError;

namespace {

// A journal left beside a ledger belongs to that file: it must go with the
// damaged file, or SQLite would play it into the restored one.
const char *const kCompanions[] = {"-journal", "-wal", "-shm"};

bool existsOrLink(const QString &p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); }

// Moves `from` to `to` without ever replacing `to`.
bool moveNoReplace(const QString &from, const QString &to, int &err)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::link(f.constData(), t.constData()) != 0) {
        err = errno;
        return false;
    }
    if (::unlink(f.constData()) != 0) {
        err = errno;
        ::unlink(t.constData());
        return false;
    }
    return true;
}

} // namespace

LedgerCheck checkRestoreSource(const QString &chosen, const QString &live, const Progress &progress)
{
    if (sameFile(chosen, live)) {
        LedgerCheck c;
        c.state = LedgerState::Unreadable;
        c.error = {SQLITE_CANTOPEN, QStringLiteral("%1 就是当前的帐本，不能用它恢复自己。").arg(chosen)};
        return c;
    }
    LedgerCheck c = checkLedger(chosen, CheckDepth::Full, false, progress);
    QString why;
    switch (c.state) {
    case LedgerState::Healthy:
        // The program creates no users: restored, such a file would lock
        // everyone out.
        if (c.summary.usersWhoCanSignIn > 0)
            return c;
        c.state = LedgerState::NotALedger;
        c.error.number = data::kNotALedger;
        why = QStringLiteral("它没有可以登录的用户（表 Sys_User 中没有用户名称和密码都不为空的行），恢复后谁也无法登录。");
        break;
    case LedgerState::NotADatabase:
        why = QStringLiteral("它不是帐本数据库文件。");
        break;
    case LedgerState::Damaged:
        why = QStringLiteral("它已损坏，没有通过完整性检查。");
        break;
    case LedgerState::NotALedger:
        why = c.error.number == data::kForeignSchema ? c.error.description
                                                      : QStringLiteral("它不是本程序能打开的帐本。（%1）").arg(c.error.description);
        break;
    default:
        why = c.error.description;
    }
    c.error.description = QStringLiteral("不能用 %1 恢复帐本：%2").arg(chosen, why);
    return c;
}

DbError renameAside(const QString &ledger, QString &aside)
{
    const QString base = ledger + QStringLiteral(".damaged-") + clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    aside = base;
    for (int n = 2; existsOrLink(aside) || existsOrLink(aside + QStringLiteral("-journal")); ++n)
        aside = base + QStringLiteral("-%1").arg(n);
    int err = 0;
    // The ledger itself may be gone while its journal is still there.
    if (existsOrLink(ledger) && !moveNoReplace(ledger, aside, err))
        return {SQLITE_CANTOPEN, QStringLiteral("无法把损坏的帐本 %1 改名为 %2：%3")
                                     .arg(ledger, aside, QString::fromLocal8Bit(std::strerror(err)))};
    for (const char *suffix : kCompanions) {
        const QString from = ledger + QLatin1String(suffix);
        if (existsOrLink(from) && !moveNoReplace(from, aside + QLatin1String(suffix), err))
            return {SQLITE_CANTOPEN, QStringLiteral("无法把 %1 改名：%2").arg(from, QString::fromLocal8Bit(std::strerror(err)))};
    }
    return DbError::none();
}

RestoreResult restoreLedger(const QString &chosen, const QString &live, const QString &safetyDir,
                            const Progress &progress)
{
    RestoreResult r;
    const LedgerCheck source = checkRestoreSource(chosen, live, progress);
    if (!source.healthy()) {
        r.error = source.error;
        return r;
    }
    const LedgerCheck current = checkLedger(live, CheckDepth::Quick, true, progress);
    switch (current.state) {
    case LedgerState::Healthy:
        r.safetyCopy = freeCopyPath(safetyDir, clock().now());
        if (DbError e = copyLedger(live, r.safetyCopy, Overwrite::Never, progress); e.failed()) {
            r.error = {e.number, QStringLiteral("没有恢复：当前帐本无法先备份。%1").arg(e.description)};
            r.safetyCopy.clear();
            return r;
        }
        // Recorded beside the automatic copies, it is never thinned; in a
        // folder of the user's it is a file like any other.
        if (hasCopyList(safetyDir))
            recordCopy(safetyDir, r.safetyCopy, QString::fromUtf16(kBeforeRestoreCopy), clock().now());
        r.error = copyIntoLedger(chosen, live, progress);
        return r;
    case LedgerState::NotALedger:
        // The ledger's tables in another program's shape, whole: not ours
        // to move or replace. A file without them (an empty one, say) goes
        // aside like a damaged ledger.
        if (current.error.number == data::kForeignSchema) {
            r.error = {current.error.number,
                       QStringLiteral("没有恢复：当前的帐本文件不是本程序的格式，没有改动它。%1").arg(current.error.description)};
            return r;
        }
        [[fallthrough]];
    case LedgerState::NotADatabase:
    case LedgerState::Damaged:
        if (DbError e = renameAside(live, r.aside); e.failed()) {
            r.error = e;
            r.aside.clear();
            return r;
        }
        break;
    case LedgerState::Missing: {
        // A journal without its ledger would be played into the restored
        // file; it goes aside like a damaged ledger.
        bool orphans = false;
        for (const char *suffix : kCompanions)
            orphans = orphans || existsOrLink(live + QLatin1String(suffix));
        if (orphans) {
            if (DbError e = renameAside(live, r.aside); e.failed()) {
                r.error = e;
                r.aside.clear();
                return r;
            }
            r.aside += QStringLiteral("-journal");
        }
        break;
    }
    case LedgerState::Unreadable:
        r.error = {current.error.number, QStringLiteral("没有恢复：%1").arg(current.error.description)};
        return r;
    }
    // No ledger in the way any more: the copy appears whole or not at all.
    r.error = copyLedger(chosen, live, Overwrite::Never, progress);
    return r;
}

} // namespace velmora::backup
