#pragma once
// The recycle bin: every deleted and changed entry the journal keeps that
// was not taken back, newest first. 恢复 puts entries back under the rules
// of undo and is itself an action that 撤销 takes back; 彻底删除 and
// 清空回收站 drop the records, after which those actions cannot be undone.
#include "data/dberror.h"
#include "entryvalues.h"
#include "journalfile.h"
#include "undo.h"

#include <QList>

namespace velmora::journal {

struct BinItem {
    qint64 seq = 0;    // the action's number in the journal
    QString kind;      // "delete" or "update"
    QString at;        // when, "yyyy-MM-dd HH:mm:ss"
    EntryValues entry; // the entry as it was before
};

data::DbError binItems(const QString &ledgerPath, QList<BinItem> &out);

struct ImportItem {
    qint64 seq = 0;
    QString at;     // when, "yyyy-MM-dd HH:mm:ss"
    QString file;   // the bill's path
    QString format; // its format, as the import window named it
    int entries = 0;
    bool undone = false; // taken back (or set aside) already
};

// Every import of the ledger, newest first.
data::DbError importItems(const QString &ledgerPath, QList<ImportItem> &out);

// Puts the entries of the actions `seqs` back: a deleted entry under its old
// number when free, else a new one; a changed entry gets its old values
// while it still holds the values of the change.
UndoOutcome restoreFromBin(const QString &ledgerPath, const QList<qint64> &seqs);

data::DbError forget(const QString &ledgerPath, const QList<qint64> &seqs);
data::DbError emptyBin(const QString &ledgerPath);

} // namespace velmora::journal
