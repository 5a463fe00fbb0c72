/*
 * Runs an import in two steps. prepareImport reads the bill, opens the ledger to load the entries
 * near the bill's dates and their counts, and builds the plan. runImport passes the plan's rows,
 * plus any offered rows the caller picked, to the committer. An error from reading or from loading
 * the ledger is kept in PreparedImport.error, and runImport then returns at once without writing.
 * defaultChoice gives the rows a caller passes as `chosen` when the user changes nothing.
 */
#include "importjob.h"

#include "transfertexts.h"

#include "data/connection.h"
#include "data/sqlitehandles.h"
#include "data/sqltexts.h"

namespace velmora::transfer {

PreparedImport prepareImport(const QByteArray &bytes, const QString &ledgerPath, const ReadOptions &options)
{
    PreparedImport out;
    out.read = readBill(bytes, options);
    if (!out.read.bill.error.isEmpty()) {
        out.error = out.read.bill.error;
        return out;
    }
    LedgerCounts counts;
    QList<LedgerEntry> near;
    {
        // The connection exists only inside this block, so it is released before makePlan runs.
        data::SqliteDb db;
        // Read-write like every connection: a journal left by a crash is
        // rolled back before the ledger is read.
        data::DbError e = data::openLedgerFile(ledgerPath, db);
        if (!e.failed())
            e = loadLedgerNear(db, dateSpan(out.read.bill.rows), near, counts);
        if (e.failed()) {
            out.error = e.description;
            return out;
        }
    }
    out.plan = makePlan(out.read.bill, counts, near);
    return out;
}

ImportOutcome runImport(const PreparedImport &prepared, const QString &ledgerPath, const Progress &progress,
                        const QList<BillRow> &chosen, const CommitRecorder &recorder)
{
    ImportOutcome out;
    if (!prepared.error.isEmpty()) {
        out.error = prepared.error;
        return out;
    }
    // When nothing was chosen, the plan's rows go to the committer as they are, with no
    // concatenation.
    const CommitResult r = commitEntries(ledgerPath, chosen.isEmpty() ? prepared.plan.toAdd : prepared.plan.toAdd + BillRows(chosen),
                                         progress, prepared.plan.ledgerCounts, recorder);
    out.cancelled = r.cancelled;
    if (r.error.failed()) {
        out.error = r.error.description;
        return out;
    }
    out.added = r.added;
    out.duplicates = prepared.plan.duplicates + r.duplicates;
    // Offered rows the user did not pick count as skipped. For example, 3 other skipped rows and 2
    // possible duplicates with 1 chosen give 3 + 2 - 1 = 4.
    out.skipped = prepared.plan.skippedOther + prepared.plan.possible - int(chosen.size());
    return out;
}

QList<BillRow> defaultChoice(const ImportPlan &plan, bool keepPossibleDuplicates)
{
    QList<BillRow> out;
    // A row is returned only when it can be offered and either is ticked already or, with
    // keepPossibleDuplicates, is a possible duplicate.
    for (const SkippedRow &s : plan.skipped)
        if (s.offered() && (s.chosen || (keepPossibleDuplicates && s.possibleDuplicate)))
            out.append({s.line, s.offer, s.reason});
    return out;
}

QString outcomeText(const ImportOutcome &o)
{
    return QString::fromUtf16(texts::kImportDone).arg(o.added).arg(o.duplicates).arg(o.skipped);
}

QString ledgerPathOfProgram()
{
    return data::connectionValue(QString::fromUtf16(data::sql::kConnectionString), QStringLiteral("Data Source"));
}

} // namespace velmora::transfer
