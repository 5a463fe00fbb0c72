#pragma once
// Every SQL text of the undo journal in one place. The journal file holds
// the actions; the ledger is only read by entry number and changed by undo.
// Statements that run on the ledger's connection with the journal attached
// name the journal's tables under the schema "j".

namespace velmora::journal::sql {

// A full sync on every commit that must be on the disk before the ledger
// changes (a pending record), as the ledger has. Between the ledger's own
// statements the journal is a write-ahead log held open by the program: a
// synced commit is one sync of the log. The mark that settles a record
// after the statement needs no sync of its own: lost to a power cut, the
// record is settled again by comparing with the ledger, and the log itself
// stays whole either way.
inline constexpr char kWalMode[] = "PRAGMA journal_mode=WAL";
inline constexpr char kSyncFull[] = "PRAGMA synchronous=FULL";
inline constexpr char kSyncNormal[] = "PRAGMA synchronous=NORMAL";
// Transactions that change the ledger and the journal together need both in
// rollback-journal mode: only then does SQLite commit both or neither. Each
// answers the mode the file is in afterwards.
inline constexpr char kRollbackMode[] = "PRAGMA journal_mode=DELETE";
inline constexpr char kAttachedRollbackMode[] = "PRAGMA j.journal_mode=DELETE";
inline constexpr char kAttachedMode[] = "PRAGMA j.journal_mode";

// Actions: one per Submit, Delete, restore from the bin or import.
//   kind   insert | update | delete | restore | import
//   state  pending (written before the ledger changed) | done | undone
//          | skipped (its rows had changed since; set aside by undo)
//   at     when, "yyyy-MM-dd HH:mm:ss"
//   lastIdBefore  the largest entry number before an insert or import
// ActionRows: the entries of an action; side 0 the entry before, 1 the
// entry the action left, 2 what an insert meant to add (to settle it).
inline constexpr char kCreateSchema[] =
    "CREATE TABLE IF NOT EXISTS JournalInfo(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS Actions("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " kind TEXT NOT NULL, state TEXT NOT NULL, at TEXT NOT NULL,"
    " lastIdBefore INTEGER, source TEXT, format TEXT, undoneAt TEXT);"
    "CREATE TABLE IF NOT EXISTS ActionRows("
    " action INTEGER NOT NULL, side INTEGER NOT NULL,"
    " ID INTEGER, bTitle, bMoney, bDate, bAddress, bLevel);"
    "CREATE INDEX IF NOT EXISTS ActionRows_Action ON ActionRows(action, side);";

inline constexpr char kReadLedgerKey[] = "SELECT value FROM JournalInfo WHERE key='ledger'";
inline constexpr char kWriteLedgerKey[] = "INSERT OR REPLACE INTO JournalInfo(key, value) VALUES ('ledger', ?1)";

inline constexpr char kBegin[] = "BEGIN IMMEDIATE";
inline constexpr char kCommit[] = "COMMIT";
inline constexpr char kRollback[] = "ROLLBACK";

inline constexpr char kInsertAction[] =
    "INSERT INTO Actions(kind, state, at, lastIdBefore, source, format) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
// The whole record again, under its own number: it stands even if another
// copy of the program settled it away meanwhile.
inline constexpr char kReplaceAction[] =
    "INSERT OR REPLACE INTO Actions(seq, kind, state, at, lastIdBefore, source, format)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
inline constexpr char kInsertRow[] =
    "INSERT INTO ActionRows(action, side, ID, bTitle, bMoney, bDate, bAddress, bLevel)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
inline constexpr char kDeleteRowsOfSide[] = "DELETE FROM ActionRows WHERE action=?1 AND side=?2";
inline constexpr char kDeleteRows[] = "DELETE FROM ActionRows WHERE action=?1";
inline constexpr char kDeleteAction[] = "DELETE FROM Actions WHERE seq=?1";
inline constexpr char kSetState[] = "UPDATE Actions SET state=?2 WHERE seq=?1";

inline constexpr char kPendingActions[] =
    "SELECT seq, kind, lastIdBefore, at FROM Actions WHERE state='pending' ORDER BY seq";
inline constexpr char kRowsOfSide[] =
    "SELECT ID, bTitle, bMoney, bDate, bAddress, bLevel FROM ActionRows WHERE action=?1 AND side=?2 ORDER BY rowid";

// On the ledger, every value bound.
inline constexpr char kLedgerEntryById[] =
    "SELECT ID, bTitle, bMoney, bDate, bAddress, bLevel FROM BK_Books WHERE ID=?1";
inline constexpr char kLedgerLastId[] = "SELECT max(ID) FROM BK_Books";
// The row an insert added: after the largest number before it, with the
// texts it was given (the amount is the statement's to convert).
inline constexpr char kLedgerAddedEntry[] =
    "SELECT ID, bTitle, bMoney, bDate, bAddress, bLevel FROM BK_Books"
    " WHERE ID>?1 AND bTitle IS ?2 AND bDate IS ?3 AND bAddress IS ?4 AND bLevel IS ?5 ORDER BY ID DESC LIMIT 1";
inline constexpr char kLedgerHolds[] =
    "SELECT 1 FROM BK_Books WHERE ID=?1 AND bTitle IS ?2 AND bMoney IS ?3 AND bDate IS ?4"
    " AND bAddress IS ?5 AND bLevel IS ?6";
// Undo's own statements: the specified insert stays as it is; putting an
// entry back under its old number is a statement that names ID.
inline constexpr char kLedgerPutBackWithId[] =
    "INSERT INTO BK_Books(ID, bTitle, bMoney, bDate, bAddress, bLevel) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
inline constexpr char kLedgerPutBackNewId[] =
    "INSERT INTO BK_Books(bTitle, bMoney, bDate, bAddress, bLevel) VALUES (?2, ?3, ?4, ?5, ?6)";
inline constexpr char kLedgerRemove[] = "DELETE FROM BK_Books WHERE ID=?1";
inline constexpr char kLedgerRestoreValues[] =
    "UPDATE BK_Books SET bTitle=?2, bMoney=?3, bDate=?4, bAddress=?5, bLevel=?6 WHERE ID=?1";

// Undo runs on the ledger's connection with the journal attached as "j",
// so that the ledger's change and the mark commit together.
inline constexpr char kAttach[] = "ATTACH DATABASE ?1 AS j";
inline constexpr char kNewestDone[] =
    "SELECT seq, kind FROM j.Actions WHERE state='done' ORDER BY seq DESC LIMIT 1";
inline constexpr char kDoneAction[] = "SELECT seq, kind FROM j.Actions WHERE state='done' AND seq=?1";
inline constexpr char kActionState[] = "SELECT state FROM j.Actions WHERE seq=?1";
inline constexpr char kAttachedRowsOfSide[] =
    "SELECT ID, bTitle, bMoney, bDate, bAddress, bLevel FROM j.ActionRows WHERE action=?1 AND side=?2 ORDER BY rowid";
inline constexpr char kAttachedMark[] = "UPDATE j.Actions SET state=?2, undoneAt=?3 WHERE seq=?1";
inline constexpr char kAttachedInsertAction[] =
    "INSERT INTO j.Actions(kind, state, at) VALUES (?1, 'done', ?2)";
inline constexpr char kAttachedInsertRow[] =
    "INSERT INTO j.ActionRows(action, side, ID, bTitle, bMoney, bDate, bAddress, bLevel)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// An import, recorded inside its own transaction on the ledger: the action,
// then the entries it added, which are the newest `added` of the ledger
// while the import holds the write lock.
inline constexpr char kAttachedInsertImport[] =
    "INSERT INTO j.Actions(kind, state, at, source, format) VALUES ('import', 'done', ?1, ?2, ?3)";
inline constexpr char kAttachedImportRows[] =
    "INSERT INTO j.ActionRows(action, side, ID, bTitle, bMoney, bDate, bAddress, bLevel)"
    " SELECT ?1, 1, ID, bTitle, bMoney, bDate, bAddress, bLevel FROM main.BK_Books ORDER BY ID DESC LIMIT ?2";
inline constexpr char kAttachedAddedCount[] = "SELECT count(*) FROM j.ActionRows WHERE action=?1 AND side=1";
inline constexpr char kAttachedAddedIds[] = "SELECT ID FROM j.ActionRows WHERE action=?1 AND side=1";
// Undoing an import: the entries changed or gone since are named; the rest
// go in one statement.
inline constexpr char kAttachedAddedChanged[] =
    "SELECT r.ID, r.bTitle, r.bMoney, r.bDate, r.bAddress, r.bLevel FROM j.ActionRows r"
    " WHERE r.action=?1 AND r.side=1 AND NOT EXISTS (SELECT 1 FROM main.BK_Books b WHERE b.ID=r.ID"
    " AND b.bTitle IS r.bTitle AND b.bMoney IS r.bMoney AND b.bDate IS r.bDate AND b.bAddress IS r.bAddress"
    " AND b.bLevel IS r.bLevel) ORDER BY r.ID";
inline constexpr char kAttachedRemoveAdded[] =
    "DELETE FROM main.BK_Books WHERE ID IN (SELECT r.ID FROM j.ActionRows r"
    " WHERE r.action=?1 AND r.side=1 AND EXISTS (SELECT 1 FROM main.BK_Books b WHERE b.ID=r.ID"
    " AND b.bTitle IS r.bTitle AND b.bMoney IS r.bMoney AND b.bDate IS r.bDate AND b.bAddress IS r.bAddress"
    " AND b.bLevel IS r.bLevel))";
// The imports, newest first, for the list of imports.
inline constexpr char kImports[] =
    "SELECT a.seq, a.at, a.source, a.format, a.state, (SELECT count(*) FROM ActionRows r WHERE r.action=a.seq AND r.side=1)"
    " FROM Actions a WHERE a.kind='import' ORDER BY a.seq DESC";

// The bin: deleted and changed entries not taken back or restored (state
// done, or skipped by an undo that found the row changed), newest first.
inline constexpr char kBinEntries[] =
    "SELECT a.seq, a.kind, a.at, r.ID, r.bTitle, r.bMoney, r.bDate, r.bAddress, r.bLevel"
    " FROM Actions a JOIN ActionRows r ON r.action=a.seq AND r.side=0"
    " WHERE a.state IN ('done','skipped') AND a.kind IN ('delete','update') ORDER BY a.seq DESC, r.rowid";
inline constexpr char kAttachedBinKind[] =
    "SELECT kind FROM j.Actions WHERE seq=?1 AND state IN ('done','skipped') AND kind IN ('delete','update')";
// A restore keeps the numbers of the actions it took out of the bin.
inline constexpr char kAttachedSetSource[] = "UPDATE j.Actions SET source=?2 WHERE seq=?1";
inline constexpr char kAttachedSource[] = "SELECT source FROM j.Actions WHERE seq=?1";
inline constexpr char kAttachedSetState[] = "UPDATE j.Actions SET state=?2 WHERE seq=?1";
// 彻底删除 and 清空回收站: the records go, and with them the way back.
inline constexpr char kForgetRows[] = "DELETE FROM ActionRows WHERE action=?1"
                                      " AND action IN (SELECT seq FROM Actions WHERE kind IN ('delete','update'))";
inline constexpr char kForgetAction[] = "DELETE FROM Actions WHERE seq=?1 AND kind IN ('delete','update')";
inline constexpr char kBinSeqs[] =
    "SELECT seq FROM Actions WHERE state IN ('done','skipped') AND kind IN ('delete','update')";

} // namespace velmora::journal::sql
