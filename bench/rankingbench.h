#pragma once
// The rankings of expense (支出排行) of one year against the two bare
// grouped queries that give the same figures, on the ledger `path` in the
// working directory. Prints ranking_bare_ms, ranking_ms, same_ranking and
// ranking_ratio_<rows>; false when the figures differ or a query fails.
#include <QByteArray>

namespace velmora::bench {

bool benchRanking(const QByteArray &path, int rows, int year);

} // namespace velmora::bench
