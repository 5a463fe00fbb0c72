#pragma once
// The program's per-user folder: the launcher's ledger, the automatic
// copies and whatever else the program keeps for one user. Low in the
// floors so that every place that saves a file can keep out of it.
#include <QProcessEnvironment>
#include <QString>

namespace velmora {

// $XDG_DATA_HOME/velmora-books, or ~/.local/share/velmora-books when
// XDG_DATA_HOME is unset or relative.
QString userDataDirectory(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

} // namespace velmora
