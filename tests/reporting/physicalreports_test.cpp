// The data of the count form and of the difference report.
#include <gtest/gtest.h>

#include "config/CostingSystem.h"
#include "app/Inventory.h"
#include "entry/EntryDraft.h"
#include "reporting/PhysicalReports.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::costing;
using namespace arvo::reporting;
using arvo::entry::EntryDraft;
using arvo::entry::postDraft;

namespace {

// A FIFO store with facility 1 (Main) and vendor 7 (Acme) on record; facility 2 and vendor 9 have
// no records, so their names come back as "Not Found".
struct Store {
    test::TestEnv env;
    tInventory inv;
    Store() {
        setCostingSystem(Costing::FIFO);
        store::tInventoryFacility f;
        f.FacilityId = 1;
        f.FacilityName = "Main";
        inv.FacilityList->SaveFacility(1, f);
        store::tInventoryVendor v;
        v.VendorId = 7;
        v.VendorName = "Acme";
        inv.VendorList->SaveVendor(7, v);
        // item, facility (2 has no record), vendor, status
        struct {
            double id;
            int facility, vendor, status;
        } items[] = {{250, 1, 7, 0}, {100, 1, 9, 0}, {150, 2, 7, 0}, {120, 1, 7, 2}};
        for (auto x : items) {
            store::tInventoryItem r;
            r.ItemID = x.id;
            r.FacilityID = x.facility;
            r.ItemName = "Item " + std::to_string(static_cast<int>(x.id));
            r.PrimaryVendorID = x.vendor;
            r.ItemStatus = x.status;
            r.SalesUnit = 1;
            inv.ItemList->SaveItem(x.facility, r, x.id);
        }
    }
    // The item ids of the count form rows, in the order the query returns them.
    std::vector<double> ids(const CountFormOptions& o) {
        std::vector<double> out;
        for (const auto& r : countFormRows(inv.session().db(), o)) out.push_back(r.itemId);
        return out;
    }
};

}  // namespace

TEST(CountForm, ActiveItemsWithinTheRangesInTheChosenOrder) {
    Store s;
    CountFormOptions o;
    EXPECT_EQ(s.ids(o), (std::vector<double>{100, 150, 250}));  // the dead item is left out
    o.allPlus = false;
    // The range keeps 100 and 150 and drops 250, so its lower end is inclusive.
    o.pluFrom = 100;
    o.pluTo = 200;
    EXPECT_EQ(s.ids(o), (std::vector<double>{100, 150}));
    o.allPlus = true;
    o.sort = CountFormSort::VendorItem;
    // Vendor order puts vendor 7's items 150 and 250 first, by item id, and then vendor 9's item
    // 100.
    EXPECT_EQ(s.ids(o), (std::vector<double>{150, 250, 100}));
    o.allFacilities = false;
    o.facilityFrom = o.facilityTo = 1;
    // Limiting to facility 1 drops item 150 while the vendor order stays.
    EXPECT_EQ(s.ids(o), (std::vector<double>{250, 100}));
    auto rows = countFormRows(s.inv.session().db(), o);
    EXPECT_EQ(rows[0].facilityName, "Main");
    EXPECT_EQ(rows[0].vendorName, "Acme");
    EXPECT_EQ(rows[1].vendorName, "Not Found");
    o = CountFormOptions();
    EXPECT_EQ(countFormRows(s.inv.session().db(), o)[1].facilityName, "Not Found");  // item 150 at facility 2
}

TEST(CountForm, OptionsAreStoredInTheSettingsFile) {
    Store s;
    CountFormOptions o;
    o.sort = CountFormSort::LocationItem;
    o.allVendors = false;
    o.vendorFrom = 3;
    o.vendorTo = 8;
    o.pluTo = 12345678901234;
    o.save();
    // Every changed field comes back, including the 14-digit item id exactly; allFacilities was
    // left at its default.
    auto back = CountFormOptions::load();
    EXPECT_EQ(back.sort, CountFormSort::LocationItem);
    EXPECT_FALSE(back.allVendors);
    EXPECT_EQ(back.vendorFrom, 3);
    EXPECT_EQ(back.vendorTo, 8);
    EXPECT_EQ(back.pluTo, 12345678901234);
    EXPECT_TRUE(back.allFacilities);
}

TEST(DifferenceReport, ListsOnlyDifferencesAndTotalsThePrintedLines) {
    Store s;
    LedgerService ledger(s.inv);
    EntryDraft count(EntryType::Physical);
    // A count line for one item and facility at $2.50 a unit.
    auto line = [](double item, int facility, double counted) {
        PhysicalLine p;
        p.ItemID = item;
        p.FacilityID = facility;
        p.New.Qty = counted;
        p.CostPer = Money::parse("2.5");
        return p;
    };
    count.put(line(100, 1, 4));  // 0 on hand: 4 more at 2.50
    count.put(line(250, 1, 0));  // as on hand: left out
    count.put(line(150, 2, 1));
    auto posted = postDraft(ledger, count, makeTimestamp(2024, 1, 1));
    // The item record is removed after posting, yet the report still lists its line, marked as not
    // found.
    s.inv.ItemList->DeleteItem(2, 150);
    auto r = differenceReport(s.inv.session().db(), posted.ledgerId);
    // Item 250, counted at its on-hand amount, has no difference, which leaves 100 and 150.
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].itemId, 100);
    EXPECT_EQ(r.rows[0].difference, 4);
    EXPECT_EQ(r.rows[0].costPerUnit, Money::parse("2.5"));
    // 4 more × $2.50 = $10.
    EXPECT_EQ(r.rows[0].costDiff, Money::parse("10"));
    EXPECT_EQ(r.rows[1].itemId, 150);
    EXPECT_FALSE(r.rows[1].found);
    EXPECT_EQ(r.rows[1].onHand, 0);
    EXPECT_EQ(r.rows[1].difference, 1);
    // Without an item record the line has no cost difference, so the total cost stays at the $10
    // of item 100.
    EXPECT_FALSE(r.rows[1].costDiff);
    // 4 + 1 counted, and 4 + 1 more than on hand.
    EXPECT_EQ(r.totalCount, 5);
    EXPECT_EQ(r.totalDifference, 5);
    EXPECT_EQ(r.totalCostDiff, Money::parse("10"));
}
