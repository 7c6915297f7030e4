// Small domain helpers of the costing engine: a PLU number as text and the
// time line of automatic transfers. The arithmetic of money and quantities
// (shares, quantities on the money grid, the layer test, sameQuantity) is
// Money's, in platform/Money.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Money.h"
#include "store/TableAccess.h"

namespace arvo::costing {

// A PLU number as text: whole numbers without a decimal point
// ("12345678901234"), others with up to 15 significant digits.
inline std::string itemIdText(double item) { return store::numberText(item); }

// Advances a time by 1/60 second per automatic transfer without drift: the
// time is kept in thirds of a millisecond and rounded to the millisecond
// only when it is stored.
class PassTime {
public:
    explicit PassTime(std::int64_t ms) : thirds_(ms * 3) {}
    // One sixtieth of a second later (50 thirds of a millisecond).
    void step() { thirds_ += 50; }
    // The stored form: whole milliseconds (a third never rounds to a tie).
    std::int64_t ms() const;
    std::int64_t thirds() const { return thirds_; }

private:
    std::int64_t thirds_;
};

}  // namespace arvo::costing
