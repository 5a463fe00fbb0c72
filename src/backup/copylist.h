#pragma once
// The record of the copies the program made in a folder of copies, kept
// beside them in velmora-copies.list: one line a copy, "sequence, kind,
// moment made, file name", separated by tabs. Only a copy named there is
// ever thinned or offered: the folder may hold the user's own files, or
// copies from before the record existed, and those are never touched.
#include "data/dberror.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace velmora::backup {

inline constexpr char16_t kCopyListName[] = u"velmora-copies.list";

// The launcher's daily copies; only these are thinned.
inline constexpr char16_t kDailyCopy[] = u"daily";
// The ledger as it was before a restore replaced it; kept until the user
// deletes it.
inline constexpr char16_t kBeforeRestoreCopy[] = u"before-restore";

struct CopyRecord {
    qint64 sequence = 0; // one more than any before it in the folder
    QString kind;        // kDailyCopy, kBeforeRestoreCopy, or one a later version wrote
    QDateTime made;      // by the clock when made; a clock set wrong shows here
    QString fileName;    // in the folder, never a path
};

QString copyListPath(const QString &dir);
bool hasCopyList(const QString &dir);

// The records of `dir` in the order written; lines that name no plain file
// of the folder are skipped.
QList<CopyRecord> readCopyList(const QString &dir);

// Replaces the record of `dir` at once: a crash leaves the old record or
// the new one.
data::DbError writeCopyList(const QString &dir, const QList<CopyRecord> &records);

// Adds the copy `path` (a file in `dir`) of kind `kind` made at `made`,
// numbered after every copy recorded so far.
data::DbError recordCopy(const QString &dir, const QString &path, const QString &kind, const QDateTime &made);

} // namespace velmora::backup
