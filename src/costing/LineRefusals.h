// The words in which a ledger line is refused where the posting itself
// refuses it as well as the entry rules of the front ends
// (entry/LineChecks.h): a line that reaches the ledger service by another
// road is refused in the same words a person sees in the windows.
#pragma once

#include <string>

#include "costing/CostingMath.h"

namespace arvo::costing::refusal {

inline constexpr const char* kNegativeReceipt = "Receive Quantity cannot be negative";
inline constexpr const char* kSameFacility = "Can not transfer to same facility";
inline constexpr const char* kNotAValidToItem = "Not a valid To Item";

inline std::string notAtFacility(double item, int facility) {
    return "Item " + itemIdText(item) + " does not exist at facility " + std::to_string(facility);
}

// Quantities between items are converted by their SalesUnit.
inline std::string notConvertible(double item) {
    return "Item " + itemIdText(item) + " has no Quantity Sold In, so it cannot be converted";
}

}  // namespace arvo::costing::refusal
