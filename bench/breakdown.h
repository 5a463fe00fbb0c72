#pragma once
// Where a browser load spends its time, phase by phase, on the ledger in
// the working directory: what the benchmark prints with --breakdown.
#include <string>

namespace velmora::bench {

// Runs the load's phases separately (best of `runs` for each) and returns
// one printable line for a ledger of `rows` entries.
std::string loadBreakdown(int rows, int runs);

} // namespace velmora::bench
