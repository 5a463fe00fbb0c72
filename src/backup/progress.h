#pragma once
// How the long work on a ledger file reports itself: the checks read every
// page of it, the copies write every page.
#include <QtGlobal>
#include <functional>

namespace velmora::backup {

enum class Stage {
    Checking, // quick_check or integrity_check of a ledger or a copy
    Copying,  // pages copied and written to disk
};

// Called now and then with the stage and its work done and in all, in units
// of its own; `done == total` ends the stage. A stage may end without ever
// reporting when it is over quickly.
using Progress = std::function<void(Stage stage, qint64 done, qint64 total)>;

} // namespace velmora::backup
