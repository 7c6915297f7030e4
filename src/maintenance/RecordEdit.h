// Saving and discarding the records the maintenance windows edit, each one
// transaction, and the rules of a super item's components.
//
// Identifiers: a record is saved under its own identifier. When that
// identifier belongs to another record than the one the window loaded (a
// department number typed by the user, say), the save is refused with
// RecordRefused naming the record that holds it; nothing is overwritten.
// When the window loaded the record under another identifier (a copy whose
// number the user typed), the old row goes in the same transaction.
//
// A facility's save also gives it a polling record when it has none.
// Discarding an unsaved copy (Cancel after Duplicate) removes the copy and
// everything duplicated with it: a facility's copied items, a super item's
// component rows.
//
// Super items: every component sits in one facility, and an item of a
// facility is the component of at most one super item. The running total
// of the components' stock is kept in thousandths of a sales unit.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "maintenance/RecordQueries.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"

namespace arvo::maint {

// A save refused for a reason the user can correct; the text is for them.
class RecordRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `loaded` is the identifier the window read the record under (nothing for
// a record that is not in the table yet).
void saveRecord(tInventory& inv, const store::tInventoryFacility& r, std::optional<int> loaded);
void saveRecord(tInventory& inv, const store::tInventoryVendor& r, std::optional<int> loaded);
void saveRecord(tInventory& inv, const store::tInventoryLocation& r, std::optional<int> loaded);
void saveRecord(tInventory& inv, const store::tInventoryDepartment& r, std::optional<int> loaded);
void saveRecord(tInventory& inv, const store::tInventoryItemType& r, std::optional<int> loaded);

// True when any field an item type hands to its items differs (the
// identifier, the name and Changed do not count).
bool templateDiffers(const store::tInventoryItemType& a, const store::tInventoryItemType& b);

// Removes a copy that was never saved: the record with its entity's
// dependants (facility: polling record and every item of the facility;
// super item: its component rows). One transaction.
void discardRecord(tInventory& inv, Entity e, std::int64_t id);

// A component's share of the super item's total, in thousandths of a sales
// unit: SalesUnit x QuantityOnHand x 1000, rounded.
std::int64_t kidShare(const store::tInventoryItem& item);
// The total shown in one component's unit: total / 1000 / its SalesUnit.
double totalInUnit(std::int64_t total, double salesUnit);

// Why this item cannot become a component of super item `superItem` whose
// components are at `facility` (nothing when it can): dead or inactive, in
// another facility, already a component of another super item. A missing
// sales unit is not checked here: the window offers to maintain the item.
std::optional<std::string> kidRefusal(tInventory& inv, int superItem, std::optional<int> facility,
                                      const store::tInventoryItem& item);

// A component: the item and its facility.
struct KidKey {
    double item;
    int facility;
};

// Saves a super item with its components: missing component rows are
// added, rows no longer listed are removed. A component being added must
// pass kidRefusal and sit in the facility of every other listed component;
// components already in place stay as they are (older data may spread a
// super item over facilities, and a save must not lose them).
void saveSuperItem(tInventory& inv, const store::tInventorySuperItem& r, std::optional<int> loaded,
                   const std::vector<KidKey>& kids);

}  // namespace arvo::maint
