// The records of the ledger as the costing engine and its callers see them:
// entry types, the header, one struct per kind of detail line and the super
// auto transfer record. Field names are the catalogue's.
//
// Every detail line carries the item's quantity and three valuations before
// ("Old") and after ("New") the line was posted. The commit writes both sets
// from the item itself, so after a commit they are exact whoever created the
// line; what a window stores while a line is edited is only a preview.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/DateTime.h"
#include "platform/Money.h"

namespace arvo::costing {

// Posting and replay dispatch on the entry type alone; the descriptor is for
// display.
enum class EntryType : int {
    Transfer = 1,
    Receive = 2,
    Adjust = 3,
    Sales = 4,
    Physical = 5,
    SuperManualTransfer = 6,
};

// The descriptor written for an entry of this type by the windows
// ("Transfer", "Receive Items", "Adjustment", "Sales", "Physical Inventory",
// "Super Manual Transfer").
const char* defaultDescriptor(EntryType type);
// The catalogue name of the detail table of this type.
const char* detailTableName(EntryType type);
bool isEntryType(int value);

// The cost per unit that stands for "the item's current cost per unit under
// the selected costing system", resolved when the line is posted.
inline Money currentCostMarker() { return Money::fromUnits(-10000); }

struct LedgerHeader {
    std::int64_t LedgerID = 0;
    EntryType Type = EntryType::Receive;  // field EntryType
    std::string Descriptor;
    OptTimestamp EntryDateTime;
    OptTimestamp DateTime;
};

// An item's quantity and three valuations at one moment.
struct ValueSet {
    double Qty = 0;
    Money CostPerFifo, CostPerLifo, CostPerAvg;
    Money AmtFifo, AmtLifo, AmtAvg;  // totals; "Total..." or "TotalAmt..." in some tables
    bool operator==(const ValueSet&) const = default;
};

struct ReceiveLine {
    std::int64_t LedgerID = 0;
    std::int64_t LineNumber = 0;  // given by the table on insert
    int Facility = 0;
    double ItemID = 0;
    double ReceiveQ = 0;
    Money TotalAmount;  // what the whole quantity cost, not a unit cost
    ValueSet Old, New;
    bool operator==(const ReceiveLine&) const = default;
};

struct SalesLine {
    std::int64_t LedgerID = 0;
    std::int64_t LineNumber = 0;
    int FacilityID = 0;
    double ItemID = 0;
    double SalesQty = 0;
    Money SalesAmt;  // informational; takes no part in costing
    ValueSet Old, New;
    bool operator==(const SalesLine&) const = default;
};

struct AdjustLine {
    std::int64_t LedgerID = 0;
    std::int64_t LineNumber = 0;
    int Facility = 0;
    double ItemID = 0;
    std::string Reason;
    double AdjustQ = 0;                   // signed: positive adds stock
    Money CostPer = currentCostMarker();  // unit cost of an addition, or the marker
    Money Amount;                         // informational (register report import)
    ValueSet Old, New;
    bool operator==(const AdjustLine&) const = default;
};

// New.Qty is the counted quantity (field NewQty): an input, not a result.
struct PhysicalLine {
    std::int64_t LedgerID = 0;
    std::int64_t PhysicalID = 0;
    double ItemID = 0;
    int FacilityID = 0;
    Money CostPer = currentCostMarker();
    ValueSet Old, New;
    bool operator==(const PhysicalLine&) const = default;
};

// CostPer values the quantity the source's layers cannot cover; the marker
// stands for the source's current cost per unit.
struct TransferLine {
    std::int64_t LedgerID = 0;
    std::int64_t LineNumber = 0;
    int FromFacility = 0;
    int ToFacility = 0;
    double ItemID = 0;
    double TransferQty = 0;
    Money CostPer;
    ValueSet FromOld, FromNew, ToOld, ToNew;
    bool operator==(const TransferLine&) const = default;
};

// TransferQty is in units of the from item. ItemID is the working field that
// posting sets to the item whose layers it touched last.
struct SuperManualTransferLine {
    std::int64_t LedgerID = 0;
    std::int64_t LineNumber = 0;
    double FromItemID = 0;
    double ToItemID = 0;
    int FacilityID = 0;
    double ItemID = 0;
    double TransferQty = 0;
    Money CostPer;
    ValueSet FromOld, FromNew, ToOld, ToNew;
    bool operator==(const SuperManualTransferLine&) const = default;
};

// A record of tInventorySuperAutoTransferList: one automatic replenishment,
// placed on the ledger's time line by its DateTime.
struct SuperAutoTransferRecord {
    std::int64_t LineNumber = 0;
    OptTimestamp DateTime;
    double FromItemID = 0;
    double ToItemID = 0;
    int FacilityID = 0;
    double ItemID = 0;
    ValueSet FromOld, FromNew, ToOld, ToNew;
};

using LedgerLine = std::variant<TransferLine, ReceiveLine, AdjustLine, SalesLine, PhysicalLine,
                                SuperManualTransferLine>;

// A line read for posting, with its entry and its row.
struct ReadLine {
    std::int64_t ledgerId = 0;
    std::int64_t rowid = 0;
    LedgerLine line;
};

EntryType entryTypeOf(const LedgerLine& line);
std::int64_t lineKey(const LedgerLine& line);

}  // namespace arvo::costing
