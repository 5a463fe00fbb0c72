/*
 * Makes the file a backup copy is built in and later gives it its final name. Where allowed, it is
 * an O_TMPFILE file with no name, opened by SQLite through "/proc/self/fd/N". Otherwise it is a
 * hidden mkostemp file beside the target: it is locked with flock and noted in the per-user list
 * of unfinished copies. create first sweeps the target's folder for noted files whose copy no
 * longer holds the lock. publish names the file by hard link or rename. The destructor removes a
 * hidden name still held and closes the descriptor, which drops the lock.
 */
#include "buildfile.h"

#include "batchvfs.h"
#include "places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::backup {

using data::DbError;

namespace {

// Written by setNamelessBuildFiles and read by create; atomic so the two may run on different
// threads.
std::atomic<bool> g_nameless{true};

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The hidden files of copies still being built, or of copies that died:
// "device, inode, path" a line. A file is ours only while it is the same
// file; it is left over only when no copy holds its lock.
QString unfinishedListPath() { return unfinishedCopiesList(); }

// The device and inode the path named when noted; a path that names another file by now does not
// match.
struct Unfinished {
    quint64 device = 0, inode = 0;
    QString path;
};

QList<Unfinished> readUnfinished()
{
    QList<Unfinished> out;
    QFile f(unfinishedListPath());
    // A missing or unreadable list, or one over 1 MiB, reads as empty.
    if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 20))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // Lines without exactly three tab-separated fields are skipped, including the empty one
        // after the last newline.
        if (parts.size() == 3)
            out.append({parts[0].toULongLong(), parts[1].toULongLong(), QString::fromUtf8(parts[2])});
    }
    return out;
}

void writeUnfinished(const QList<Unfinished> &list)
{
    // An empty list with no file yet needs neither the folder nor the file.
    if (list.isEmpty() && !QFileInfo::exists(unfinishedListPath()))
        return;
    const QString dir = QFileInfo(unfinishedListPath()).absolutePath();
    if (!QFileInfo(dir).isDir()) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        // The folder is made with mode 0700 so it is owner-only from its first moment; if that
        // fails, the list is not written.
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0)
            return;
    }
    QByteArray text;
    for (const Unfinished &u : list)
        text += QByteArray::number(u.device) + '\t' + QByteArray::number(u.inode) + '\t' + u.path.toUtf8() + '\n';
    QSaveFile f(unfinishedListPath());
    // QSaveFile replaces the list only on commit, and commit is reached only when every byte was
    // written; otherwise the old list stays.
    if (f.open(QIODevice::WriteOnly) && f.write(text) == text.size())
        f.commit();
}

bool sameInode(const QString &path, const Unfinished &u)
{
    struct stat st {};
    // lstat, so a symlink put at the path never matches; it must be a regular file with the noted
    // device and inode.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && quint64(st.st_dev) == u.device && quint64(st.st_ino) == u.inode;
}

// Removes the noted files in `dir` whose copy is no longer running.
void removeLeftovers(const QString &dir)
{
    QList<Unfinished> list = readUnfinished();
    const qsizetype before = list.size();
    list.removeIf([&](const Unfinished &u) {
        // Entries of other folders are kept untouched.
        if (QFileInfo(u.path).absolutePath() != dir)
            return false;
        if (!sameInode(u.path, u))
            return true; // gone, or another file by now: not ours
        const QByteArray name = QFile::encodeName(u.path);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // A file that cannot be opened keeps its entry for a later sweep.
        if (fd < 0)
            return false;
        // A running copy holds the lock until its file is in place.
        const bool dead = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // The non-blocking exclusive lock succeeds only when no descriptor holds it, so the copy
        // that made the file has closed it or died.
        if (dead)
            ::unlink(name.constData());
        ::close(fd);
        return dead;
    });
    // The list is rewritten only when an entry was dropped.
    if (list.size() != before)
        writeUnfinished(list);
}

void note(const Unfinished &u)
{
    QList<Unfinished> list = readUnfinished();
    // Appends without checking for a duplicate path; forget removes every entry with that path.
    list.append(u);
    writeUnfinished(list);
}

void forget(const QString &path)
{
    QList<Unfinished> list = readUnfinished();
    if (list.removeIf([&](const Unfinished &u) { return u.path == path; }) > 0)
        writeUnfinished(list);
}

} // namespace

void setNamelessBuildFiles(bool allowed) { g_nameless = allowed; }

