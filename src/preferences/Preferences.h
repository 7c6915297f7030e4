// What the Preferences window shows and stores, apart from its widgets.
//
// PreferenceValues: every settings key of the window's pages, read with the
// window's defaults and written in the window's order (the two backup keys
// last). StockTotals: the four total lines, by walking the items.
// PollingSettings: one facility's polling record (which register machines
// feed it and how).
//
// Errors: SettingsError from writes; db::Error from the tables.
#pragma once

#include <optional>
#include <string>

#include "config/SettingsKeys.h"
#include "platform/Money.h"

namespace arvo {
class tInventory;
}

namespace arvo::prefs {

inline constexpr int kEntities = 7;
// The order of the Maintenance page's boxes: Vendor, Super Item, Facility,
// Item, Location, Item Type, Department.
inline constexpr keys::Entity kPageEntities[kEntities] = {
    keys::Entity::Vendor, keys::Entity::SuperItem, keys::Entity::Facility, keys::Entity::Item,
    keys::Entity::Location, keys::Entity::ItemType, keys::Entity::Department};

struct PreferenceValues {
    int costingSystem = 0;
    bool printShow[kEntities] = {true, true, true, true, true, true, true};
    bool exportShow[kEntities] = {true, true, true, true, true, true, true};
    bool importShow[kEntities] = {true, true, true, true, true, true, true};
    bool changesOnly = true;
    bool itemDifferentNames = false;
    bool maintainUPC = false;
    bool margin = false;
    bool viewDelete = true;
    bool printOnHand = true;
    double nearShort = 20;
    bool backupOnExit = true;
    bool backupOptionsShow = true;

    static PreferenceValues load();
    // Writes every key; the costing system of the program is the caller's.
    void save() const;
};

// "Item Near Short %" is at most this.
inline constexpr double kMaxNearShort = 100;

struct StockTotals {
    Money FIFO, LIFO, AVG;
    Money retail;  // Price1 x QuantityOnHand, summed
};
StockTotals walkItemTotals(tInventory& inventory);

struct PollingSettings {
    std::string Machines;  // one machine entry a line
    bool NewReports = false, ExportPLU = false, ImportPLU = false, ZXReports = false;
    int AreaReports = 0;  // 0 to 4
};
// The facility's polling record, or nothing when it has none.
std::optional<PollingSettings> readPolling(tInventory& inventory, int facilityId);
// Writes into the facility's existing record; a facility without one is
// left without one. Returns whether a record was written.
bool writePolling(tInventory& inventory, int facilityId, const PollingSettings& settings);

}  // namespace arvo::prefs
