#pragma once
// A file layer for SQLite that gathers a database's page writes into large
// ones. SQLite writes a page (4 KB) per call; a backup of a ledger of a
// million entries is then some 30,000 small writes, which cost the copy
// about twice the time of the same bytes written in large pieces, and make
// the flush to disk slower as well.
//
// Meant for a new file that only one connection uses, written front to back
// (the target of a backup). Pending bytes are written before anything else
// touches the file: a read, a size query, a truncation, a sync, a lock
// change or its closing. A failed write is answered to the call that made
// it happen and to every write and sync after it.

namespace velmora::backup {

// The name to open such a connection with (sqlite3_open_v2's last
// argument); the layer is registered on first use.
const char *batchingVfsName();

// Every file layer of this kind writes a database's header as a rollback
// journal's, whatever WAL mode a backup brought from its source; and it
// opens "/proc/self/fd/N" as that descriptor's file, named or not. This
// one gathers nothing: for a ledger others may use at the same time.
const char *rollbackVfsName();

} // namespace velmora::backup
