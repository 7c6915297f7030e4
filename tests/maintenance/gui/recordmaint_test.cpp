// The record maintenance windows driven offscreen with real key and mouse
// events: their save checks, the country and state of an address, the
// copies Duplicate makes and Cancel removes, item type pricing, super item
// components and the list windows' New, Maintain and Duplicate.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <ostream>

#include "app/Inventory.h"
#include "maintenance/gui/RecordListWindow.h"
#include "maintenance/gui/RecordMaintWindows.h"
#include "maintenance/gui/TfrmArvoInventoryItemTypeMaint.h"
#include "maintenance/gui/TfrmArvoInventorySuperItemMaint.h"
#include "report/gui/ReportPreview.h"
#include "store/TableAccess.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"

using namespace arvo;
using namespace arvo::maint;

namespace {

using test::child;
using test::settle;

void click(QObject& w, const char* button) { QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton); }

// Replaces the text the way a user would: focus, select all, Delete, then type. Edit handlers fire
// just as they do for a user. An empty text stops after the Delete, which leaves the field
// cleared. The blank-vendor case types "  ", so whitespace-only names also count as blank.
void retype(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(e, text);
}

// Every test gets its own TestEnv and a tInventory opened on its data directory. env is declared
// before inv, so it is built first, and inv's initializer can call env.dataDir().
class MaintWindows : public ::testing::Test {
protected:
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};

    // Seeds records 1, 2 and 3, each named "Record n", in six lists: facility, vendor, location,
    // department, item type and super item. The tests rely on this in three ways: each table
    // starts with 3 rows, a duplicate gets id 4, and department ID 2 already belongs to "Record
    // 2".
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) {
            const std::string name = "Record " + std::to_string(n);
            inv.FacilityList->SaveFacility(n, {n, name});
            store::tInventoryVendor v;
            v.VendorId = n;
            v.VendorName = name;
            inv.VendorList->SaveVendor(n, v);
            store::tInventoryLocation l;
            l.LocationId = n;
            l.LocationName = name;
            inv.LocationList->SaveLocation(n, l);
            inv.DepartmentList->SaveDepartment(n, {n, name});
            store::tInventoryItemType t;
            t.ItemTypeID = n;
            t.ItemTypeName = name;
            inv.ItemTypeList->SaveItemType(n, t);
            inv.SuperItemList->SaveSuperItem(n, {n, name});
        }
    }
    // Saves an item named "Item <id>" with the given sales unit and quantity on hand at the
    // facility, and returns the saved values.
    store::tInventoryItem item(int facility, double id, double salesUnit, double onHand) {
        store::tInventoryItem i;
        i.ItemID = id;
        i.FacilityID = facility;
        i.ItemName = "Item " + store::numberText(id);
        i.SalesUnit = salesUnit;
        i.QuantityOnHand = onHand;
        inv.ItemList->SaveItem(facility, i, id);
        return i;
    }
    // Builds the window for the entity, optionally tied to a list window, loads the record, shows
    // it and lets pending events run before the test sends input.
    std::unique_ptr<RecordMaintWindow> open(Entity e, std::int64_t id, RecordListWindow* list = nullptr) {
        auto w = makeRecordMaintWindow(e, &inv, list, nullptr);
        w->load(id);
        w->show();
        settle();
        return w;
    }
    // Counts the rows of a table through its TableList access. The default empty match counts
    // every row; a match such as {{"FacilityID", 4}} counts only that facility's rows.
    std::int64_t count(const char* table, const store::Match& where = {}) {
        return store::TableList(inv.session(), store::table(table)).access().count(where);
    }
};

// One refused save: the entity and record id to open, the field to retype and its text, the one
// message expected, and the object name of the widget that should hold focus afterwards.
struct SaveCheck {
    const char* name;
    Entity entity;
    std::int64_t id;
    const char* field;
    const char* text;
    const char* message;
    const char* focus;
};
// Prints only the case name, so gtest failure output names the case instead of dumping the struct.
void PrintTo(const SaveCheck& c, std::ostream* os) { *os << c.name; }

class RecordSaveChecks : public MaintWindows, public ::testing::WithParamInterface<SaveCheck> {};

