// Golden text of the item printouts: the short layout's six columns and the
// full layout's rows of related fields, over the item and facility ranges.
#include <QLocale>
#include <gtest/gtest.h>

#include "report/FitCheck.h"
#include "report/ItemPrints.h"
#include "store/Catalogue.h"

namespace arvo::report {
namespace {

class ItemPrints : public ::testing::Test {
protected:
    db::Database db = db::Database::memory();
    void SetUp() override {
        for (const char* t : {"tInventoryItemList", "tInventoryFacilityList", "tInventoryItemTypeList",
                              "tInventoryVendorList", "tInventoryLocationList", "tInventoryDepartmentList"})
            store::checkTable(db, store::table(t));
        db.exec("INSERT INTO tInventoryFacilityList (FacilityID, FacilityName) VALUES (1, 'Main Street'), "
                "(2, 'Mall')");
        db.exec("INSERT INTO tInventoryVendorList (VendorID, VendorName) VALUES (4, 'Acme Supply')");
        // Money in ten-thousandths, percentages as numbers; a blank
        // percentage is not set.
        db.exec("INSERT INTO tInventoryItemList (ItemID, FacilityID, ItemName, PrimaryVendorID, Price1, "
                "ProfitPercent1, Price4, QuantityOnHand, FIFOCostPerUnit, FIFOTotalAmount, LIFOCostPerUnit, "
                "LIFOTotalAmount, OnOrder) VALUES "
                "(1001, 1, 'Cola 12oz', 4, 12500, 25, 0, 3, 20000, 60000, 21000, 63000, 0), "
                "(1002, 1, 'Lemonade', 0, 9900, NULL, 0, 0, 0, 0, 0, 0, 2), "
                "(1001, 2, 'Cola 12oz', 0, 13000, NULL, 0, 1, 20000, 20000, 20000, 20000, 0), "
                "(5000, 1, 'Outside the range', 0, 0, NULL, 0, 0, 0, 0, 0, 0, 0)");
    }
    std::string text(const ItemPrintOptions& o, Costing c = Costing::FIFO) {
        RenderOptions r;
        r.locale = QLocale::c();
        r.printedAt = makeTimestamp(2024, 3, 2, 8, 0);
        const Report rep = buildItemPrint(db, o, c);
        return renderText(paginate(rep, pageLayoutOf(rep.layout), r));
    }
};

TEST_F(ItemPrints, ShortLayoutPrintsTheFirstSixChosenFieldsAsColumns) {
    ItemPrintOptions o;
    o.shortLayout = true;
    // Item ID, Item Name, Facility Name, Primary Vendor Name, Price 1,
    // Profit Percent 1; Total Amount (second set) is the seventh: left out.
    o.fields = (1u << 0) | (1u << 1) | (1u << 3) | (1u << 9) | (1u << 23) | (1u << 24);
    o.fields2 = 1u << 21;
    o.to = 4999;
    EXPECT_EQ(text(o),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Items\n"
              "column header: Item ID | Item Name | Facility Name | 1st Vendor Name | Price 1 | Profit Percent 1\n"
              "detail: 1001 | Cola 12oz | Main Street | Acme Supply | $1.2500 | 25.00\n"
              "detail: 1002 | Lemonade | Main Street | $0.9900\n"
              "detail: 1001 | Cola 12oz | Mall | $1.3000\n");
}

TEST_F(ItemPrints, FullLayoutPrintsOnlyTheRowsOfChosenFieldsWithTheirHeadings) {
    ItemPrintOptions o;
    o.fields = (1u << 3) | (1u << 23);  // Facility Name; Price 1
    o.fields2 = 1u << 21;              // Total Amount
    o.fromFacility = o.toFacility = 1;
    o.from = o.to = 1001;
    EXPECT_EQ(text(o, Costing::LIFO),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Items\n"
              "detail: 1001 | Cola 12oz\n"
              "detail: Facility ID: | 1 | Facility Name: | Main Street\n"
              "detail: Pricing\n"
              "detail: Price 1: | $1.2500 | Profit Percent 1: | 25.00 | Price 4: | $0.0000 | Profit Percent 4:\n"
              "detail: Current\n"
              "detail: Quantity On Hand: | 3.0000 | Total Amount: | $6.3000\n");
}

// Every field chosen, both layouts: each caption and value whole in its cell.
TEST_F(ItemPrints, EveryTextFitsItsCell) {
    for (bool shortLayout : {false, true}) {
        ItemPrintOptions o;
        o.shortLayout = shortLayout;
        EXPECT_FITS(buildItemPrint(db, o, Costing::FIFO)) << (shortLayout ? "short" : "full");
    }
}

}  // namespace
}  // namespace arvo::report
