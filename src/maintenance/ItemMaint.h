// What the item maintenance window needs of the core: the removal checks of
// a status change, the renumbering of a dead item, the save of an edited
// item, the seasonal re-order window, the re-order sources of a super item's
// component and the item's movement history.
//
// Saving: saveMaintainedItem() writes the item, spreads its name to the same
// item at the other facilities and, for an item set to Dead, first moves
// every row of the item at its facility to a free identifier; all of it is
// one transaction, so a failure anywhere leaves the data as it was.
//
// Valuations are never written here: a dead item's ledger rows, layers and
// super transfer rows keep their values and only change their item number.
//
// Errors: db::Error and store::KeyViolation from the store; nothing here
// shows a message.
#pragma once

#include <QDate>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/CostingSystem.h"
#include "platform/DateTime.h"
#include "platform/Money.h"
#include "store/ItemList.h"

namespace arvo {
class tInventory;
namespace db {
class Database;
}
}  // namespace arvo

namespace arvo::maint {

// The first identifier a dead item moves to.
inline constexpr double kFirstDeadItemID = 99999999990000.0;

// Why the item of this facility cannot be made inactive or dead: its stock
// (" Quantity is greater than zero.", " Quantity is negative."), an open or
// pending order ("There are items on order in PO # n") and its membership
// of a super item ("This item is in the Super Items table"). Empty when it
// can go. For Dead also its transfer lines with another facility ("This
// item has transfers with another facility"): such a line carries one item
// number for both facilities, so renumbering it would take the movement
// away from the other facility's item (and leaving it would leave this
// facility's side under a number that is free for a new item).
std::vector<std::string> removalReasons(tInventory& inv, int facility, double item, double quantityOnHand,
                                        bool dead);

// The first value from kFirstDeadItemID upward that no facility uses as an
// ItemID.
double firstFreeDeadItemID(db::Database& db);

// Moves every row of (facility, oldId) to newId: the item row, its receive,
// sales, adjustment and physical count lines, the transfer lines that leave
// or enter the facility, purchase order lines, the super auto and manual
// transfer rows (ItemID, FromItemID, ToItemID) and its cost layers with the
// layers' snapshot journals. One transaction. A test hook may be given that
// runs between the tables (to fail midway).
void renumberItem(db::Database& db, int facility, double oldId, double newId,
                  const std::function<void(const std::string& table)>& afterTable = {});

// A dead item's renumbering: renumberItem() of (facility, item) to
// firstFreeDeadItemID(), in one transaction. Returns the new identifier.
double DoDeadItemTableUpdate(db::Database& db, int facility, double item);

// Saves the item as the window edited it: for a dead item (dead = true)
// DoDeadItemTableUpdate() runs first and the
// record takes that identifier, keeping the old one as OldItemID; then the
// record is saved under (its facility, its ItemID), where the row of
// (keyFacility, keyItem) is the one edited (another key: a new row). One
// transaction. Returns the identifier saved under.
double saveMaintainedItem(tInventory& inv, store::tInventoryItem& item, int keyFacility, double keyItem,
                          bool dead);

// True when (facility, item) is in the item table.
bool itemExists(tInventory& inv, int facility, double item);

// Reads (facility, item) for the window. An item at facility 0 is a copy
// waiting for its facility: its row is taken out of the table at once (in a
// transaction) and the copy lives in the window until it is saved under the
// facility chosen. Nothing when there is no such row.
std::optional<store::tInventoryItem> loadMaintainedItem(tInventory& inv, int facility, double item);

// The other components of the super item that (facility, item) belongs to,
// in (ItemID, FacilityID) order, with their names: the window's re-order
// sources after "Purchase Order". Empty when it belongs to none.
std::vector<std::pair<double, std::string>> reorderSources(tInventory& inv, int facility, double item);
// True when `source` re-orders from `item` at this facility (two items
// would re-order from each other).
bool reordersFromEachOther(tInventory& inv, int facility, double item, double source);

// The seasonal re-order window from month and day pickers (month 0: no
// season, both dates empty). A season inside one year is this year's, or
// next year's once today is past its end; a season that wraps past the year
// end (or starts and ends on the same day) runs from this year into the next.
struct MonthDay {
    int month = 0;  // 1 to 12; 0 none
    int day = 0;
};
std::pair<OptTimestamp, OptTimestamp> seasonDates(MonthDay from, MonthDay to, QDate today);
// The month and day a stored date shows; month 0 for no date or the zero date.
MonthDay monthDayOf(OptTimestamp t);
// Days of a month in the pickers (29 for February), 0 for month 0.
int pickerDays(int month);

// ---- Saving from the item window ----------------------------------------

// The field a refused save puts the user on.
enum class ItemField {
    ItemID, Name, Facility, PrimaryVendor, FromMonth, ToMonth, ReOrderFrom,
    Price1, Price2, Price3, Price4, Price5, Price6, DefaultCost, SalesUnit
};
struct ItemRefusal {
    std::string message;
    ItemField field;
    bool plain = false;  // an information box rather than an error
};

// An item as the window edited it, and the row it came from.
struct ItemEdit {
    store::tInventoryItem item;    // the controls' values; ItemID the typed one while editable
    store::tInventoryItem loaded;  // the item as it was loaded
    bool keyEditable = false;      // identifier and facility may still be chosen
    bool exists = false;           // (keyFacility, keyItem) is a row of the table
    int keyFacility = 0;
    double keyItem = -1;
    bool dead = false;             // the status was set to Dead and the user agreed
    MonthDay seasonFrom, seasonTo; // the seasonal pickers
};

// The save checks in their order: identifier, name, facility, re-order
// vendor, season, duplicate key, re-order loop, then the values that would
// make wrong numbers later: no price or default cost below 0, and a
// "Quantity Sold In" above 0 for a member of a super item (its replenishment
// divides by it). The first that fails, or nothing.
std::optional<ItemRefusal> checkItemEdit(tInventory& inv, const ItemEdit& edit);

// Checks, then saves when anything changed (a new row, a dead item and a
// changed status always count): the season's dates worked out for `today`,
// a changed status stamping OldItemID and DateCreated, DateLastChanged, and
// saveMaintainedItem() in one transaction. Returns the refusal, or nothing
// with `saved` holding the item as stored (a dead item under its new
// identifier).
struct ItemSaveOutcome {
    std::optional<ItemRefusal> refused;
    store::tInventoryItem saved;
};
ItemSaveOutcome saveItemEdit(tInventory& inv, const ItemEdit& edit, QDate today, Timestamp now);

// One movement of an item in its facility, with the values of the costing
// system in use after it.
struct HistoryRow {
    Timestamp DateTime = 0;
    std::string Descriptor;
    double Quantity = 0;
    std::optional<Money> Amount;  // receipts, sales, adjustments only
    double QtyOnHand = 0;
    Money CostPer;
    Money TotalAmt;
};
// Every movement of (facility, item) in date order (the ledger header's
// date; super auto transfers their own), read straight from the ledger.
std::vector<HistoryRow> itemHistory(db::Database& db, int facility, double item, Costing costing);

}  // namespace arvo::maint