TEST_P(RecordSaveChecks, RefuseWithTheirMessageAndFocusAndKeepTheWindowOpen) {
    const SaveCheck& c = GetParam();
    auto w = open(c.entity, c.id);
    // A department opened with a negative id gets a name here, so that only the ID field is at
    // fault.
    if (c.entity == Entity::Department && c.id < 0) retype(child<QLineEdit>(*w, "edtName"), "Fresh");
    retype(child<QLineEdit>(*w, c.field), c.text);
    click(*w, "btnOK");
    // env.ui() records every message shown; exactly one, the expected one, must appear.
    EXPECT_EQ(env.ui().texts(), std::vector<std::string>{c.message});
    ASSERT_NE(w->focusWidget(), nullptr);
    EXPECT_EQ(w->focusWidget()->objectName().toStdString(), c.focus);
    EXPECT_TRUE(w->isVisible());
    // Nothing reached the table.
    EXPECT_EQ(count(entityInfo(c.entity).table), 3);
}

// Test names come from SaveCheck::name. Location 4 is not one of the seeded rows, yet the count of
// 3 still shows its refused save wrote nothing. For DepartmentIdOfAnother the typed ID 2 clashes
// with seeded "Record 2".
INSTANTIATE_TEST_SUITE_P(
    RecordWindows, RecordSaveChecks,
    ::testing::Values(
        SaveCheck{"FacilityBlankName", Entity::Facility, 1, "edtName", "", "Please enter a Facility Name", "edtName"},
        SaveCheck{"VendorBlankName", Entity::Vendor, 2, "edtName", "  ", "Please enter a Vendor Name", "edtName"},
        SaveCheck{"LocationBlankName", Entity::Location, 4, "edtName", "", "Please enter a Location Name", "edtName"},
        SaveCheck{"DepartmentZeroId", Entity::Department, -1, "edtID", "0", "Please enter a Department ID", "edtID"},
        SaveCheck{"DepartmentIdOfAnother", Entity::Department, -1, "edtID", "2",
                  "Department ID 2 is already used by \"Record 2\". Please choose another ID.", "edtID"},
        SaveCheck{"DepartmentBlankName", Entity::Department, 3, "edtName", "", "Please enter a Department Name",
                  "edtName"},
        SaveCheck{"ItemTypeBlankName", Entity::ItemType, 1, "edtName", "", "Please enter an Item Type Name",
                  "edtName"},
        SaveCheck{"SuperItemBlankName", Entity::SuperItem, 1, "edtName", "", "Please enter a SuperItem Name",
                  "edtName"}),
    [](const auto& info) { return std::string(info.param.name); });

