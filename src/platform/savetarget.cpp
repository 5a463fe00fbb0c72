#include "savetarget.h"

#include "userfolder.h"

#include <QDir>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr int kMaxLinks = 40; // as the kernel's own limit on a path

QString realDirectory(const QString &dir)
{
    char buf[PATH_MAX];
    if (::realpath(QFile::encodeName(dir).constData(), buf) == nullptr)
        return {};
    return QFile::decodeName(buf);
}

QString readLink(const QString &path)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf, sizeof buf);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buf, int(n)));
}

bool statOf(const QString &path, struct stat &st) { return ::stat(QFile::encodeName(path).constData(), &st) == 0; }

bool sameInode(const struct stat &a, const QString &other)
{
    struct stat b;
    return statOf(other, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `dir` (an existing, resolved folder) is `folder` or lies in it:
// by inode, so that a bind mount or a second name of the folder counts too.
bool inFolder(QString dir, const QString &folder)
{
    struct stat f;
    if (!statOf(folder, f))
        return false;
    for (;;) {
        struct stat d;
        if (statOf(dir, d) && d.st_dev == f.st_dev && d.st_ino == f.st_ino)
            return true;
        const QString up = QFileInfo(dir).path();
        if (up == dir || dir.isEmpty())
            return false;
        dir = up;
    }
}

QString kindOf(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("它是一个文件夹");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("它是一个管道，不是普通文件");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("它是一个设备，不是普通文件");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("它是一个套接字，不是普通文件");
    return QStringLiteral("它不是普通文件");
}

} // namespace

SaveTarget checkSaveTarget(const QString &chosen, const QString &ledgerPath, const QProcessEnvironment &env)
{
    SaveTarget out;
    const QString shown = QDir::toNativeSeparators(chosen);
    const auto refuse = [&](const QString &why) {
        out.refusal = QStringLiteral("不能写入 %1：%2。请另选一个文件。").arg(shown, why);
        return out;
    };
    if (chosen.isEmpty())
        return refuse(QStringLiteral("没有文件名"));
    QString path = QFileInfo(chosen).absoluteFilePath();
    // The folder is resolved by the system, the last name by hand: each
    // link is followed to the name it stands for, which may not exist yet.
    for (int links = 0;; ++links) {
        const QFileInfo name(path);
        const QString dir = realDirectory(name.path());
        if (dir.isEmpty()) { // a missing folder: the writer says so
            out.path = path;
            return out;
        }
        path = dir == u"/" ? u'/' + name.fileName() : dir + u'/' + name.fileName();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (links == kMaxLinks)
            return refuse(QStringLiteral("符号链接层数太多或成环"));
        const QString link = readLink(path);
        path = QDir::isAbsolutePath(link) ? link : dir + u'/' + link;
    }
    const QString userFolder = userDataDirectory(env);
    if (inFolder(QFileInfo(path).path(), userFolder))
        return refuse(QStringLiteral("%1 是本程序存放帐本和自动备份的文件夹")
                          .arg(QDir::toNativeSeparators(userFolder)));
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return refuse(kindOf(st));
        if (sameInode(st, ledgerPath))
            return refuse(QStringLiteral("它就是正在使用的帐本，写入会替换帐本"));
        for (const char *sidecar : {"-journal", "-wal", "-shm"})
            if (sameInode(st, ledgerPath + QLatin1String(sidecar)))
                return refuse(QStringLiteral("它是帐本的日志文件"));
    }
    // A name that cannot be looked at (a file where a folder should be, a
    // folder without access) cannot be written either: the writer says why.
    out.path = path;
    return out;
}

} // namespace velmora
