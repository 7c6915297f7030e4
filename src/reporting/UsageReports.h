// The usage reports: the items that sold most (Top Usage) or least (Low
// Usage) over a date range, per item or per item and facility, by sales
// amount or quantity. One function builds the rows for the Reports window
// and for `arvoinv report`, from one query with bound parameters over the
// sales lines of the range; only active items count.
//
// Dates: the range takes whole days, from the start of `from`'s day to the
// last millisecond of `to`'s day (a sale at 23:59:59.500 of the last day is
// in it).
//
// Errors: ReportError for a range whose end lies before its start, a
// facility range whose end lies before its start, or a limit below 1;
// engine failures are db::Error.
#pragma once

#include <optional>

#include "platform/Database.h"
#include "platform/DateTime.h"
#include "reporting/ReportRows.h"

namespace arvo::reporting {

// An inclusive range of identifiers; none means all.
struct IdRange {
    std::int64_t from = 0, to = 0;
};

struct UsageOptions {
    bool top = true;           // most sold first; false: least sold first
    bool consolidated = true;  // one row per item over the facilities taken
    // "Top Sales Amount, Item", "Top Sales Amount, Facility, Item",
    // "Top Sales Quantity, Item", "Top Sales Quantity, Facility, Item" (and
    // the "Lowest" ones likewise).
    int sort = 0;
    Timestamp from = 0, to = 0;           // days: see above
    std::optional<IdRange> facilities;    // none: all
    std::optional<int> limit = 100;       // rows; none: all
};

// Consolidated: ItemID, ItemName, SUM OF SalesQty, SUM OF SalesAmt.
// Per facility: ItemID, FacilityID, ItemName, FacilityName, SUM OF SalesQty,
// SUM OF SalesAmt (FacilityName empty when the facility has no record).
// In the chosen order, at most `limit` rows.
Table usageRows(db::Database& db, const UsageOptions& options);

// The first and the one-past-last millisecond of the days from `from` to `to`.
std::pair<Timestamp, Timestamp> wholeDays(Timestamp from, Timestamp to);

}  // namespace arvo::reporting
