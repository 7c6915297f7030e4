// The re-ordering season of an item, shared by replenishment and purchasing:
// always without a start date (or one in 1899, the empty date); otherwise
// the day of `today` by month and day, years ignored, lies from `from` to
// `to`, across the new year when `from` comes later in the year than `to`.
#pragma once

#include "platform/DateTime.h"

namespace arvo::costing {

bool inReOrderSeason(OptTimestamp from, OptTimestamp to, Timestamp today);

}  // namespace arvo::costing
