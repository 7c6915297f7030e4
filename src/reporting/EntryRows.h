// The rows of an entry window's printout, made from the entry's lines as the
// window holds them: the lines of an entry still being entered (nothing of
// it is stored before OK) or the stored lines of a viewed entry. Both roads
// give the same columns, so one layout prints both.
//
// Every line prints, also one whose item record has gone (its name is then
// empty). Rows come in the order the layouts group by; lines with the same
// keys keep the order they were entered in. Item names are read with bound
// parameters; reads only. Errors: db::Error.
#pragma once

#include <vector>

#include "config/CostingSystem.h"
#include "costing/LedgerTypes.h"
#include "platform/Database.h"
#include "reporting/ReportRows.h"

namespace arvo::reporting {

using costing::LedgerLine;

// The receive lines: ItemID, ItemName, Facility, ReceiveQ, TotalAmount,
// NewCostPer, OldCostPer, NewAmt, OldAmt (of the costing system), OldQty,
// NewQty, DateTime (`when`); by facility, then item.
Table receiveLineRows(db::Database& db, Costing costing, const std::vector<LedgerLine>& lines, OptTimestamp when);

// The sales lines: ItemID, ItemName, FacilityID, SalesQty, SalesAmt,
// DateTime (`when`), OldQty, NewQty; by facility, then item.
Table salesLineRows(db::Database& db, const std::vector<LedgerLine>& lines, OptTimestamp when);

// The adjustment lines: Facility, ItemID, ItemName, Reason, AdjustQ, OldQty,
// NewQty, OldCostPer, NewCostPer (of the costing system); by facility, then item.
Table adjustLineRows(db::Database& db, Costing costing, const std::vector<LedgerLine>& lines);

// The transfer lines: ItemID, ItemName (at the source), FromFacility,
// ToFacility, TransferQty, FromOldQty, FromNewQty, ToOldQty, ToNewQty; by
// source facility, then item.
Table transferLineRows(db::Database& db, const std::vector<LedgerLine>& lines);

// The lines of a transfer between items: FromItemID, FromItemName,
// ToItemID, ToItemName, FacilityID, TransferQty, FromOldQty, FromNewQty,
// ToOldQty, ToNewQty; by to item, then from item.
Table superTransferLineRows(db::Database& db, const std::vector<LedgerLine>& lines);

}  // namespace arvo::reporting
