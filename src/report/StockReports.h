// The stock reports built on the report layer: the inventory valuation and
// the receive report of one ledger entry (the receive window's print
// preview). Each offers its layout alone (for callers that have the rows)
// and build(), which reads the rows and names from the database.
//
//   Report r = TqrArvoInventoryRptReceiveRpt::build(db, costingSystem(), ledgerId);
//   ReportPreview preview(r, this);   // src/report/gui
//   preview.exec();
#pragma once

#include <optional>
#include <vector>

#include "config/CostingSystem.h"
#include "costing/LedgerTypes.h"
#include "platform/Database.h"
#include "report/Report.h"

namespace arvo::report {

// Stock on hand valued by one costing system, grouped by department with
// department subtotals and a grand total; all facilities or one. Over all
// facilities the grand total is the costing system's running value: given
// that value (tInventory's FIFOValue, LIFOValue or AVGValue), the summary
// shows it under the grand total, and says so when the two differ (the
// running value is then out of step with the items: a recalculation is due).
struct ValuationReport {
    struct RunningValue {
        Money value;
        bool differs = false;  // from the sum of the rows
    };
    static Layout layout(Costing costing, std::optional<std::int64_t> facility, const NameMap& facilities,
                         const NameMap& departments, std::optional<RunningValue> running = std::nullopt);
    // The running value is shown only for all facilities.
    static Report build(db::Database& db, Costing costing, std::optional<std::int64_t> facility = std::nullopt,
                        std::optional<Money> runningValue = std::nullopt);
};

// "Receive Report": per item and facility a heading (Item ID, Item Name,
// Facility ID, Facility Name), per receipt line the quantities, amounts and
// the old and new cost and value of the costing system, and the totals of
// quantity received and amount. The page header shows the from and to dates.
struct TqrArvoInventoryRptReceiveRpt {
    static Layout layout(Costing costing, OptTimestamp from, OptTimestamp to, const NameMap& facilities);
    // One ledger entry; its date is the report's from and to date.
    static Report build(db::Database& db, Costing costing, std::int64_t ledgerId);
    // The lines of one entry as a window holds them (reporting/EntryRows.h),
    // dated `when`.
    static Report build(db::Database& db, Costing costing, const std::vector<costing::LedgerLine>& lines,
                        OptTimestamp when);
};

}  // namespace arvo::report
