// The owner of the items' valuation columns: it writes those columns (and,
// for a posting, OnOrder) and nothing else of the record, only for the item
// named, and says when there is no such item.
#include <gtest/gtest.h>

#include "platform/Session.h"
#include "store/Catalogue.h"
#include "store/ItemList.h"
#include "store/ItemValues.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::store;

namespace {

// The constructor saves three items: item 100 at facilities 1 and 2, and item 101 at facility 1.
// Each has a default cost of 5000 units, a sales unit of 12 and OnOrder 3. It then calls
// checkTable on the ledger sales list table in the session's database before any test inserts rows
// into it.
class ItemValuesTest : public ::testing::Test {
protected:
    ItemValuesTest() {
        // Item 100 appears at two facilities, so the tests can show that writes select an item by
        // both identifier and facility.
        for (auto [id, facility] : {std::pair{100.0, 1}, {100.0, 2}, {101.0, 1}}) {
            tInventoryItem i;
            i.ItemID = id;
            i.FacilityID = facility;
            i.ItemName = "Item";
            i.DefaultCost = Money::fromUnits(5000);
            i.SalesUnit = 12;
            i.OnOrder = 3;
            items.SaveItem(facility, i, id);
        }
        checkTable(session.db(), table("tInventoryLedgerSalesList"));
    }

    // Every column gets its own offset, so a swapped column fails the comparison. For example,
    // valuation(7.5, 12340) gives totals of 12340, 12341 and 12342 and per-unit costs of 1234,
    // 1235 and 1236.
    static ItemValuation valuation(double q, std::int64_t units) {
        ItemValuation v;
        v.QuantityOnHand = q;
        v.FIFOTotalAmount = Money::fromUnits(units);
        v.LIFOTotalAmount = Money::fromUnits(units + 1);
        v.AvgTotalAmount = Money::fromUnits(units + 2);
        v.FIFOCostPerUnit = Money::fromUnits(units / 10);
        v.LIFOCostPerUnit = Money::fromUnits(units / 10 + 1);
        v.AVGCostPerUnit = Money::fromUnits(units / 10 + 2);
        return v;
    }
    static void expectValuation(const ItemValuation& have, const ItemValuation& want) {
        EXPECT_EQ(have.QuantityOnHand, want.QuantityOnHand);
        EXPECT_EQ(have.FIFOTotalAmount, want.FIFOTotalAmount);
        EXPECT_EQ(have.LIFOTotalAmount, want.LIFOTotalAmount);
        EXPECT_EQ(have.AvgTotalAmount, want.AvgTotalAmount);
        EXPECT_EQ(have.FIFOCostPerUnit, want.FIFOCostPerUnit);
        EXPECT_EQ(have.LIFOCostPerUnit, want.LIFOCostPerUnit);
        EXPECT_EQ(have.AVGCostPerUnit, want.AVGCostPerUnit);
    }
    // If the item is missing, the failure is non-fatal and a default record is returned, so the
    // test carries on.
    PostingRecord record(double id, int facility) {
        PostingRecord r;
        EXPECT_TRUE(values.get(id, facility, r));
        return r;
    }

    test::TestEnv env;
    Session session{env.dataDir()};
    tInventoryItemList items{session};
    ItemValues values{session.db()};
};

TEST_F(ItemValuesTest, WritesTheValuationOfTheItemNamedAndNothingElse) {
    PostingRecord r = record(100, 1);
    EXPECT_EQ(r.DefaultCost, Money::fromUnits(5000));
    EXPECT_EQ(r.SalesUnit, 12);
    // Only the ItemValuation base part is assigned, so the keys and the master fields read into r
    // are kept.
    static_cast<ItemValuation&>(r) = valuation(7.5, 12340);
    r.OnOrder = 1;
    r.SalesUnit = 99;  // master data: not written by a posting
    ASSERT_TRUE(values.save(r));
    PostingRecord back = record(100, 1);
    expectValuation(back, valuation(7.5, 12340));
    EXPECT_EQ(back.OnOrder, 1);
    // SalesUnit reads back 12, not 99, because save writes only the valuation columns and OnOrder.
    EXPECT_EQ(back.SalesUnit, 12);
    EXPECT_EQ(items.GetItem(1, 100)->ItemName, "Item");

    // setValuation writes the valuation columns alone, so OnOrder at facility 2 stays at the
    // seeded 3.
    ASSERT_TRUE(values.setValuation(100, 2, valuation(2, 500)));
    expectValuation(record(100, 2), valuation(2, 500));
    EXPECT_EQ(record(100, 2).OnOrder, 3);
    // Item 101 was never valued, so its columns still compare equal to a default ItemValuation.
    expectValuation(record(101, 1), ItemValuation{});  // the other items untouched

    // The totals add up all three items; the unvalued item 101 adds nothing. FIFO is 12340 + 500,
    // and the average column is 12342 + 502 because of the +2 offset.
    const ItemValuation sums = values.totals();
    EXPECT_EQ(sums.FIFOTotalAmount, Money::fromUnits(12340 + 500));
    EXPECT_EQ(sums.AvgTotalAmount, Money::fromUnits(12342 + 502));
}

TEST_F(ItemValuesTest, AMissingItemIsReportedNotWritten) {
    PostingRecord r;
    // Item 100 was never saved at facility 3.
    EXPECT_FALSE(values.get(100, 3, r));
    EXPECT_FALSE(values.exists(100, 3));
    EXPECT_TRUE(values.exists(100, 2));
    r.ItemID = 100;
    r.FacilityID = 3;
    // Saving a missing item returns false instead of inserting a row.
    EXPECT_FALSE(values.save(r));
    EXPECT_FALSE(values.setValuation(102, 1, valuation(1, 100)));
}

TEST_F(ItemValuesTest, ResetZeroesOnlyTheItemsTheRowsName) {
    for (auto [id, facility] : {std::pair{100.0, 1}, {100.0, 2}, {101.0, 1}})
        ASSERT_TRUE(values.setValuation(id, facility, valuation(4, 800)));
    session.db().exec(
        "INSERT INTO tInventoryLedgerSalesList (LedgerID, FacilityID, ItemID, SalesQty) VALUES (1, 2, 100, 1)");
    // The two strings after the table name are the row's item and facility columns. Only the one
    // inserted row names an item (100 at facility 2), so the count is 1.
    EXPECT_EQ(values.resetNamedBy({{"tInventoryLedgerSalesList", "ItemID", "FacilityID"}}), 1);
    expectValuation(record(100, 2), ItemValuation{});
    expectValuation(record(100, 1), valuation(4, 800));
    expectValuation(record(101, 1), valuation(4, 800));

    std::vector<std::pair<double, int>> named;
    // The walk is given the same table triple and the value 1, and it visits only the single pair
    // that the inserted row names.
    values.forEachNamedBy({"tInventoryLedgerSalesList", "ItemID", "FacilityID"}, 1,
                          [&](const PostingRecord& x) { named.emplace_back(x.ItemID, x.FacilityID); });
    EXPECT_EQ(named, (std::vector<std::pair<double, int>>{{100, 2}}));
}

}  // namespace
