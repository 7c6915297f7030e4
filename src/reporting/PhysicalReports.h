// The data of the physical inventory's two printouts, for the report
// layouts: the count form (the active items to count, in the order and
// ranges of its options window) and the difference report (an entry's
// counted lines against the quantity on hand recorded with them, of a
// stored entry or of lines not yet posted).
//
// Queries take their values as bound parameters. Reads only.
// Errors: db::Error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "costing/LedgerTypes.h"
#include "platform/Database.h"
#include "platform/Money.h"

namespace arvo {
class Settings;
}

namespace arvo::reporting {

// "Sort By" of the count form options.
enum class CountFormSort { Item = 0, DepartmentLocationItem = 1, LocationItem = 2, VendorItem = 3, FacilityVendorItem = 4 };

struct CountFormOptions {
    CountFormSort sort = CountFormSort::Item;
    bool allFacilities = true;
    int facilityFrom = 0, facilityTo = 0;
    bool allVendors = true;
    int vendorFrom = 0, vendorTo = 0;
    bool allPlus = true;
    double pluFrom = 0, pluTo = 0;

    // "Reports"/PhysicalSort, PhysicalFacilityAll, ... of the settings file.
    static CountFormOptions load();
    void save() const;
};

struct CountFormRow {
    double itemId = 0;
    std::string itemName;
    int facilityId = 0;
    std::string facilityName;  // "Not Found" when there is no such facility
    int vendorId = 0;
    std::string vendorName;    // "Not Found" likewise
    int department = 0;
    int location = 0;
    double onHand = 0;
};

// The active items within the ranges that are not "all", in the chosen order.
std::vector<CountFormRow> countFormRows(db::Database& db, const CountFormOptions& options);

struct DifferenceRow {
    double itemId = 0;
    int facilityId = 0;
    bool found = false;   // the item exists at the facility
    std::string itemName; // empty when not found
    double count = 0;     // NewQty
    double onHand = 0;    // OldQty; 0 when not found
    double difference = 0;
    Money costPerUnit;    // the new cost per unit of the costing system
    std::optional<Money> costDiff;  // nothing ("Not Found") when the item is missing
};

struct DifferenceReport {
    std::vector<DifferenceRow> rows;  // by item; lines without a difference left out
    // Over the printed lines; quantities summed in thousandths, as printed.
    double totalCount = 0, totalOnHand = 0, totalDifference = 0;
    Money totalCostDiff;
};

// The stored lines of a physical inventory entry.
DifferenceReport differenceReport(db::Database& db, std::int64_t ledgerId);
// Lines as a window holds them (a count not yet posted, or a viewed entry's),
// each against its Old quantity, the items looked up at their facilities now.
DifferenceReport differenceReport(db::Database& db, const std::vector<costing::PhysicalLine>& lines);

}  // namespace arvo::reporting
