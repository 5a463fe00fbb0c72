#pragma once
// The desktop launcher: the program finds its ledger ace_ini.ycd in the
// working directory, so the launcher starts it in the user's own ledger
// directory, and offers to create the ledger there (through
// velmora-newledger) when there is none yet. An existing ledger is never
// replaced or written to, except that a damaged one is renamed aside when
// the user accepts the newest good copy in its place (launchcopies.h).
#include "backup/progress.h"

#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <optional>

namespace velmora::launcher {

inline constexpr char16_t kLedgerFileName[] = u"ace_ini.ycd";

// $XDG_DATA_HOME/velmora-books, or ~/.local/share/velmora-books when
// XDG_DATA_HOME is unset or not an absolute path (as the XDG rules ask).
QString ledgerDirectory(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

struct NewUser {
    QString name;
    QString password; // plain; the tool scrambles it
};

struct LaunchConfig {
    QString dataDir;
    QString programPath;   // velmora-books
    QString newLedgerPath; // velmora-newledger
    // Asked only when the directory holds no ledger; nullopt when the user
    // declines.
    std::function<std::optional<NewUser>(const QString &dataDir)> askNewUser;
    // Asks whether to restore a copy of a damaged or missing ledger; a
    // launcher without it never restores.
    std::function<bool(const QString &question)> askYesNo;
    // Told how far a copy of the ledger has gone (pages done, pages in all).
    backup::Progress progress;
};

enum class Outcome { Started, Declined, Failed };

// Every failure has been reported in a message box when this returns.
Outcome launch(const LaunchConfig &config);

} // namespace velmora::launcher
