// Purchase orders after they are built: their statuses, the list's views,
// finalize, delete with a reason, the summary, the printed order's data and
// receiving, full or in part, through the ledger-entry service.
//
// Quantities: a line's "Order Qty" and "Received Qty" are in its order unit;
// the unit's size in single units is the item's PackageQtyN when the line's
// unit is the item's ReOrderUnitN, else 1. OnOrder counts single units and
// never goes below 0.
//
// Every operation that writes is one transaction: the header, the lines,
// the items' OnOrder and (receiving) the ledger entry are kept together or
// not at all.
//
// Errors: OrderError for a refused command (the text is the message shown),
// and whatever the ledger service throws while posting.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "costing/LedgerTypes.h"
#include "entry/EntryDraft.h"
#include "platform/DateTime.h"
#include "platform/Money.h"
#include "store/POList.h"

namespace arvo {
class tInventory;
}
namespace arvo::costing {
class LedgerService;
}
namespace arvo::store {
class tInventoryItem;
}

namespace arvo::purchasing {

class OrderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace status {
inline constexpr const char* Open = "Open";
inline constexpr const char* Pending = "Pending";
inline constexpr const char* Received = "Received";
inline constexpr const char* UserDelete = "User Delete";
inline constexpr const char* UserCancel = "User Cancel";
inline constexpr const char* LineDeleted = "DELETED";
}  // namespace status

// Statuses compare without regard to letter case.
bool isStatus(const std::string& value, const char* status);

// ---- Order units

// One unit an item is ordered in: its name and how many single units it holds.
struct TOrderUnit {
    std::string name;
    double quantity = 1;
};
inline constexpr const char* SingleUnit = "Single Unit";

// "Single Unit" first, then each named ReOrderUnitN with its PackageQtyN.
std::vector<TOrderUnit> orderUnitsOf(const store::tInventoryItem& item);
// The unit the item orders in by default (its DefaultType), "Single Unit"
// when that names no unit or one of no positive size.
TOrderUnit defaultUnitOf(const store::tInventoryItem& item);
// Single units in one `unit` of the item (1 for an unknown or unsized unit).
double unitSize(const store::tInventoryItem& item, const std::string& unit);
// The size of a stored line's unit, looking the item up at the line's
// facility (1 when the item is missing).
double unitSize(tInventory& inv, const store::tInventoryPOLine& line);

// ---- Look-ups of the windows

struct Choice {
    int id = 0;
    std::string name;
};
// The facilities that stock the item, by identifier, with their names.
std::vector<Choice> facilitiesOfItem(tInventory& inv, double item);
// The item's primary, secondary and tertiary vendors that are set and exist.
std::vector<Choice> vendorsOfItem(tInventory& inv, const store::tInventoryItem& item);
// Every vendor, by identifier.
std::vector<Choice> allVendors(tInventory& inv);

// ---- The list

enum class View { All, Open, Pending, Received, Deleted, Modified };
// "View All Orders", ...
const char* viewCaption(View v);
std::optional<View> viewFromName(const std::string& name);  // "all", "open", ... or a status

// The orders a view lists, newest first. Without `viewDeleted` deleted
// orders are left out of every view.
std::vector<store::tInventoryPOHeader> listOrders(tInventory& inv, View v, bool viewDeleted);

// Open -> Pending; refuses any other status.
void finalizeOrder(tInventory& inv, int po);
// Open or Pending -> User Delete with the reason; each line's open quantity
// in single units leaves its own item's OnOrder at the line's facility.
void deleteOrder(tInventory& inv, int po, const std::string& reason);
// Stores the ship-to fields (only while the order is open).
void saveShipTo(tInventory& inv, const store::tInventoryPOHeader& header);

struct Summary {
    int openCount = 0, pendingCount = 0;
    Money openAmount, pendingAmount;
};
Summary summarize(tInventory& inv);

// ---- The printed order

struct Address {
    std::string name, line1, line2, city, state, zip;
};
struct PrintedLine {
    double item = 0;
    std::string name;   // "Not Found" when the item is missing at the facility
    std::string mfgId;
    std::string unit;
    double orderQty = 0;
    double unitSize = 1;
    Money cost;         // one single unit
    Money amount;       // Order Qty x unit size x Cost
};
struct PrintedOrder {
    store::tInventoryPOHeader header;
    Address vendor, facility, shipTo;
    std::vector<PrintedLine> lines;
    Money total;
};
PrintedOrder printedOrder(tInventory& inv, int po);

// ---- Receiving

// The receive lines that take what is still open on each line of the
// order that is not deleted and whose item exists at its facility: the
// remaining quantity in single units at the line's cost, with the preview.
std::vector<costing::LedgerLine> openReceiveLines(tInventory& inv, costing::LedgerService& ledger, int po);

// What the receive window changed on the order's lines before posting.
struct LineChange {
    double item = 0;
    int facility = 0;
    enum Kind { Modify, Remove } kind = Modify;
    double newOrderQty = 0;  // Modify: in the line's unit
    std::string reason;
};

struct ReceiptResult {
    entry::PostedEntry posted;
    bool orderReceived = false;  // nothing is left open on the order
};

// Posts `draft` (receive lines of this pending order) as one receive entry
// at `at`, applies the line changes, adds what each line received to its
// "Received Qty" and marks the order "Received" when nothing is left open:
// all in one transaction.
ReceiptResult receiveOrder(tInventory& inv, costing::LedgerService& ledger, int po, const entry::EntryDraft& draft,
                           const std::vector<LineChange>& changes, Timestamp at);
// Receives everything still open on the order.
ReceiptResult receiveFull(tInventory& inv, costing::LedgerService& ledger, int po, Timestamp at);

}  // namespace arvo::purchasing
