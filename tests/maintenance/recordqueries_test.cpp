/*
 * Checks finding, deleting and duplicating records of each maintenance entity, and pushing changed
 * item types to their items. The fixture writes five facilities, vendors, locations, departments
 * and item types under the same awkward names, four items across two facilities, and two super
 * items with three components. found() builds a ListQuery from the entity's table, key and find
 * order, applies the record criteria, and returns the key of each row. Triggers that raise an
 * abort are added to make a multi-step write fail partway, and the tests then check that none of
 * its steps remain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Inventory.h"
#include "maintenance/RecordQueries.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::maint;

namespace {

class RecordQueriesTest : public ::testing::Test {
protected:
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};

    void SetUp() override {
        int n = 0;
        // n runs from 1 to 5 and is the id of every record made in that pass.
        for (const char* name : {"O'Brien Supply", "12\" Pipes", "50% Outlet", "500 Outlet", "Grüne Wiese"}) {
            ++n;
            store::tInventoryFacility f;
            f.FacilityId = n;
            f.FacilityName = name;
            // Only facility 1 has a city, which the city cases rely on.
            f.City = n == 1 ? "Springfield" : "";
            inv.FacilityList->SaveFacility(n, f);
            store::tInventoryVendor v;
            v.VendorId = n;
            v.VendorName = name;
            inv.VendorList->SaveVendor(n, v);
            store::tInventoryLocation l;
            l.LocationId = n;
            l.LocationName = name;
            // Locations 2 to 5 are located at 1, and location 1 is located at 0.
            l.LocatedAtID = n > 1 ? 1 : 0;
            inv.LocationList->SaveLocation(n, l);
            store::tInventoryDepartment d;
            d.DepartmentID = n;
            d.DepartmentName = name;
            inv.DepartmentList->SaveDepartment(n, d);
            store::tInventoryItemType t;
            t.ItemTypeID = n;
            t.ItemTypeName = name;
            // Odd-numbered types get primary vendor 3, so the vendor choice finds types 1, 3 and
            // 5.
            t.PrimaryVendorID = n % 2 ? 3 : 0;
            inv.ItemTypeList->SaveItemType(n, t);
        }
        for (int f : {1, 2})
            for (double id : {10.0, 11.0}) {
                store::tInventoryItem i;
                i.ItemID = id;
                i.FacilityID = f;
                i.ItemName = id == 10 ? "Cola 50%" : "Gum";
                // Every item starts with ReOrderFromID 7, so the delete tests can see which items
                // were reset to 0.
                i.ReOrderFromID = 7;
                inv.ItemList->SaveItem(f, i, id);
            }
        for (auto [id, name] : {std::pair{1, "Cola Case"}, std::pair{2, "Gum Box"}}) {
            store::tInventorySuperItem s;
            s.SuperItemId = id;
            s.SuperItemName = name;
            inv.SuperItemList->SaveSuperItem(id, s);
        }
        // Super item 1 gets item 10 at facilities 1 and 2. Super item 2 gets item 11 at facility
        // 2.
        auto kid = [&](int super, double item, int facility) {
            store::tInventorySuperKids k{super, item, facility};
            inv.SuperItemList->SuperKidsList.SaveSuperKids(super, item, facility, k);
        };
        kid(1, 10, 1);
        kid(1, 10, 2);
        kid(2, 11, 2);
    }

    std::vector<std::int64_t> found(Entity e, const RecordFindCriteria& c) {
        const EntityInfo& info = entityInfo(e);
        ListQuery q(inv.session().db(), store::table(info.table), {info.key}, info.findOrder);
        q.setCriteria(recordFindCriteria(e, c));
        std::vector<std::int64_t> out;
        // keyColumns() gives the key's position within each row. integerValue reads that value as
        // an integer.
        const int key = q.keyColumns()[0];
        for (auto& r : q.rows(0, 100)) out.push_back(integerValue(r[static_cast<size_t>(key)]));
        return out;
    }
};

struct RecordCase {
    const char* name;
    Entity entity;
    RecordFindCriteria criteria;
    std::vector<std::int64_t> ids;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

RecordFindCriteria named(std::string text) {
    RecordFindCriteria c;
    c.contains = {std::move(text)};
    return c;
}

// Super items are skipped in the name loop because their names are not the shared fixture names.
// They get their own cases further down.
std::vector<RecordCase> recordCases() {
    std::vector<RecordCase> cases;
    for (Entity e : allEntities()) {
        if (e == Entity::SuperItem) continue;
        cases.push_back({"QuoteInName", e, named("o'brien"), {1}});
        cases.push_back({"DoubleQuoteInName", e, named("12\""), {2}});
        cases.push_back({"PercentIsLiteral", e, named("50%"), {3}});
        cases.push_back({"NonAsciiWithoutCase", e, named("GRÜNE"), {5}});
    }
    RecordFindCriteria c;
    c.id = 4;
    cases.push_back({"IdAlone", Entity::Vendor, c, {4}});
    c = {};
    c.choice = 1;
    cases.push_back({"LocatedAt", Entity::Location, c, {2, 3, 4, 5}});
    c = {};
    c.choice = 3;
    cases.push_back({"ItemTypePrimaryVendor", Entity::ItemType, c, {1, 3, 5}});
    c = {};
    c.field.field = 3;  // "City"
    c.field.text = "spring";
    cases.push_back({"FacilityCityContains", Entity::Facility, c, {1}});
    c.field.text = "";
    cases.push_back({"FacilityCityBlank", Entity::Facility, c, {2, 3, 4, 5}});
    c = {};
    c.facility = 2;
    // The facility criterion goes through the components: both super items have one at facility 2.
    cases.push_back({"SuperItemByComponentFacility", Entity::SuperItem, c, {1, 2}});
    // Adding the item name "50%" leaves only super item 1, whose component item 10 is named "Cola
    // 50%".
    c.itemName = "50%";
    cases.push_back({"SuperItemByComponentName", Entity::SuperItem, c, {1}});
    c = {};
    c.itemId = 11;
    c.contains = {"box"};
    cases.push_back({"SuperItemByItemAndName", Entity::SuperItem, c, {2}});
    return cases;
}

class RecordFind : public RecordQueriesTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordFind, FindsExactlyTheRows) { EXPECT_EQ(found(GetParam().entity, GetParam().criteria), GetParam().ids); }

// Case names repeat across entities, so each test name joins the entity's word with its spaces
// removed, the case name and the index.
INSTANTIATE_TEST_SUITE_P(Criteria, RecordFind, ::testing::ValuesIn(recordCases()), [](const auto& info) {
    std::string word = entityInfo(info.param.entity).word;
    word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
    return word + "_" + info.param.name + "_" + std::to_string(info.index);
});

TEST(RecordFindFields, FacilityCityIsTheFourthFieldAndItemTypesHaveNoItemOnlyFields) {
    EXPECT_STREQ(recordFindFields(Entity::Facility)[3].column, "City");
    for (const FindField& f : recordFindFields(Entity::ItemType))
        EXPECT_STRNE(f.column, "QuantityOnHand");
    // Departments have no find fields at all.
    EXPECT_TRUE(recordFindFields(Entity::Department).empty());
}

TEST_F(RecordQueriesTest, DeletingASuperItemFreesItsComponentsInOneStep) {
    // Returns true when a record was removed. It also deletes super item 1's components and resets
    // ReOrderFromID on the items they named.
    EXPECT_TRUE(deleteRecord(inv, Entity::SuperItem, 1));
    EXPECT_FALSE(inv.SuperItemList->GetSuperItem(1));
    EXPECT_TRUE(inv.SuperItemList->SuperKidsList.GetKidsOf(1).empty());
    EXPECT_EQ(inv.ItemList->GetItem(1, 10)->ReOrderFromID, 0);
    EXPECT_EQ(inv.ItemList->GetItem(2, 10)->ReOrderFromID, 0);
    EXPECT_EQ(inv.ItemList->GetItem(2, 11)->ReOrderFromID, 7);  // another super item's component
    EXPECT_EQ(inv.SuperItemList->SuperKidsList.GetKidsOf(2).size(), 1u);
}

TEST_F(RecordQueriesTest, ADeleteThatFailsMidwayLeavesTheSuperItemAndItsComponents) {
    // A trigger makes the removal of the components fail after the super
    // item itself and the items were written.
    inv.session().db().exec(
        "CREATE TRIGGER fail_kids BEFORE DELETE ON tInventorySuperKidsList BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(deleteRecord(inv, Entity::SuperItem, 1), db::Error);
    EXPECT_TRUE(inv.SuperItemList->GetSuperItem(1));
    EXPECT_EQ(inv.SuperItemList->SuperKidsList.GetKidsOf(1).size(), 2u);
    EXPECT_EQ(inv.ItemList->GetItem(1, 10)->ReOrderFromID, 7);
}

TEST_F(RecordQueriesTest, DeletingAFacilityTakesItsPollingRecordAndAMissingRecordIsNoDelete) {
    auto& db = inv.session().db();
    // Makes sure the polling table exists before the raw INSERT into it.
    store::checkTable(db, store::table("tInventoryPollingList"));
    db.exec("INSERT INTO tInventoryPollingList (FacilityID) VALUES (2)");
    EXPECT_TRUE(deleteRecord(inv, Entity::Facility, 2));
    EXPECT_EQ(std::get<std::int64_t>(*db.scalar("SELECT COUNT(*) FROM tInventoryPollingList")), 0);
    EXPECT_FALSE(inv.FacilityList->GetFacility(2));
    // Deleting a record that does not exist returns false and removes nothing.
    EXPECT_FALSE(deleteRecord(inv, Entity::Location, 99));
    EXPECT_EQ(inv.LocationList->GetLocationList().size(), 5u);
}

TEST_F(RecordQueriesTest, DuplicatingAFacilityCopiesItsLiveItemsWithNoStockOnlyWhenAsked) {
    auto i = *inv.ItemList->GetItem(1, 10);
    i.QuantityOnHand = 5;
    i.FIFOTotalAmount = Money::parse("12.5");
    i.AvgCostPerUnit = Money::parse("2.5");
    i.OnOrder = 3;
    i.Price1 = Money::parse("4");
    inv.ItemList->SaveItem(1, i, 10);
    auto dead = *inv.ItemList->GetItem(1, 11);
    dead.ItemStatus = 2;
    inv.ItemList->SaveItem(1, dead, 11);

    // The copy takes the next free id, 6, after the five fixture facilities. Passing false copies
    // no items.
    EXPECT_EQ(duplicateRecord(inv, Entity::Facility, 1, false), 6);
    EXPECT_EQ(inv.FacilityList->GetFacility(6)->FacilityName, "O'Brien Supply");
    EXPECT_FALSE(inv.ItemList->GetItem(6, 10));

    // Passing true copies live items with stock, on-order quantities and costs cleared and prices
    // kept. Item 11 has status 2 and is not copied.
    EXPECT_EQ(duplicateRecord(inv, Entity::Facility, 1, true), 7);
    auto copy = inv.ItemList->GetItem(7, 10);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->QuantityOnHand, 0);
    EXPECT_EQ(copy->OnOrder, 0);
    EXPECT_EQ(copy->FIFOTotalAmount, Money());
    EXPECT_EQ(copy->AvgCostPerUnit, Money());
    EXPECT_EQ(copy->Price1.toString(), "4.0000");
    EXPECT_FALSE(inv.ItemList->GetItem(7, 11));  // dead items stay behind
}

TEST_F(RecordQueriesTest, DuplicatingASuperItemTakesComponentsFromTheChosenFacility) {
    // Super item 2 has item 11 at facility 2; its copy at facility 1 gets
    // item 11 there. Super item 1 (item 10 at 1 and 2) copied to facility 2
    // gets nothing: item 10 at 2 is a component already.
    EXPECT_EQ(superDuplicateFacilities(inv, 2), (std::vector<int>{1, 3, 4, 5}));
    const auto a = duplicateRecord(inv, Entity::SuperItem, 2, false, 1);
    EXPECT_EQ(a, 3);
    auto kids = inv.SuperItemList->SuperKidsList.GetKidsOf(3);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0].ItemID, 11);
    EXPECT_EQ(kids[0].FacilityID, 1);
    // Without a facility argument, the copy of super item 1 has no components either.
    EXPECT_TRUE(inv.SuperItemList->SuperKidsList.GetKidsOf(duplicateRecord(inv, Entity::SuperItem, 1, false, 2)).empty());
    EXPECT_TRUE(inv.SuperItemList->SuperKidsList.GetKidsOf(duplicateRecord(inv, Entity::SuperItem, 1)).empty());
}

TEST_F(RecordQueriesTest, DuplicatingAnItemOrARecordGivesACopyToMaintain) {
    auto i = *inv.ItemList->GetItem(2, 11);
    i.QuantityOnHand = 9;
    inv.ItemList->SaveItem(2, i, 11);
    // The copy is made at facility 0 with no stock and keeps its name.
    duplicateItem(inv, 2, 11);
    auto copy = inv.ItemList->GetItem(0, 11);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->QuantityOnHand, 0);
    EXPECT_EQ(copy->ItemName, "Gum");
    for (Entity e : {Entity::Department, Entity::Vendor, Entity::Location, Entity::ItemType})
        EXPECT_EQ(duplicateRecord(inv, e, 3), 6) << entityInfo(e).word;
    EXPECT_EQ(inv.DepartmentList->GetDepartment(6)->DepartmentName, "50% Outlet");
    // A source id that does not exist raises invalid_argument.
    EXPECT_THROW(duplicateRecord(inv, Entity::Vendor, 99), std::invalid_argument);
}

TEST_F(RecordQueriesTest, ChangedItemTypesReachTheirItemsAndOnlyTheirFilledFields) {
    // Each call sets an item's type, department 9 and Mfg "Own", so the test can tell which fields
    // the type overwrites.
    auto setType = [&](double item, int facility, int type) {
        auto i = *inv.ItemList->GetItem(facility, item);
        i.ItemTypeID = type;
        i.DepartmentID = 9;
        i.Mfg = "Own";
        inv.ItemList->SaveItem(facility, i, item);
    };
    setType(10, 1, 2);
    setType(10, 2, 2);
    setType(11, 1, 4);
    auto t = *inv.ItemTypeList->GetItemType(2);
    t.DepartmentID = 5;
    t.Price1 = Money::parse("2.5");
    t.Changed = true;
    inv.ItemTypeList->SaveItemType(2, t);

    // Returns 2 for the two items of type 2, item 10 at both facilities. The type's department and
    // price are copied to them, its blank Mfg is not, and DateLastChanged is set.
    EXPECT_EQ(applyChangedItemTypes(inv), 2u);
    for (int f : {1, 2}) {
        auto i = *inv.ItemList->GetItem(f, 10);
        EXPECT_EQ(i.DepartmentID, 5);
        EXPECT_EQ(i.Price1.toString(), "2.5000");
        EXPECT_EQ(i.Mfg, "Own");  // blank in the type: kept
        EXPECT_TRUE(i.DateLastChanged);
    }
    EXPECT_EQ(inv.ItemList->GetItem(1, 11)->DepartmentID, 9);  // another type
    EXPECT_FALSE(inv.ItemTypeList->GetItemType(2)->Changed);
    // The Changed flag was cleared, so a second run updates nothing.
    EXPECT_EQ(applyChangedItemTypes(inv), 0u);
}

TEST_F(RecordQueriesTest, ApplyingItemTypesThatFailsMidwayChangesNoItem) {
    for (int type : {1, 2}) {
        auto t = *inv.ItemTypeList->GetItemType(type);
        t.DepartmentID = 5;
        t.Changed = true;
        inv.ItemTypeList->SaveItemType(type, t);
    }
    auto i = *inv.ItemList->GetItem(1, 10);
    i.ItemTypeID = 1;
    inv.ItemList->SaveItem(1, i, 10);
    // Clearing the second type's flag fails, after the first type's items
    // and flag were written.
    inv.session().db().exec(
        "CREATE TRIGGER fail_type BEFORE UPDATE ON tInventoryItemTypeList WHEN OLD.ItemTypeID = 2 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(applyChangedItemTypes(inv), db::Error);
    EXPECT_EQ(inv.ItemList->GetItem(1, 10)->DepartmentID, 0);
    EXPECT_TRUE(inv.ItemTypeList->GetItemType(1)->Changed);
}

}  // namespace
