#pragma once
#include <QString>

namespace velmora::data {

// A failure of the database layer: a number (SQLite's result code, or one
// of ours below) and a description the user can read.
struct DbError {
    int number = 0;
    QString description;

    bool failed() const { return number != 0; }
    static DbError none() { return {}; }
};

// Numbers for failures that do not come from SQLite itself.
enum OwnErrorNumber : int {
    kRefusedStatement = 3001,  // refused before anything was sent
    kNotALedger = 3002,        // the file opens but lacks the ledger's tables
    kForeignSchema = 3003,     // the tables are there, but not in the ledger's shape
    kNoSuchEntry = 3004,       // an update or delete by entry number found no row
    kInvalidUseOfNull = 94,    // a null where a text was needed
};

} // namespace velmora::data
