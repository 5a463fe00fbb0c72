/*
 * SQLite file methods over a descriptor that is already open. descriptorOf reads the number out of
 * a "/proc/self/fd/N" name. openDescriptorFile points an sqlite3_file at that descriptor and at
 * the shared method table. Reads and writes loop over pread and pwrite. Locking always succeeds
 * without taking any lock.
 */
#include "fdfile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::backup {
namespace {

constexpr char kByDescriptor[] = "/proc/self/fd/";

FdFile *fdFile(sqlite3_file *p) { return reinterpret_cast<FdFile *>(p); }

int fdClose(sqlite3_file *p)
{
    ::close(fdFile(p)->fd);
    return SQLITE_OK;
}

int fdRead(sqlite3_file *p, void *out, int amount, sqlite3_int64 offset)
{
    auto *to = static_cast<unsigned char *>(out);
    int got = 0;
    while (got < amount) {
        // pread may return fewer bytes than asked, so it loops; EINTR is retried and 0 means end
        // of file.
        const ssize_t n = ::pread(fdFile(p)->fd, to + got, size_t(amount - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SQLITE_IOERR_READ;
        if (n == 0)
            break;
        got += int(n);
    }
    if (got == amount)
        return SQLITE_OK;
    std::memset(to + got, 0, size_t(amount - got)); // as SQLite asks of a short read
    return SQLITE_IOERR_SHORT_READ;
}

int fdWrite(sqlite3_file *p, const void *data, int amount, sqlite3_int64 offset)
{
    const auto *from = static_cast<const unsigned char *>(data);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pwrite(fdFile(p)->fd, from + done, size_t(amount - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return errno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        done += int(n);
    }
    return SQLITE_OK;
}

int fdTruncate(sqlite3_file *p, sqlite3_int64 size)
{
    return ::ftruncate(fdFile(p)->fd, off_t(size)) == 0 ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}
int fdSync(sqlite3_file *p, int) { return ::fsync(fdFile(p)->fd) == 0 ? SQLITE_OK : SQLITE_IOERR_FSYNC; }
int fdFileSize(sqlite3_file *p, sqlite3_int64 *size)
{
    struct stat st {};
    if (::fstat(fdFile(p)->fd, &st) != 0)
        return SQLITE_IOERR_FSTAT;
    *size = st.st_size;
    return SQLITE_OK;
}
// Used for both xLock and xUnlock: every lock level is granted at once.
int fdLock(sqlite3_file *, int) { return SQLITE_OK; }
int fdCheckReserved(sqlite3_file *, int *out)
{
    *out = 0;
    return SQLITE_OK;
}
int fdFileControl(sqlite3_file *, int, void *) { return SQLITE_NOTFOUND; }
int fdSectorSize(sqlite3_file *) { return 4096; }
int fdDevice(sqlite3_file *) { return 0; }

// Version 1: no shared memory (no WAL) and no mapping.
sqlite3_io_methods fdMethods()
{
    sqlite3_io_methods m{};
    m.iVersion = 1;
    m.xClose = fdClose;
    m.xRead = fdRead;
    m.xWrite = fdWrite;
    m.xTruncate = fdTruncate;
    m.xSync = fdSync;
    m.xFileSize = fdFileSize;
    m.xLock = fdLock;
    m.xUnlock = fdLock;
    m.xCheckReservedLock = fdCheckReserved;
    m.xFileControl = fdFileControl;
    m.xSectorSize = fdSectorSize;
    m.xDeviceCharacteristics = fdDevice;
    return m;
}

// Built once at static initialization; every file opened here points at this one table.
const sqlite3_io_methods kFdMethods = fdMethods();

} // namespace

int descriptorOf(const char *name)
{
    // sizeof minus one leaves out the terminating NUL.
    if (!name || std::strncmp(name, kByDescriptor, sizeof kByDescriptor - 1) != 0)
        return -1;
    const char *digits = name + sizeof kByDescriptor - 1;
    int fd = 0;
    for (const char *c = digits; *c; ++c) {
        // Any non-digit rejects the name. The bound on fd before multiplying keeps fd * 10 + 9
        // within int. For example, "/proc/self/fd/12" gives 1, then 12.
        if (*c < '0' || *c > '9' || fd > 100000000)
            return -1;
        fd = fd * 10 + (*c - '0');
    }
    // A name ending right after the prefix has no digits and gives -1.
    return *digits ? fd : -1;
}


void openDescriptorFile(sqlite3_file *file, int fd)
{
    // The descriptor itself is stored, not a duplicate; xClose closes it.
    fdFile(file)->fd = fd;
    file->pMethods = &kFdMethods;
}

} // namespace velmora::backup
