#pragma once
// The largest amounts the ledger takes. No personal ledger holds a
// quadrillion yuan, and past 15 significant digits the grid could not show
// the cents; sums of amounts below the limit stay finite.
#include <cmath>

namespace velmora::data {

inline constexpr double kMaxAmountMagnitude = 1e15;

// True when `value` may be stored as an entry's amount.
inline bool isStorableAmount(double value)
{
    return std::isfinite(value) && std::fabs(value) < kMaxAmountMagnitude;
}

} // namespace velmora::data
