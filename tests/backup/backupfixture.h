#pragma once
// Ledgers for the backup tests: files with a given number of entries under
// a marker title, a way to damage one, and what a ledger holds.
#include <QString>
#include <QStringList>

namespace velmora::test {

// Creates the ledger `path` (user admin/123) holding `rows` entries titled
// `marker`, dated one a day from 2020-01-01.
void makeLedger(const QString &path, int rows, const QString &marker);

// Overwrites the ledger's pages after the first with garbage, as a failing
// disk or a sync tool might; the file stays the same size.
void damageLedger(const QString &path);

// "count|marker|first date|last date" of the entries: enough to tell two
// ledgers of these tests apart and to see a mix of them.
QString ledgerContent(const QString &path);

// The files of `dir` (hidden ones too), sorted.
QStringList filesIn(const QString &dir);

} // namespace velmora::test
