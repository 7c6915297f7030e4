// Golden text of the master-list printouts: the chosen-fields layout of
// facilities and the department layout, over a range.
#include <QLocale>
#include <gtest/gtest.h>

#include "report/FitCheck.h"
#include "report/MasterPrints.h"
#include "store/Catalogue.h"

namespace arvo::report {
namespace {

// Each test starts from an in-memory database that holds the facility and department tables. Tests
// that print other entities create their own tables first.
class MasterPrints : public ::testing::Test {
protected:
    db::Database db = db::Database::memory();
    void SetUp() override {
        store::checkTable(db, store::table("tInventoryFacilityList"));
        store::checkTable(db, store::table("tInventoryDepartmentList"));
        // The doubled quote is SQL's escape for one apostrophe, so the printout shows O'Brien.
        // Facility 7 lies outside the ranges most tests use.
        db.exec("INSERT INTO tInventoryFacilityList (FacilityID, FacilityName, Phone, City, Comment2) VALUES "
                "(1, 'Main Street', '555-0101', 'Springfield', 'Open Sundays'),"
                "(2, 'O''Brien Mall', '555-0102', 'Shelbyville', ''),"
                "(7, 'Outside the range', '', '', '')");
        db.exec("INSERT INTO tInventoryDepartmentList (DepartmentID, DepartmentName, Comment1, Comment3) VALUES "
                "(10, 'Grocery', 'Dry goods', 'Aisles 1-4'), (20, 'Dairy', '', 'Cold room')");
    }
    // Renders a report as plain text with the C locale and a fixed printing time, so the golden
    // text depends on neither the machine nor the clock.
    std::string text(const Report& r) {
        RenderOptions o;
        o.locale = QLocale::c();
        o.printedAt = makeTimestamp(2024, 3, 2, 8, 0);
        return renderText(paginate(r, pageLayoutOf(r.layout), o));
    }
};

// Facility 7 lies outside 1..5 and is left out. Facility 2's empty Comment2 still prints its
// caption, with no value after it.
TEST_F(MasterPrints, FacilitiesWithPhoneAndSecondCommentPrintOneRowOfSlotsAndOneCommentRow) {
    MasterPrintOptions o;
    o.fields = (1u << 10) | (1u << 15);  // "Phone", "Comment 2"
    o.from = 1;
    o.to = 5;
    EXPECT_EQ(text(buildMasterPrint(db, keys::Entity::Facility, o)),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Facilities\n"
              "detail: 1 | Main Street\n"
              "detail: Phone: | 555-0101\n"
              "detail: Comment 2: | Open Sundays\n"
              "detail: 2 | O'Brien Mall\n"
              "detail: Phone: | 555-0102\n"
              "detail: Comment 2:\n");
}

// Both departments, 10 and 20, fall in the wide range. Dairy's empty first comment prints as its
// caption alone.
TEST_F(MasterPrints, DepartmentsPrintIdentifierNameAndTheChosenComments) {
    MasterPrintOptions o;
    o.fields = (1u << 2) | (1u << 4);  // "Comment 1", "Comment 3"
    o.from = 1;
    o.to = 999999999;
    EXPECT_EQ(text(buildMasterPrint(db, keys::Entity::Department, o)),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Departments\n"
              "detail: 10 | Grocery\n"
              "detail: Comment 1: | Dry goods\n"
              "detail: Comment 3: | Aisles 1-4\n"
              "detail: 20 | Dairy\n"
              "detail: Comment 1:\n"
              "detail: Comment 3: | Cold room\n");
}

// With from and to both 2, only the second facility prints, with every field, including the blank
// State. The range 3..6 holds no facility, so the report prints its empty-range line instead.
TEST_F(MasterPrints, AllFieldsPrintEveryFieldAndAnEmptyRangeSaysSo) {
    MasterPrintOptions o;
    o.allFields = true;
    o.from = 2;
    o.to = 2;
    const std::string t = text(buildMasterPrint(db, keys::Entity::Facility, o));
    EXPECT_NE(t.find("detail: City: | Shelbyville | State:\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("Main Street"), std::string::npos) << t;
    o.from = 3;
    o.to = 6;
    EXPECT_NE(text(buildMasterPrint(db, keys::Entity::Facility, o)).find("No records in the range."), std::string::npos);
}

TEST_F(MasterPrints, ItemTypesPrintTheRowsOfTheChosenFieldsAndLeaveBlankFieldsEmpty) {
    for (const char* t : {"tInventoryItemTypeList", "tInventoryVendorList", "tInventoryLocationList"})
        store::checkTable(db, store::table(t));
    db.exec("INSERT INTO tInventoryVendorList (VendorID, VendorName) VALUES (4, 'Acme')");
    // Price 4 and Profit Percent 1 are blank: the type leaves them to its items.
    db.exec("INSERT INTO tInventoryItemTypeList (ItemTypeID, ItemTypeName, PrimaryVendorID, Price1, Price4, "
            "ProfitPercent1, ProfitPercent4, Comment2, Standing, StandingQty) VALUES "
            "(3, 'Soft drinks', 4, 12500, NULL, NULL, 250000, 'Cold', 1, 24), (9, 'Outside', 4, 0, 0, 0, 0, '', 0, 0)");
    // Item type 9 lies outside 1..5. Price1 of 12500 in ten-thousandths prints as $1.25 here, and
    // the NULL fields print their captions alone. Standing 1 prints as Yes, and StandingQty 24
    // prints as 24.0000.
    MasterPrintOptions o;
    o.fields = (1u << 1) | (1u << 5) | (1u << 12) | (1u << 19) | (1u << 24);  // vendor, price 1, comment 2,
    o.from = 1;                                                               // standing, profit percent 4
    o.to = 5;
    EXPECT_EQ(text(buildMasterPrint(db, keys::Entity::ItemType, o)),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Item Types\n"
              "detail: 3 | Soft drinks\n"
              "detail: Primary Vendor ID: | 4 | Primary Vendor Name: | Acme\n"
              "detail: Comment 2: | Cold\n"
              "detail: Pricing\n"
              "detail: Price 1: | $1.25 | Profit Percent 1: | Price 4: | Profit Percent 4: | $25.00\n"
              "detail: Re-Order\n"
              "detail: Standing Order: | Yes | Quantity To Order: | 24.0000\n");
}

// Component 40002 has no item row, so its line has no item name. It still shows facility 1's name,
// taken from the fixture's facility table.
TEST_F(MasterPrints, SuperItemsPrintTheirComponentRowsWithItemAndFacilityWhenChosen) {
    for (const char* t : {"tInventorySuperItemList", "tInventorySuperKidsList", "tInventoryItemList"})
        store::checkTable(db, store::table(t));
    db.exec("INSERT INTO tInventorySuperItemList (SuperItemID, SuperItemName) VALUES (1, 'Cola case')");
    db.exec("INSERT INTO tInventorySuperKidsList (SuperItemID, ItemID, FacilityID) VALUES (1, 40001, 1), (1, 40002, 1)");
    db.exec("INSERT INTO tInventoryItemList (ItemID, FacilityID, ItemName) VALUES (40001, 1, 'Cola can')");
    MasterPrintOptions o;
    // With this mask each component prints on its own line beside the super item, with its item
    // and facility.
    o.fields = 7;
    const std::string all = text(buildMasterPrint(db, keys::Entity::SuperItem, o));
    EXPECT_NE(all.find("detail: 1 | Cola case | 40001 | Cola can | 1 | Main Street\n"), std::string::npos) << all;
    EXPECT_NE(all.find("detail: 1 | Cola case | 40002 | 1 | Main Street\n"), std::string::npos) << all;
    // Under the narrower mask only the super item's own line prints, and the first component's
    // identifier must not appear.
    o.fields = 3;
    const std::string bare = text(buildMasterPrint(db, keys::Entity::SuperItem, o));
    EXPECT_NE(bare.find("detail: 1 | Cola case\n"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("40001"), std::string::npos) << bare;
}

// Every entity's printout with every field, in both of its layouts.
TEST_F(MasterPrints, EveryTextFitsItsCell) {
    // One record per entity, with long names, so every caption and value has something to be
    // measured against its cell.
    for (const char* t : {"tInventoryVendorList", "tInventoryLocationList", "tInventoryItemTypeList",
                          "tInventorySuperItemList", "tInventorySuperKidsList", "tInventoryItemList"})
        store::checkTable(db, store::table(t));
    db.exec("INSERT INTO tInventoryVendorList (VendorID, VendorName, Phone, City) VALUES "
            "(1, 'Northern Wholesale Grocers', '555-0199', 'Springfield')");
    db.exec("INSERT INTO tInventoryLocationList (LocationID, LocationName) VALUES (1, 'Back room shelf 12')");
    db.exec("INSERT INTO tInventoryItemTypeList (ItemTypeID, ItemTypeName, PrimaryVendorID, Price1, ProfitPercent1) "
            "VALUES (1, 'Soft drinks', 1, 12500, 250000)");
    db.exec("INSERT INTO tInventorySuperItemList (SuperItemID, SuperItemName) VALUES (1, 'Cola case of 24')");
    db.exec("INSERT INTO tInventorySuperKidsList (SuperItemID, ItemID, FacilityID) VALUES (1, 40001, 1)");
    db.exec("INSERT INTO tInventoryItemList (ItemID, FacilityID, ItemName) VALUES (40001, 1, 'Cola can 12 oz')");
    // Each of the six entities is checked with all of its print fields, once as chosen fields and
    // once with allFields set.
    for (keys::Entity e : {keys::Entity::Facility, keys::Entity::Vendor, keys::Entity::Location,
                           keys::Entity::Department, keys::Entity::ItemType, keys::Entity::SuperItem})
        for (bool all : {false, true}) {
            MasterPrintOptions o;
            o.fields = allPrintFields(e);
            o.allFields = all;
            o.from = 1;
            o.to = 999999;
            // The entity number and mode streamed into the message name the failing case.
            EXPECT_FITS(buildMasterPrint(db, e, o)) << static_cast<int>(e) << (all ? " all fields" : " chosen");
        }
}

}  // namespace
}  // namespace arvo::report
