#pragma once
// The statements the backup code issues, in one place.

namespace velmora::backup::sql {

inline constexpr char kQuickCheck[] = "PRAGMA quick_check";
inline constexpr char kIntegrityCheck[] = "PRAGMA integrity_check";
// Holds the source's read lock from the first page copied to the last, so
// that the copy is one moment of the ledger even while another program
// writes to it.
inline constexpr char kBeginRead[] = "BEGIN";
inline constexpr char kTouchSchema[] = "SELECT count(*) FROM sqlite_master";
inline constexpr char kEndRead[] = "COMMIT";
inline constexpr char kSummary[] = "SELECT count(*), min(bDate), max(bDate) FROM BK_Books";
// A new copy needs no journal: a copy that fails is removed. Its commit
// syncs it, which writes out the last gathered pages too, so a failed write
// fails the copy itself. Each page is written once and never read again: a
// small cache keeps the pages on their way out in the processor's cache.
inline constexpr char kNewCopyPragmas[] = "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL; PRAGMA cache_size=32";
// integrity_check looks every row up in every index: with the default
// 2 MB cache it reads the same pages again and again.
inline constexpr char kCheckCache[] = "PRAGMA cache_size=-65536";
// Pages read through a mapping are not copied once more into the cache:
// the copy and the checks read every page. Both hold a read lock
// throughout, so no other connection shrinks the file under the mapping.
inline constexpr char kReadMapped[] = "PRAGMA mmap_size=268435456";
inline constexpr char kPageCount[] = "PRAGMA page_count";
// Prepared, never run: the program's writes compile only when SQLite here
// has every collation and function the file's indexes use.
inline constexpr char kProbeEntryWrite[] =
    "INSERT INTO BK_Books(bTitle, bMoney, bDate, bAddress, bLevel) VALUES(?1, ?2, ?3, ?4, ?5)";
inline constexpr char kProbeUserWrite[] = "INSERT INTO Sys_User(uID, uPwd) VALUES(?1, ?2)";
// The ledger's journal mode; a no-op on a ledger already in it.
inline constexpr char kRollbackJournal[] = "PRAGMA journal_mode=DELETE";
// Users who can sign in: a name and a password, both text and not empty.
inline constexpr char kUsersWhoCanSignIn[] =
    "SELECT count(*) FROM Sys_User WHERE typeof(uID) = 'text' AND uID <> '' AND typeof(uPwd) = 'text' AND uPwd <> ''";

} // namespace velmora::backup::sql
