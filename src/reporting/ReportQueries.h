// The rows of the stock reports, read with bound parameters from the item
// table and the ledger. Each function returns a Table in the order its
// layout groups by; costing selects which of the three valuations fills the
// cost and value columns. Reads only; a table that does not exist yet reads
// as empty.
//
// Errors: ReportError for a ledger entry that does not exist or is not a
// receipt; engine failures are db::Error.
#pragma once

#include <optional>

#include "config/CostingSystem.h"
#include "platform/Database.h"
#include "reporting/ReportRows.h"

namespace arvo::reporting {

// Stock value per item and facility, all facilities or one:
// DepartmentID, ItemID, FacilityID, ItemName, QuantityOnHand, CostPerUnit,
// TotalAmount; ordered by department, item, facility. Every item record is
// taken, whatever its status or quantity, so the totals add up to the
// running value of the costing system.
Table valuationRows(db::Database& db, Costing costing, std::optional<std::int64_t> facility = std::nullopt);

// The lines of one receipt as its report shows them: ItemID, ItemName
// (empty when the item record is gone), Facility, ReceiveQ, TotalAmount,
// NewCostPer, OldCostPer, NewAmt, OldAmt (of the costing system), OldQty,
// NewQty, DateTime (the entry's); ordered by facility, then item.
Table receiveRows(db::Database& db, Costing costing, std::int64_t ledgerId);

// The entry's DateTime; nullopt when it has none or does not exist.
OptTimestamp ledgerEntryTime(db::Database& db, std::int64_t ledgerId);

NameMap facilityNames(db::Database& db);
NameMap departmentNames(db::Database& db);

// "FIFO", "LIFO" or "AVG".
const char* costingName(Costing costing);

}  // namespace arvo::reporting
