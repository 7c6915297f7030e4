// Faults a store owner once saw in the valuations, each shown by the
// smallest ledger that has it, and the consistency check finding damage in a
// stored data set.
#include <atomic>
#include <thread>

#include "CostingFixture.h"
#include "costing/Check.h"
#include "costing/Recalculate.h"

namespace arvo::costing::test {
namespace {

constexpr int F = 1;
constexpr double I = 1001;

ReceiveLine receive(double q, const char* amount, double item = I) {
    ReceiveLine l;
    l.Facility = F;
    l.ItemID = item;
    l.ReceiveQ = q;
    l.TotalAmount = M(amount);
    return l;
}
SalesLine sale(double q, double item = I) {
    SalesLine l;
    l.FacilityID = F;
    l.ItemID = item;
    l.SalesQty = q;
    return l;
}
TransferLine transfer(double q, int from, int to) {
    TransferLine l;
    l.ItemID = I;
    l.FromFacility = from;
    l.ToFacility = to;
    l.TransferQty = q;
    l.CostPer = M("1.00");
    return l;
}

SuperManualTransferLine superTransfer(double q, double from, double to) {
    SuperManualTransferLine l;
    l.FacilityID = F;
    l.FromItemID = from;
    l.ToItemID = to;
    l.TransferQty = q;
    l.CostPer = M("1.00");
    return l;
}

class CorrectnessTest : public CostingTest {
protected:
    CorrectnessTest() { addItem(F, I, [](store::tInventoryItem& r) { r.SalesUnit = 1; }); }
    // Entries a minute apart, in the order posted (entries made within the
    // same millisecond would otherwise be dated a second apart, out of order).
    CommitResult post(EntryType type, std::vector<LedgerLine> lines) {
        return CostingTest::post(type, std::move(lines), makeTimestamp(2024, 1, 1) + 60'000 * ++posted_);
    }
    int posted_ = 0;
    RunningValues itemSums() {
        auto st = db().prepare(
            "SELECT sum(FIFOTotalAmount), sum(LIFOTotalAmount), sum(AvgTotalAmount) FROM tInventoryItemList");
        st.step();
        return {Money::fromUnits(st.getInt(0)), Money::fromUnits(st.getInt(1)), Money::fromUnits(st.getInt(2))};
    }
};

// A sale of exactly what a layer holds uses the layer up, whatever the
// binary value of the quantity: no layer of quantity 0 stays behind to
// block the next sale.
struct ExactCase {
    const char* name;
    std::vector<double> receipts;
    double sold;
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

class ExactRemovalTest : public CorrectnessTest, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ExactRemovalTest, ASaleOfExactlyTheLayersLeavesNoLayerAndTheNextSaleTakesTheNextReceipt) {
    const ExactCase& c = GetParam();
    for (double q : c.receipts) post(EntryType::Receive, {receive(q, "7.00")});
    post(EntryType::Sales, {sale(c.sold)});
    EXPECT_TRUE(fifo(F, I).empty()) << show(fifo(F, I));
    EXPECT_TRUE(lifo(F, I).empty()) << show(lifo(F, I));

