#pragma once
// Ledgers for the benchmark: a new file with `rows` entries of mixed kinds,
// dates over ten years and Chinese titles and places.
#include <QElapsedTimer>
#include <QString>
#include <algorithm>

namespace velmora::bench {

// Creates `path` (must not exist) holding `rows` entries; false with a
// message on stderr when it fails.
bool makeLedger(const QString &path, int rows);

// Reads every row of the all-entries view straight from SQLite, all six
// columns as text; answers the bytes read.
long long floorLoad(const QString &path);

// The best of three runs of `f`, in milliseconds: the other two absorb the
// machine's own hiccups.
template <typename F>
double bestOf3(F &&f)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace velmora::bench
