// Purchase orders in the core: generation into one order per facility and
// vendor, the bulk rules and their season, order units and OnOrder, the
// list's commands, the printed amounts, and receiving through the ledger,
// each write whole or not at all.
#include <gtest/gtest.h>

#include "app/Inventory.h"
#include "config/CostingSystem.h"
#include "costing/Ledger.h"
#include "platform/Database.h"
#include "purchasing/OrderBuilder.h"
#include "purchasing/PurchaseOrders.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::purchasing;
using Mode = OrderBuilder::Mode;

namespace {

// Shorthand for Money::parse so amounts in the tests read as decimal text.
Money m(const char* s) { return Money::parse(s); }

struct Shop {
    test::TestEnv env;
    tInventory inv;
    // Declared after inv, so members are built in that order and the ledger gets an inventory
    // already constructed; moving it above inv would hand it an unbuilt one.
    costing::LedgerService ledger{inv};

    Shop() {
        setCostingSystem(Costing::FIFO);
        for (int f : {1, 2}) {
            store::tInventoryFacility r;
            r.FacilityId = f;
            r.FacilityName = "Store " + std::to_string(f);
            // Names and addresses follow the facility number, so the tests can expect "Store 1" as
            // ship name and "1 Main St" as first ship-to line.
            r.Address1 = std::to_string(f) + " Main St";
            r.City = "Arvo";
            inv.FacilityList->SaveFacility(f, r);
        }
        for (int v : {10, 20}) {
            store::tInventoryVendor r;
            r.VendorId = v;
            r.VendorName = "Vendor " + std::to_string(v);
            inv.VendorList->SaveVendor(v, r);
        }
    }

    // An active item with a case of 12 as its second unit.
    store::tInventoryItem& item(double id, int facility, int vendor = 10) {
        // Items are only queued here and stored by save(); the returned reference points into
        // items_, which the next emplace_back may move, so each item must be edited before the
        // next item() call.
        auto& x = items_.emplace_back();
        x.ItemID = id;
        x.FacilityID = facility;
        x.ItemName = "Item " + std::to_string(static_cast<long long>(id));
        x.SalesUnit = 1;
        x.PrimaryVendorID = vendor;
        x.DefaultCost = m("1.50");
        x.ReOrderUnit1 = "Case";
        x.PackageQty1 = 12;
        return x;
    }
    void save() {
        // Writes every queued item under its own facility and number, then clears the queue so a
        // later save() does not write them again.
        for (auto& x : items_) inv.ItemList->SaveItem(x.FacilityID, x, x.ItemID);
        items_.clear();
    }
    // Returns a copy: changes to it stay local until passed back to SaveItem, as the receipt tests
    // do.
    store::tInventoryItem stored(double id, int facility) { return *inv.ItemList->GetItem(facility, id); }
    double onOrder(double id, int facility) { return stored(id, facility).OnOrder; }

    // Without a unit the line orders single units, so order quantity and single units are the same
    // number; every line costs 1.50 per single unit.
    OrderLine line(double id, int facility, int vendor, double qty, TOrderUnit unit = {SingleUnit, 1}) {
        OrderLine l;
        l.item = id;
        l.facility = facility;
        l.vendor = vendor;
        l.unit = unit;
        l.orderQty = qty;
        l.cost = m("1.50");
        return l;
    }

    // A pending order of one line of `cases` cases of item 100 at facility 1.
    int pendingOrder(double cases) {
        item(100, 1);
        save();
        // The header number is taken first, as the create window does, and the builder in New mode
        // fills that order.
        const int po = OrderBuilder::newOrder(inv);
        OrderBuilder b(inv, po, Mode::New);
        b.put(line(100, 1, 10, cases, {"Case", 12}));
        b.generate();
        // Finalizing moves the generated Open order to Pending, the state the receipt tests start
        // from.
        finalizeOrder(inv, po);
        return po;
    }

private:
    std::vector<store::tInventoryItem> items_;
};

// Every date falls in 2025, so a season from December to January runs from a later date to an
// earlier one.
Timestamp day(int month, int d) { return makeTimestamp(2025, month, d); }

}  // namespace

