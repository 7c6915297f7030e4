// The item maintenance core: a dead item's renumbering (every row, one
// transaction, valuations kept), the removal checks of a status change,
// the seasonal window and the item's movement history.
#include <gtest/gtest.h>

#include <regex>

#include "app/Inventory.h"
#include "costing/Check.h"
#include "costing/CostingFixture.h"
#include "costing/Recalculate.h"
#include "costing/StateDump.h"
#include "maintenance/ItemMaint.h"
#include "store/Catalogue.h"
#include "store/ItemList.h"

namespace arvo::costing::test {
namespace {

using maint::kFirstDeadItemID;

// Item 1001, which exists at all three facilities. The raw SQL below writes the same number as a
// literal.
constexpr double I = 1001;

class ItemMaintTest : public CostingTest {
protected:
    // Facility 2 holds kFirstDeadItemID, so a dead item at facility 1 gets kFirstDeadItemID + 1.
    // An id used at any facility counts as taken.
    ItemMaintTest() {
        for (int f : {1, 2, 3}) addItem(f, I, [](store::tInventoryItem& r) { r.ItemName = "Cola"; });
        addItem(1, 2002);
        // Facility 2 already holds a dead item on the first dead identifier.
        addItem(2, kFirstDeadItemID);
        // The PO and super kids tables are passed to checkTable before the raw INSERTs below, and
        // the reason cases, write to them.
        for (const char* t : {"tInventoryPOList", "tInventoryPO", "tInventorySuperKidsList"})
            store::checkTable(db(), store::table(t));
        // At minute 1, facility 1 receives 5 of item 1001 for 10.00, facility 2 receives 3 for
        // 9.00, and facility 1 receives 4 of item 2002 for 8.00.
        post(EntryType::Receive, {receive(1, 5, "10.00"), receive(2, 3, "9.00"), receive(1, 4, "8.00", 2002)},
             at(1));
        AdjustLine a;
        a.Facility = 1;
        a.ItemID = I;
        a.AdjustQ = -1;
        // The adjust of -1 and the sale of 4 take facility 1's stock of item 1001 from 5 to 4 to
        // 0.
        post(EntryType::Adjust, {a}, at(2));
        SalesLine s;
        s.FacilityID = 1;
        s.ItemID = I;
        s.SalesQty = 4;
        post(EntryType::Sales, {s}, at(3));
        TransferLine t;  // between facilities 2 and 3: not facility 1's
        t.ItemID = I;
        t.FromFacility = 2;
        t.ToFacility = 3;
        t.TransferQty = 1;
        post(EntryType::Transfer, {t}, at(4));
        // PO 7 is Closed, so its line for item 1001 at facility 1 is moved on renumbering but does
        // not count as an open order.
        db().exec("INSERT INTO tInventoryPOList (POID, Status) VALUES (7, 'Closed')");
        db().exec("INSERT INTO tInventoryPO (POID, ItemID, Facility, \"Order Qty\") VALUES (7, 1001, 1, 5)");
    }
    // Returns minute n after midnight on 1 January 2024, with the timestamp counting 60 000 per
    // minute.
    static Timestamp at(int minute) { return makeTimestamp(2024, 1, 1) + 60'000 * minute; }
    static ReceiveLine receive(int facility, double q, const char* amount, double item = I) {
        ReceiveLine l;
        l.Facility = facility;
        l.ItemID = item;
        l.ReceiveQ = q;
        l.TotalAmount = M(amount);
        return l;
    }
    // Rows of (facility, item) in each table that names items.
    std::string rowsOf(int facility, double item) {
        // The result reads like "tInventoryItemList=1 tInventoryLedgerReceiveList=1 …". For
        // facility 1 and item 1001 each table gives 1. The transfer table is not among those
        // counted.
        std::string out;
        const std::pair<const char*, const char*> tables[] = {
            {"tInventoryItemList", "FacilityID"},    {"tInventoryLedgerReceiveList", "Facility"},
            {"tInventoryLedgerAdjustList", "Facility"}, {"tInventoryLedgerSalesList", "FacilityID"},
            {"tInventoryPO", "Facility"}};
        for (auto [t, f] : tables) {
            // Table and column names cannot be bound, so they are concatenated into the SQL; the
            // item and facility are bound as ?1 and ?2.
            auto st = db().prepare(std::string("SELECT count(*) FROM ") + t + " WHERE ItemID = ?1 AND " + f + " = ?2");
            st.bindAll(item, facility);
            st.step();
            out += std::string(t) + "=" + std::to_string(st.getInt(0)) + " ";
        }
        return out;
    }
    // The three valuations passed to dumpStateJson.
    DumpTotals totals() { return {inv->FIFOValue, inv->LIFOValue, inv->AVGValue}; }
};

// Item status 2, saved with the final argument true, moves every row to kFirstDeadItemID + 1. No
// rows remain under 1001 at facility 1, facility 2's rows are unchanged, and the moved item
// records OldItemID 1001.
TEST_F(ItemMaintTest, DeadItemMovesEveryRowOfItsFacilityToTheFirstFreeIdentifierAndKeepsItsValues) {
    const std::string before = rowsOf(1, I);
    const std::string otherFacility = rowsOf(2, I);
    auto item = *inv->ItemList->GetItem(1, I);
    item.ItemStatus = 2;
    const double saved = maint::saveMaintainedItem(*inv, item, 1, I, true);

    EXPECT_EQ(saved, kFirstDeadItemID + 1);
    EXPECT_EQ(rowsOf(1, saved), before);
    EXPECT_EQ(rowsOf(1, I),
              "tInventoryItemList=0 tInventoryLedgerReceiveList=0 tInventoryLedgerAdjustList=0 "
              "tInventoryLedgerSalesList=0 tInventoryPO=0 ");
    EXPECT_EQ(rowsOf(2, I), otherFacility) << "the same PLU at another facility keeps its rows";
    const auto dead = inv->ItemList->GetItem(1, saved);
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->OldItemID, I);
    EXPECT_EQ(dead->ItemStatus, 2);
    EXPECT_EQ(dead->ItemName, "Cola");
    EXPECT_EQ(inv->ItemList->GetItem(2, I)->ItemName, "Cola");

