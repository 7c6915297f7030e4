// Receiving, sales, adjustment and physical posting through committed
// entries: the item's values, the running values, the layers and the
// line's exact Old/New sets.
#include "CostingFixture.h"

namespace arvo::costing::test {
namespace {

// The facility and item every helper and case uses unless told otherwise.
constexpr int F = 1;
constexpr double I = 100;

// Quantity, then FIFO, LIFO and average totals, then their costs per unit.
struct Vals {
    double q;
    const char *fifo, *lifo, *avg, *fifoCost, *lifoCost, *avgCost;
};

::testing::AssertionResult hasValues(const PostingItem& x, const Vals& v) {
    // Money is compared exactly, so a difference in the fourth decimal fails.
    bool ok = x.QuantityOnHand == v.q && x.FIFOTotalAmount == M(v.fifo) && x.LIFOTotalAmount == M(v.lifo) &&
              x.AvgTotalAmount == M(v.avg) && x.FIFOCostPerUnit == M(v.fifoCost) &&
              x.LIFOCostPerUnit == M(v.lifoCost) && x.AVGCostPerUnit == M(v.avgCost);
    if (ok) return ::testing::AssertionSuccess();
    // The message prints all seven values the item has, so a failing case shows which one moved.
    return ::testing::AssertionFailure()
           << "have q " << x.QuantityOnHand << " totals " << x.FIFOTotalAmount.toString() << " "
           << x.LIFOTotalAmount.toString() << " " << x.AvgTotalAmount.toString() << " costs "
           << x.FIFOCostPerUnit.toString() << " " << x.LIFOCostPerUnit.toString() << " "
           << x.AVGCostPerUnit.toString();
}

// Only facility, item, quantity and total are set; posting fills the line's value sets.
ReceiveLine receive(double q, const char* amount, double item = I, int fac = F) {
    ReceiveLine l;
    l.Facility = fac;
    l.ItemID = item;
    l.ReceiveQ = q;
    l.TotalAmount = M(amount);
    return l;
}
SalesLine sale(double q, double item = I, int fac = F) {
    SalesLine l;
    l.FacilityID = fac;
    l.ItemID = item;
    l.SalesQty = q;
    return l;
}
// By default the cost is the current-cost marker: in the cases below an addition then takes the
// FIFO cost (2) or the LIFO cost (3) by the costing method, while a given cost of 5 is used as is.
AdjustLine adjust(double q, Money cost = currentCostMarker()) {
    AdjustLine l;
    l.Facility = F;
    l.ItemID = I;
    l.AdjustQ = q;
    l.Reason = "Count";
    l.CostPer = cost;
    return l;
}
// The counted quantity is the line's New.Qty; posting works out the movement from the stock on
// hand.
PhysicalLine physical(double count, Money cost = currentCostMarker()) {
    PhysicalLine l;
    l.FacilityID = F;
    l.ItemID = I;
    l.New.Qty = count;
    l.CostPer = cost;
    return l;
}

struct PostCase {
    const char* name;
    const char* defaultCost;
    Costing costing;
    std::vector<LedgerLine> setup;  // each posted as its own entry
    LedgerLine line;                // the line under test
    Vals after;
    // changes of FIFOValue, LIFOValue, AVGValue by the line
    const char *dFifo, *dLifo, *dAvg;
    // Layers expected after the line, as {quantity, amount, cost per unit}: {5, "10", "2"} is 5
    // units worth 10 at 2 each.
    std::vector<L> fifoLayers, lifoLayers;
    std::optional<Vals> seed = std::nullopt;  // stored values without layers
};

void PrintTo(const PostCase& c, std::ostream* os) { *os << c.name; }

class PostingTest : public CostingTest, public ::testing::WithParamInterface<PostCase> {};

TEST_P(PostingTest, PostsTheLineAndRecordsItsExactOldAndNewValues) {
    const PostCase& c = GetParam();
    p().setCosting(c.costing);
    // A seed writes the item's values straight into its row, so a case can start with stock that
    // has no layers behind it.
    addItem(F, I, [&](store::tInventoryItem& r) {
        r.DefaultCost = M(c.defaultCost);
        if (c.seed) {
            r.QuantityOnHand = c.seed->q;
            r.FIFOTotalAmount = M(c.seed->fifo);
            r.LIFOTotalAmount = M(c.seed->lifo);
            r.AvgTotalAmount = M(c.seed->avg);
            r.FIFOCostPerUnit = M(c.seed->fifoCost);
            r.LIFOCostPerUnit = M(c.seed->lifoCost);
            r.AvgCostPerUnit = M(c.seed->avgCost);
        }
    });
    // Each setup line is committed as its own entry, so its effects are done before the snapshot
    // below.
    for (const auto& l : c.setup) post(entryTypeOf(l), {l});
    const PostingItem before = item(F, I);
    // Running values are taken before the line so that only the line's own change is compared
    // against dFifo, dLifo and dAvg.
    const RunningValues v0 = p().runningValues();

    post(entryTypeOf(c.line), {c.line});

    const PostingItem after = item(F, I);
    EXPECT_TRUE(hasValues(after, c.after));
    const RunningValues v1 = p().runningValues();
    EXPECT_EQ(v1.FIFOValue - v0.FIFOValue, M(c.dFifo)) << "FIFOValue";
    EXPECT_EQ(v1.LIFOValue - v0.LIFOValue, M(c.dLifo)) << "LIFOValue";
    EXPECT_EQ(v1.AVGValue - v0.AVGValue, M(c.dAvg)) << "AVGValue";
    EXPECT_TRUE(sameLayers(c.fifoLayers, fifo(F, I)));
    EXPECT_TRUE(sameLayers(c.lifoLayers, lifo(F, I)));

    auto lines = ledger->lines(lastEntry);
    ASSERT_EQ(lines.size(), 1u);
    std::visit(
        [&](const auto& l) {
            ValueSet wantNew = after.values();
            // A physical line's New.Qty is the count it was given, so that is what its New set is
            // compared with.
            if constexpr (std::is_same_v<std::decay_t<decltype(l)>, PhysicalLine>) wantNew.Qty = l.New.Qty;
            // Only line kinds with Old and New sets have them checked; the lambda compiles for
            // every alternative of the variant.
            if constexpr (requires { l.Old; }) {
                EXPECT_EQ(l.Old, before.values()) << "Old set";
                EXPECT_EQ(l.New, wantNew) << "New set";
            }
        },
        lines[0]);
}

const Money kMarker = currentCostMarker();

// Worked traces: 10 for 10 then 5 for 10 give 15 units worth 20, average 20/15 = 1.3333, FIFO cost
// 1 from the oldest layer and LIFO 2 from the newest. Selling 12 of those takes FIFO 10 at 1 plus
// 2 at 2 = 14, leaving 3 at 2; LIFO takes 5 at 2 plus 7 at 1 = 17, leaving 3 at 1. Receiving 3 for
// 1 after overselling 1 covers the shortage first, leaving 2 worth 0.6667 at 0.3334.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostingTest,
    ::testing::Values(
        PostCase{"ReceiveOnTopOfStock", "0", Costing::FIFO, {receive(10, "10")}, receive(5, "10"),
                 {15, "20", "20", "20", "1", "2", "1.3333"}, "10", "10", "10",
                 {{10, "10", "1"}, {5, "10", "2"}}, {{10, "10", "1"}, {5, "10", "2"}}},
        PostCase{"SellAcrossLayers", "0", Costing::FIFO, {receive(10, "10"), receive(5, "10")}, sale(12),
                 {3, "6", "3", "3.9999", "2", "1", "1.3333"}, "-14", "-17", "-16.0001",
                 {{3, "6", "2"}}, {{3, "3", "1"}}},
        // FIFO falls back to the default cost; LIFO values the uncovered 3 at it;
        // average goes to zero. The running values move with the items' totals.
        PostCase{"SellBeyondStockFallsBackToDefaultCost", "0.75", Costing::FIFO, {receive(2, "2")}, sale(5),
                 {-3, "0", "2.25", "0", "0.75", "0.75", "0"}, "-2", "0.25", "-2", {}, {}},
        PostCase{"ReceiveCoversTheShortageFirst", "0", Costing::FIFO, {sale(4)}, receive(10, "25"),
                 {6, "15", "15", "15", "2.5", "2.5", "2.5"}, "15", "15", "15",
                 {{6, "15", "2.5"}}, {{6, "15", "2.5"}}},
        // L = -1, A' = -2.00: stock stays below zero and the values are cleared; the
        // running values follow the items' totals, which did not move.
        PostCase{"ReceiveShortOfTheShortage", "0", Costing::FIFO, {sale(4)}, receive(3, "6"),
                 {-1, "0", "0", "0", "0", "0", "0"}, "0", "0", "0", {}, {}},
        PostCase{"ReceiveRoundsTheCoveredShare", "0", Costing::FIFO, {sale(1)}, receive(3, "1"),
                 {2, "0.6667", "0.6667", "0.6667", "0.3334", "0.3334", "0.3334"}, "0.6667", "0.6667", "0.6667",
                 {{2, "0.6667", "0.3334"}}, {{2, "0.6667", "0.3334"}}},
        PostCase{"AdjustRemovalHasNoDefaultCostFallback", "0.75", Costing::FIFO, {receive(2, "2")}, adjust(-5),
                 {-3, "0", "0", "0", "0", "0", "0"}, "-2", "-2", "-2", {}, {}},
        PostCase{"AdjustRemovalWithoutLayers", "0", Costing::FIFO, {}, adjust(-3),
                 {2, "0", "0", "2", "0", "0", "1"}, "-5", "-5", "-3", {}, {},
                 Vals{5, "5", "5", "5", "1", "1", "1"}},
        PostCase{"AdjustAdditionAtTheFifoCost", "0", Costing::FIFO, {receive(10, "20"), receive(5, "15")},
                 adjust(2), {17, "39", "39", "39", "2", "2", "2.2941"}, "4", "4", "4",
                 {{10, "20", "2"}, {5, "15", "3"}, {2, "4", "2"}}, {{10, "20", "2"}, {5, "15", "3"}, {2, "4", "2"}}},
        PostCase{"AdjustAdditionAtTheLifoCost", "0", Costing::LIFO, {receive(10, "20"), receive(5, "15")},
                 adjust(2), {17, "41", "41", "41", "2", "3", "2.4118"}, "6", "6", "6",
                 {{10, "20", "2"}, {5, "15", "3"}, {2, "6", "3"}}, {{10, "20", "2"}, {5, "15", "3"}, {2, "6", "3"}}},
        PostCase{"AdjustAdditionAtAGivenCost", "0", Costing::FIFO, {receive(10, "20")}, adjust(1, M("5")),
                 {11, "25", "25", "25", "2", "5", "2.2727"}, "5", "5", "5",
                 {{10, "20", "2"}, {1, "5", "5"}}, {{10, "20", "2"}, {1, "5", "5"}}},
        PostCase{"PhysicalCountAboveReceivesAtTheCurrentCost", "0", Costing::Average, {receive(10, "25")},
                 physical(12), {12, "30", "30", "30", "2.5", "2.5", "2.5"}, "5", "5", "5",
                 {{10, "25", "2.5"}, {2, "5", "2.5"}}, {{10, "25", "2.5"}, {2, "5", "2.5"}}},
        PostCase{"PhysicalCountOfZeroPostsASale", "0.75", Costing::FIFO, {receive(5, "10")}, physical(0),
                 {0, "0", "0", "0", "0.75", "0.75", "0"}, "-10", "-10", "-10", {}, {}},
        PostCase{"PhysicalCountEqualMovesNothing", "0", Costing::FIFO, {receive(4, "10")}, physical(4),
                 {4, "10", "10", "10", "2.5", "2.5", "2.5"}, "0", "0", "0", {{4, "10", "2.5"}},
                 {{4, "10", "2.5"}}}),
    [](const auto& info) { return info.param.name; });

// A purchase-order commit lowers OnOrder by each quantity received, never below zero: 2 - 5 gives
// 0 and 8 - 3 gives 5.
TEST_F(CostingTest, PurchaseOrderReceiptLowersOnOrderNotBelowZero) {
    addItem(F, I, [](store::tInventoryItem& r) { r.OnOrder = 2; });
    addItem(F, 101, [](store::tInventoryItem& r) { r.OnOrder = 8; });
    auto h = ledger->createEntry(EntryType::Receive);
    ledger->addLine(h.LedgerID, receive(5, "5"));
    ledger->addLine(h.LedgerID, receive(3, "3", 101));
    ledger->commit(h.LedgerID, {.purchaseOrder = true});
    EXPECT_EQ(item(F, I).OnOrder, 0);
    EXPECT_EQ(item(F, 101).OnOrder, 5);
    post(EntryType::Receive, {receive(1, "1", 101)});
    EXPECT_EQ(item(F, 101).OnOrder, 5) << "an ordinary receipt leaves OnOrder alone";
}

// A zero receipt still writes a line whose Old and New both equal the item's values; a negative
// one throws and leaves the item as it was.
TEST_F(CostingTest, ReceiveLineOfZeroIsNoMovementAndNegativeIsRefused) {
    addItem(F, I);
    post(EntryType::Receive, {receive(4, "10")});
    const PostingItem before = item(F, I);
    post(EntryType::Receive, {receive(0, "0")});
    EXPECT_TRUE(hasValues(item(F, I), {4, "10", "10", "10", "2.5", "2.5", "2.5"}));
    auto l = std::get<ReceiveLine>(ledger->lines(lastEntry).at(0));
    EXPECT_EQ(l.Old, before.values());
    EXPECT_EQ(l.New, before.values());
    EXPECT_THROW(post(EntryType::Receive, {receive(-1, "-2")}), PostingError);
    EXPECT_TRUE(hasValues(item(F, I), {4, "10", "10", "10", "2.5", "2.5", "2.5"}));
}

// Sales given out of order must still update items sorted by facility, then item.
TEST_F(CostingTest, LinesArePostedInFacilityThenItemOrder) {
    for (int fac : {1, 2})
        for (double id : {5.0, 7.0}) addItem(fac, id, [](store::tInventoryItem& r) { r.DefaultCost = M("1"); });
    // Each sale of stock the item does not have values LIFO at the default
    // cost; the order shows in the running values only through the layer
    // tables, so watch the order of the item writes instead.
    db().exec(
        "CREATE TABLE WriteOrder (n INTEGER PRIMARY KEY, ItemID REAL, FacilityID INTEGER);"
        "CREATE TRIGGER WriteOrderT AFTER UPDATE OF QuantityOnHand ON tInventoryItemList "
        "BEGIN INSERT INTO WriteOrder (ItemID, FacilityID) VALUES (NEW.ItemID, NEW.FacilityID); END");
    // The trigger appends a row to WriteOrder for each QuantityOnHand update, numbered by the
    // INTEGER PRIMARY KEY, so the rows read back in write order.
    post(EntryType::Sales, {sale(1, 7, 2), sale(1, 5, 2), sale(1, 7, 1), sale(1, 5, 1)});
    std::vector<std::pair<double, std::int64_t>> order;
    auto st = db().prepare("SELECT ItemID, FacilityID FROM WriteOrder ORDER BY n");
    while (st.step()) order.emplace_back(st.getDouble(0), st.getInt(1));
    // The four lines were given as (7,2), (5,2), (7,1), (5,1); posting must write them as facility
    // 1's items 5 and 7, then facility 2's.
    EXPECT_EQ(order, (std::vector<std::pair<double, std::int64_t>>{{5, 1}, {7, 1}, {5, 2}, {7, 2}}));
}

}  // namespace
}  // namespace arvo::costing::test
