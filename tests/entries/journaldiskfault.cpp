/*
 * Swaps SQLite's default file system for a wrapper that fails the undo journal's files on purpose
 * while leaving every other file alone. The constructor copies the "unix" file system, renames it,
 * makes each file object large enough for a FaultFile header followed by the real file, and
 * registers the copy as the default. xOpen marks a file as journal when its path holds
 * "/journals/" and opens the real file behind the header; every method then forwards to it, except
 * that a ReadOnly fault opens journal databases read-only and a Full fault makes every write to a
 * journal file answer SQLITE_FULL. The kind and both file-system records are file-scope variables,
 * so a new object overwrites what an earlier one set.
 */
#include "journaldiskfault.h"

#include <cstring>
#include <sqlite3.h>

namespace velmora::test {

namespace {

// A file of the fault disk: the real file follows this header in the same
// allocation.
struct FaultFile {
    // Must stay first, so that SQLite's sqlite3_file pointer and the FaultFile pointer are the
    // same address.
    sqlite3_file base;
    // Points just past this header, into the space szOsFile adds for the real file system.
    sqlite3_file *real;
    // Set once in xOpen and read by xWrite to decide whether a write may fail.
    bool journal;
};

sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs faultVfs;
JournalDiskFault::Kind kind = JournalDiskFault::Kind::ReadOnly;

// Recovers the wrapped file from the header SQLite passes to each method.
sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<FaultFile *>(f)->real; }

int xClose(sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    // Only a Full fault on a journal file refuses writes; reads, syncs and locks still reach the
    // real file, so SQLite meets a full disk in the middle of its work.
    if (reinterpret_cast<FaultFile *>(f)->journal && kind == JournalDiskFault::Kind::Full)
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int xSync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *n) { return real(f)->pMethods->xFileSize(real(f), n); }
int xLock(sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file *f, int i, int sz, int extend, void volatile **pp)
{
    return real(f)->pMethods->xShmMap(real(f), i, sz, extend, pp);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **pp) { return real(f)->pMethods->xFetch(real(f), o, n, pp); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// Version 3 of the method table, so SQLite may also call the shared-memory and memory-map methods,
// each of which forwards.
const sqlite3_io_methods faultMethods = {3,         xClose,      xRead,      xWrite,       xTruncate,
                                         xSync,     xFileSize,   xLock,      xUnlock,      xCheckReservedLock,
                                         xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                         xShmBarrier, xShmUnmap, xFetch,     xUnfetch};

int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *ff = reinterpret_cast<FaultFile *>(f);
    ff->real = reinterpret_cast<sqlite3_file *>(ff + 1);
    // A null name, as for a temporary file, is never a journal.
    ff->journal = name && std::strstr(name, "/journals/") != nullptr;
    // A read-only journal: what the system answers for a file the user
    // may not write, the way SQLite meets it (opened for reading only).
    if (ff->journal && kind == JournalDiskFault::Kind::ReadOnly && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    // The real file lives inside the same allocation, so nothing is freed on close beyond what the
    // real xClose does.
    const int rc = realVfs->xOpen(realVfs, name, ff->real, flags, outFlags);
    // The wrapper's methods are set only when the real open left methods of its own, since SQLite
    // calls xClose on a file whose pMethods is set even when the open failed.
    ff->base.pMethods = ff->real->pMethods ? &faultMethods : nullptr;
    return rc;
}

} // namespace

JournalDiskFault::JournalDiskFault(Kind k)
{
    kind = k;
    realVfs = sqlite3_vfs_find("unix");
    faultVfs = *realVfs;
    faultVfs.zName = "velmora-journal-fault";
    // The header comes first and the real file follows it, so each file needs both sizes together.
    faultVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.xOpen = xOpen;
    // The second argument makes this file system the default for every connection opened from now
    // on.
    sqlite3_vfs_register(&faultVfs, 1);
}

JournalDiskFault::~JournalDiskFault()
{
    sqlite3_vfs_unregister(&faultVfs);
    // Makes "unix" the default again, since unregistering the default leaves another file system
    // in its place.
    sqlite3_vfs_register(realVfs, 1);
}

} // namespace velmora::test
