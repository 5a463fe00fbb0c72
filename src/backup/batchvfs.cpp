#include "batchvfs.h"
#include "fdfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <new>
#include <mutex>
#include <memory>
#include <sqlite3.h>

namespace velmora::backup {
namespace {

constexpr char kName[] = "velmora-batch";
constexpr char kPlainName[] = "velmora-rollback";
// Bytes 18 and 19 of a database's header: 2 in WAL mode, 1 with a
// rollback journal.
constexpr int kVersionBytes = 18;

// The unix layer writes at most 128 KB less one byte per call; whole pages
// just below that.
constexpr int kBatchBytes = 31 * 4096;

struct BatchFile {
    sqlite3_file base; // first: SQLite sees a BatchFile as a sqlite3_file
    sqlite3_file *real; // the file of the layer below, stored right after
    unsigned char *buffer; // null for files that are not batched
    sqlite3_int64 offset; // where the pending bytes go
    int length; // pending bytes
    int failed; // the first failed write, answered from then on
    bool rollbackHeader; // the main database: its header always says rollback journal
};

sqlite3_vfs *g_root = nullptr;
sqlite3_vfs g_vfs;
sqlite3_vfs g_plain;
sqlite3_io_methods g_methods;
sqlite3_io_methods g_plainMethods;

BatchFile *self(sqlite3_file *f) { return reinterpret_cast<BatchFile *>(f); }
const sqlite3_io_methods *below(BatchFile *f) { return f->real->pMethods; }

int flush(BatchFile *f)
{
    if (f->failed != SQLITE_OK)
        return f->failed;
    if (f->length == 0)
        return SQLITE_OK;
    const int rc = below(f)->xWrite(f->real, f->buffer, f->length, f->offset);
    f->length = 0;
    f->failed = rc;
    return rc;
}

int bClose(sqlite3_file *p)
{
    BatchFile *f = self(p);
    const int flushed = flush(f);
    const int closed = below(f)->xClose(f->real);
    delete[] f->buffer;
    f->buffer = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
}

int bRead(sqlite3_file *p, void *out, int amount, sqlite3_int64 offset)
{
    BatchFile *f = self(p);
    if (const int rc = flush(f); rc != SQLITE_OK)
        return rc;
    return below(f)->xRead(f->real, out, amount, offset);
}

int bWrite(sqlite3_file *p, const void *data, int amount, sqlite3_int64 offset)
{
    BatchFile *f = self(p);
    // A backup copies the source's first page as it is, WAL mode included:
    // the ledger keeps its rollback journal, whatever the source used. The
    // page still goes in one write.
    std::unique_ptr<unsigned char[]> page;
    if (f->rollbackHeader && offset == 0 && amount > kVersionBytes + 1
        && static_cast<const unsigned char *>(data)[kVersionBytes] == 2) {
        page.reset(new (std::nothrow) unsigned char[size_t(amount)]);
        if (!page)
            return SQLITE_NOMEM;
        std::memcpy(page.get(), data, size_t(amount));
        page[kVersionBytes] = page[kVersionBytes + 1] = 1;
        data = page.get();
    }
    if (!f->buffer)
        return below(f)->xWrite(f->real, data, amount, offset);
    if (f->length > 0 && (offset != f->offset + f->length || f->length + amount > kBatchBytes)) {
        if (const int rc = flush(f); rc != SQLITE_OK)
            return rc;
    }
    if (f->failed != SQLITE_OK)
        return f->failed;
    if (amount > kBatchBytes)
        return f->failed = below(f)->xWrite(f->real, data, amount, offset);
    if (f->length == 0)
        f->offset = offset;
    std::memcpy(f->buffer + f->length, data, size_t(amount));
    f->length += amount;
    return SQLITE_OK;
}

int bTruncate(sqlite3_file *p, sqlite3_int64 size)
{
    BatchFile *f = self(p);
    if (const int rc = flush(f); rc != SQLITE_OK)
        return rc;
    return below(f)->xTruncate(f->real, size);
}

int bSync(sqlite3_file *p, int flags)
{
    BatchFile *f = self(p);
    if (const int rc = flush(f); rc != SQLITE_OK)
        return rc;
    return below(f)->xSync(f->real, flags);
}

int bFileSize(sqlite3_file *p, sqlite3_int64 *size)
{
    BatchFile *f = self(p);
    if (const int rc = flush(f); rc != SQLITE_OK)
        return rc;
    return below(f)->xFileSize(f->real, size);
}

int bLock(sqlite3_file *p, int level) { return below(self(p))->xLock(self(p)->real, level); }

int bUnlock(sqlite3_file *p, int level)
{
    BatchFile *f = self(p);
    const int flushed = flush(f);
    const int unlocked = below(f)->xUnlock(f->real, level);
    return flushed != SQLITE_OK ? flushed : unlocked;
}

int bCheckReserved(sqlite3_file *p, int *out) { return below(self(p))->xCheckReservedLock(self(p)->real, out); }

int bFileControl(sqlite3_file *p, int op, void *arg)
{
    // Some controls look at the file itself (its size, its state on disk);
    // a failed write stays recorded for the next write or sync.
    BatchFile *f = self(p);
    flush(f);
    return below(f)->xFileControl(f->real, op, arg);
}

int bSectorSize(sqlite3_file *p) { return below(self(p))->xSectorSize(self(p)->real); }
int bDevice(sqlite3_file *p) { return below(self(p))->xDeviceCharacteristics(self(p)->real); }

// Shared memory (WAL mode) is the layer below's, when it has any.
bool hasShm(sqlite3_file *p) { return below(self(p))->iVersion >= 2 && below(self(p))->xShmMap; }
int bShmMap(sqlite3_file *p, int page, int size, int extend, void volatile **out)
{
    return hasShm(p) ? below(self(p))->xShmMap(self(p)->real, page, size, extend, out) : SQLITE_IOERR_SHMMAP;
}
int bShmLock(sqlite3_file *p, int offset, int n, int flags)
{
    return hasShm(p) ? below(self(p))->xShmLock(self(p)->real, offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void bShmBarrier(sqlite3_file *p)
{
    if (hasShm(p))
        below(self(p))->xShmBarrier(self(p)->real);
}
int bShmUnmap(sqlite3_file *p, int deleteFlag)
{
    return hasShm(p) ? below(self(p))->xShmUnmap(self(p)->real, deleteFlag) : SQLITE_OK;
}

int bOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *p, int flags, int *outFlags)
{
    BatchFile *f = self(p);
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    std::memset(f->real, 0, std::max(size_t(g_root->szOsFile), sizeof(FdFile)));
    f->buffer = nullptr;
    f->offset = 0;
    f->length = 0;
    f->failed = SQLITE_OK;
    f->rollbackHeader = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    p->pMethods = nullptr;
    int rc = SQLITE_OK;
    if (const int n = descriptorOf(name); n >= 0 && (flags & SQLITE_OPEN_MAIN_DB)) {
        const int fd = ::fcntl(n, F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            return SQLITE_CANTOPEN;
        openDescriptorFile(f->real, fd);
        if (outFlags)
            *outFlags = flags;
    } else {
        rc = g_root->xOpen(g_root, name, f->real, flags, outFlags);
    }
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    if (vfs == &g_plain) {
        p->pMethods = &g_plainMethods;
        return SQLITE_OK;
    }
    // Only the database itself is batched; a journal or a temporary file
    // is written as the layer below writes it.
    if (flags & SQLITE_OPEN_MAIN_DB)
        f->buffer = new (std::nothrow) unsigned char[kBatchBytes];
    p->pMethods = &g_methods;
    return SQLITE_OK;
}

// Everything but opening a file is the layer below's.
int vDelete(sqlite3_vfs *, const char *name, int syncDir) { return g_root->xDelete(g_root, name, syncDir); }
int vAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return g_root->xAccess(g_root, name, flags, out); }
int vFullPath(sqlite3_vfs *, const char *name, int n, char *out)
{
    const size_t length = std::strlen(name);
    if (descriptorOf(name) >= 0 && length < size_t(n)) {
        std::memcpy(out, name, length + 1);
        return SQLITE_OK;
    }
    return g_root->xFullPathname(g_root, name, n, out);
}
void *vDlOpen(sqlite3_vfs *, const char *name) { return g_root->xDlOpen(g_root, name); }
void vDlError(sqlite3_vfs *, int n, char *out) { g_root->xDlError(g_root, n, out); }
void (*vDlSym(sqlite3_vfs *, void *lib, const char *sym))(void) { return g_root->xDlSym(g_root, lib, sym); }
void vDlClose(sqlite3_vfs *, void *lib) { g_root->xDlClose(g_root, lib); }
int vRandomness(sqlite3_vfs *, int n, char *out) { return g_root->xRandomness(g_root, n, out); }
int vSleep(sqlite3_vfs *, int micro) { return g_root->xSleep(g_root, micro); }
int vCurrentTime(sqlite3_vfs *, double *out) { return g_root->xCurrentTime(g_root, out); }
int vLastError(sqlite3_vfs *, int n, char *out) { return g_root->xGetLastError(g_root, n, out); }
int vCurrentTime64(sqlite3_vfs *, sqlite3_int64 *out) { return g_root->xCurrentTimeInt64(g_root, out); }

void registerLayer()
{
    g_root = sqlite3_vfs_find(nullptr);
    if (!g_root || g_root->iVersion < 2)
        return;
    g_methods = {};
    g_methods.iVersion = 1; // no shared memory (no WAL) and no mapping
    g_methods.xClose = bClose;
    g_methods.xRead = bRead;
    g_methods.xWrite = bWrite;
    g_methods.xTruncate = bTruncate;
    g_methods.xSync = bSync;
    g_methods.xFileSize = bFileSize;
    g_methods.xLock = bLock;
    g_methods.xUnlock = bUnlock;
    g_methods.xCheckReservedLock = bCheckReserved;
    g_methods.xFileControl = bFileControl;
    g_methods.xSectorSize = bSectorSize;
    g_methods.xDeviceCharacteristics = bDevice;

    g_vfs = {};
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = int(sizeof(BatchFile) + std::max(size_t(g_root->szOsFile), sizeof(FdFile)));
    g_vfs.mxPathname = g_root->mxPathname;
    g_vfs.zName = kName;
    g_vfs.xOpen = bOpen;
    g_vfs.xDelete = vDelete;
    g_vfs.xAccess = vAccess;
    g_vfs.xFullPathname = vFullPath;
    g_vfs.xDlOpen = vDlOpen;
    g_vfs.xDlError = vDlError;
    g_vfs.xDlSym = vDlSym;
    g_vfs.xDlClose = vDlClose;
    g_vfs.xRandomness = vRandomness;
    g_vfs.xSleep = vSleep;
    g_vfs.xCurrentTime = vCurrentTime;
    g_vfs.xGetLastError = vLastError;
    g_vfs.xCurrentTimeInt64 = vCurrentTime64;

    // The same without gathering, for a file others use too: its journal,
    // its locks and its shared memory are the layer below's.
    g_plainMethods = g_methods;
    g_plainMethods.xClose = [](sqlite3_file *p) { return below(self(p))->xClose(self(p)->real); };
    g_plainMethods.xRead = [](sqlite3_file *p, void *out, int amount, sqlite3_int64 offset) {
        return below(self(p))->xRead(self(p)->real, out, amount, offset);
    };
    g_plainMethods.iVersion = 2;
    g_plainMethods.xShmMap = bShmMap;
    g_plainMethods.xShmLock = bShmLock;
    g_plainMethods.xShmBarrier = bShmBarrier;
    g_plainMethods.xShmUnmap = bShmUnmap;
    g_plain = g_vfs;
    g_plain.zName = kPlainName;
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK || sqlite3_vfs_register(&g_plain, 0) != SQLITE_OK)
        g_root = nullptr;
}

} // namespace

const char *batchingVfsName()
{
    static std::once_flag once;
    std::call_once(once, registerLayer);
    // Without the layer (an unusual SQLite) the copy is still right, only
    // slower.
    return g_root ? kName : nullptr;
}

const char *rollbackVfsName()
{
    batchingVfsName();
    return g_root ? kPlainName : nullptr;
}

} // namespace velmora::backup
