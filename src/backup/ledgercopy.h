#pragma once
// Copying a ledger page by page with SQLite's online backup, so that the
// copy is one consistent moment of the ledger even while another program
// writes to it.
#include "data/dberror.h"
#include "progress.h"

#include <QString>

namespace velmora::backup {

enum class Overwrite { Never, Replace };

// Copies the ledger `source` into the new file `dest`. The copy is built
// under a temporary name beside `dest`, checked (integrity_check and the
// ledger's tables) and only then put in place; on any failure nothing is
// left behind. With Overwrite::Never an existing `dest` fails untouched.
data::DbError copyLedger(const QString &source, const QString &dest, Overwrite overwrite,
                         const Progress &progress = {});

// Replaces the content of the existing ledger `live` with the ledger
// `source`, in one transaction of `live`: a crash at any moment leaves the
// old content or the new one, never a mix. `source` must have been checked.
data::DbError copyIntoLedger(const QString &source, const QString &live, const Progress &progress = {});

// True when both files are the same file (the same inode, through any path
// or link).
bool sameFile(const QString &a, const QString &b);

} // namespace velmora::backup
