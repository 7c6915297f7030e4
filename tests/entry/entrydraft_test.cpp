// The core of the entry windows: previews, the draft's lines, posting a
// draft whole or not at all, re-dating with the marker, and the ledger's
// pages in the "Descending" order.
#include <gtest/gtest.h>

#include "config/CostingSystem.h"
#include "app/Inventory.h"
#include "costing/Recalculate.h"
#include "entry/EntryDraft.h"
#include "entry/LedgerPager.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::costing;
using namespace arvo::entry;

namespace {

// Parses a decimal string into Money for the cases below.
Money m(const char* s) { return Money::parse(s); }

struct ReceiveCase {
    const char* name;
    double oldQty;
    // Old stock has this one cost under every method.
    const char* oldCost;  // every method
    double r;
    const char* amount;
    double newQty;
    const char* fifoCost, *lifoCost, *avgCost, *total;  // total: every method
};

void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

class ReceivePreview : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceivePreview, FollowsTheReceivingRules) {
    const auto& c = GetParam();
    ValueSet o;
    o.Qty = c.oldQty;
    o.CostPerFifo = o.CostPerLifo = o.CostPerAvg = m(c.oldCost);
    // Old amounts are cost × quantity, so negative stock carries a negative amount: -4 at 1 gives
    // -4.
    o.AmtFifo = o.AmtLifo = o.AmtAvg = m(c.oldCost).mulQty(c.oldQty);
    // previewReceive works on the values alone, with no database.
    ValueSet n = previewReceive(o, c.r, m(c.amount));
    EXPECT_EQ(n.Qty, c.newQty);
    EXPECT_EQ(n.CostPerFifo, m(c.fifoCost));
    EXPECT_EQ(n.CostPerLifo, m(c.lifoCost));
    EXPECT_EQ(n.CostPerAvg, m(c.avgCost));
    for (Money t : {n.AmtFifo, n.AmtLifo, n.AmtAvg}) EXPECT_EQ(t, m(c.total));
}

