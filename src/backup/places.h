#pragma once
// Where copies go: the launcher's folder of automatic copies, the folder
// for the copy made before a restore, and the file a manual backup proposes.
#include "platform/userfolder.h"

#include <QProcessEnvironment>
#include <QString>

namespace velmora::backup {

inline constexpr char16_t kLedgerFileName[] = u"ace_ini.ycd";

// The launcher's ledger folder: the program's per-user folder.
using velmora::userDataDirectory;

// $XDG_DATA_HOME/velmora-books/backups: the launcher's automatic copies.
QString automaticCopiesDirectory(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// $XDG_DATA_HOME/velmora-books/unfinished-copies.list: the hidden files of
// copies being built where no nameless file can be made (buildfile.h).
QString unfinishedCopiesList(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// Where the current ledger is copied before a restore from `chosen`: the
// launcher's folder when there is one, else beside the chosen file.
QString safetyCopyDirectory(const QString &chosen,
                            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The user's documents folder (the working directory when it has none),
// with a copy name dated by the clock.
QString proposedBackupPath();

} // namespace velmora::backup
