/*
 * Saves and discards the maintenance records: facilities, vendors, locations, departments, item
 * types and super items with their component items, each inside a database transaction. Most saves
 * go through saveWith. It opens a transaction, refuses an ID that a different record holds,
 * deletes the loaded record when its ID was changed, saves under the new ID and commits last, so a
 * RecordRefused thrown earlier never reaches the commit. Super items follow the same steps inline
 * and also check, add and remove their component rows. kidShare and totalInUnit convert stock to
 * and from an integer count of thousandths of the base unit.
 */
#include "maintenance/RecordEdit.h"

#include <cmath>

#include "app/Inventory.h"
#include "platform/Database.h"
#include "store/ItemState.h"

namespace arvo::maint {

namespace {

// Refuses `id` when another record than the loaded one holds it.
template <class R, class Get>
void refuseClash(const char* noun, int id, std::optional<int> loaded, Get get, std::string R::*name) {
    // Keeping the loaded record's own ID is never a clash. Otherwise any record found at `id` is
    // refused, and the message quotes its name through the member pointer `name`.
    if (loaded && *loaded == id) return;
    if (auto other = get(id))
        throw RecordRefused(std::string(noun) + " ID " + std::to_string(id) + " is already used by \"" +
                            (*other).*name + "\". Please choose another ID.");
}

template <class R, class Get, class Save, class Del>
void saveWith(tInventory& inv, const char* noun, int id, std::optional<int> loaded, std::string R::*name,
              Get get, Save save, Del del) {
    db::Transaction tx(inv.session().db());
    // The clash check runs before the old record is deleted, so a change to an ID already taken
    // throws before anything is removed.
    refuseClash<R>(noun, id, loaded, get, name);
    if (loaded && *loaded != id) del(*loaded);
    save(id);
    tx.commit();
}

}  // namespace

void saveRecord(tInventory& inv, const store::tInventoryFacility& r, std::optional<int> loaded) {
    auto& list = *inv.FacilityList;
    // This outer transaction spans both the facility save and the creation of its polling row.
    db::Transaction tx(inv.session().db());
    saveWith(
        inv, "Facility", r.FacilityId, loaded, &store::tInventoryFacility::FacilityName,
        [&](int id) { return list.GetFacility(id); }, [&](int id) { list.SaveFacility(id, r); },
        [&](int id) { list.DeleteFacility(id); });
    // Every facility has its polling settings.
    store::TableList polling(inv.session(), store::table("tInventoryPollingList"));
    auto access = polling.access();
    const db::Value key(std::int64_t{r.FacilityId});
    // A polling row is created only when the facility has none, so saving the facility again keeps
    // the user's settings.
    if (access.count({{"FacilityID", key}}) == 0)
        access.save({{"FacilityID", key}}, [&](store::RowWriter& w) {
            // Every switch off until the user sets the facility's polling up.
            w.set("FacilityID", key);
            for (const char* f : {"NewReports", "ExportPLU", "ZXReports", "ImportPLU"}) w.setBool(f, false);
            w.setInt("AreaReports", 0);
        });
    tx.commit();
}

void saveRecord(tInventory& inv, const store::tInventoryVendor& r, std::optional<int> loaded) {
    auto& list = *inv.VendorList;
    saveWith(
        inv, "Vendor", r.VendorId, loaded, &store::tInventoryVendor::VendorName,
        [&](int id) { return list.GetVendor(id); }, [&](int id) { list.SaveVendor(id, r); },
        [&](int id) { list.DeleteVendor(id); });
}

void saveRecord(tInventory& inv, const store::tInventoryLocation& r, std::optional<int> loaded) {
    auto& list = *inv.LocationList;
    // Only a direct self-reference is refused (LocationId 5 located at 5), and an ID of 0 is
    // exempt.
    if (r.LocatedAtID == r.LocationId && r.LocationId != 0)
        throw RecordRefused("A location cannot be located within itself");
    saveWith(
        inv, "Location", r.LocationId, loaded, &store::tInventoryLocation::LocationName,
        [&](int id) { return list.GetLocation(id); }, [&](int id) { list.SaveLocation(id, r); },
        [&](int id) { list.DeleteLocation(id); });
}

void saveRecord(tInventory& inv, const store::tInventoryDepartment& r, std::optional<int> loaded) {
    auto& list = *inv.DepartmentList;
    // Department IDs must be positive; the other entities here have no such check.
    if (r.DepartmentID <= 0) throw RecordRefused("Please enter a Department ID");
    saveWith(
        inv, "Department", r.DepartmentID, loaded, &store::tInventoryDepartment::DepartmentName,
        [&](int id) { return list.GetDepartment(id); }, [&](int id) { list.SaveDepartment(id, r); },
        [&](int id) { list.DeleteDepartment(id); });
}

void saveRecord(tInventory& inv, const store::tInventoryItemType& r, std::optional<int> loaded) {
    auto& list = *inv.ItemTypeList;
    saveWith(
        inv, "Item Type", r.ItemTypeID, loaded, &store::tInventoryItemType::ItemTypeName,
        [&](int id) { return list.GetItemType(id); }, [&](int id) { list.SaveItemType(id, r); },
        [&](int id) { list.DeleteItemType(id); });
}

// Compares two item types after blanking ID, name and the Changed flag, so it returns true only
// when some other field differs.
bool templateDiffers(const store::tInventoryItemType& a, const store::tInventoryItemType& b) {
    store::tInventoryItemType x = a, y = b;
    x.ItemTypeID = y.ItemTypeID = 0;
    x.ItemTypeName = y.ItemTypeName = "";
    x.Changed = y.Changed = false;
    return !(x == y);
}

void discardRecord(tInventory& inv, Entity e, std::int64_t id) {
    db::Transaction tx(inv.session().db());
    if (e == Entity::SuperItem) {
        // The copy's components were never in use: their items stay as
        // they are.
        inv.SuperItemList->DeleteSuperItem(static_cast<int>(id));
        inv.SuperItemList->SuperKidsList.DeleteKidsOf(static_cast<int>(id));
    } else {
        deleteRecord(inv, e, id);
    }
    // Discarding a facility also deletes every item stored under its FacilityID, in the same
    // transaction.
    if (e == Entity::Facility) inv.ItemList->access().deleteAll({{"FacilityID", db::Value(id)}});
    tx.commit();
}

// The stock in thousandths of base units: SalesUnit 12 with QuantityOnHand 2.5 gives 30000. The
// 9.0e18 bound keeps llround within the int64 range.
std::int64_t kidShare(const store::tInventoryItem& item) {
    const double share = item.SalesUnit * item.QuantityOnHand * 1000.0;
    if (!std::isfinite(share) || std::fabs(share) > 9.0e18) throw RecordRefused("The item's stock is out of range");
    return std::llround(share);
}

double totalInUnit(std::int64_t total, double salesUnit) {
    // The `!(x > 0)` form also sends a NaN sales unit to 0. Otherwise 30000 with a sales unit of
    // 12 gives back 2.5.
    if (!(salesUnit > 0)) return 0;
    return static_cast<double>(total) / 1000.0 / salesUnit;
}

std::optional<std::string> kidRefusal(tInventory& inv, int superItem, std::optional<int> facility,
                                      const store::tInventoryItem& item) {
    // Checks run in this order: active status, then facility, then ownership. An item already
    // owned by this same super item passes.
    if (item.ItemStatus != store::storedStatus(store::ItemState::Active)) return "This item is dead or inactive";
    if (facility && *facility != item.FacilityID) return "Cannot use Items in a different Facility";
    const auto owner = inv.SuperItemList->SuperKidsList.SuperItemOf(item.ItemID, item.FacilityID);
    if (owner && *owner != superItem) return "This Item is already assigned to another Super Item";
    return std::nullopt;
}

void saveSuperItem(tInventory& inv, const store::tInventorySuperItem& r, std::optional<int> loaded,
                   const std::vector<KidKey>& listed) {
    auto& supers = *inv.SuperItemList;
    auto& kids = supers.SuperKidsList;
    db::Transaction tx(inv.session().db());
    const int id = r.SuperItemId;
    refuseClash<store::tInventorySuperItem>(
        "Super Item", id, loaded, [&](int i) { return supers.GetSuperItem(i); },
        &store::tInventorySuperItem::SuperItemName);
    if (loaded && *loaded != id) {
        supers.DeleteSuperItem(*loaded);
        kids.DeleteKidsOf(*loaded);
    }
    supers.SaveSuperItem(id, r);
    for (const KidKey& k : listed) {
        // Items already attached to `id` skip validation, so existing components are kept even if
        // they have since become inactive.
        if (kids.GetSuperKids(id, k.item, k.facility)) continue;
        auto rec = inv.ItemList->GetItem(k.facility, k.item);
        if (!rec) throw RecordRefused("Item " + store::numberText(k.item) + " not found in facility " +
                                      std::to_string(k.facility));
        // Each listed entry must be in the same facility as this new component.
        for (const KidKey& other : listed)
            if (other.facility != k.facility) throw RecordRefused("Cannot use Items in a different Facility");
        if (auto why = kidRefusal(inv, id, k.facility, *rec)) throw RecordRefused(*why);
    }
    // Components no longer listed are removed only after every listed item has passed validation.
    for (const auto& kid : kids.GetKidsOf(id)) {
        bool keep = false;
        for (const KidKey& k : listed) keep = keep || (kid.ItemID == k.item && kid.FacilityID == k.facility);
        if (!keep) kids.DeleteSuperKids(id, kid.ItemID, kid.FacilityID);
    }
    for (const KidKey& k : listed)
        if (!kids.GetSuperKids(id, k.item, k.facility)) kids.SaveSuperKids(id, k.item, k.facility, {id, k.item, k.facility});
    tx.commit();
}

}  // namespace arvo::maint