// With Canada stored, the state shows as free text and the code combo is hidden. The state is
// typed as TX before the country changes to USA. The combo that then appears must pick up TX from
// the text. Switching to Mexico brings the text field back, and Jalisco is saved as it was typed.
TEST_F(MaintWindows, TheStateIsACodeInTheUsaAndFreeTextElsewhere) {
    store::tInventoryFacility f{1, "Record 1"};
    f.Country = "Canada";
    f.StateAb = "ON";
    inv.FacilityList->SaveFacility(1, f);
    auto w = open(Entity::Facility, 1);
    auto* codes = child<QComboBox>(*w, "cbxState");
    auto* text = child<QLineEdit>(*w, "edtState");
    EXPECT_TRUE(codes->isHidden());
    EXPECT_EQ(text->text(), "ON");
    retype(text, "TX");
    retype(child<QLineEdit>(*w, "edtCountry"), "USA");
    EXPECT_FALSE(codes->isHidden());
    EXPECT_TRUE(text->isHidden());
    EXPECT_EQ(codes->currentText(), "TX");
    // The preview dialog's modal run becomes a no-op, so the offscreen test is not blocked waiting
    // for it to close.
    w->showModal = [](QDialog&) {};
    click(*w, "btnPrintPreview");  // saves first
    EXPECT_EQ(inv.FacilityList->GetFacility(1)->StateAb, "TX");
    retype(child<QLineEdit>(*w, "edtCountry"), "Mexico");
    retype(text, "Jalisco");
    click(*w, "btnOK");
    const auto saved = inv.FacilityList->GetFacility(1);
    EXPECT_EQ(saved->Country, "Mexico");
    EXPECT_EQ(saved->StateAb, "Jalisco");
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

// The queued Yes answers the one question, "Duplicate all items too?". The copy takes id 4, the
// next after the seeded 1 to 3, and both items are copied to facility 4. Cancel then deletes the
// facility and its items, leaving only the original two item rows.
TEST_F(MaintWindows, CancelAfterDuplicatingAFacilityWithItsItemsLeavesNothingBehind) {
    item(1, 100, 1, 4);
    item(1, 101, 1, 6);
    auto w = open(Entity::Facility, 1);
    env.ui().answers = {Mr::Yes};
    click(*w, "btnDuplicate");
    ASSERT_EQ(w->recordId(), 4);
    EXPECT_TRUE(w->createdHere());
    EXPECT_EQ(count("tInventoryItemList", {{"FacilityID", db::Value(std::int64_t{4})}}), 2);
    EXPECT_EQ(child<QLineEdit>(*w, "edtName")->text(), "Record 1");
    click(*w, "btnCancel");
    EXPECT_FALSE(inv.FacilityList->GetFacility(4));
    EXPECT_EQ(count("tInventoryItemList", {{"FacilityID", db::Value(std::int64_t{4})}}), 0);
    EXPECT_EQ(count("tInventoryItemList"), 2);
    EXPECT_EQ(env.ui().texts(), std::vector<std::string>{"Duplicate all items too?"});

    // Saved, the copy stays with its items, at zero, and its polling record.
    auto again = open(Entity::Facility, 1);
    // The second duplicate also becomes facility 4, because Cancel freed that id. After OK, item
    // 101 at the copy has 0 on hand, although the original has 6.
    env.ui().answers = {Mr::Yes};
    click(*again, "btnDuplicate");
    retype(child<QLineEdit>(*again, "edtName"), "Second Street");
    click(*again, "btnOK");
    EXPECT_EQ(inv.FacilityList->GetFacility(4)->FacilityName, "Second Street");
    EXPECT_EQ(inv.ItemList->GetItem(4, 101)->QuantityOnHand, 0);
    EXPECT_EQ(count("tInventoryPollingList", {{"FacilityID", db::Value(std::int64_t{4})}}), 1);
}

// Price 3 is stored as 5 and shown as "$5.00"; Price 1 was never set, so it shows blank. Typing a
// profit percentage of 10 at level 3 clears that level's price and makes it read-only. The saved
// type keeps BlankPrice with ProfitPercent3 = 10.
TEST_F(MaintWindows, AProfitPercentageBlanksThePriceOfItsLevelAndMarksTheTypeChanged) {
    store::tInventoryItemType t = *inv.ItemTypeList->GetItemType(1);
    t.Price3 = Money::fromWhole(5);
    inv.ItemTypeList->SaveItemType(1, t);
    auto w = open(Entity::ItemType, 1);
    auto* price = child<QLineEdit>(*w, "edtPrice3");
    EXPECT_EQ(price->text(), "$5.00");
    EXPECT_EQ(child<QLineEdit>(*w, "edtPrice1")->text(), "");  // blank: not defined
    auto* percent = child<QLineEdit>(*w, "edtProfitPercent3");
    percent->setFocus();
    QTest::keyClicks(percent, "10");
    EXPECT_EQ(price->text(), "");
    EXPECT_TRUE(price->isReadOnly());
    // OK alone wants a primary vendor for a standing order.
    QTest::mouseClick(child<QWidget>(*w, "chkStanding"), Qt::LeftButton);
    click(*w, "btnOK");
    EXPECT_EQ(env.ui().texts(),
              std::vector<std::string>{"You have chosen to have Standing Order \r\nor Low Order checked.  You can not "
                                       "choose 0 for \r\na Primary Vendor ID if you wish to use this option."});
    // The vendor name and ID combos are linked: choosing index 2 of the names selects ID "2",
    // which is then saved as PrimaryVendorID.
    child<QComboBox>(*w, "cbxPrimaryVendorName")->setCurrentIndex(2);
    EXPECT_EQ(child<QComboBox>(*w, "cbxPrimaryVendorID")->currentText(), "2");
    click(*w, "btnOK");
    const auto saved = inv.ItemTypeList->GetItemType(1);
    EXPECT_EQ(saved->Price3, store::tInventoryItemType::BlankPrice);
    EXPECT_EQ(saved->ProfitPercent3, Money::fromWhole(10));
    EXPECT_EQ(saved->Price1, store::tInventoryItemType::BlankPrice);
    EXPECT_EQ(saved->PrimaryVendorID, 2);
    EXPECT_TRUE(saved->Standing);
    EXPECT_TRUE(saved->Changed);
}

// DateFrom is stored as 31 March 2020. Moving the month to April clamps the day to 30. The saved
// date uses the current year, not 2020.
TEST_F(MaintWindows, ASeasonalMonthMovedWithTheSameDayIsSaved) {
    store::tInventoryItemType t = *inv.ItemTypeList->GetItemType(2);
    t.DateFrom = makeTimestamp(2020, 3, 31);
    inv.ItemTypeList->SaveItemType(2, t);
    auto w = open(Entity::ItemType, 2);
    auto* month = child<QComboBox>(*w, "cbxFromMonth");
    auto* day = child<QComboBox>(*w, "cbxFromDay");
    EXPECT_EQ(month->currentText(), "March");
    EXPECT_EQ(day->currentText(), "31");
    month->setCurrentIndex(4);  // April has no 31st: its last day
    EXPECT_EQ(day->currentText(), "30");
    click(*w, "btnOK");
    const QDate saved = toQDateTime(inv.ItemTypeList->GetItemType(2)->DateFrom).date();
    EXPECT_EQ(saved, QDate(QDate::currentDate().year(), 4, 30));
}

// The component totals in this test are worked out from on-hand quantity times sales unit. Item
// 100 gives 10 x 2 = 20, item 101 gives 5 x 1 = 5, so the total is 25000 thousandths. Item 103
// already belongs to super item 2. Item 102 is at facility 2, while the others are at facility 1.
// Item 104 has sales unit 0. Super item 4 is not one of the seeded records.
TEST_F(MaintWindows, SuperItemComponentsAddUpInThousandthsAndFollowTheRules) {
    item(1, 100, 2, 10);
    item(1, 101, 1, 5);
    item(2, 102, 1, 1);
    item(1, 103, 1, 1);
    inv.SuperItemList->SuperKidsList.SaveSuperKids(2, 103, 1, {2, 103, 1});
    item(1, 104, 0, 2);  // no sales unit yet
    auto w = open(Entity::SuperItem, 4);
    auto& s = static_cast<TfrmArvoInventorySuperItemMaint&>(*w);
    // The item window, as the user would use it: 104 gets its sales unit.
    std::vector<std::string> maintained;
    // Stands in for the item window: it records which item was maintained and gives the item sales
    // unit 4.
    s.setItemMaintainer([&](QWidget*, int facility, double id) {
        maintained.push_back(std::to_string(facility) + "/" + store::numberText(id));
        auto i = inv.ItemList->GetItem(facility, id);
        if (!i) return;
        i->SalesUnit = 4;
        inv.ItemList->SaveItem(facility, *i, id);
    });
    retype(child<QLineEdit>(s, "edtName"), "Case");
    auto* id = child<QLineEdit>(s, "edtItem");
    // Each add types the ID, presses Return in the field, then clicks Add.
    auto addItem = [&](const char* text) {
        retype(id, text);
        QTest::keyClick(id, Qt::Key_Return);
        click(s, "btnAdd");
    };
    addItem("100");
    addItem("101");
    EXPECT_EQ(s.total(), 25000);
    EXPECT_EQ(child<QLineEdit>(s, "edtTotal")->text(), "12.5000");
    // The total display depends on the unit combo: the same 25000 reads 12.5000 at index 0 and
    // 25.0000 at index 1.
    child<QComboBox>(s, "cbxUnit")->setCurrentIndex(1);
    EXPECT_EQ(child<QLineEdit>(s, "edtTotal")->text(), "25.0000");
    addItem("103");
    // No declines moving item 102 into facility 1, so it is not added and the component count
    // stays at 2.
    env.ui().answers = {Mr::No};
    addItem("102");
    EXPECT_EQ(s.kids().size(), 2u);
    // Yes accepts maintaining item 104; after the stub gives it sales unit 4 it is added,
    // contributing 4 x 2 = 8000.
    env.ui().answers = {Mr::Yes};
    addItem("104");
    EXPECT_EQ(maintained, std::vector<std::string>{"1/104"});
    // The four messages in the order they were shown during the adds above.
    EXPECT_EQ(env.ui().texts(),
              (std::vector<std::string>{
                  "This Item is already assigned to another Super Item",
                  "This Item not found in the same Facility as the other Items in this Super Item. Do you want to "
                  "add it to this Facility?",
                  "Please Enter an Item ID",
                  "Item must have a Quantity Sold In Greater Than 0, Do you want to Maintain Item?"}));
    ASSERT_EQ(s.kids().size(), 3u);
    EXPECT_EQ(s.total(), 25000 + 8000);  // 4 x 2 on hand
    retype(id, "104");
    QTest::keyClick(id, Qt::Key_Return);
    // Typing an ID and pressing Return selects that component, and Remove drops it.
    click(s, "btnRemove");
    // Removing brings the total down; the table changes on save only.
    retype(id, "100");
    QTest::keyClick(id, Qt::Key_Return);
    click(s, "btnRemove");
    // Only item 101 is left, 5 x 1 = 5000. No components reach the super kids table until OK.
    EXPECT_EQ(s.total(), 5000);
    EXPECT_TRUE(inv.SuperItemList->SuperKidsList.GetKidsOf(4).empty());
    click(s, "btnOK");
    const auto kids = inv.SuperItemList->SuperKidsList.GetKidsOf(4);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0].ItemID, 101);
    EXPECT_EQ(inv.SuperItemList->GetSuperItem(4)->SuperItemName, "Case");
}

