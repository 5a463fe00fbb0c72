#pragma once
// The one check every place that saves a file makes before it writes: the
// export, the statistics picture, the backup to a chosen file. Saving is
// write-then-rename, which puts a new regular file where the name was; so a
// name must never lead to the ledger (through any link, hard links too), to
// its journal, into the program's per-user folder, or to anything that is
// not a regular file (a pipe or a device would be replaced by a file).
#include <QProcessEnvironment>
#include <QString>

namespace velmora {

struct SaveTarget {
    // Where to write: the chosen name with its symlinks followed, so that
    // the rename replaces the file the link points to and keeps the link.
    QString path;
    // Non-empty: nothing may be written, and why, for the user (it names
    // the chosen file).
    QString refusal;
    bool allowed() const { return refusal.isEmpty(); }
};

// Checks `chosen` (relative to the working directory) against the ledger
// file `ledgerPath` and the per-user folder of `env`. A name that does not
// exist yet is allowed outside that folder; a missing folder is left for
// the writer to report.
SaveTarget checkSaveTarget(const QString &chosen, const QString &ledgerPath,
                           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

} // namespace velmora
