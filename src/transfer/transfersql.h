#pragma once
// The SQL texts of the import and the export. Every value is bound.

namespace velmora::transfer::sql {

inline constexpr char kBeginWrite[] = "BEGIN IMMEDIATE";
inline constexpr char kCommit[] = "COMMIT";
inline constexpr char kRollback[] = "ROLLBACK";

inline constexpr char kInsertEntry[] =
    "insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values(?1,?2,?3,?4,?5)";
// What a bill's rows are compared with: the entries of the bill's days
// (the date index finds them).
inline constexpr char kEntryKeys[] =
    "select bTitle,bMoney,bDate,bAddress,bLevel from BK_Books where bDate >= ?1 and bDate <= ?2";
// The same with their numbers, for rows that may be a payment seen twice.
inline constexpr char kEntriesNear[] =
    "select ID,bTitle,bMoney,bDate,bAddress,bLevel from BK_Books where bDate >= ?1 and bDate <= ?2";
// Every entry, debts too, for the export.
inline constexpr char kAllEntries[] = "select ID,bTitle,bMoney,bDate,bAddress,bLevel from BK_Books order by ID";
inline constexpr char kCountEntries[] = "select count(*) from BK_Books";

} // namespace velmora::transfer::sql
