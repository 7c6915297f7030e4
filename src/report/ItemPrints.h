// The item printouts: the full layout (every chosen field in rows of
// related fields) and the short layout (the first six chosen fields as
// columns), over the items whose ItemID and FacilityID lie in the ranges.
//
// Field choice: two bit sets as the item print option window stores them,
// 32 fields in the first and 23 in the second (itemPrintFields(): bit n of
// the first set is entry n, bit n of the second entry 32 + n).
//
// Full layout: item identifier and name head every item; a row of related
// fields prints when any of its fields is chosen (all of its fields then),
// and the "Pricing", "Re-Order" and "Current" headings when a row below them
// prints; rows left out leave no gap.
//
// Costs and totals are those of the costing method given (the program's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/CostingSystem.h"
#include "platform/Database.h"
#include "report/Report.h"

namespace arvo::report {

// The 55 field captions, bit order (first set, then second set).
const std::vector<std::string>& itemPrintFields();
inline constexpr std::uint32_t kAllItemFields = 0xffffffffu;
inline constexpr std::uint32_t kAllItemFields2 = 0x7fffffu;

struct ItemPrintOptions {
    std::uint32_t fields = kAllItemFields;
    std::uint32_t fields2 = kAllItemFields2;
    double from = 1, to = 99999999999999.0;  // ItemID
    std::int64_t fromFacility = 1, toFacility = 999999999;
    bool shortLayout = false;
};

// How many fields the two sets choose.
int chosenItemFieldCount(std::uint32_t fields, std::uint32_t fields2);

Report buildItemPrint(db::Database& db, const ItemPrintOptions& options, Costing costing);

}  // namespace arvo::report
