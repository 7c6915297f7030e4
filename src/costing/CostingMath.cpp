/*
 * Rounds a PassTime's thirds of a millisecond to the nearest whole millisecond, flooring negatives
 * first.
 */
#include "costing/CostingMath.h"

namespace arvo::costing {

std::int64_t PassTime::ms() const {
    std::int64_t q = thirds_ / 3, r = thirds_ % 3;
    if (r < 0) {
        r += 3;
        --q;
    }
    return r == 2 ? q + 1 : q;
}

}  // namespace arvo::costing
