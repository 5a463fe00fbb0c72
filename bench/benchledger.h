#pragma once
// Ledgers for the benchmark: a new file with `rows` entries of mixed kinds,
// dates over ten years and Chinese titles and places.
#include <QString>

namespace velmora::bench {

// Creates `path` (must not exist) holding `rows` entries; false with a
// message on stderr when it fails.
bool makeLedger(const QString &path, int rows);

// Reads every row of the all-entries view straight from SQLite, all six
// columns as text; answers the bytes read.
long long floorLoad(const QString &path);

} // namespace velmora::bench