    post(EntryType::Receive, {receive(2, "6.00")});
    post(EntryType::Sales, {sale(1)});
    const PostingItem x = item(F, I);
    EXPECT_EQ(x.FIFOTotalAmount, M("3.00"));
    EXPECT_EQ(x.FIFOCostPerUnit, M("3.00"));
    EXPECT_EQ(x.LIFOTotalAmount, M("3.00"));
    EXPECT_TRUE(sameLayers({{2.0 - 1.0, "3.00", "3.00"}}, fifo(F, I)));
    for (const auto& v : checkDataSet(db()).violations)
        ADD_FAILURE() << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found;
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, ExactRemovalTest,
    ::testing::Values(ExactCase{"PointSeven", {0.7}, 0.7}, ExactCase{"PointOne", {0.1}, 0.1},
                      ExactCase{"TwoPointZeroFive", {2.05}, 2.05}, ExactCase{"OneTenThousandth", {0.0001}, 0.0001},
                      ExactCase{"FinerThanTheGrid", {2.00006}, 2.00006},
                      ExactCase{"PointOnePlusPointTwoSoldAsPointThree", {0.1, 0.2}, 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorrectnessTest, WhatTwoPartialSalesLeaveIsUsedUpByTheSaleOfTheRest) {
    post(EntryType::Receive, {receive(2.05, "20.50")});
    post(EntryType::Sales, {sale(0.7)});  // leaves 1.3499999999999999 in the layer
    post(EntryType::Sales, {sale(1.35)});
    EXPECT_TRUE(fifo(F, I).empty()) << show(fifo(F, I));
    EXPECT_TRUE(lifo(F, I).empty()) << show(lifo(F, I));
}

TEST_F(CorrectnessTest, ALayerOnlyAShadeLargerThanTheSaleIsUsedPartlyAndKeepsTheRest) {
    post(EntryType::Receive, {receive(2.00006, "2.00")});
    post(EntryType::Sales, {sale(1.99996)});
    auto layers = fifo(F, I);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_NEAR(layers[0].Quantity, 0.0001, 1e-12);
}

// A layer holding more than a removal, by less than half a ten-thousandth
// beyond what its four-decimal rounding shows (2.00014 against 2.0001),
// covers the removal and keeps the rest. Taken whole, its rest vanished from
// the layers while the stock kept it; a chain of replenishing transfers
// between pack sizes piled such rests up into a visible gap.
struct RestCase {
    const char* name;
    std::function<void(CorrectnessTest&)> remove;  // 2.0001 of item I at facility F
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

constexpr double J = 1002;

class LayerRestTest : public CorrectnessTest, public ::testing::WithParamInterface<RestCase> {
public:
    using CorrectnessTest::post;
};

TEST_P(LayerRestTest, ALayerJustAboveTheRemovalKeepsItsRestAndTheLayersFollowTheStock) {
    addItem(2, I, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
    addItem(F, J, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
    post(EntryType::Receive, {receive(2.00014, "2.00")});
    GetParam().remove(*this);
    for (auto [facility, id] : {std::pair{F, I}, std::pair{2, I}, std::pair{F, J}}) {
        SCOPED_TRACE("item " + std::to_string(static_cast<long long>(id)) + " at facility " + std::to_string(facility));
        const PostingItem x = item(facility, id);
        for (const auto& layers : {fifo(facility, id), lifo(facility, id)}) {
            double sum = 0;
            for (const Layer& l : layers) sum += l.Quantity;
            EXPECT_NEAR(sum, x.QuantityOnHand, 1e-9) << show(layers);
        }
    }
    const auto rest = fifo(F, I);
    ASSERT_EQ(rest.size(), 1u) << show(rest);
    EXPECT_NEAR(rest[0].Quantity, 0.00004, 1e-12);
    EXPECT_EQ(rest[0].CostPerUnit, M("0.9999"));
    for (const auto& v : checkDataSet(db()).violations)
        ADD_FAILURE() << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found;
}

INSTANTIATE_TEST_SUITE_P(
    Removals, LayerRestTest,
    ::testing::Values(RestCase{"Sale", [](CorrectnessTest& t) {
                                   static_cast<LayerRestTest&>(t).post(EntryType::Sales, {sale(2.0001)});
                               }},
                      RestCase{"TransferToAnotherFacility",
                               [](CorrectnessTest& t) {
                                   static_cast<LayerRestTest&>(t).post(EntryType::Transfer, {transfer(2.0001, F, 2)});
                               }},
                      RestCase{"SuperTransferToAnotherItem",
                               [](CorrectnessTest& t) {
                                   SuperManualTransferLine l;
                                   l.FromItemID = I;
                                   l.ToItemID = J;
                                   l.FacilityID = F;
                                   l.TransferQty = 2.0001;
                                   l.CostPer = M("1.00");
                                   static_cast<LayerRestTest&>(t).post(EntryType::SuperManualTransfer, {l});
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Quantities that cancel but for the noise of double arithmetic leave no
// layer of a few 1e-16 units: standing in an item's layers, such a layer
// ended a later transfer's walk through them at once, so the stock moved
// and the real layers stayed behind.
struct DustCase {
    const char* name;
    std::function<void(CorrectnessTest&)> history;
};
void PrintTo(const DustCase& c, std::ostream* os) { *os << c.name; }

class DustLayerTest : public CorrectnessTest, public ::testing::WithParamInterface<DustCase> {
public:
    using CorrectnessTest::addItem;
    using CorrectnessTest::db;
    using CorrectnessTest::post;
};

TEST_P(DustLayerTest, NoLayerOfNoMeasurableQuantityIsKeptAndTheLayersFollowTheStock) {
    for (int f : {2, 3}) addItem(f, I, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
    GetParam().history(*this);
    for (int f : {F, 2, 3}) {
        SCOPED_TRACE("facility " + std::to_string(f));
        const PostingItem x = item(f, I);
        for (const auto& layers : {fifo(f, I), lifo(f, I)}) {
            double sum = 0;
            for (const Layer& l : layers) {
                sum += l.Quantity;
                EXPECT_GT(l.Quantity, 1e-9) << show(layers);
            }
            EXPECT_NEAR(sum, std::max(x.QuantityOnHand, 0.0), 1e-9) << show(layers);  // a shortage has none
        }
    }
    for (const auto& v : checkDataSet(db()).violations)
        ADD_FAILURE() << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found;
}

PhysicalLine count(double q, int facility) {
    PhysicalLine l;
    l.FacilityID = facility;
    l.ItemID = I;
    l.New.Qty = q;
    l.CostPer = M("0.90");
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Histories, DustLayerTest,
    ::testing::Values(
        // 0.1 taken from a layer (2.00006 - 1.90006) covers a shortage of 0.1.
        DustCase{"TransferCoversAShortageExactly",
                 [](CorrectnessTest& t) {
                     auto& d = static_cast<DustLayerTest&>(t);
                     d.post(EntryType::Receive, {receive(0.4, "7.00")});
                     d.post(EntryType::Transfer, {transfer(0.1, 2, F)});  // facility 2 goes short by 0.1
                     d.post(EntryType::Transfer, {transfer(0.1, F, 3)});
                     d.post(EntryType::Transfer, {transfer(2.00006, 3, 2)});
                     d.post(EntryType::Transfer, {transfer(2.05, 2, F)});
                 }},
        // A count into a shortage leaves 2.0000600000000004 on hand; counting
        // 2.00006 again differs by noise alone.
        DustCase{"RecountEqualToTheStockButForNoise",
                 [](CorrectnessTest& t) {
                     auto& d = static_cast<DustLayerTest&>(t);
                     d.post(EntryType::Transfer, {transfer(3, 2, 3)});
                     d.post(EntryType::Physical, {count(2.00006, 2)});
                     d.post(EntryType::Physical, {count(2.00006, 2)});
                     d.post(EntryType::Transfer, {transfer(7, F, 2)});
                     d.post(EntryType::Transfer, {transfer(7, 2, 3)});
                 }},
        // Data posted before such layers were avoided may still hold one,
        // first in line: a transfer walks on past it.
        DustCase{"DustLayerLeftByOlderData",
                 [](CorrectnessTest& t) {
                     auto& d = static_cast<DustLayerTest&>(t);
                     d.post(EntryType::Receive, {receive(5, "12.50")});
                     d.db().prepare("INSERT INTO \"1.FIFOHistory\" (HistoryID, ItemID, Quantity, Amount, CostPerUnit) "
                                    "VALUES (-1, ?1, 1e-16, 0, 0)")
                         .bind(1, I)
                         .run();
                     d.post(EntryType::Transfer, {transfer(3, F, 2)});
                 }},
        // The same under a transfer between items: it walks on past it too.
        DustCase{"DustLayerLeftByOlderDataBeforeASuperTransfer",
                 [](CorrectnessTest& t) {
                     auto& d = static_cast<DustLayerTest&>(t);
                     d.addItem(F, 1002, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
                     d.post(EntryType::Receive, {receive(5, "12.50")});
                     d.db().prepare("INSERT INTO \"1.FIFOHistory\" (HistoryID, ItemID, Quantity, Amount, CostPerUnit) "
                                    "VALUES (-1, ?1, 1e-16, 0, 0)")
                         .bind(1, I)
                         .run();
                     d.post(EntryType::SuperManualTransfer, {superTransfer(3, I, 1002)});
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The running values move by exactly what the items' totals move, also
// when a sale goes below zero and a receipt covers the shortage.
TEST_F(CorrectnessTest, RunningValuesFollowTheItemsThroughAShortage) {
    addItem(F, 2002, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.DefaultCost = M("0.75");
    });
    post(EntryType::Receive, {receive(10, "100.00"), receive(4, "4.00", 2002)});
    post(EntryType::Sales, {sale(12), sale(6, 2002)});  // both below zero; 2002 values its shortage at 0.75
    EXPECT_EQ(p().runningValues(), itemSums());
    post(EntryType::Receive, {receive(3, "30.00"), receive(5, "5.00", 2002)});
    const PostingItem x = item(F, I);
    EXPECT_EQ(x.FIFOTotalAmount, M("10.00"));
    EXPECT_EQ(x.LIFOTotalAmount, M("10.00"));
    EXPECT_EQ(x.AvgTotalAmount, M("10.00"));
    // Once the shortage is covered the layers are all the item is worth.
    EXPECT_EQ(item(F, 2002).LIFOTotalAmount, M("3.00"));
    EXPECT_EQ(p().runningValues(), itemSums());
    EXPECT_EQ(p().runningValues(), (RunningValues{M("13.00"), M("13.00"), M("13.00")}));
    EXPECT_TRUE(checkDataSet(db()).violations.empty());
}

TEST_F(CorrectnessTest, ATransferIntoAShortageStartsTheDestinationsTotalsAfresh) {
    addItem(2, I, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.DefaultCost = M("5.00");
    });
    post(EntryType::Receive, {receive(10, "20.00")});
    SalesLine s = sale(2);
    s.FacilityID = 2;
    post(EntryType::Sales, {s});  // facility 2 at -2, LIFO valued 10.00 at the default cost
    post(EntryType::Transfer, {transfer(5, F, 2)});
    const PostingItem d = item(2, I);
    EXPECT_EQ(d.QuantityOnHand, 3);
    EXPECT_EQ(d.FIFOTotalAmount, M("6.00"));
    EXPECT_EQ(d.LIFOTotalAmount, M("6.00"));
    EXPECT_EQ(p().runningValues(), itemSums());
    EXPECT_TRUE(checkDataSet(db()).violations.empty());
}

TEST_F(CorrectnessTest, ATransferThatOnlyFillsAShortageLeavesNothingOfItsValuation) {
    addItem(2, I, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.DefaultCost = M("1.00");
    });
    post(EntryType::Receive, {receive(10, "25.00")});
    SalesLine s = sale(2);
    s.FacilityID = 2;
    post(EntryType::Sales, {s});                     // facility 2 at -2, LIFO valued 2.00 at the default cost
    post(EntryType::Transfer, {transfer(2, F, 2)});  // exactly to zero
    EXPECT_EQ(item(2, I).LIFOTotalAmount, Money());
    post(EntryType::Transfer, {transfer(5, F, 2)});
    EXPECT_EQ(item(2, I).LIFOTotalAmount, M("12.50"));
    EXPECT_TRUE(checkDataSet(db()).violations.empty());
}

// ---- Valuations at the edge of empty stock, and layers of cost 0
//
// Stock at exactly 0 starts the totals afresh on the next arrival; a sale
// that empties the layers exactly leaves no LIFO rest; the cost per unit is
// the cost of the layer the next removal takes whenever layers remain, also
// when that layer cost nothing; and no removal raises the average total.
// Each history is one line an entry, of item I with a default cost of 5.00,
// and is checked as posted and again after a replay of the whole ledger.

struct Valuation {
    double qty;
    const char *fifo, *fifoCost, *lifo, *lifoCost, *avg, *avgCost;
    const char *fifoValue, *lifoValue, *avgValue;  // the running values
};

std::string text(const Valuation& v) {
    auto m = [](const char* s) { return M(s).toString(); };
    return "Qty " + itemIdText(v.qty) + ", FIFO " + m(v.fifo) + " at " + m(v.fifoCost) + ", LIFO " + m(v.lifo) +
           " at " + m(v.lifoCost) + ", AVG " + m(v.avg) + " at " + m(v.avgCost) + "; running " + m(v.fifoValue) +
           " / " + m(v.lifoValue) + " / " + m(v.avgValue);
}

struct EdgeCase {
    const char* name;
    std::vector<std::pair<EntryType, LedgerLine>> entries;
    int facility;  // where item I is looked at
    Valuation want;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

std::pair<EntryType, LedgerLine> receiptAt(int facility, double q, const char* amount) {
    ReceiveLine l = receive(q, amount);
    l.Facility = facility;
    return {EntryType::Receive, l};
}
std::pair<EntryType, LedgerLine> saleAt(int facility, double q) {
    SalesLine l = sale(q);
    l.FacilityID = facility;
    return {EntryType::Sales, l};
}
std::pair<EntryType, LedgerLine> transferOf(double q, int from, int to) { return {EntryType::Transfer, transfer(q, from, to)}; }

class EmptyStockTest : public CorrectnessTest, public ::testing::WithParamInterface<EdgeCase> {
protected:
    EmptyStockTest() {
        addItem(2, I, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
        db().exec("UPDATE tInventoryItemList SET DefaultCost = 50000");
    }
    std::string have() {
        const PostingItem x = item(GetParam().facility, I);
        const RunningValues r = p().runningValues();
        return "Qty " + itemIdText(x.QuantityOnHand) + ", FIFO " + x.FIFOTotalAmount.toString() + " at " +
               x.FIFOCostPerUnit.toString() + ", LIFO " + x.LIFOTotalAmount.toString() + " at " +
               x.LIFOCostPerUnit.toString() + ", AVG " + x.AvgTotalAmount.toString() + " at " +
               x.AVGCostPerUnit.toString() + "; running " + r.FIFOValue.toString() + " / " + r.LIFOValue.toString() +
               " / " + r.AVGValue.toString();
    }
    void expectConsistent() {
        EXPECT_EQ(p().runningValues(), itemSums());
        for (const auto& v : checkDataSet(db()).violations)
            ADD_FAILURE() << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found;
    }
};

TEST_P(EmptyStockTest, PostingAndAFullReplayGiveTheseValuations) {
    for (const auto& [type, line] : GetParam().entries) post(type, {line});
    inv->saveTotals();
    EXPECT_EQ(have(), text(GetParam().want)) << "as posted";
    expectConsistent();

    Recalculation(*inv, *ledger).recalculateAll();
    inv->saveTotals();
    EXPECT_EQ(have(), text(GetParam().want)) << "after a full replay";
    expectConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    Histories, EmptyStockTest,
    ::testing::Values(
        // The sales leave the FIFO total its rounding rest of 0.0001 at no stock.
        EdgeCase{"ReceiptIntoExactlyEmptyStockStartsAfresh",
                 {receiptAt(F, 3, "10.00"), saleAt(F, 1), saleAt(F, 2), receiptAt(F, 1, "5.00")},
                 F,
                 {1, "5", "5", "5", "5", "5", "5", "5", "5", "5"}},
        EdgeCase{"TransferIntoExactlyEmptyStockStartsAfresh",
                 {receiptAt(2, 3, "10.00"), saleAt(2, 1), saleAt(2, 2), receiptAt(F, 1, "5.00"), transferOf(1, F, 2)},
                 2,
                 {1, "5", "5", "5", "5", "5", "5", "5", "5", "5"}},
        EdgeCase{"SaleThatEmptiesTheLayersExactlyLeavesNoLifoRest",
                 {receiptAt(F, 3, "10.00"), saleAt(F, 1), saleAt(F, 2)},
                 F,
                 {0, "0.0001", "5", "0", "5", "0", "0", "0.0001", "0", "0"}},
        // Beyond the layers the shortage is valued at the default cost under LIFO.
        EdgeCase{"SaleBeyondTheLayersValuesTheLifoShortageAtTheDefaultCost",
                 {receiptAt(F, 1, "2.00"), saleAt(F, 3)},
                 F,
                 {-2, "0", "5", "10", "5", "0", "0", "0", "10", "0"}},
        EdgeCase{"NewestLayerOfCostZeroIsTheLifoCost",
                 {receiptAt(F, 2, "4.00"), receiptAt(F, 3, "0"), saleAt(F, 1)},
                 F,
                 {4, "2", "2", "4", "0", "3.2", "0.8", "2", "4", "3.2"}},
        EdgeCase{"OldestLayerOfCostZeroIsTheFifoCost",
                 {receiptAt(F, 2, "4.00"), receiptAt(F, 3, "0"), saleAt(F, 1), saleAt(F, 2)},
                 F,
                 {2, "0", "0", "4", "2", "1.6", "0.8", "0", "4", "1.6"}},
        EdgeCase{"GoodsReceivedFreeGainNoValueWhenSold",
                 {receiptAt(F, 3, "0"), saleAt(F, 1)},
                 F,
                 {2, "0", "0", "0", "0", "0", "0", "0", "0", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The consistency check on damaged copies

struct Damage {
    const char* name;
    const char* sql;
    const char* table;  // where the violation is named
    const char* key;    // a part of its key
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class CheckTest : public CorrectnessTest, public ::testing::WithParamInterface<Damage> {
protected:
    // With a snapshot generation after the fourth entry, and a sale after
    // it that uses a layer up and another in part (journaled).
    void ledgerOfAFewEntries() {
        addItem(2, I, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
        post(EntryType::Receive, {receive(10, "25.00")});
        post(EntryType::Sales, {sale(3.5)});
        post(EntryType::Transfer, {transfer(2, F, 2)});
        post(EntryType::Receive, {receive(4, "9.00")});
        Recalculation(*inv, *ledger).TakeSnapShots();
        post(EntryType::Sales, {sale(6)});
        inv->saveTotals();
    }
};

TEST_P(CheckTest, ACleanDataSetHoldsAndEachDamageIsNamed) {
    ledgerOfAFewEntries();
    CheckReport clean = checkDataSet(db());
    for (const auto& v : clean.violations)
        ADD_FAILURE() << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found;
    ASSERT_TRUE(clean.violations.empty());
    EXPECT_TRUE(clean.chainChecked);

    db().exec(GetParam().sql);
    CheckReport r = checkDataSet(db());
    ASSERT_FALSE(r.violations.empty());
    bool named = false;
    for (const auto& v : r.violations)
        named = named || (v.table == GetParam().table && v.key.find(GetParam().key) != std::string::npos);
    EXPECT_TRUE(named) << r.violations.front().table << " [" << r.violations.front().key << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, CheckTest,
    ::testing::Values(
        Damage{"LayerQuantityEdited", "UPDATE \"1.FIFOHistory\" SET Quantity = Quantity + 1", "1.FIFOHistory",
               "ItemID 1001"},
        Damage{"LayerOfZero", "UPDATE \"1.LIFOHistory\" SET Quantity = 0 WHERE HistoryID = "
                              "(SELECT min(HistoryID) FROM \"1.LIFOHistory\")",
               "1.LIFOHistory", "HistoryID"},
        Damage{"LineOrphaned", "DELETE FROM tInventoryLedger WHERE LedgerID = 2", "tInventoryLedgerSalesList",
               "LedgerID 2"},
        Damage{"TotalChanged", "UPDATE tInventoryItemList SET LIFOTotalAmount = LIFOTotalAmount + 10000 "
                               "WHERE FacilityID = 1",
               "1.LIFOHistory", "ItemID 1001"},
        // Facility 2's stock arrived into none and has not moved since: its
        // totals are what its layers hold, to the ten-thousandth.
        Damage{"TotalOffByATenThousandthAfterAnArrivalIntoNoStock",
               "UPDATE tInventoryItemList SET FIFOTotalAmount = FIFOTotalAmount + 1 WHERE FacilityID = 2",
               "2.FIFOHistory", "ItemID 1001"},
        Damage{"CostPerUnitChanged", "UPDATE tInventoryItemList SET AVGCostPerUnit = AVGCostPerUnit + 1 "
                                     "WHERE FacilityID = 2",
               "tInventoryItemList", "FacilityID 2"},
        Damage{"OldSetChanged", "UPDATE tInventoryLedgerSalesList SET OldQty = 9", "tInventoryLedgerSalesList",
               "LedgerID 2"},
        Damage{"RunningValueChanged", "UPDATE tInventory SET FIFOValue = FIFOValue + 1", "tInventory",
               "FIFOValue"},
        Damage{"RunningValuesRowDeleted", "DELETE FROM tInventory", "tInventory", "(running values)"},
        Damage{"AverageAmountOfALineChanged",
               "UPDATE tInventoryLedgerSalesList SET NewAmtAvg = NewAmtAvg + 1 WHERE LedgerID = 2",
               "tInventoryLedgerTransferList", "LedgerID 3"},
        Damage{"LayerCostPerUnitChanged", "UPDATE \"1.FIFOHistory\" SET CostPerUnit = CostPerUnit + 1",
               "1.FIFOHistory", "HistoryID"},
        // The next line then chains from a quantity nothing put there.
        Damage{"FirstReceiptDeleted", "DELETE FROM tInventoryLedgerReceiveList WHERE LedgerID = 1",
               "tInventoryLedgerSalesList", "LedgerID 2"},
        Damage{"LineQuantityChanged", "UPDATE tInventoryLedgerSalesList SET SalesQty = 2.5 WHERE LedgerID = 2",
               "tInventoryLedgerSalesList", "LedgerID 2"},
        Damage{"TransferQuantityChanged", "UPDATE tInventoryLedgerTransferList SET TransferQty = 1",
               "tInventoryLedgerTransferList", "LedgerID 3"},
        Damage{"ReceiptAmountChanged",
               "UPDATE tInventoryLedgerReceiveList SET TotalAmount = TotalAmount + 10000 WHERE LedgerID = 4",
               "tInventoryLedgerReceiveList", "LedgerID 4"},
        Damage{"GenerationAltered", "UPDATE CostingSnapshotGeneration SET NewestDateTime = NewestDateTime + 1",
               "CostingSnapshotGeneration", "GenerationID"},
        Damage{"JournalRowAltered", "UPDATE \"1.FIFOHistory.SnapshotJournal\" SET Quantity = Quantity + 1",
               "1.FIFOHistory", "GenerationID"},
        Damage{"MarkAltered",
               "UPDATE CostingSnapshotMark SET HighWater = HighWater - 1 WHERE TableName = '1.FIFOHistory'",
               "1.FIFOHistory", "GenerationID"},
        Damage{"JournalTriggerAltered",
               "DROP TRIGGER \"1.FIFOHistory.SnapshotUpdate\"; CREATE TRIGGER \"1.FIFOHistory.SnapshotUpdate\" "
               "AFTER UPDATE ON \"1.FIFOHistory\" BEGIN SELECT 1; END",
               "1.FIFOHistory", "(trigger 1.FIFOHistory.SnapshotUpdate)"},
        Damage{"JournalTriggerDropped", "DROP TRIGGER \"1.LIFOHistory.SnapshotDelete\"", "1.LIFOHistory",
               "(trigger 1.LIFOHistory.SnapshotDelete)"},
        Damage{"TriggerAdded",
               "CREATE TRIGGER Planted AFTER UPDATE ON tInventoryItemList BEGIN SELECT 1; END",
               "tInventoryItemList", "(trigger Planted)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The check reads one committed state: beside a writer posting (half of it
// back-dated) and recalculating now and then, it never finds a layer, a
// total or a running value that one commit wrote and another not yet.
TEST_F(CorrectnessTest, TheCheckBesideAWriterFindsNothing) {
    addItem(2, I, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
    post(EntryType::Receive, {receive(50, "125.00")});
    std::atomic<bool> done = false;
    std::thread writer([&] {
        tInventory mine;
        LedgerService ledger2(mine);
        Recalculation recalc(mine, ledger2);
        const Timestamp t0 = makeTimestamp(2024, 2, 1);
        try {
            for (int n = 1; n <= 40; ++n) {
                // Every other entry goes in before the one posted last.
                const Timestamp at = t0 + 60'000 * (n % 2 ? 2 * n : 2 * n - 3);
                const EntryType type = n % 4 == 0 ? EntryType::Transfer
                                       : n % 3 == 0 ? EntryType::Receive
                                                    : EntryType::Sales;
                // Entered and posted in one step, as every front end does.
                db::Transaction tx(mine.session().db());
                auto h = ledger2.createEntry(type, std::nullopt, at);
                if (type == EntryType::Transfer) ledger2.addLine(h.LedgerID, transfer(1, F, 2));
                else if (type == EntryType::Receive) ledger2.addLine(h.LedgerID, receive(2, "5.02"));
                else ledger2.addLine(h.LedgerID, sale(0.5));
                commitAndMark(ledger2, h.LedgerID);
                tx.commit();
                if (n % 10 == 0) recalc.recalculatePending();
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        done = true;
    });
    int runs = 0;
    std::vector<Violation> seen;
    while (!done || runs == 0) {
        CheckReport r = checkDataSet(db());
        ++runs;
        if (seen.empty()) seen = r.violations;
    }
    writer.join();
    for (const auto& v : seen)
        ADD_FAILURE() << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found;
    EXPECT_GT(runs, 1);
}

TEST_F(CorrectnessTest, TheLayerToleranceCoversRoundingButNotACent) {
    // Three units for 10.00 cost 3.3333 each: selling one at a time leaves
    // the total and the layer a ten-thousandth apart, which is rounding.
    post(EntryType::Receive, {receive(3, "10.00")});
    post(EntryType::Sales, {sale(1)});
    post(EntryType::Sales, {sale(1)});
    EXPECT_TRUE(checkDataSet(db()).violations.empty());
    EXPECT_LT(layerAmountTolerance(3, 5), 100.0);
}

}  // namespace
}  // namespace arvo::costing::test
