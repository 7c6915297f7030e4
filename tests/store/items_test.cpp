/*
 * Tests the item list class tInventoryItemList through a Session opened on a test data folder.
 * Covered are field round trips, per-facility reads and deletes, name spreading under the
 * ItemDifferentNames setting, creation and status dates, and blank profit percentages. Also
 * covered are the costing-dependent getters, list order, key clashes, rollback, restoring an older
 * backup and the size check. Each test gets its own TestEnv, Session and item list. The helpers
 * raw and namesOf read the table with plain SQL, bypassing the class, to see exactly what a save
 * stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CostingSystem.h"
#include "config/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/Session.h"
#include "store/ItemList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::store;

namespace {

class ItemsTest : public ::testing::Test {
protected:
    test::TestEnv env;
    Session session{env.dataDir()};
    tInventoryItemList items{session};

    // Sets only the key fields and the name; everything else keeps its default.
    static tInventoryItem item(double id, int facility, const std::string& name) {
        tInventoryItem i;
        i.ItemID = id;
        i.FacilityID = facility;
        i.ItemName = name;
        return i;
    }
    // Passes the item's own ID as the third argument, the ID the record is saved over. Tests that
    // move a key give a different value.
    void add(double id, int facility, const std::string& name) { items.SaveItem(facility, item(id, facility, name), id); }

    // The row is expected to exist. The statement comes back positioned on it, so callers read
    // column 0 directly.
    db::Statement raw(const std::string& field, double id, int facility) {
        auto st = session.db().prepare("SELECT " + db::Database::quote(field) +
                                       " FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2");
        st.bindAll(id, facility);
        EXPECT_TRUE(st.step());
        return st;
    }
    std::vector<std::string> namesOf(double id) {
        std::vector<std::string> out;
        // Ordered by facility, so for one ID the entries follow ascending FacilityID.
        auto st = session.db().prepare("SELECT ItemName FROM tInventoryItemList WHERE ItemID = ?1 ORDER BY FacilityID");
        st.bind(1, id);
        while (st.step()) out.push_back(st.getText(0));
        return out;
    }
};

TEST_F(ItemsTest, EveryPropertyRoundTripsAndNotMaintainIsLeftAlone) {
    // 12345678901234 is exact in a double, so the ID survives storage as REAL.
    tInventoryItem i = item(12345678901234.0, 3, "Cola 12oz");
    i.ItemTypeID = 4;
    i.DepartmentID = 5;
    i.Mfg = "Fizz";
    i.MfgsID = "FZ-1";
    i.PrimaryVendorID = 6;
    i.SecondaryVendorID = 7;
    i.TertiaryVendorID = 8;
    i.LocationID = 9;
    // PriceAt(n) addresses Price1 to Price6. Here they get 10001, 20001, up to 60001 units.
    for (int n = 1; n <= 6; ++n) i.PriceAt(n) = Money::fromUnits(10000 * n + 1);
    i.ProfitPercent1 = Money::parse("12.5");
    i.ProfitPercent6 = Money::parse("-100");
    i.Comment1 = "a";
    i.Comment2 = "b";
    i.Comment3 = "c";
    i.QuantityOnHand = 12.25;
    i.FIFOTotalAmount = Money::parse("10.0001");
    i.LIFOTotalAmount = Money::parse("10.0002");
    i.AvgTotalAmount = Money::parse("10.0003");
    i.FIFOCostPerUnit = Money::parse("1.0001");
    i.LIFOCostPerUnit = Money::parse("1.0002");
    i.AvgCostPerUnit = Money::parse("1.0003");
    i.OnOrder = 24;
    i.DefaultCost = Money::parse("0.99");
    i.SalesUnit = 1;
    i.ReOrderUnit1 = "Each";
    i.PackageQty1 = 1;
    i.ReOrderUnit2 = "Case";
    i.PackageQty2 = 24;
    i.ReOrderUnit3 = "Pallet";
    i.PackageQty3 = 1200;
    i.Standing = true;
    i.StandingQty = 2;
    i.LowPoint = true;
    i.ReOrderPoint = 3;
    i.ReOrderQty = 48;
    i.FractionalItem = true;
    i.NotExport = true;
    i.DateFrom = makeTimestamp(2024, 4, 1);
    i.DateTo = makeTimestamp(2024, 9, 30);
    i.ReOrderFromID = 777;
    i.ItemStatus = 1;
    i.DateLastChanged = makeTimestamp(2024, 1, 2, 3, 4, 5);
    i.DateLastSent = makeTimestamp(2024, 1, 3);
    i.setDateStatusChanged(makeTimestamp(2023, 12, 31));
    i.OldItemID = 55;
    i.ItemUPCType = 3;
    i.DefaultType = 2;

    items.SaveItem(3, i, i.ItemID);
    // NotMaintain is set outside the class. The round trip still compares equal, and the second
    // save must leave the stored 1 in place.
    session.db().exec("UPDATE tInventoryItemList SET NotMaintain = 1");
    EXPECT_EQ(items.GetItem(3, i.ItemID), i);
    items.SaveItem(3, i, i.ItemID);
    EXPECT_EQ(raw("NotMaintain", i.ItemID, 3).getInt(0), 1);
    EXPECT_EQ(items.ItemTableName(), "tInventoryItemList.DB");
}

TEST_F(ItemsTest, GetAndDeleteActOnOneFacilityOnly) {
    add(100, 1, "Tea");
    add(100, 2, "Tea");
    EXPECT_FALSE(items.GetItem(3, 100).has_value());
    EXPECT_FALSE(items.GetItem(1, 101).has_value());
    // Deleting an item absent at that facility does not throw.
    items.DeleteItem(3, 100);  // missing: nothing happens
    items.DeleteItem(1, 100);
    EXPECT_FALSE(items.GetItem(1, 100).has_value());
    EXPECT_TRUE(items.GetItem(2, 100).has_value());
}

// Item 100 starts as "Tea" at facilities 1 and 3, then is saved as "Green Tea" at facility 2. When
// names must agree, every facility takes the new name. Otherwise only facility 2 does. Item 200 is
// never touched.
TEST_F(ItemsTest, SavingSpreadsTheNameAcrossFacilitiesUnlessDifferentNamesAreAllowed) {
    struct Case {
        bool differentNames;
        std::vector<std::string> expected;  // item 100 at facilities 1, 2, 3
    };
    const Case cases[] = {
        {false, {"Green Tea", "Green Tea", "Green Tea"}},
        {true, {"Tea", "Green Tea", "Tea"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.differentNames);
        // Each case empties the table and writes the setting before any save, so the cases do not
        // see each other's rows.
        items.OpenTable();
        session.db().exec("DELETE FROM tInventoryItemList");
        keys::write(keys::ItemDifferentNames, c.differentNames);
        add(100, 1, "Tea");
        add(100, 3, "Tea");
        add(200, 2, "Coffee");
        add(100, 2, "Green Tea");
        EXPECT_EQ(namesOf(100), c.expected);
        EXPECT_EQ(namesOf(200), (std::vector<std::string>{"Coffee"}));
    }
}

TEST_F(ItemsTest, DateCreatedIsStampedOnInsertOnlyAndTheRecordsDateIsTheStatusDate) {
    const Timestamp statusDate = makeTimestamp(2020, 6, 1, 12, 0, 0);
    tInventoryItem i = item(100, 1, "Tea");
    // On the object, setDateCreated writes the same value that DateStatusChanged returns.
    i.setDateCreated(statusDate);
    EXPECT_EQ(i.DateStatusChanged(), statusDate);

    const Timestamp before = nowTimestamp();
    items.SaveItem(1, i, 100);
    const Timestamp after = nowTimestamp();
    // The stored DateCreated is the time of the insert, bracketed by the two clock readings.
    // DateStatusChanged stores the object's date.
    const Timestamp created = raw("DateCreated", 100, 1).getInt(0);
    EXPECT_GE(created, before);
    EXPECT_LE(created, after);
    EXPECT_EQ(raw("DateStatusChanged", 100, 1).getInt(0), statusDate);

    // Later saves keep the stamp.
    session.db().exec("UPDATE tInventoryItemList SET DateCreated = 1000");
    auto got = items.GetItem(1, 100);
    // Although the column now holds 1000, the loaded item's DateCreated reads the status date.
    EXPECT_EQ(got->DateCreated(), statusDate);
    got->setDateStatusChanged(statusDate + 1);
    items.SaveItem(1, *got, 100);
    // Saving an existing record leaves DateCreated as stored and updates only DateStatusChanged.
    EXPECT_EQ(raw("DateCreated", 100, 1).getInt(0), 1000);
    EXPECT_EQ(raw("DateStatusChanged", 100, 1).getInt(0), statusDate + 1);
}

TEST_F(ItemsTest, BlankProfitPercentagesReadAsMinus200AndAreWrittenBlank) {
    tInventoryItem fresh;
    // A fresh item starts with every profit percentage at the blank value, and ID and DefaultCost
    // at zero.
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(fresh.ProfitPercentAt(n), tInventoryItem::BlankProfitPercent);
    EXPECT_EQ(fresh.ItemID, 0);
    EXPECT_EQ(fresh.DefaultCost, Money());

    tInventoryItem i = item(100, 1, "Tea");
    i.ProfitPercent2 = Money::parse("37.5");
    i.ProfitPercent3 = Money::parse("-199.9999");
    items.SaveItem(1, i, 100);
    for (const char* f : {"ProfitPercent1", "ProfitPercent4", "ProfitPercent5", "ProfitPercent6"})
        EXPECT_TRUE(raw(f, 100, 1).isNull(0)) << f;
    EXPECT_DOUBLE_EQ(raw("ProfitPercent2", 100, 1).getDouble(0), 37.5);
    EXPECT_FALSE(raw("ProfitPercent3", 100, 1).isNull(0));

    session.db().exec("UPDATE tInventoryItemList SET ProfitPercent2 = NULL");
    auto got = items.GetItem(1, 100);
    // A NULL read back becomes the blank value, and saving it again writes NULL.
    EXPECT_EQ(got->ProfitPercent2, tInventoryItem::BlankProfitPercent);
    EXPECT_EQ(got->ProfitPercent3, Money::parse("-199.9999"));
    items.SaveItem(1, *got, 100);
    EXPECT_TRUE(raw("ProfitPercent2", 100, 1).isNull(0));
}

TEST_F(ItemsTest, CostPerUnitAndTotalAmountFollowTheCostingSystem) {
    tInventoryItem i;
    i.FIFOCostPerUnit = Money::fromUnits(1);
    i.LIFOCostPerUnit = Money::fromUnits(2);
    i.AvgCostPerUnit = Money::fromUnits(3);
    i.FIFOTotalAmount = Money::fromUnits(10);
    i.LIFOTotalAmount = Money::fromUnits(20);
    i.AvgTotalAmount = Money::fromUnits(30);
    struct Case {
        Costing costing;
        std::int64_t cost, total;
    };
    const Case cases[] = {{Costing::FIFO, 1, 10}, {Costing::LIFO, 2, 20}, {Costing::Average, 3, 30}};
    // The costing system is global, so it is saved first. EXPECT rather than ASSERT lets the
    // restore at the end always run.
    const Costing saved = costingSystem();
    for (const Case& c : cases) {
        setCostingSystem(c.costing);
        EXPECT_EQ(i.CostPerUnit().units(), c.cost);
        EXPECT_EQ(i.TotalAmount().units(), c.total);
    }
    setCostingSystem(saved);
}

TEST_F(ItemsTest, ListWalksGoInKeyOrderAgreeAndReportProgress) {
    add(300, 1, "Cocoa");
    add(100, 2, "Tea");
    add(100, 1, "Tea");
    add(12345678901234.0, 1, "Big");
    add(2.5, 1, "Half");
    env.ui().progressCaptions.clear();

    // Items come in ascending numeric ID and then facility order. IDs print without a trailing
    // ".0" or an exponent.
    EXPECT_EQ(items.GetItemList(), (std::vector<std::string>{"2.5", "100", "100", "300", "12345678901234"}));
    EXPECT_EQ(items.GetItemNameList(), (std::vector<std::string>{"Half", "Tea", "Tea", "Cocoa", "Big"}));
    auto objects = items.GetItemObjectList();
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[1].first, "100");
    EXPECT_EQ(objects[1].second.FacilityID, 1);
    EXPECT_EQ(objects[2].second.FacilityID, 2);
    // Captions are cleared after the adds, so the three entries come from the three list walks,
    // one each.
    EXPECT_EQ(env.ui().progressCaptions,
              (std::vector<std::string>{"Loading Item List...", "Loading Item List...", "Loading Item List..."}));
}

TEST_F(ItemsTest, AKeyClashIsReportedAndLeavesEverythingAsItWas) {
    keys::write(keys::ItemDifferentNames, false);
    add(100, 1, "Tea");
    add(200, 1, "Coffee");
    add(200, 2, "Coffee");
    try {
        // Saving item 200 under ID 100 at facility 1 clashes with the existing 100.
        items.SaveItem(1, item(100, 1, "Renamed"), 200);  // would give 200 the key of 100
        FAIL() << "expected a key violation";
    } catch (const KeyViolation& e) {
        EXPECT_STREQ(e.what(), "Item 100 already exists at facility 1");
    }
    EXPECT_EQ(namesOf(100), (std::vector<std::string>{"Tea"}));
    // Neither the key move nor a name spread reached any row, including item 200 at facility 2.
    EXPECT_EQ(namesOf(200), (std::vector<std::string>{"Coffee", "Coffee"}));
}

TEST_F(ItemsTest, AFailureWhileSpreadingTheNameUndoesTheSaveToo) {
    keys::write(keys::ItemDifferentNames, false);
    add(100, 1, "Tea");
    add(100, 2, "Tea");
    // Make the rename at facility 2 fail half way through the save.
    session.db().exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF ItemName ON tInventoryItemList "
        "WHEN OLD.FacilityID = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger aborts the rename of item 100 at facility 2, which happens after facility 1's
    // own update.
    tInventoryItem i = *items.GetItem(1, 100);
    i.ItemName = "Green Tea";
    i.QuantityOnHand = 5;
    EXPECT_THROW(items.SaveItem(1, i, 100), db::Error);
    auto kept = items.GetItem(1, 100);
    EXPECT_EQ(kept->ItemName, "Tea");
    // Both the name and the quantity at facility 1 are back to their old values, so the save and
    // the spreading of the name are undone together.
    EXPECT_EQ(kept->QuantityOnHand, 0);
    EXPECT_EQ(namesOf(100), (std::vector<std::string>{"Tea", "Tea"}));
}

TEST_F(ItemsTest, RestoringABackupOfAnOlderLayoutKeepsItsRecords) {
    const auto folder = env.root() / "old-backup";
    std::filesystem::create_directories(folder);
    {
        // The block closes this connection before the data folder reads the file. The old layout
        // has TypeID and no profit columns.
        db::Database old(folder / kDatabaseFile);
        old.exec(
            "CREATE TABLE tInventoryItemList (ItemID REAL, FacilityID INTEGER, ItemName TEXT, TypeID INTEGER);"
            "INSERT INTO tInventoryItemList VALUES (100, 1, 'Tea', 7);");
    }
    add(555, 1, "Replaced by the restore");
    items.CloseTable();
    items.DeleteTable(env.dataDir());
    // Called with the backup folder first and the data folder second, this brings the backup's
    // records in. The later item 555 is gone, TypeID arrives as ItemTypeID, and the missing
    // ProfitPercent1 reads as blank.
    items.BackUpTable(folder, env.dataDir());
    EXPECT_EQ(items.GetItemList(), (std::vector<std::string>{"100"}));
    auto tea = items.GetItem(1, 100);
    ASSERT_TRUE(tea.has_value());
    EXPECT_EQ(tea->ItemName, "Tea");
    EXPECT_EQ(tea->ItemTypeID, 7);
    EXPECT_EQ(tea->ProfitPercent1, tInventoryItem::BlankProfitPercent);
}

TEST_F(ItemsTest, AnOverlongNameIsRefusedNamingTheField) {
    try {
        // Thirty-one characters exceed ItemName's 30. The error names the field, and nothing is
        // stored.
        add(100, 1, std::string(31, 'n'));
        FAIL() << "expected a field size error";
    } catch (const FieldSizeError& e) {
        EXPECT_NE(std::string(e.what()).find("ItemName"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(items.GetItem(1, 100).has_value());
}

}  // namespace
