/*
 * Describes each master table the maintenance windows handle, and runs their finds, deletes,
 * duplicates and item-type propagation against tInventory. entityInfo, allEntities and
 * recordFindFields hand out static tables that the find and list windows read. recordFindCriteria
 * turns a window's filled-in RecordFindCriteria into a Criteria using those tables. deleteRecord,
 * duplicateRecord and applyChangedItemTypes each open one db::Transaction on the session's
 * database and commit only after their last step, so an exception thrown midway never reaches the
 * commit. Copies take nextIdentifier() of their list, and one shared helper zeroes the values of
 * copied items.
 */
#include "maintenance/RecordQueries.h"

#include <cmath>
#include <stdexcept>

#include "app/Inventory.h"
#include "platform/DateTime.h"
#include "platform/Frontend.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "store/ItemState.h"

namespace arvo::maint {

namespace {

// Builds free-text find fields from (label, column) pairs, each of kind FindKind::Text, in the
// order listed.
std::vector<FindField> textFields(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<FindField> out;
    for (const auto& [label, column] : list) out.push_back({label, column, FindKind::Text});
    return out;
}

// Built once on first call. entityInfo indexes this vector by the Entity value, so the rows must
// stay in the enum's order (Facility, ItemType, Location, Vendor, Department, SuperItem), and a
// new entity needs its row at the matching place. Only Department sets a list and find order, on
// DepartmentID. Only ItemType and Location have a choice drop-down.
const std::vector<EntityInfo>& infos() {
    static const std::vector<EntityInfo> all{
        {Entity::Facility, "tInventoryFacilityList", "FacilityID", "Facilities", "Find Facility", "Facility ",
         "No Facilities Found", {}, {}, {{"Name", "FacilityName"}, {"Contact", "Contact1"}, {"Phone", "Phone"}},
         nullptr, nullptr},
        {Entity::ItemType, "tInventoryItemTypeList", "ItemTypeID", "Item Type List", "Find Item Type", "Item Type ",
         "No Item Types Found", {}, {}, {{"Name", "ItemTypeName"}}, "Primary Vendor", "PrimaryVendorID"},
        {Entity::Location, "tInventoryLocationList", "LocationID", "Locations", "Find Location", "Location ",
         "No Locations Found", {}, {}, {{"Name", "LocationName"}}, "Located At", "LocatedAtID"},
        {Entity::Vendor, "tInventoryVendorList", "VendorID", "Vendors", "Find Vendor", "Vendor ", "No Vendors Found",
         {}, {}, {{"Name", "VendorName"}, {"Contact", "Contact1"}, {"Phone", "Phone"}}, nullptr, nullptr},
        {Entity::Department, "tInventoryDepartmentList", "DepartmentID", "Department List", "Find Department",
         "Department ", "No Departments Found", {{"DepartmentID", false}}, {{"DepartmentID", false}},
         {{"Name", "DepartmentName"}, {"Comment 1", "Comment1"}, {"Comment 2", "Comment2"}, {"Comment 3", "Comment3"}},
         nullptr, nullptr},
        {Entity::SuperItem, "tInventorySuperItemList", "SuperItemID", "Super Items", "Find Super Item", "SuperItem ",
         "No SuperItems Found", {}, {}, {{"Name", "SuperItemName"}}, nullptr, nullptr},
    };
    return all;
}

}  // namespace

// Relies on infos() having one row per Entity in enum order. For example, Entity::Location is 2
// and picks the third row.
const EntityInfo& entityInfo(Entity e) { return infos()[static_cast<size_t>(e)]; }

// The entities in enum order, the same order as the rows of infos().
const std::vector<Entity>& allEntities() {
    static const std::vector<Entity> all{Entity::Facility, Entity::ItemType, Entity::Location,
                                         Entity::Vendor,   Entity::Department, Entity::SuperItem};
    return all;
}

// The three static lists are built once. Facility and Vendor share the address list, Location gets
// the comments, ItemType gets the item type fields, and Department and SuperItem get the empty
// list.
const std::vector<FindField>& recordFindFields(Entity e) {
    static const std::vector<FindField> address = textFields(
        {{"Contact Name 2", "Contact2"}, {"Address 1", "Address1"}, {"Address 2", "Address2"}, {"City", "City"},
         {"State", "State"}, {"Zip", "Zip"}, {"Country", "Country"}, {"Cell Phone", "CellPhone"}, {"Fax", "Fax"},
         {"Email", "Email"}, {"Comment 1", "Comment1"}, {"Comment 2", "Comment2"}, {"Comment 3", "Comment3"}});
    static const std::vector<FindField> comments =
        textFields({{"Comment 1", "Comment1"}, {"Comment 2", "Comment2"}, {"Comment 3", "Comment3"}});
    static const std::vector<FindField> none;
    switch (e) {
        case Entity::Facility:
        case Entity::Vendor: return address;
        case Entity::Location: return comments;
        case Entity::ItemType: return itemTypeFindFields();
        default: return none;
    }
}

// Super items are filtered through their component rows. Every other entity is filtered by its
// key, its contains texts, its choice field and the chosen extra field.
Criteria recordFindCriteria(Entity e, const RecordFindCriteria& f) {
    const EntityInfo& info = entityInfo(e);
    Criteria c;
    if (e == Entity::SuperItem) {
        // Conditions on the components and their items become one IN over
        // the component table; the item is the component's own (same item
        // and facility).
        std::string select = "SELECT K.\"SuperItemID\" FROM \"tInventorySuperKidsList\" AS K";
        std::vector<db::Value> params;
        std::string where;
        // Joins each condition with AND after a leading WHERE, so all of them must hold for the
        // same component row.
        auto add = [&](const std::string& cond) { where += (where.empty() ? " WHERE " : " AND ") + cond; };
        // The item table is joined only when the name is tested; the other conditions need only
        // the component columns.
        if (!f.itemName.empty()) {
            select += " JOIN \"tInventoryItemList\" AS I ON K.\"ItemID\" = I.\"ItemID\" AND K.\"FacilityID\" = "
                      "I.\"FacilityID\"";
        }
        if (f.id) c.equals(info.key, db::Value(*f.id));
        // Only the first contains text is used, and it is tested against SuperItemName.
        if (!f.contains.empty()) c.contains("SuperItemName", f.contains[0]);
        if (f.itemId) {
            // Rejects NaN, infinities and magnitudes of 1e14 or more before the value reaches the
            // query. For example, 123456.5 passes and 1e14 throws.
            if (!std::isfinite(*f.itemId) || std::fabs(*f.itemId) >= 1e14)
                throw std::invalid_argument("Item ID: the value is out of range");
            add("K.\"ItemID\" = ?");
            params.push_back(db::Value(*f.itemId));
        }
        if (!f.itemName.empty()) {
            // Compares the upper-cased item name with the pattern from containsPattern, with
            // backslash as the LIKE escape character.
            add("arvo_upper(I.\"ItemName\") LIKE ? ESCAPE '\\'");
            params.push_back(db::Value(containsPattern(f.itemName)));
        }
        if (f.facility) {
            add("K.\"FacilityID\" = ?");
            params.push_back(db::Value(std::int64_t{*f.facility}));
        }
        // The IN subquery is added only when some component condition was given. With none, select
        // and params are dropped, so super items without components can still match.
        if (f.itemId || !f.itemName.empty() || f.facility) c.inSelect(info.key, select + where, std::move(params));
        return c;
    }
    // Contains texts pair with info.contains by position, up to the shorter of the two lists;
    // extra texts are ignored.
    if (f.id) c.equals(info.key, db::Value(*f.id));
    for (size_t i = 0; i < info.contains.size() && i < f.contains.size(); ++i)
        c.contains(info.contains[i].second, f.contains[i]);
    // A choice is ignored for entities without a choiceField (facility, vendor, department).
    if (f.choice && info.choiceField) c.equals(info.choiceField, db::Value(std::int64_t{*f.choice}));
    addFieldCriterion(c, recordFindFields(e), f.field);
    return c;
}

// Checks that the record exists first so it can report false. When the record is missing, nothing
// is written and the empty transaction is still committed.
bool deleteRecord(tInventory& inv, Entity e, std::int64_t id64) {
    const int id = static_cast<int>(id64);
    db::Database& db = inv.session().db();
    db::Transaction tx(db);
    bool found = false;
    switch (e) {
        case Entity::Facility: {
            found = inv.FacilityList->GetFacility(id).has_value();
            if (!found) break;
            // The facility's polling rows, matched on FacilityID, are deleted before the facility
            // itself. The facility's items are not touched here.
            store::TableList polling(inv.session(), store::table("tInventoryPollingList"));
            polling.access().deleteAll({{"FacilityID", db::Value(id64)}});
            inv.FacilityList->DeleteFacility(id);
            break;
        }
        case Entity::Location:
            // Only a location still in the table is deleted.
            found = inv.LocationList->GetLocation(id).has_value();
            if (found) inv.LocationList->DeleteLocation(id);
            break;
        case Entity::Vendor:
            found = inv.VendorList->GetVendor(id).has_value();
            if (found) inv.VendorList->DeleteVendor(id);
            break;
        case Entity::Department:
            found = inv.DepartmentList->GetDepartment(id).has_value();
            if (found) inv.DepartmentList->DeleteDepartment(id);
            break;
        case Entity::ItemType:
            found = inv.ItemTypeList->GetItemType(id).has_value();
            if (found) inv.ItemTypeList->DeleteItemType(id);
            break;
        case Entity::SuperItem: {
            auto& supers = *inv.SuperItemList;
            found = supers.GetSuperItem(id).has_value();
            if (!found) break;
            supers.DeleteSuperItem(id);
            // Its components no longer re-order from it.
            auto items = inv.ItemList->access();
            // Components are read before DeleteKidsOf below removes them. Each item is matched on
            // both ItemID and FacilityID.
            for (const auto& kid : supers.SuperKidsList.GetKidsOf(id))
                items.update({{"ItemID", db::Value(kid.ItemID)}, {"FacilityID", db::Value(std::int64_t{kid.FacilityID})}},
                             [](store::RowWriter& w) { w.setDouble("ReOrderFromID", 0); });
            supers.SuperKidsList.DeleteKidsOf(id);
            break;
        }
    }
    // Reached only if no step threw; found tells whether anything was deleted.
    tx.commit();
    return found;
}

namespace {

// Clears all three valuations (average, FIFO, LIFO) of unit cost and total amount, plus the
// quantity on hand and the quantity on order. Every other field keeps the value read.
void zeroValues(store::tInventoryItem& i) {
    i.AvgCostPerUnit = i.FIFOCostPerUnit = i.LIFOCostPerUnit = Money();
    i.AvgTotalAmount = i.FIFOTotalAmount = i.LIFOTotalAmount = Money();
    i.QuantityOnHand = 0;
    i.OnOrder = 0;
}

}  // namespace

// Throws invalid_argument naming the item and the facility when the item is not there. The copy is
// saved under facility 0, with the source ItemID passed as its identifier.
void duplicateItem(tInventory& inv, int facility, double item) {
    auto rec = inv.ItemList->GetItem(facility, item);
    if (!rec) throw std::invalid_argument("Item " + store::numberText(item) + " is not at facility " +
                                          std::to_string(facility));
    rec->FacilityID = 0;
    zeroValues(*rec);
    inv.ItemList->SaveItem(0, *rec, item);
}

// Facility strings from the list are parsed with stoi. Only the first component's facility is left
// out, and a super item with no components gets every facility. For example, facilities 1, 2 and 3
// with a first component at 2 give {1, 3}.
std::vector<int> superDuplicateFacilities(tInventory& inv, std::int64_t superItem) {
    const auto kids = inv.SuperItemList->SuperKidsList.GetKidsOf(static_cast<int>(superItem));
    std::vector<int> out;
    for (const auto& s : inv.FacilityList->GetFacilityList()) {
        const int f = std::stoi(s);
        if (kids.empty() || kids.front().FacilityID != f) out.push_back(f);
    }
    return out;
}

// Each case reads the source, throws missing() when it is absent, sets the copy's identifier to
// nextIdentifier() and saves the copy, all in one transaction.
std::int64_t duplicateRecord(tInventory& inv, Entity e, std::int64_t id64, bool copyItems,
                             std::optional<int> superFacility) {
    const int id = static_cast<int>(id64);
    // Builds, for example, "Facility 12 not found" from the entity's word.
    auto missing = [&] { return std::invalid_argument(entityInfo(e).word + std::to_string(id) + " not found"); };
    db::Transaction tx(inv.session().db());
    int copy = 0;
    switch (e) {
        case Entity::Facility: {
            auto f = inv.FacilityList->GetFacility(id);
            if (!f) throw missing();
            copy = static_cast<int>(inv.FacilityList->nextIdentifier());
            f->FacilityId = copy;
            inv.FacilityList->SaveFacility(copy, *f);
            if (!copyItems) break;
            auto items = inv.ItemList->access();
            std::vector<store::tInventoryItem> source;
            // Active items are collected first and saved afterwards, so no item is written while
            // forEach is still reading the facility's rows. Items in any other state are not
            // copied.
            items.forEach({{"FacilityID", db::Value(id64)}}, [&](const store::RowReader& row) {
                store::tInventoryItem i;
                i.ReadFromDB(row);
                if (store::itemState(i.ItemStatus) == store::ItemState::Active) source.push_back(std::move(i));
            });
            // The progress window may be absent, so each position update is guarded. The position
            // counts the items saved, up to source.size().
            auto progress = makeProgress("Adding to Item List", 0, static_cast<long long>(source.size()));
            long long n = 0;
            for (auto& i : source) {
                i.FacilityID = copy;
                zeroValues(i);
                // Saved at the new facility with the same ItemID and zeroed values.
                inv.ItemList->SaveItem(copy, i, i.ItemID);
                if (progress) progress->setPosition(++n);
            }
            break;
        }
        case Entity::SuperItem: {
            auto& supers = *inv.SuperItemList;
            auto s = supers.GetSuperItem(id);
            if (!s) throw missing();
            copy = static_cast<int>(supers.nextIdentifier());
            s->SuperItemId = copy;
            supers.SaveSuperItem(copy, *s);
            // Without a facility the copy gets no components.
            if (!superFacility) break;
            for (const auto& kid : supers.SuperKidsList.GetKidsOf(id)) {
                // A component is copied only when its item exists at the chosen facility and is
                // not already a component of any super item there. This keeps each item a
                // component of at most one super item.
                if (!inv.ItemList->GetItem(*superFacility, kid.ItemID)) continue;
                if (supers.SuperKidsList.SuperItemOf(kid.ItemID, *superFacility)) continue;
                store::tInventorySuperKids k{copy, kid.ItemID, *superFacility};
                supers.SuperKidsList.SaveSuperKids(copy, kid.ItemID, *superFacility, k);
            }
            break;
        }
        case Entity::Location: {
            auto r = inv.LocationList->GetLocation(id);
            if (!r) throw missing();
            copy = static_cast<int>(inv.LocationList->nextIdentifier());
            r->LocationId = copy;
            inv.LocationList->SaveLocation(copy, *r);
            break;
        }
        case Entity::Vendor: {
            auto r = inv.VendorList->GetVendor(id);
            if (!r) throw missing();
            copy = static_cast<int>(inv.VendorList->nextIdentifier());
            r->VendorId = copy;
            inv.VendorList->SaveVendor(copy, *r);
            break;
        }
        case Entity::Department: {
            auto r = inv.DepartmentList->GetDepartment(id);
            if (!r) throw missing();
            copy = static_cast<int>(inv.DepartmentList->nextIdentifier());
            r->DepartmentID = copy;
            inv.DepartmentList->SaveDepartment(copy, *r);
            break;
        }
        case Entity::ItemType: {
            auto r = inv.ItemTypeList->GetItemType(id);
            if (!r) throw missing();
            copy = static_cast<int>(inv.ItemTypeList->nextIdentifier());
            r->ItemTypeID = copy;
            inv.ItemTypeList->SaveItemType(copy, *r);
            break;
        }
    }
    tx.commit();
    return copy;
}

// Only item types with Changed set are applied. With none, it returns 0 before any transaction or
// progress window is opened.
std::size_t applyChangedItemTypes(tInventory& inv) {
    using T = store::tInventoryItemType;
    std::vector<T> changed;
    for (auto& [id, type] : inv.ItemTypeList->GetItemTypeObjectList())
        if (type.Changed) changed.push_back(type);
    if (changed.empty()) return 0;
    auto items = inv.ItemList->access();
    const std::int64_t itemCount = items.count();
    // The progress range is types times items, and each type advances it by the whole item count,
    // however many items its update matched. For example, 2 types and 500 items give a range of
    // 1000, with positions 500 and 1000.
    auto progress = makeProgress("Updating Items", 0, static_cast<long long>(changed.size()) * itemCount);
    db::Transaction tx(inv.session().db());
    std::size_t written = 0;
    long long step = 0;
    // One timestamp is taken for the whole run, so every item written gets the same
    // DateLastChanged.
    const Timestamp now = nowTimestamp();
    for (T& t : changed) {
        auto write = [&](store::RowWriter& w) {
            // Each helper writes a field only when the type's value differs from its blank
            // sentinel, so an item keeps its own value for a blank field. The booleans have no
            // blank and are always written.
            auto text = [&](const char* f, const std::string& v) {
                if (!v.empty()) w.setText(f, v);
            };
            auto money = [&](const char* f, Money v, Money blank) {
                if (v != blank) w.setMoney(f, v);
            };
            auto id = [&](const char* f, int v) {
                if (v != T::BlankId) w.setInt(f, v);
            };
            auto qty = [&](const char* f, double v) {
                if (v != T::BlankQuantity) w.setDouble(f, v);
            };
            auto date = [&](const char* f, Timestamp v) {
                if (v != T::BlankDate) w.setTimestamp(f, v);
            };
            text("Comment1", t.Comment1);
            text("Comment2", t.Comment2);
            text("Comment3", t.Comment3);
            date("DateFrom", t.DateFrom);
            date("DateTo", t.DateTo);
            money("DefaultCost", t.DefaultCost, T::BlankDefaultCost);
            id("DepartmentID", t.DepartmentID);
            w.setBool("FractionalItem", t.FractionalItem);
            id("LocationID", t.LocationID);
            w.setBool("LowPoint", t.LowPoint);
            text("Mfg", t.Mfg);
            text("MfgsID", t.MfgsID);
            w.setBool("NotExport", t.NotExport);
            qty("PackageQty1", t.PackageQty1);
            qty("PackageQty2", t.PackageQty2);
            qty("PackageQty3", t.PackageQty3);
            // Covers Price1 to Price6 and ProfitPercent1 to ProfitPercent6, each skipped when
            // blank.
            for (int n = 1; n <= 6; ++n) {
                money(("Price" + std::to_string(n)).c_str(), t.PriceAt(n), T::BlankPrice);
                money(("ProfitPercent" + std::to_string(n)).c_str(), t.ProfitPercentAt(n), T::BlankProfitPercent);
            }
            id("PrimaryVendorID", t.PrimaryVendorID);
            qty("ReOrderPoint", t.ReOrderPoint);
            qty("ReOrderQty", t.ReOrderQty);
            text("ReOrderUnit1", t.ReOrderUnit1);
            text("ReOrderUnit2", t.ReOrderUnit2);
            text("ReOrderUnit3", t.ReOrderUnit3);
            qty("SalesUnit", t.SalesUnit);
            id("SecondaryVendorID", t.SecondaryVendorID);
            w.setBool("Standing", t.Standing);
            qty("StandingQty", t.StandingQty);
            id("TertiaryVendorID", t.TertiaryVendorID);
            w.setTimestamp("DateLastChanged", now);
        };
        // Updates every item with this ItemTypeID and adds the count of rows written to the total.
        written += items.update({{"ItemTypeID", db::Value(std::int64_t{t.ItemTypeID})}}, write);
        step += itemCount;
        if (progress) progress->setPosition(step);
        // The cleared flag is saved in the same transaction as the item updates.
        t.Changed = false;
        inv.ItemTypeList->SaveItemType(t.ItemTypeID, t);
    }
    tx.commit();
    return written;
}

}  // namespace arvo::maint
