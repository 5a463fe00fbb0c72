#pragma once
// Owners of SQLite handles: each closes or finalizes its handle when it goes.
#include <QByteArray>
#include <chrono>
#include <sqlite3.h>

namespace velmora::data {

class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // Opens `path` with `flags` through the VFS named `vfs` (SQLite's
    // default when null); returns SQLite's result code. The handle is kept
    // even on failure so that its message can be read.
    int open(const QByteArray &path, int flags, const char *vfs = nullptr);
    sqlite3 *get() const { return db_; }
    QString message() const;

    // The moment after which the connection's progress handler interrupts
    // whatever statement runs (never, until set).
    using Deadline = std::chrono::steady_clock::time_point;
    void setDeadline(Deadline when) { deadline_ = when; }
    bool pastDeadline() const { return std::chrono::steady_clock::now() > deadline_; }

private:
    sqlite3 *db_ = nullptr;
    Deadline deadline_ = Deadline::max();
};

class SqliteStmt {
public:
    SqliteStmt() = default;
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt &) = delete;
    SqliteStmt &operator=(const SqliteStmt &) = delete;

    // Prepares the first statement of `sql`; `tail` receives the offset of
    // what follows it.
    int prepare(sqlite3 *db, const QByteArray &sql, int *tail = nullptr);
    sqlite3_stmt *get() const { return stmt_; }
    int step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// An online backup from one open database into another; finishing it
// commits the destination's transaction, or rolls it back after a failure.
class SqliteBackup {
public:
    SqliteBackup(sqlite3 *dest, sqlite3 *source);
    ~SqliteBackup();
    SqliteBackup(const SqliteBackup &) = delete;
    SqliteBackup &operator=(const SqliteBackup &) = delete;

    sqlite3_backup *get() const { return b_; }
    // Ends the backup now; answers sqlite3_backup_finish's result.
    int finish();

private:
    sqlite3_backup *b_ = nullptr;
};

} // namespace velmora::data
