#pragma once
// What the launcher does with the ledger's copies before it starts the
// program: a daily copy of a healthy ledger, and the offer to restore the
// newest good copy when the ledger is damaged or missing.
#include "backup/progress.h"

#include <QString>
#include <functional>

namespace velmora::launcher {

struct LaunchConfig;

enum class Preparation {
    Go,       // start the program (the ledger may still be missing)
    Declined, // the user chose not to restore a damaged ledger
    Failed,   // damaged and nothing to restore from; reported in a box
};

// Runs before the program starts; every outcome the user must know of has
// been shown in a box when this returns.
Preparation prepareLedger(const LaunchConfig &config, const QString &ledger);

// Asks a yes/no question in a real message box.
bool askYesNo(const QString &text);

// A progress bar for a long check or copy; it goes when the stage is done.
void showProgress(backup::Stage stage, qint64 done, qint64 total);

} // namespace velmora::launcher