// Locations 2 and 3 are deleted, so the list holds one row. Ctrl+D, with Yes queued for the
// confirmation, deletes location 1. The window then closes as Rejected and the table is empty.
TEST_F(MaintWindows, DeletingTheOnlyRecordClosesTheWindow) {
    for (int n : {2, 3}) inv.LocationList->DeleteLocation(n);
    TfrmArvoInventoryLocationList list(&inv);
    list.show();
    settle();
    auto w = open(Entity::Location, 1, &list);
    env.ui().answers = {Mr::Yes};
    QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(count("tInventoryLocationList"), 0);
}

// The list's modal hook shows each dialog it opens and hands it to drive. drive is reassigned
// before each command, so one hook serves Maintain, New and Duplicate in turn.
TEST_F(MaintWindows, ListCommandsOpenTheWindowAndItWalksTheListRows) {
    TfrmArvoInventoryDepartmentList list(&inv);
    std::function<void(RecordMaintWindow&)> drive;
    list.showModal = [&](QDialog& d) {
        auto* w = qobject_cast<RecordMaintWindow*>(&d);
        ASSERT_NE(w, nullptr);
        d.show();
        settle();
        drive(*w);
    };
    list.show();
    settle();
    // Maintain on the first row; Next saves and moves on.
    drive = [&](RecordMaintWindow& w) {
        EXPECT_EQ(w.recordId(), 1);
        EXPECT_FALSE(child<QPushButton>(w, "btnPrev")->isEnabled());
        retype(child<QLineEdit>(w, "edtName"), "Bakery");
        click(w, "btnNext");
        EXPECT_EQ(w.recordId(), 2);
        EXPECT_EQ(child<QLineEdit>(w, "edtName")->text(), "Record 2");
        EXPECT_TRUE(child<QPushButton>(w, "btnPrev")->isEnabled());
        click(w, "btnCancel");
    };
    QTest::keyClick(&list, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(inv.DepartmentList->GetDepartment(1)->DepartmentName, "Bakery");
    // New: the user numbers the department.
    drive = [&](RecordMaintWindow& w) {
        EXPECT_FALSE(child<QLineEdit>(w, "edtID")->isReadOnly());
        retype(child<QLineEdit>(w, "edtID"), "40");
        retype(child<QLineEdit>(w, "edtName"), "Deli");
        click(w, "btnOK");
    };
    click(list, "btnNew");
    EXPECT_EQ(inv.DepartmentList->GetDepartment(40)->DepartmentName, "Deli");
    EXPECT_EQ(list.idAt(list.currentRow()), 40);
    // Duplicate makes the copy; Cancel takes it away again.
    drive = [&](RecordMaintWindow& w) {
        EXPECT_TRUE(w.createdHere());
        EXPECT_EQ(count("tInventoryDepartmentList"), 5);
        click(w, "btnCancel");
    };
    click(list, "btnDuplicate");
    EXPECT_EQ(count("tInventoryDepartmentList"), 4);
    EXPECT_EQ(list.rowCount(), 4);
}

// Of the three vendors, only vendor 2 reaches the report. The modal hook records the row count of
// each ReportPreview it is handed, and exactly one preview with one row is expected.
TEST_F(MaintWindows, PrintPreviewShowsThisRecordOnly) {
    auto w = open(Entity::Vendor, 2);
    std::vector<std::size_t> rows;
    w->showModal = [&](QDialog& d) {
        if (auto* p = qobject_cast<ReportPreview*>(&d)) rows.push_back(p->report().rows.rows.size());
    };
    QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(rows, std::vector<std::size_t>{1});
}

}  // namespace