TEST(Generate, OneOrderPerFacilityAndVendorTheWindowsNumberFirst) {
    Shop s;
    for (int f : {1, 2}) {
        s.item(100, f);
        s.item(200, f, 20);
    }
    s.save();
    // The number reserved before building; generation uses it for the first order and numbers the
    // rest after it.
    const int own = OrderBuilder::newOrder(s.inv);
    OrderBuilder b(s.inv, own, Mode::New);
    // Added in an order other than facility, then vendor.
    b.put(s.line(200, 2, 20, 1));
    b.put(s.line(100, 2, 10, 2));
    b.put(s.line(200, 1, 20, 3));
    b.put(s.line(100, 1, 10, 4));
    EXPECT_EQ(s.onOrder(100, 1), 0) << "nothing is stored before generation";

    // Orders are formed per facility and vendor and numbered by facility, then vendor, whatever
    // order the lines came in: (1,10) gets own, (1,20) own+1, (2,10) own+2, (2,20) own+3.
    auto r = b.generate();
    EXPECT_EQ(r.message(), "4 new orders added");
    ASSERT_EQ(r.orders, (std::vector<int>{own, own + 1, own + 2, own + 3}));
    const std::pair<int, int> expected[] = {{1, 10}, {1, 20}, {2, 10}, {2, 20}};
    for (size_t i = 0; i < 4; ++i) {
        auto h = *s.inv.POList->GetPO(r.orders[i]);
        EXPECT_EQ(std::make_pair(h.Facility, h.VendorID), expected[i]) << "order " << h.POID;
        EXPECT_EQ(h.Status, "Open");
        // The ship name is taken from the facility record.
        EXPECT_EQ(h.ShipName, "Store " + std::to_string(h.Facility));
        EXPECT_EQ(s.inv.POList->PO.GetPOLines(h.POID).size(), 1u);
    }
    // Item 100 at facility 1 was put with 4 single units and item 200 at facility 2 with 1, and
    // OnOrder gains exactly those.
    EXPECT_EQ(s.onOrder(100, 1), 4);
    EXPECT_EQ(s.onOrder(200, 2), 1);
}

TEST(Generate, UpdateWithEveryLineRemovedLeavesTheOrderEmptyAndOnOrderBack) {
    Shop s;
    s.item(100, 1);
    s.save();
    const int po = OrderBuilder::newOrder(s.inv);
    {
        OrderBuilder b(s.inv, po, Mode::New);
        // 3 cases of 12 are 36 single units on order.
        b.put(s.line(100, 1, 10, 3, {"Case", 12}));
        // The builder reports the line's 3 × 12 = 36 units before anything is stored.
        EXPECT_EQ(b.onOrder(100, 1), 36);
        b.generate();
    }
    auto l = *s.inv.POList->PO.GetPOLine(po, 100, 1);
    EXPECT_EQ(l.OrderQty, 3);
    EXPECT_EQ(l.OrderUnit, "Case");
    EXPECT_EQ(l.Cost, m("1.50"));
    EXPECT_EQ(s.onOrder(100, 1), 36);

    OrderBuilder edit(s.inv, po, Mode::Edit);
    // An order opened in Edit mode keeps its facility, so a line for facility 2 is refused.
    EXPECT_THROW(edit.put(s.line(100, 2, 10, 1)), OrderError) << "another facility";
    // Removing the only line and generating leaves the header with no lines and takes the 36 units
    // back off OnOrder.
    edit.remove(100, 1);
    edit.generate();
    EXPECT_TRUE(s.inv.POList->PO.GetPOLines(po).empty());
    EXPECT_EQ(s.onOrder(100, 1), 0);
}

TEST(Generate, AnAbandonedWindowLeavesOnOrderAsBefore) {
    Shop s;
    // OnOrder starts at 5, so the check shows abandoning neither adds the line's 36 units nor
    // clears what was there.
    s.item(100, 1).OnOrder = 5;
    s.save();
    for (bool keepHeader : {true, false}) {
        const int po = OrderBuilder::newOrder(s.inv);
        OrderBuilder b(s.inv, po, Mode::New);
        b.put(s.line(100, 1, 10, 3, {"Case", 12}));
        // With keepHeader true the header stays, marked "User Cancel"; with false it is gone; in
        // both cases no lines are kept.
        b.abandon(keepHeader);
        EXPECT_EQ(s.onOrder(100, 1), 5);
        auto h = s.inv.POList->GetPO(po);
        EXPECT_EQ(h.has_value(), keepHeader);
        if (h) EXPECT_EQ(h->Status, "User Cancel");
        EXPECT_TRUE(s.inv.POList->PO.GetPOLines(po).empty());
    }
}

