// Saving and discarding records of the maintenance windows, and the rules
// of a super item's components.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/Inventory.h"
#include "maintenance/RecordEdit.h"
#include "store/TableAccess.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::maint;

namespace {

// Opens an inventory on a fresh data directory with Command access. item() saves a record named
// "Item <id>" and returns it. count() counts the matching rows of any table, or all of its rows
// when where is empty.
class RecordEditTest : public ::testing::Test {
protected:
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};

    store::tInventoryItem item(int facility, double id, double salesUnit = 1, double onHand = 0, int status = 0) {
        store::tInventoryItem i;
        i.ItemID = id;
        i.FacilityID = facility;
        i.ItemName = "Item " + store::numberText(id);
        i.SalesUnit = salesUnit;
        i.QuantityOnHand = onHand;
        i.ItemStatus = status;
        inv.ItemList->SaveItem(facility, i, id);
        return i;
    }
    std::int64_t count(const char* table, const store::Match& where = {}) {
        return store::TableList(inv.session(), store::table(table)).access().count(where);
    }
};

// The third argument of saveRecord is the identifier the record had when it was opened, or nullopt
// for a new record. Every case reuses an identifier held by a different record, so each must be
// refused with a message quoting the holder's name.
TEST_F(RecordEditTest, AnIdentifierHeldByAnotherRecordIsRefusedAndNothingIsOverwritten) {
    inv.DepartmentList->SaveDepartment(5, {5, "Grocery"});
    inv.FacilityList->SaveFacility(2, {2, "Main Street"});
    store::tInventoryItemType held;
    held.ItemTypeID = 3;
    held.ItemTypeName = "Cans";
    inv.ItemTypeList->SaveItemType(3, held);

    struct Case {
        const char* name;
        std::function<void()> save;
        const char* message;
    };
    store::tInventoryItemType clash;
    clash.ItemTypeID = 3;
    clash.ItemTypeName = "Bottles";
    const Case cases[] = {
        {"new department", [&] { saveRecord(inv, store::tInventoryDepartment{5, "Dairy"}, std::nullopt); },
         "Department ID 5 is already used by \"Grocery\". Please choose another ID."},
        {"copy renumbered", [&] { saveRecord(inv, store::tInventoryDepartment{5, "Dairy"}, 9); },
         "Department ID 5 is already used by \"Grocery\". Please choose another ID."},
        {"new facility", [&] { saveRecord(inv, store::tInventoryFacility{2, "Mall"}, std::nullopt); },
         "Facility ID 2 is already used by \"Main Street\". Please choose another ID."},
        {"new item type", [&] { saveRecord(inv, clash, std::nullopt); },
         "Item Type ID 3 is already used by \"Cans\". Please choose another ID."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.save();
            ADD_FAILURE() << "not refused";
        } catch (const RecordRefused& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // After all four refusals the original names are unchanged. The table checked for polling
    // records is still empty, so no refused facility wrote one.
    EXPECT_EQ(inv.DepartmentList->GetDepartment(5)->DepartmentName, "Grocery");
    EXPECT_EQ(inv.FacilityList->GetFacility(2)->FacilityName, "Main Street");
    EXPECT_EQ(inv.ItemTypeList->GetItemType(3)->ItemTypeName, "Cans");
    EXPECT_EQ(count("tInventoryPollingList"), 0);

    // Its own identifier is no clash; a renumbered copy leaves its old row.
    saveRecord(inv, store::tInventoryDepartment{5, "Grocery & Dry"}, 5);
    EXPECT_EQ(inv.DepartmentList->GetDepartment(5)->DepartmentName, "Grocery & Dry");
    inv.DepartmentList->SaveDepartment(6, {6, "Copy"});
    // Saving department 6 under the new number 8 moves it: no row is left at 6.
    saveRecord(inv, store::tInventoryDepartment{8, "Copy"}, 6);
    EXPECT_FALSE(inv.DepartmentList->GetDepartment(6));
    EXPECT_TRUE(inv.DepartmentList->GetDepartment(8));
    // An identifier of zero is refused on its own.
    EXPECT_THROW(saveRecord(inv, store::tInventoryDepartment{0, "No number"}, std::nullopt), RecordRefused);
}

TEST_F(RecordEditTest, ASavedFacilityHasExactlyOnePollingRecordWithItsSwitchesOff) {
    // The facility is saved once as new and once as an edit under its own number, and the polling
    // table still holds one row for it.
    saveRecord(inv, store::tInventoryFacility{4, "North"}, std::nullopt);
    saveRecord(inv, store::tInventoryFacility{4, "North End"}, 4);
    EXPECT_EQ(count("tInventoryPollingList", {{"FacilityID", db::Value(std::int64_t{4})}}), 1);
    auto st = inv.session().db().prepare(
        "SELECT NewReports + ExportPLU + ZXReports + ImportPLU + AreaReports FROM tInventoryPollingList");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 0);
}

TEST_F(RecordEditTest, DiscardingAFacilityCopyRemovesItWithItsItemsAndLeavesTheSourceAlone) {
    saveRecord(inv, store::tInventoryFacility{1, "Main"}, std::nullopt);
    item(1, 100, 1, 5);
    item(1, 101, 1, 7);
    // Passing true copies the source facility's items to the copy, so it starts with two.
    const auto copy = duplicateRecord(inv, Entity::Facility, 1, true);
    ASSERT_EQ(count("tInventoryItemList", {{"FacilityID", db::Value(copy)}}), 2);
    // Removes the copy's facility row, its items and its polling record. The source facility keeps
    // its two items and its stock of 5.
    discardRecord(inv, Entity::Facility, copy);
    EXPECT_FALSE(inv.FacilityList->GetFacility(static_cast<int>(copy)));
    EXPECT_EQ(count("tInventoryItemList", {{"FacilityID", db::Value(copy)}}), 0);
    EXPECT_EQ(count("tInventoryPollingList", {{"FacilityID", db::Value(copy)}}), 0);
    EXPECT_EQ(count("tInventoryItemList", {{"FacilityID", db::Value(std::int64_t{1})}}), 2);
    EXPECT_EQ(inv.ItemList->GetItem(1, 100)->QuantityOnHand, 5);
}

TEST_F(RecordEditTest, ADiscardThatFailsMidwayLeavesTheCopyAndItsItems) {
    saveRecord(inv, store::tInventoryFacility{1, "Main"}, std::nullopt);
    item(1, 100);
    const auto copy = duplicateRecord(inv, Entity::Facility, 1, true);
    // The item rows of the copy cannot go: the facility row must come back.
    inv.session().db().exec(
        "CREATE TRIGGER keep BEFORE DELETE ON tInventoryItemList BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_ANY_THROW(discardRecord(inv, Entity::Facility, copy));
    inv.session().db().exec("DROP TRIGGER keep");
    // The facility row and the item of the copy are both still present, so the discard's writes
    // are undone together.
    EXPECT_TRUE(inv.FacilityList->GetFacility(static_cast<int>(copy)));
    EXPECT_EQ(count("tInventoryItemList", {{"FacilityID", db::Value(copy)}}), 1);
}

TEST_F(RecordEditTest, TotalsAreKeptInThousandthsOfASalesUnit) {
    // kidShare counts thousandths of a sales unit: a is 10 on hand in units of 2, which is 20000.
    // b is 5 in units of 1, which is 5000.
    const auto a = item(1, 100, 2, 10);  // 20 sales units' worth
    const auto b = item(1, 101, 1, 5);
    const std::int64_t total = kidShare(a) + kidShare(b);
    EXPECT_EQ(total, 25000);
    // totalInUnit divides by the unit size: 25000 over unit 2 is 12.5, and over unit 1 it is 25. A
    // unit of zero gives 0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(totalInUnit(total, a.SalesUnit), 12.5);
    EXPECT_DOUBLE_EQ(totalInUnit(total, b.SalesUnit), 25);
    EXPECT_DOUBLE_EQ(totalInUnit(total, 0), 0);
}

// superFacility is the facility of the super item's existing components, or nullopt when it has
// none yet. refusal is the expected message, or nullopt when the item is accepted.
struct KidCase {
    const char* name;
    double item;
    int facility;
    std::optional<int> superFacility;
    std::optional<std::string> refusal;
};
void PrintTo(const KidCase& c, std::ostream* os) { *os << c.name; }

class KidRules : public RecordEditTest, public ::testing::WithParamInterface<KidCase> {};

TEST_P(KidRules, ComponentsFollowTheRules) {
    // Item 100 exists at facilities 1 and 2. Item 101 has status 1 and item 102 has status 2. Item
    // 103 is already a component of super item 2. Every case asks about super item 1.
    inv.SuperItemList->SaveSuperItem(1, {1, "Case of cola"});
    inv.SuperItemList->SaveSuperItem(2, {2, "Kit"});
    item(1, 100);
    item(2, 100);
    item(1, 101, 1, 0, 1);
    item(1, 102, 1, 0, 2);
    item(1, 103);
    inv.SuperItemList->SuperKidsList.SaveSuperKids(2, 103, 1, {2, 103, 1});
    const KidCase& c = GetParam();
    auto rec = inv.ItemList->GetItem(c.facility, c.item);
    ASSERT_TRUE(rec);
    EXPECT_EQ(kidRefusal(inv, 1, c.superFacility, *rec), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    SuperItems, KidRules,
    ::testing::Values(KidCase{"ActiveItemFirstComponent", 100, 1, std::nullopt, std::nullopt},
                      KidCase{"SameFacility", 100, 1, 1, std::nullopt},
                      KidCase{"OtherFacility", 100, 2, 1, "Cannot use Items in a different Facility"},
                      KidCase{"Inactive", 101, 1, 1, "This item is dead or inactive"},
                      KidCase{"Dead", 102, 1, std::nullopt, "This item is dead or inactive"},
                      KidCase{"ComponentOfAnother", 103, 1, 1, "This Item is already assigned to another Super Item"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordEditTest, SavingASuperItemWritesItsComponentsInOneGo) {
    item(1, 100);
    item(1, 101);
    item(1, 102);
    item(2, 100);
    // Each component pair is an item id and a facility.
    saveSuperItem(inv, {1, "Case"}, std::nullopt, {{100, 1}, {101, 1}});
    EXPECT_EQ(inv.SuperItemList->SuperKidsList.GetKidsOf(1).size(), 2u);
    // 101 leaves, 102 comes.
    saveSuperItem(inv, {1, "Case"}, 1, {{100, 1}, {102, 1}});
    const auto kids = inv.SuperItemList->SuperKidsList.GetKidsOf(1);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].ItemID, 100);
    EXPECT_EQ(kids[1].ItemID, 102);
    // A component of another super item, or one in another facility, stops
    // the whole save.
    inv.SuperItemList->SaveSuperItem(2, {2, "Kit"});
    // Item 100 at facility 1 already belongs to super item 1, so super item 2 may not take it.
    EXPECT_THROW(saveSuperItem(inv, {2, "Kit renamed"}, 2, {{100, 1}}), RecordRefused);
    // The pair 100 at facility 2 sits in a different facility from the other components. The whole
    // save is refused, and neither the name nor the components change.
    EXPECT_THROW(saveSuperItem(inv, {1, "Case renamed"}, 1, {{100, 1}, {102, 1}, {100, 2}}), RecordRefused);
    EXPECT_EQ(inv.SuperItemList->GetSuperItem(2)->SuperItemName, "Kit");
    EXPECT_EQ(inv.SuperItemList->GetSuperItem(1)->SuperItemName, "Case");
    EXPECT_TRUE(inv.SuperItemList->SuperKidsList.GetKidsOf(2).empty());
    EXPECT_EQ(inv.SuperItemList->SuperKidsList.GetKidsOf(1).size(), 2u);
}

// Components already stored at two facilities are saved again unchanged, and the save is not
// refused for the facility difference.
TEST_F(RecordEditTest, ASuperItemSpreadOverFacilitiesKeepsItsComponentsWhenSaved) {
    item(1, 100);
    item(2, 100);
    auto& kids = inv.SuperItemList->SuperKidsList;
    inv.SuperItemList->SaveSuperItem(1, {1, "Case"});
    kids.SaveSuperKids(1, 100, 1, {1, 100, 1});
    kids.SaveSuperKids(1, 100, 2, {1, 100, 2});
    saveSuperItem(inv, {1, "Case of 12"}, 1, {{100, 1}, {100, 2}});
    EXPECT_EQ(kids.GetKidsOf(1).size(), 2u);
}

TEST_F(RecordEditTest, OnlyTemplateFieldsMakeAnItemTypeChanged) {
    store::tInventoryItemType a;
    a.ItemTypeID = 1;
    a.ItemTypeName = "Cans";
    store::tInventoryItemType b = a;
    b.ItemTypeName = "Tins";
    b.Changed = true;
    // The name and the Changed flag are not template fields, so changing them makes no difference.
    EXPECT_FALSE(templateDiffers(a, b));
    b.Price3 = Money::fromWhole(2);
    EXPECT_TRUE(templateDiffers(a, b));
}

}  // namespace