// Traced: -4 plus 10 received for 25 leaves 6 valued at the new unit cost of 2.5, a total of 15
// rather than 25 - 4. 10 at 2 plus 10 at 3 keeps FIFO at 2 and LIFO at 3, with an average of 50 /
// 20 = 2.5. Still below zero after the receive gives zero costs and totals. 10 over 3 rounds to
// 3.3333.
INSTANTIATE_TEST_SUITE_P(
    Entry, ReceivePreview,
    ::testing::Values(
        ReceiveCase{"NegativeStockTakesTheNewUnitCost", -4, "1", 10, "25", 6, "2.5", "2.5", "2.5", "15"},
        ReceiveCase{"StockOnHandKeepsTheFifoCost", 10, "2", 10, "30", 20, "2", "3", "2.5", "50"},
        ReceiveCase{"StillNegativeAfterwardsIsAllZero", -10, "1", 4, "8", -6, "0", "0", "0", "0"},
        ReceiveCase{"FromZero", 0, "0", 3, "10", 3, "3.3333", "3.3333", "3.3333", "10"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh environment with the FIFO costing system, facility 1 and items 100 and 200; any other
// item id, such as 999 below, does not exist.
struct Store {
    test::TestEnv env;
    tInventory inv;
    LedgerService ledger{inv};
    Store() {
        setCostingSystem(Costing::FIFO);
        store::tInventoryFacility f;
        f.FacilityId = 1;
        f.FacilityName = "Main";
        inv.FacilityList->SaveFacility(1, f);
        for (double id : {100.0, 200.0}) {
            store::tInventoryItem x;
            x.ItemID = id;
            x.FacilityID = 1;
            x.ItemName = "Item";
            x.SalesUnit = 1;
            inv.ItemList->SaveItem(1, x, id);
        }
    }
    ReceiveLine receive(double item, double q, const char* amount) {
        ReceiveLine r;
        r.ItemID = item;
        r.Facility = 1;
        r.ReceiveQ = q;
        r.TotalAmount = m(amount);
        return r;
    }
};

}  // namespace

TEST(EntryDraft, TheSameItemAndFacilityIsOneLine) {
    EntryDraft d(EntryType::Receive);
    ReceiveLine a;
    a.ItemID = 100;
    a.Facility = 1;
    a.ReceiveQ = 1;
    EXPECT_EQ(d.put(a), std::make_pair(size_t{0}, true));
    a.ReceiveQ = 5;
    EXPECT_EQ(d.put(a), std::make_pair(size_t{0}, false));
    a.Facility = 2;
    EXPECT_EQ(d.put(a), std::make_pair(size_t{1}, true));
    EXPECT_EQ(std::get<ReceiveLine>(d.at(0)).ReceiveQ, 5);
    d.remove(0);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d.find(a), std::optional<size_t>(0));
    EXPECT_THROW(d.put(SalesLine{}), std::logic_error);
}

TEST(EntryDraft, PostingIsWholeOrNothing) {
    Store s;
    EntryDraft d(EntryType::Receive);
    d.put(s.receive(100, 10, "20"));
    d.put(s.receive(999, 1, "1"));  // no such item: the whole entry is refused
    EXPECT_THROW(postDraft(s.ledger, d, makeTimestamp(2024, 1, 1)), PostingError);
    // After the refusal no entry exists and item 100 has not moved.
    EXPECT_EQ(s.ledger.count(), 0);
    EXPECT_EQ(s.inv.ItemList->GetItem(1, 100)->QuantityOnHand, 0);

    d.remove(1);
    auto p = postDraft(s.ledger, d, makeTimestamp(2024, 1, 1));
    EXPECT_EQ(s.ledger.count(), 1);
    EXPECT_EQ(p.result.position, 1);
    // The only entry is not back-dated, so its position is 1.
    EXPECT_FALSE(p.result.backdated);
    EXPECT_EQ(s.inv.ItemList->GetItem(1, 100)->QuantityOnHand, 10);
    // A second entry at the same time is moved on by a second.
    auto q = postDraft(s.ledger, d, makeTimestamp(2024, 1, 1));
    EXPECT_EQ(q.dateTime, makeTimestamp(2024, 1, 1, 0, 0, 1));
}

TEST(EntryDraft, ABackDatedPostAndAMovingReDateRaiseTheStoredMarker) {
    Store s;
    EntryDraft d(EntryType::Receive);
    d.put(s.receive(100, 1, "1"));
    auto late = postDraft(s.ledger, d, makeTimestamp(2024, 6, 1));
    // Posted behind an existing later entry, this one is back-dated, and the marker takes its
    // time.
    auto early = postDraft(s.ledger, d, makeTimestamp(2024, 1, 1));
    EXPECT_TRUE(early.result.backdated);
    EXPECT_EQ(pendingRecalculation(s.inv.session().db()), makeTimestamp(2024, 1, 1));
    clearRecalculation(s.inv.session().db());

    // Within its place: no marker.
    auto r = redateEntry(s.ledger, early.ledgerId, makeTimestamp(2024, 2, 1));
    EXPECT_FALSE(r.moved());
    EXPECT_FALSE(pendingRecalculation(s.inv.session().db()));
    // Past the other entry: the earlier of the two times.
    r = redateEntry(s.ledger, late.ledgerId, makeTimestamp(2023, 12, 1));
    EXPECT_TRUE(r.moved());
    EXPECT_EQ(r.oldPosition, 1);
    EXPECT_EQ(r.newPosition, 2);
    EXPECT_EQ(pendingRecalculation(s.inv.session().db()), makeTimestamp(2023, 12, 1));
}

TEST(LedgerPager, PagesContinueInTheDescendingOrderWithUndatedEntriesLast) {
    Store s;
    db::Transaction tx(s.inv.session().db());
    std::vector<std::int64_t> expected;
    // Seven dated entries, Jan 1 to Jan 7, reversed so the newest comes first.
    for (int i = 0; i < 7; ++i) expected.push_back(s.ledger.createEntry(EntryType::Receive, std::nullopt, makeTimestamp(2024, 1, 1 + i)).LedgerID);
    std::reverse(expected.begin(), expected.end());
    // Entries without a transaction time (older data) come last, newest entry time first.
    auto& db = s.inv.session().db();
    for (int i = 0; i < 3; ++i) {
        auto id = s.ledger.createEntry(EntryType::Sales).LedgerID;
        auto st = db.prepare("UPDATE tInventoryLedger SET DateTime = NULL, EntryDateTime = ?2 WHERE LedgerID = ?1");
        st.bindAll(id, makeTimestamp(2020, 1, 1 + i));
        st.run();
        // Each undated entry is inserted at index 7, ahead of the ones made before it, so the
        // newest EntryDateTime leads among them.
        expected.insert(expected.begin() + 7, id);
    }
    tx.commit();
    LedgerPager pager(db);
    EXPECT_EQ(pager.count(), 10);
    std::vector<std::int64_t> ids;
    std::optional<LedgerHeader> last;
    // Each page goes on after the last header of the page before. With 10 entries the pages hold
    // 3, 3, 3 and 1, and the short page ends the loop.
    for (;;) {
        auto page = pager.page(last, 3);
        for (const auto& h : page) ids.push_back(h.LedgerID);
        if (page.size() < 3) break;
        last = page.back();
    }
    EXPECT_EQ(ids, expected);
    std::vector<std::int64_t> service;
    for (const auto& h : s.ledger.headersDescending()) service.push_back(h.LedgerID);
    EXPECT_EQ(ids, service);
}
