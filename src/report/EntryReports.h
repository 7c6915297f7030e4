// The printouts of the entry windows' print previews and of the physical
// inventory: the sales, adjustment, transfer and transfer-between-items
// reports of one entry (the receive report is in StockReports.h), the
// physical inventory count form and the difference report of a count.
//
// Each offers its layout alone (the rows are then the caller's) and build(),
// which makes the rows: from the entry's lines as the window holds them (a
// new entry exists only in its window until OK; a viewed one comes from the
// ledger), or from the items for the count form.
//
//   ReportPreview p(TqrArvoInventoryRptSalesRpt::build(db, lines, when), this);
//
// Errors: db::Error from the reads.
#pragma once

#include <vector>

#include "config/CostingSystem.h"
#include "costing/LedgerTypes.h"
#include "reporting/PhysicalReports.h"
#include "platform/Database.h"
#include "report/Report.h"

namespace arvo::report {

using costing::LedgerLine;

// "Sales Report": per item and facility a heading (Item ID, Item Name,
// Facility Name), per sale its quantity, amount, date and time and the old
// and new quantity, the item's subtotals; the summary's total sales amount.
struct TqrArvoInventoryRptSalesRpt {
    static Layout layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities);
    static Report build(db::Database& db, const std::vector<LedgerLine>& lines, OptTimestamp when);
};

// "Adjustment Report": per facility a heading, per adjustment the item, the
// reason, the quantity, the old and new quantity and cost per unit (of the
// costing system). No totals.
struct TqrArvoInventoryRptAdjustRpt {
    static Layout layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities);
    static Report build(db::Database& db, Costing costing, const std::vector<LedgerLine>& lines, OptTimestamp when);
};

// "Transfer Report": per line the item, the quantity and both facilities
// with their old and new quantities. No totals.
struct TqrArvoInventoryRptTransferRpt {
    static Layout layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities);
    static Report build(db::Database& db, const std::vector<LedgerLine>& lines, OptTimestamp when);
};

// "Transfer Between Items Report" of one transfer between items: per line
// the from and to items with their names, the facility, the quantity and
// the from and to quantities; the total quantity transferred.
struct TqrArvoInventoryRptSuperTransferRpt {
    static Layout layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities);
    static Report build(db::Database& db, const std::vector<LedgerLine>& lines, OptTimestamp when);
};

// "Physical Inventory Count Form": the items to count (reporting/PhysicalReports.h
// chooses and orders them), each with an empty "Count" to write in, "On
// Hand" only when asked; every page ends with "Counted By" and a line to sign.
struct TqrArvoInventoryPhysicalFormRpt {
    static Layout layout(bool printOnHand);
    static Table rows(const std::vector<reporting::CountFormRow>& items);
    // printOnHand: "Physical"/PrintOnHand of the settings.
    static Report build(db::Database& db, const reporting::CountFormOptions& options, bool printOnHand);
};

// "Physical Inventory Difference Report": counted against on hand per line
// with a difference, the value of the difference at the new cost per unit,
// and the totals of the printed lines ("TOTALS:").
struct TqrArvoInventoryPhysicalDiff {
    static Layout layout(const reporting::DifferenceReport& totals);
    static Table rows(const reporting::DifferenceReport& report);
    static Report build(const reporting::DifferenceReport& report);
};

}  // namespace arvo::report