    // The history reads the same under the new number, and replaying the
    // whole ledger gives the same valuations.
    EXPECT_EQ(maint::itemHistory(db(), 1, saved, Costing::FIFO).size(), 3u);
    EXPECT_TRUE(checkDataSet(db()).violations.empty());
    // (A replay from empty layer tables numbers the layers afresh.)
    auto values = [&] {
        // The HistoryID fields are stripped from the dump, so the numbering of the layers does not
        // affect the comparison.
        return std::regex_replace(dumpStateJson(db(), totals()), std::regex("\"HistoryID\": [0-9]+, "), "");
    };
    const std::string dump = values();
    Recalculation r(*inv, *ledger);
    r.showProgress = false;
    r.recalculateAll();
    EXPECT_EQ(values(), dump);
    // The old identifier is free for a new item.
    EXPECT_FALSE(maint::itemExists(*inv, 1, I));
}

TEST_F(ItemMaintTest, AFailureMidwayLeavesEveryTableAsItWas) {
    const std::string before = dumpDatabase(db());
    // For each table named, the hook throws after renumberItem passes it. The whole database dump
    // must match the dump taken before.
    for (const char* failAfter : {"tInventoryItemList", "tInventoryLedgerSalesList", "tInventoryPO"}) {
        EXPECT_THROW(maint::renumberItem(db(), 1, I, kFirstDeadItemID + 1,
                                         [&](const std::string& table) {
                                             if (table == failAfter) throw std::runtime_error("disk full");
                                         }),
                     std::runtime_error)
            << failAfter;
        EXPECT_EQ(dumpDatabase(db()), before) << failAfter;
    }
    // The save of the item itself failing after the renumbering (a name
    // too long for its field) takes the renumbering back too.
    auto item = *inv->ItemList->GetItem(1, I);
    // A name of 31 characters makes saveMaintainedItem throw.
    item.ItemName = std::string(31, 'x');
    EXPECT_ANY_THROW(maint::saveMaintainedItem(*inv, item, 1, I, true));
    EXPECT_EQ(dumpDatabase(db()), before);
}

// One removal check: the quantity on hand passed in, whether the item is dead, optional extra rows
// to insert first, and the reasons expected in order.
struct ReasonCase {
    const char* name;
    double quantity;
    bool dead;
    std::function<void(db::Database&)> setup;
    std::vector<std::string> reasons;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class RemovalReasons : public ItemMaintTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(RemovalReasons, AreCollectedInOrder) {
    if (GetParam().setup) GetParam().setup(db());
    EXPECT_EQ(maint::removalReasons(*inv, 1, I, GetParam().quantity, GetParam().dead), GetParam().reasons);
}

// Closed PO 7 and the transfer between facilities 2 and 3 exist in every case, so "Nothing" shows
// neither of them produces a reason. StockAndAKid gives both of its reasons, stock first. For the
// transfer case, only the dead = true call is checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovalReasons,
    ::testing::Values(
        ReasonCase{"Nothing", 0, true, {}, {}},
        ReasonCase{"StockAndAKid", 5, false,
                   [](db::Database& d) { d.exec("INSERT INTO tInventorySuperKidsList VALUES (3, 1001, 1)"); },
                   {" Quantity is greater than zero.", "This item is in the Super Items table"}},
        ReasonCase{"NegativeStock", -2, false, {}, {" Quantity is negative."}},
        ReasonCase{"OpenOrderNotReceived", 0, false,
                   [](db::Database& d) {
                       d.exec("INSERT INTO tInventoryPOList (POID, Status) VALUES (9, 'Open')");
                       d.exec("INSERT INTO tInventoryPO (POID, ItemID, Facility) VALUES (9, 1001, 1)");
                   },
                   {"There are items on order in PO # 9"}},
        ReasonCase{"TransferToAnotherFacilityBlocksDeadOnly", 0, true,
                   [](db::Database& d) {
                       d.exec("INSERT INTO tInventoryLedgerTransferList (LedgerID, ItemID, FromFacility, "
                              "ToFacility, TransferQty) VALUES (99, 1001, 1, 2, 1)");
                   },
                   {"This item has transfers with another facility"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A season from and to as month-day pairs, the day it is evaluated, and the dates expected to be
// stored.
struct SeasonCase {
    const char* name;
    maint::MonthDay from, to;
    QDate today;
    QDate wantFrom, wantTo;
};

void PrintTo(const SeasonCase& c, std::ostream* os) { *os << c.name; }

class Season : public ::testing::TestWithParam<SeasonCase> {};

TEST_P(Season, StoresTheDatesOfTheComingOrCurrentSeason) {
    const auto& c = GetParam();
    const auto [from, to] = maint::seasonDates(c.from, c.to, c.today);
    ASSERT_TRUE(from && to);
    EXPECT_EQ(toQDateTime(*from).date(), c.wantFrom);
    EXPECT_EQ(toQDateTime(*to).date(), c.wantTo);
}

// On 1 Dec 2025 the Nov–Feb season is current and ends 28 Feb 2026. On 1 Jun 2025 the Mar–May
// season is over, so it moves to 2026. On 1 Feb 2025 it is still to come, so it stays in 2025.
// When from equals to, the season runs a full year. 29 February becomes 28 February in 2025.
INSTANTIATE_TEST_SUITE_P(
    Cases, Season,
    ::testing::Values(
        SeasonCase{"WrapsPastYearEnd", {11, 1}, {2, 28}, QDate(2025, 12, 1), QDate(2025, 11, 1), QDate(2026, 2, 28)},
        SeasonCase{"PastThisYearsEndMovesToNextYear", {3, 1}, {5, 31}, QDate(2025, 6, 1), QDate(2026, 3, 1),
                   QDate(2026, 5, 31)},
        SeasonCase{"StillToComeThisYear", {3, 1}, {5, 31}, QDate(2025, 2, 1), QDate(2025, 3, 1), QDate(2025, 5, 31)},
        SeasonCase{"SameDayRunsAYear", {4, 10}, {4, 10}, QDate(2025, 1, 1), QDate(2025, 4, 10), QDate(2026, 4, 10)},
        SeasonCase{"LeapDayOutsideALeapYear", {2, 29}, {3, 5}, QDate(2025, 1, 1), QDate(2025, 2, 28),
                   QDate(2025, 3, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a from month seasonDates returns no dates. The date 30 Dec 1899 maps to month 0.
TEST(SeasonNone, NoFromMonthStoresNoDates) {
    const auto [from, to] = maint::seasonDates({}, {}, QDate(2025, 1, 1));
    EXPECT_FALSE(from);
    EXPECT_FALSE(to);
    EXPECT_EQ(maint::monthDayOf(makeTimestamp(1899, 12, 30)).month, 0) << "the zero date shows no month";
}

// Facility 1's history: the receipt of 5 for 10.00 costs 2.00 each and leaves 5 on hand. The
// adjust of -1 leaves 4, and the sale of -4 leaves 0 with a zero total.
TEST_F(ItemMaintTest, HistoryListsEveryMovementOfTheItemAtItsFacilityInDateOrder) {
    const auto rows = maint::itemHistory(db(), 1, I, Costing::FIFO);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Descriptor, defaultDescriptor(EntryType::Receive));
    EXPECT_EQ(rows[0].Quantity, 5);
    EXPECT_EQ(rows[0].Amount, M("10.00"));
    EXPECT_EQ(rows[0].QtyOnHand, 5);
    EXPECT_EQ(rows[0].CostPer, M("2.00"));
    EXPECT_EQ(rows[1].Quantity, -1);
    EXPECT_EQ(rows[1].QtyOnHand, 4);
    EXPECT_EQ(rows[2].Quantity, -4);
    EXPECT_EQ(rows[2].QtyOnHand, 0);
    EXPECT_EQ(rows[2].TotalAmt, Money());
    // The transfer shows at facility 2 as a move out, at 3 as a move in.
    const auto from = maint::itemHistory(db(), 2, I, Costing::LIFO);
    ASSERT_EQ(from.size(), 2u);
    EXPECT_EQ(from[1].Quantity, -1);
    EXPECT_EQ(from[1].QtyOnHand, 2);
    EXPECT_FALSE(from[1].Amount);
    const auto to = maint::itemHistory(db(), 3, I, Costing::Average);
    ASSERT_EQ(to.size(), 1u);
    EXPECT_EQ(to[0].Quantity, 1);
    EXPECT_EQ(to[0].QtyOnHand, 1);
    EXPECT_EQ(to[0].CostPer, M("3.00"));
}

}  // namespace
}  // namespace arvo::costing::test