TEST(Generate, AFailureHalfWayLeavesOrdersAndOnOrderAsBefore) {
    Shop s;
    s.item(100, 1);
    s.item(200, 2);
    s.save();
    const int own = OrderBuilder::newOrder(s.inv);
    OrderBuilder b(s.inv, own, Mode::New);
    b.put(s.line(100, 1, 10, 2));
    b.put(s.line(200, 2, 10, 2));
    // The second order's line cannot be written.
    s.inv.POList->PO.OpenTable();
    // The trigger aborts only the insert of a line for facility 2, so facility 1's order,
    // generated first, must be undone with it.
    s.inv.session().db().exec(
        "CREATE TRIGGER fail BEFORE INSERT ON tInventoryPO WHEN NEW.Facility = 2 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_ANY_THROW(b.generate());
    // No extra header and no line survive: the reserved header stays, empty, and OnOrder is back
    // to 0 for both items.
    EXPECT_EQ(s.inv.POList->GetPOObjectList().size(), 1u) << "only the window's own header, as before";
    EXPECT_TRUE(s.inv.POList->PO.GetPOLines(own).empty());
    EXPECT_EQ(s.onOrder(100, 1), 0);
    EXPECT_EQ(s.onOrder(200, 2), 0);
}

TEST(OrderLines, RefusalsInTheWindowsOrder) {
    Shop s;
    s.item(100, 1);
    // Status 2 marks an item the builder refuses with the inactive-or-dead message.
    s.item(300, 1).ItemStatus = 2;
    s.save();
    OrderBuilder b(s.inv, OrderBuilder::newOrder(s.inv), Mode::New);
    struct Case {
        const char* name;
        OrderLine line;
        const char* message;
    };
    // The comma operator sets the copy's cost and then returns that copy.
    auto withCost = [](OrderLine l, Money c) { return l.cost = c, l; };
    // Each line is valid but for one fault, so its message shows which check refused it.
    const Case cases[] = {
        {"NoItem", s.line(0, 1, 10, 1), "Please enter an Item ID"},
        {"NoFacility", s.line(100, 0, 10, 1), "Please select a facility"},
        {"DeadItem", s.line(300, 1, 10, 1), "This item is inactive or dead."},
        {"NoVendor", s.line(100, 1, 0, 1), "Please select a vendor"},
        {"NoQuantity", s.line(100, 1, 10, 0), "Please enter a quantity"},
        {"NegativeQuantity", s.line(100, 1, 10, -2), "Please enter a quantity above 0"},
        {"NoCost", withCost(s.line(100, 1, 10, 1), Money()), "Please enter a cost"},
        {"HalfACase", s.line(100, 1, 10, 2.5, {"Case", 12}), "Order whole units of Case (12 single units each)"},
    };
    for (const auto& c : cases) {
        try {
            b.put(c.line);
            // Reached only when put did not throw.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const OrderError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    // None of the refused lines was kept.
    EXPECT_TRUE(b.lines().empty());
}

namespace {

struct LowStockCase {
    const char* name;
    double point, onHand, onOrder;
    double reOrderFrom = 0;
    bool lowPoint = true;
    int status = 0;
    double ordered;  // single units on the line; 0: no line
};
// Lets gtest name each instance by its case name in failure output.
void PrintTo(const LowStockCase& c, std::ostream* os) { *os << c.name; }

class LowStockRule : public ::testing::TestWithParam<LowStockCase> {};

}  // namespace

// The need is ReOrderPoint − on hand + 1, and ReOrderQty 5 is ordered when OnOrder is short of it:
// point 10 with 4 on hand needs 7, so 6 on order orders 5 and 7 orders none; 10 on hand needs 1,
// 11 needs 0.
TEST_P(LowStockRule, OrdersTheReOrderQuantityWhenOnOrderIsShortOfTheNeed) {
    const auto& c = GetParam();
    Shop s;
    auto& x = s.item(100, 1);
    x.ReOrderPoint = c.point;
    x.QuantityOnHand = c.onHand;
    x.OnOrder = c.onOrder;
    x.ReOrderFromID = c.reOrderFrom;
    x.LowPoint = c.lowPoint;
    x.ItemStatus = c.status;
    x.ReOrderQty = 5;
    s.save();
    OrderBuilder b(s.inv, OrderBuilder::newOrder(s.inv), Mode::New);
    auto r = b.addLowStock();
    EXPECT_EQ(r.added, c.ordered > 0 ? 1 : 0);
    if (c.ordered > 0) {
        ASSERT_EQ(b.lines().size(), 1u);
        EXPECT_EQ(b.lines()[0].singleUnits(), c.ordered);
        EXPECT_EQ(b.lines()[0].explain.need, c.point - c.onHand + 1);
        EXPECT_EQ(b.lines()[0].cost, m("1.50"));
    }
}

// The last three cases are short of the need yet get no line: a ReOrderFromID, LowPoint off, or
// ItemStatus 1.
INSTANTIATE_TEST_SUITE_P(
    Purchasing, LowStockRule,
    ::testing::Values(LowStockCase{"OnOrderBelowTheNeed", 10, 4, 6, 0, true, 0, 5},
                      LowStockCase{"OnOrderCoversTheNeed", 10, 4, 7, 0, true, 0, 0},
                      LowStockCase{"AtTheReOrderPoint", 10, 10, 0, 0, true, 0, 5},
                      LowStockCase{"AboveTheReOrderPoint", 10, 11, 0, 0, true, 0, 0},
                      LowStockCase{"ReplenishedFromAnotherItem", 10, 0, 0, 200, true, 0, 0},
                      LowStockCase{"LowPointOff", 10, 0, 0, 0, false, 0, 0},
                      LowStockCase{"Inactive", 10, 0, 0, 0, true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bulk, TheSeasonDecidesOnTheBuildersDay) {
    Shop s;
    auto& x = s.item(100, 1);
    // A standing order of 4 with a season from 1 December to 31 January, which crosses the year
    // end.
    x.Standing = true;
    x.StandingQty = 4;
    x.DateFrom = day(12, 1);
    x.DateTo = day(1, 31);
    s.save();
    OrderBuilder b(s.inv, OrderBuilder::newOrder(s.inv), Mode::New);
    // setToday replaces the builder's day: 15 February falls outside the season and adds nothing,
    // 15 January falls inside and adds the line.
    b.setToday(day(2, 15));
    EXPECT_EQ(b.addStanding(10).added, 0);
    b.setToday(day(1, 15));
    EXPECT_EQ(b.addStanding(10).added, 1);
}

TEST(Bulk, OneBadItemIsReportedTheRestGoesOnAndASecondRunAddsNothing) {
    Shop s;
    for (double id : {100, 200, 300}) {
        auto& x = s.item(id, 1);
        // The chained assignment turns on both LowPoint and Standing, so the same items serve both
        // rules.
        x.LowPoint = x.Standing = true;
        x.ReOrderPoint = 10;
        x.ReOrderQty = x.StandingQty = 6;
    }
    s.save();
    auto bad = s.stored(200, 1);
    // Item 200 is stored again with both quantities 0, so each bulk run skips it and reports it.
    bad.ReOrderQty = bad.StandingQty = 0;
    s.inv.ItemList->SaveItem(1, bad, 200);

    for (bool standing : {false, true}) {
        SCOPED_TRACE(standing ? "standing" : "low stock");
        // Each rule gets a fresh builder with number 0; a second run on the same builder finds its
        // lines already there and adds nothing.
        OrderBuilder b(s.inv, 0, Mode::New);
        auto run = [&] { return standing ? b.addStanding(10) : b.addLowStock(); };
        auto first = run();
        EXPECT_EQ(first.added, 2);
        ASSERT_EQ(first.skipped.size(), 1u);
        EXPECT_EQ(first.skipped[0].item, 200);
        EXPECT_EQ(run().message(), "No new items added");
        EXPECT_EQ(b.lines().size(), 2u);
    }
    // Once generated, the command line's second run finds them on order.
    OrderBuilder b(s.inv, 0, Mode::New);
    b.addLowStock();
    // Both lines share facility 1 and vendor 10, so one order holds them, and item 100's 6 units
    // go on order.
    EXPECT_EQ(b.generate().message(), "1 new order added");
    EXPECT_EQ(s.onOrder(100, 1), 6);
    OrderBuilder again(s.inv, 0, Mode::New);
    EXPECT_EQ(again.addLowStock().added, 0);
    EXPECT_EQ(again.addStanding(10).added, 0);
}

TEST(Bulk, OrdersWholePackagesOfTheDefaultUnit) {
    Shop s;
    auto& x = s.item(100, 1);
    x.LowPoint = true;
    x.ReOrderPoint = 10;
    x.ReOrderQty = 30;
    x.DefaultType = 1;  // the case of 12
    s.save();
    OrderBuilder b(s.inv, 0, Mode::New);
    // The reorder quantity of 30 is in single units; in cases of 12 that is 2.5, ordered as 3
    // whole cases, so 36 units go on order.
    b.addLowStock();
    ASSERT_EQ(b.lines().size(), 1u);
    EXPECT_EQ(b.lines()[0].unit.name, "Case");
    EXPECT_EQ(b.lines()[0].orderQty, 3) << "30 single units are 3 whole cases";
    b.generate();
    EXPECT_EQ(s.onOrder(100, 1), 36);
}

TEST(OrderList, FinalizeDeleteAndTheirRefusals) {
    Shop s;
    // pendingOrder already finalized this order, so the call below is a second finalize and must
    // be refused.
    const int po = s.pendingOrder(3);
    EXPECT_EQ(s.inv.POList->GetPO(po)->Status, "Pending");
    try {
        finalizeOrder(s.inv, po);
        ADD_FAILURE() << "finalized twice";
    } catch (const OrderError& e) {
        EXPECT_STREQ(e.what(), "Only open orders can be finalized");
    }
    EXPECT_EQ(listOrders(s.inv, View::Pending, true).size(), 1u);

    // Deleting records the reason and takes the line's 36 units back off OnOrder, yet keeps the
    // lines.
    deleteOrder(s.inv, po, "Vendor out of business");
    auto h = *s.inv.POList->GetPO(po);
    EXPECT_EQ(h.Status, "User Delete");
    EXPECT_EQ(h.Reason, "Vendor out of business");
    EXPECT_EQ(s.onOrder(100, 1), 0);
    EXPECT_EQ(s.inv.POList->PO.GetPOLines(po).size(), 1u) << "a deleted order keeps its lines";
    // A second delete of the same order, here also with an empty reason, throws OrderError.
    EXPECT_THROW(deleteOrder(s.inv, po, ""), OrderError);
    // The deleted order shows in the Deleted view only when the last argument is true; the All
    // view with false leaves it out too.
    EXPECT_EQ(listOrders(s.inv, View::Deleted, false).size(), 0u);
    EXPECT_EQ(listOrders(s.inv, View::All, false).size(), 0u);
    EXPECT_EQ(listOrders(s.inv, View::Deleted, true).size(), 1u);
}

TEST(OrderList, PrintedAmountsAndSummaryCountUnitsTimesTheSingleUnitCost) {
    Shop s;
    const int po = s.pendingOrder(3);
    auto p = printedOrder(s.inv, po);
    ASSERT_EQ(p.lines.size(), 1u);
    // The amount is units times single-unit cost: 3 cases × 12 × 1.50 = 54.
    EXPECT_EQ(p.lines[0].amount, m("54"));
    EXPECT_EQ(p.total, m("54"));
    EXPECT_EQ(p.vendor.name, "Vendor 10");
    EXPECT_EQ(p.shipTo.line1, "1 Main St");

    // A second header with no lines counts as open; the pending count and amount come from the
    // first order alone.
    OrderBuilder::newOrder(s.inv);  // open without lines
    auto sum = summarize(s.inv);
    EXPECT_EQ(sum.openCount, 1);
    EXPECT_EQ(sum.pendingCount, 1);
    EXPECT_EQ(sum.pendingAmount, m("54"));

    // With the item record deleted, the printed line's name falls back to "Not Found".
    s.inv.ItemList->DeleteItem(1, 100);
    EXPECT_EQ(printedOrder(s.inv, po).lines[0].name, "Not Found");
}

namespace {

struct ReceiptCase {
    const char* name;
    double receivedBefore;  // cases
    double posted;          // single units
    const char* amount;
};
void PrintTo(const ReceiptCase& c, std::ostream* os) { *os << c.name; }

class FullReceipt : public ::testing::TestWithParam<ReceiptCase> {};

}  // namespace

// With receivedBefore cases already in, only the open rest is posted: none received posts 36 units
// for 54, one case received posts 24 units for 24 × 1.50 = 36.
TEST_P(FullReceipt, PostsWhatIsStillOpenAndClosesTheOrder) {
    const auto& c = GetParam();
    Shop s;
    const int po = s.pendingOrder(3);
    auto l = *s.inv.POList->PO.GetPOLine(po, 100, 1);
    l.ReceivedQty = c.receivedBefore;
    s.inv.POList->PO.SavePOLine(po, 100, 1, l);
    auto x = s.stored(100, 1);
    x.OnOrder = 36 - 12 * c.receivedBefore;  // what arrived already left OnOrder
    s.inv.ItemList->SaveItem(1, x, 100);

    // receiveFull posts the open remainder as one ledger line, marks all 3 cases received and
    // closes the order.
    auto r = receiveFull(s.inv, s.ledger, po, makeTimestamp(2025, 3, 1));
    EXPECT_TRUE(r.orderReceived);
    auto lines = s.ledger.lines(r.posted.ledgerId);
    ASSERT_EQ(lines.size(), 1u);
    const auto& rl = std::get<costing::ReceiveLine>(lines[0]);
    EXPECT_EQ(rl.ReceiveQ, c.posted);
    EXPECT_EQ(rl.TotalAmount, m(c.amount));
    EXPECT_EQ(s.stored(100, 1).QuantityOnHand, c.posted);
    EXPECT_EQ(s.onOrder(100, 1), 0);
    EXPECT_EQ(s.inv.POList->PO.GetPOLine(po, 100, 1)->ReceivedQty, 3);
    EXPECT_EQ(s.inv.POList->GetPO(po)->Status, "Received");
    // A received order cannot be received again.
    EXPECT_THROW(receiveFull(s.inv, s.ledger, po, makeTimestamp(2025, 3, 2)), OrderError);
}

INSTANTIATE_TEST_SUITE_P(Purchasing, FullReceipt,
                         ::testing::Values(ReceiptCase{"NothingReceivedYet", 0, 36, "54"},
                                           ReceiptCase{"OneOfThreeCasesReceived", 1, 24, "36"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartReceipt, ReceivedQuantitiesCountInTheLinesUnitAndTheOrderStaysPending) {
    Shop s;
    const int po = s.pendingOrder(3);
    entry::EntryDraft d(costing::EntryType::Receive);
    // The draft starts from the open lines with the open remainder prefilled; only the first
    // line's quantity and amount are changed.
    d.assign(openReceiveLines(s.inv, s.ledger, po));
    auto r0 = std::get<costing::ReceiveLine>(d.at(0));
    r0.ReceiveQ = 12;  // one case
    r0.TotalAmount = m("18");
    d.put(r0);
    auto r = receiveOrder(s.inv, s.ledger, po, d, {}, makeTimestamp(2025, 3, 1));
    EXPECT_FALSE(r.orderReceived);
    // ReceivedQty counts the line's unit: 12 single units are 1 case, leaving 24 on order.
    EXPECT_EQ(s.inv.POList->PO.GetPOLine(po, 100, 1)->ReceivedQty, 1);
    EXPECT_EQ(s.onOrder(100, 1), 24);
    EXPECT_EQ(s.inv.POList->GetPO(po)->Status, "Pending");

    // The rest arrives: nothing is left open.
    d.assign(openReceiveLines(s.inv, s.ledger, po));
    // The second call prefills only what is still open, 36 − 12 = 24 units.
    EXPECT_EQ(std::get<costing::ReceiveLine>(d.at(0)).ReceiveQ, 24);
    EXPECT_TRUE(receiveOrder(s.inv, s.ledger, po, d, {}, makeTimestamp(2025, 3, 2)).orderReceived);
    EXPECT_EQ(s.inv.POList->GetPO(po)->Status, "Received");
}

TEST(PartReceipt, ARemovedLineTakesItsOpenQuantityOffItsOwnItemsOnOrder) {
    Shop s;
    s.item(200, 1);
    s.item(200, 2);
    s.save();
    const int po = s.pendingOrder(3);  // item 100: 36 on order
    // Another item of the same order, and the same item number elsewhere.
    auto extra = *s.inv.POList->PO.GetPOLine(po, 100, 1);
    extra.ItemID = 200;
    extra.OrderQty = 2;
    s.inv.POList->PO.SavePOLine(po, 200, 1, extra);
    for (int f : {1, 2}) {
        auto x = s.stored(200, f);
        x.OnOrder = 24;
        s.inv.ItemList->SaveItem(f, x, 200);
    }
    auto l = *s.inv.POList->PO.GetPOLine(po, 100, 1);
    l.ReceivedQty = 1;
    s.inv.POList->PO.SavePOLine(po, 100, 1, l);
    auto x = s.stored(100, 1);
    x.OnOrder = 24;  // the case received already left OnOrder
    s.inv.ItemList->SaveItem(1, x, 100);

    entry::EntryDraft d(costing::EntryType::Receive);
    // Only item 200's line goes into the draft; item 100 is left out and handled by the removal
    // below.
    for (const auto& rl : openReceiveLines(s.inv, s.ledger, po))
        if (std::get<costing::ReceiveLine>(rl).ItemID == 200) d.put(rl);
    // Removes item 100 at facility 1 with quantity 0, and the reason is stored on the line.
    LineChange remove{100, 1, LineChange::Remove, 0, "Discontinued"};
    auto r = receiveOrder(s.inv, s.ledger, po, d, {remove}, makeTimestamp(2025, 3, 1));

    EXPECT_EQ(s.onOrder(100, 1), 0) << "the two open cases, 24 units, left item 100";
    EXPECT_EQ(s.onOrder(200, 1), 0) << "received";
    EXPECT_EQ(s.onOrder(200, 2), 24) << "the same number at another facility is untouched";
    auto gone = *s.inv.POList->PO.GetPOLine(po, 100, 1);
    EXPECT_EQ(gone.Status, "DELETED");
    EXPECT_EQ(gone.Reason, "Discontinued");
    EXPECT_TRUE(s.inv.POList->GetPO(po)->ItemsDeleted);
    EXPECT_TRUE(r.orderReceived) << "deleted lines are not waited for";
}

TEST(PartReceipt, AModifiedOrderQuantityMovesOnOrderBySingleUnits) {
    Shop s;
    const int po = s.pendingOrder(3);
    entry::EntryDraft d(costing::EntryType::Receive);
    auto rl = std::get<costing::ReceiveLine>(openReceiveLines(s.inv, s.ledger, po)[0]);
    rl.ReceiveQ = 12;
    rl.TotalAmount = m("18");
    d.put(rl);
    // Cuts item 100's order from 3 cases to 1 after one case arrived: ChangedQty holds the 2 cases
    // taken off, and OnOrder loses 12 received plus 24 cut, 36 − 36 = 0.
    LineChange change{100, 1, LineChange::Modify, 1, "Short shipped"};
    auto r = receiveOrder(s.inv, s.ledger, po, d, {change}, makeTimestamp(2025, 3, 1));
    auto l = *s.inv.POList->PO.GetPOLine(po, 100, 1);
    EXPECT_EQ(l.OrderQty, 1);
    EXPECT_EQ(l.ChangedQty, 2);
    EXPECT_TRUE(l.QtyModified);
    EXPECT_EQ(s.onOrder(100, 1), 0);
    // One case was ordered and one arrived, so nothing is left open.
    EXPECT_TRUE(r.orderReceived);
    EXPECT_TRUE(s.inv.POList->GetPO(po)->ItemsModified);
}

TEST(PartReceipt, AFailureAtTheEndLeavesStockOrdersAndTheLedgerAsBefore) {
    Shop s;
    const int po = s.pendingOrder(3);
    // Kept to show the failed receipt adds nothing to the FIFO value.
    const Money fifo = s.inv.FIFOValue;
    // The trigger aborts only the final status update to Received, so the stock, ledger, OnOrder
    // and order line written before it must all be rolled back.
    s.inv.session().db().exec(
        "CREATE TRIGGER fail BEFORE UPDATE ON tInventoryPOList WHEN NEW.Status = 'Received' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_ANY_THROW(receiveFull(s.inv, s.ledger, po, makeTimestamp(2025, 3, 1)));
    EXPECT_EQ(s.ledger.count(), 0);
    EXPECT_EQ(s.stored(100, 1).QuantityOnHand, 0);
    EXPECT_EQ(s.onOrder(100, 1), 36);
    EXPECT_EQ(s.inv.POList->PO.GetPOLine(po, 100, 1)->ReceivedQty, 0);
    EXPECT_EQ(s.inv.FIFOValue, fifo);

    // With the trigger gone the same receipt succeeds: 36 units on hand and 36 × 1.50 = 54 added
    // to the FIFO value.
    s.inv.session().db().exec("DROP TRIGGER fail");
    receiveFull(s.inv, s.ledger, po, makeTimestamp(2025, 3, 1));
    EXPECT_EQ(s.stored(100, 1).QuantityOnHand, 36);
    EXPECT_EQ(s.inv.FIFOValue, fifo + m("54"));
}