DbError BuildFile::create(const QString &dest)
{
    const QFileInfo target(dest);
    const QString dir = target.absolutePath();
    removeLeftovers(dir);
    const QByteArray d = QFile::encodeName(dir);
    // A nameless file is tried only when a rollback layer exists to open "/proc/self/fd/N".
    if (g_nameless && rollbackVfsName()) {
        fd_ = ::open(d.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            openPath_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
            // The /proc path must resolve to the file; without it SQLite could not open the file,
            // so it falls back to a hidden name.
            if (QFileInfo(openPath_).isFile()) {
                nameless_ = true;
                return DbError::none();
            }
            ::close(fd_); // no /proc to name it by
            fd_ = -1;
        }
    }
    // The hidden name keeps it out of the user's way.
    QByteArray templ = QFile::encodeName(dir + QStringLiteral("/.") + target.fileName() + QStringLiteral(".partial-XXXXXX"));
    // mkostemp replaces the six X's with a unique suffix in templ and creates the file with mode
    // 0600.
    fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd_ < 0)
        return {SQLITE_CANTOPEN, QStringLiteral("无法在 %1 中写入备份：%2").arg(dir, systemError(errno))};
    named_ = openPath_ = QFile::decodeName(templ);
    struct stat st {};
    ::fstat(fd_, &st);
    ::flock(fd_, LOCK_EX);
    note({quint64(st.st_dev), quint64(st.st_ino), named_});
    return DbError::none();
}

// False when no file was made or fsync fails.
bool BuildFile::sync() const { return fd_ >= 0 && ::fsync(fd_) == 0; }

DbError BuildFile::publish(const QString &dest, Overwrite overwrite)
{
    const QByteArray to = QFile::encodeName(dest);
    const QByteArray from = QFile::encodeName(openPath_);
    if (overwrite == Overwrite::Never) {
        // A link never replaces an existing file, even one made just now.
        const int rc = nameless_ ? ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW)
                                 : ::link(from.constData(), to.constData());
        if (rc != 0) {
            const int err = errno;
            if (err == EEXIST)
                return {SQLITE_CANTOPEN, QStringLiteral("%1 已经存在，没有改动它。").arg(dest)};
            return {SQLITE_CANTOPEN, QStringLiteral("无法创建 %1：%2").arg(dest, systemError(err))};
        }
        return DbError::none(); // a hidden name goes with this object
    }
    if (nameless_) {
        // Replacing takes a name to rename from; it has one for a moment.
        QByteArray templ = QFile::encodeName(QFileInfo(dest).absolutePath() + QStringLiteral("/.")
                                             + QFileInfo(dest).fileName() + QStringLiteral(".partial-XXXXXX"));
        // mkostemp reserves a unique hidden name; closing and unlinking it frees that name for
        // linkat to take.
        const int probe = ::mkostemp(templ.data(), O_CLOEXEC);
        if (probe < 0)
            return {SQLITE_CANTOPEN, QStringLiteral("无法写入 %1：%2").arg(dest, systemError(errno))};
        ::close(probe);
        ::unlink(templ.constData());
        struct stat st {};
        ::fstat(fd_, &st);
        const QString named = QFile::decodeName(templ);
        // Noted before the link exists, so the hidden name is never on disk without being listed.
        note({quint64(st.st_dev), quint64(st.st_ino), named});
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, templ.constData(), AT_SYMLINK_FOLLOW) != 0) {
            const int err = errno;
            forget(named);
            return {SQLITE_CANTOPEN, QStringLiteral("无法写入 %1：%2").arg(dest, systemError(err))};
        }
        // From here on, rename and the destructor use this name.
        named_ = named;
    }
    // rename replaces an existing dest in one step; on failure named_ stays, so the destructor
    // removes the hidden name.
    if (::rename(QFile::encodeName(named_).constData(), to.constData()) != 0)
        return {SQLITE_CANTOPEN, QStringLiteral("无法写入 %1：%2").arg(dest, systemError(errno))};
    forget(named_);
    // Cleared so the destructor does not unlink whatever bears the hidden name later.
    named_.clear();
    return DbError::none();
}

BuildFile::~BuildFile()
{
    // After a publish with Overwrite::Never, the hidden name is still held; unlinking it leaves
    // dest linked to the file.
    if (!named_.isEmpty()) {
        ::unlink(QFile::encodeName(named_).constData());
        forget(named_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace velmora::backup
