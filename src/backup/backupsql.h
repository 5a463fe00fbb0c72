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
inline constexpr char kJournalOff[] = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF";
// integrity_check looks every row up in every index: with the default
// 2 MB cache it reads the same pages again and again.
inline constexpr char kCheckCache[] = "PRAGMA cache_size=-65536";
// Pages read through a mapping are not copied once more into the cache.
inline constexpr char kSourceMmap[] = "PRAGMA mmap_size=268435456";

} // namespace velmora::backup::sql
