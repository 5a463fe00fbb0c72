#pragma once
// An import from start to end, as the window and the command-line tool run
// it: read the bill, compare it with the ledger, then write.
#include "billreader.h"
#include "committer.h"
#include "importplan.h"

namespace velmora::transfer {

struct PreparedImport {
    ReadResult read;
    ImportPlan plan;
    QString error; // non-empty: nothing can be imported, and why
};

// Reads `bytes` and plans the import into the ledger file `ledgerPath`.
PreparedImport prepareImport(const QByteArray &bytes, const QString &ledgerPath, const ReadOptions &options = {});

struct ImportOutcome {
    int added = 0;
    int duplicates = 0;
    int skipped = 0;
    bool cancelled = false;
    QString error;
};

// Writes the plan's entries, and the offered rows the user ticked
// (`chosen`, their entries); the counts include the plan's duplicates and
// skipped rows. `recorder` keeps a record of the import (committer.h).
ImportOutcome runImport(const PreparedImport &prepared, const QString &ledgerPath, const Progress &progress = {},
                        const QList<BillRow> &chosen = {}, const CommitRecorder &recorder = {});

// The offered rows an import adds unless the user says otherwise: the
// possible duplicates that name no other channel, and with
// `keepPossibleDuplicates` every possible duplicate.
QList<BillRow> defaultChoice(const ImportPlan &plan, bool keepPossibleDuplicates = false);

// "导入完成：新增 N 条，重复 M 条，跳过 K 条。"
QString outcomeText(const ImportOutcome &outcome);

// The ledger file of the connection string, in the working directory.
QString ledgerPathOfProgram();

} // namespace velmora::transfer
