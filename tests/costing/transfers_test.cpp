// Transfers between facilities, transfers between items and the automatic
// replenishment of super items' kids.
#include "CostingFixture.h"

namespace arvo::costing::test {
namespace {

constexpr double I = 100;

// Expected item state: the quantity, then the FIFO, LIFO and average totals, then the three costs
// per unit, each as a decimal string for M.
struct Vals {
    double q;
    const char *fifo, *lifo, *avg, *fifoCost, *lifoCost, *avgCost;
};

::testing::AssertionResult hasValues(const PostingItem& x, const Vals& v) {
    // Every field is compared exactly, doubles included, so expected values must be the exact
    // results, e.g. an average cost of 2.375 for 19 over 8 units.
    bool ok = x.QuantityOnHand == v.q && x.FIFOTotalAmount == M(v.fifo) && x.LIFOTotalAmount == M(v.lifo) &&
              x.AvgTotalAmount == M(v.avg) && x.FIFOCostPerUnit == M(v.fifoCost) &&
              x.LIFOCostPerUnit == M(v.lifoCost) && x.AVGCostPerUnit == M(v.avgCost);
    if (ok) return ::testing::AssertionSuccess();
    // On a mismatch the message lists the actual values in the same order as Vals, so they can be
    // set beside the failing case row.
    return ::testing::AssertionFailure()
           << "have q " << x.QuantityOnHand << " totals " << x.FIFOTotalAmount.toString() << " "
           << x.LIFOTotalAmount.toString() << " " << x.AvgTotalAmount.toString() << " costs "
           << x.FIFOCostPerUnit.toString() << " " << x.LIFOCostPerUnit.toString() << " "
           << x.AVGCostPerUnit.toString();
}

// TotalAmount is the line total, not a unit cost: receive(6, "12", ...) brings 6 units at 2 each.
ReceiveLine receive(double q, const char* amount, double item, int fac) {
    ReceiveLine l;
    l.Facility = fac;
    l.ItemID = item;
    l.ReceiveQ = q;
    l.TotalAmount = M(amount);
    return l;
}
// A sale carries no amount; selling at a facility without stock drives its quantity below zero,
// which the second transfer case relies on.
SalesLine sale(double q, double item, int fac) {
    SalesLine l;
    l.FacilityID = fac;
    l.ItemID = item;
    l.SalesQty = q;
    return l;
}
// Always moves item I; a CostPer of "-1" asks for the source's current cost, as the marker case
// shows.
TransferLine transfer(double q, const char* cost, int from = 1, int to = 2) {
    TransferLine l;
    l.ItemID = I;
    l.FromFacility = from;
    l.ToFacility = to;
    l.TransferQty = q;
    l.CostPer = M(cost);
    return l;
}

// One row of the transfer table: the lines posted first, the transfer itself, the expected source
// and destination state, the expected change of the running FIFO, LIFO and average values, and the
// expected FIFO and LIFO layers at the destination.
struct TransferCase {
    const char* name;
    std::vector<LedgerLine> setup;
    TransferLine line;
    Vals source, destination;
    const char *dFifo, *dLifo, *dAvg;
    std::vector<L> fifoTo, lifoTo;
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

class TransferTest : public CostingTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferTest, LayersTravelWithTheStock) {
    const auto& c = GetParam();
    addItem(1, I);
    addItem(2, I);
    // entryTypeOf takes each setup line's entry type from the kind of line, so receives and sales
    // can share one list.
    for (const auto& l : c.setup) post(entryTypeOf(l), {l});
    // The state before the transfer is kept so it can be compared with the old values that the
    // posting stores in its line.
    const PostingItem s0 = item(1, I), d0 = item(2, I);
    const RunningValues v0 = p().runningValues();

    post(EntryType::Transfer, {c.line});

    EXPECT_TRUE(hasValues(item(1, I), c.source)) << "source";
    EXPECT_TRUE(hasValues(item(2, I), c.destination)) << "destination";
    const RunningValues v1 = p().runningValues();
    // Differences rather than totals, so the setup postings drop out. In the short destination
    // case it is -3: the destination stood at -2, 2 of the 5 arriving units fill that gap, and
    // only 3 stay valued at 1.5, so 2 × 1.5 = 3 leaves the books.
    EXPECT_EQ(v1.FIFOValue - v0.FIFOValue, M(c.dFifo));
    EXPECT_EQ(v1.LIFOValue - v0.LIFOValue, M(c.dLifo));
    EXPECT_EQ(v1.AVGValue - v0.AVGValue, M(c.dAvg));
    EXPECT_TRUE(sameLayers(c.fifoTo, fifo(2, I)));
    EXPECT_TRUE(sameLayers(c.lifoTo, lifo(2, I)));
    // Reads back the stored line of the last entry; it must hold both facilities' values from just
    // before and just after the posting.
    auto l = std::get<TransferLine>(ledger->lines(lastEntry).at(0));
    EXPECT_EQ(l.FromOld, s0.values());
    EXPECT_EQ(l.ToOld, d0.values());
    EXPECT_EQ(l.FromNew, item(1, I).values());
    EXPECT_EQ(l.ToNew, item(2, I).values());
}

// First case traced: layers of 4 at 1 and 6 at 2. Moving 5 takes FIFO's oldest 4 at 1 and 1 at 2,
// and LIFO's newest 5 at 2. Those layers are rebuilt at the destination, and the source keeps 5 at
// 2 (FIFO 10) or 4 at 1 plus 1 at 2 (LIFO 6). In the third case the 3 units the source lacks
// arrive at the line cost of 3, so the destination holds 10 + 9 = 19, an average of 2.375.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferTest,
    ::testing::Values(
        TransferCase{"ConsumedLayersAreRecreatedAtTheDestination",
                     {receive(4, "4", I, 1), receive(6, "12", I, 1)},
                     transfer(5, "0"),
                     {5, "10", "6", "8", "2", "2", "1.6"},
                     {5, "6", "10", "8", "1", "2", "1.6"},
                     "0", "0", "0",
                     {{4, "4", "1"}, {1, "2", "2"}},
                     {{5, "10", "2"}}},
        TransferCase{"ShortDestinationReceivesOnlyWhatLiesAboveZero",
                     {receive(10, "15", I, 1), sale(2, I, 2)},
                     transfer(5, "0"),
                     {5, "7.5", "7.5", "7.5", "1.5", "1.5", "1.5"},
                     {3, "4.5", "4.5", "4.5", "1.5", "1.5", "1.5"},
                     "-3", "-3", "-3",
                     {{3, "4.5", "1.5"}},
                     {{3, "4.5", "1.5"}}},
        TransferCase{"WhatTheSourceLacksArrivesAtTheLinesCost",
                     {receive(5, "10", I, 1)},
                     transfer(8, "3"),
                     {-3, "0", "0", "0", "0", "0", "0"},
                     {8, "19", "19", "19", "2", "3", "2.375"},
                     "9", "9", "9",
                     {{5, "10", "2"}, {3, "9", "3"}},
                     {{5, "10", "2"}, {3, "9", "3"}}},
        // A cost of -1 stands for the source's current cost (FIFO here: 2).
        TransferCase{"MarkerCostIsTheSourcesCurrentCost",
                     {receive(5, "10", I, 1)},
                     transfer(8, "-1"),
                     {-3, "0", "0", "0", "0", "0", "0"},
                     {8, "16", "16", "16", "2", "2", "2"},
                     "6", "6", "6",
                     {{5, "10", "2"}, {3, "6", "2"}},
                     {{5, "10", "2"}, {3, "6", "2"}}},
        TransferCase{"SourceWithoutStock",
                     {},
                     transfer(4, "2.5"),
                     {-4, "0", "0", "0", "0", "0", "0"},
                     {4, "10", "10", "10", "2.5", "2.5", "2.5"},
                     "10", "10", "10",
                     {{4, "10", "2.5"}},
                     {{4, "10", "2.5"}}}),
    [](const auto& info) { return info.param.name; });

// ---- Super items

constexpr int F = 1;
// Item ids: a case holding 12 units, the single, and a pallet of 144 that serves as the case's
// source in the chain test.
constexpr double Case = 200, Single = 201, Pallet = 300;

class SuperTest : public CostingTest {
protected:
    // With the defaults the single reorders from the case and, at or below 2, asks for 12 units,
    // one case. lowPoint is handed through so the manual transfer test can turn it off.
    void caseAndSingle(double reOrderQty = 12, double reOrderPoint = 2, bool lowPoint = true) {
        addItem(F, Case, [](store::tInventoryItem& r) { r.SalesUnit = 12; });
        addItem(F, Single, [&](store::tInventoryItem& r) {
            r.SalesUnit = 1;
            r.ReOrderPoint = reOrderPoint;
            r.ReOrderQty = reOrderQty;
            r.LowPoint = lowPoint;
            r.ReOrderFromID = Case;
        });
        addKid(1, Case, F);
        addKid(1, Single, F);
    }
    // Reads every automatic transfer record in LineNumber order; DateTime may be NULL, hence the
    // optional read.
    std::vector<SuperAutoTransferRecord> autoTransfers() {
        std::vector<SuperAutoTransferRecord> out;
        auto st = db().prepare(
            "SELECT LineNumber, DateTime, FromItemID, ToItemID, FacilityID, ItemID FROM "
            "tInventorySuperAutoTransferList ORDER BY LineNumber");
        while (st.step()) {
            SuperAutoTransferRecord r;
            r.LineNumber = st.getInt(0);
            r.DateTime = st.getOptInt(1);
            r.FromItemID = st.getDouble(2);
            r.ToItemID = st.getDouble(3);
            r.FacilityID = static_cast<int>(st.getInt(4));
            r.ItemID = st.getDouble(5);
            out.push_back(r);
        }
        return out;
    }
    const Timestamp t0 = makeTimestamp(2024, 6, 1, 12, 0, 0);  // made per test, after start-up
};

TEST_F(SuperTest, ManualTransferBreaksACaseIntoSingles) {
    caseAndSingle(12, 2, /*lowPoint=*/false);
    // Two cases for 24 give each case a cost of 12.
    post(EntryType::Receive, {receive(2, "24", Case, F)});
    SuperManualTransferLine l;
    l.FromItemID = Case;
    l.ToItemID = Single;
    l.FacilityID = F;
    l.TransferQty = 1;
    const RunningValues v0 = p().runningValues();
    post(EntryType::SuperManualTransfer, {l});
    // One case opened: 12 singles at 12 / 12 = 1 each, and the case keeps 1 unit at 12.
    EXPECT_TRUE(hasValues(item(F, Case), {1, "12", "12", "12", "12", "12", "12"}));
    EXPECT_TRUE(hasValues(item(F, Single), {12, "12", "12", "12", "1", "1", "1"}));
    EXPECT_EQ(p().runningValues(), v0) << "value only moves between items";
    EXPECT_TRUE(sameLayers({{12, "12", "1"}}, fifo(F, Single)));
    auto stored = std::get<SuperManualTransferLine>(ledger->lines(lastEntry).at(0));
    EXPECT_EQ(stored.ItemID, Single) << "the working field names the item touched last";
    EXPECT_EQ(stored.FromNew, item(F, Case).values());
    EXPECT_EQ(stored.ToNew, item(F, Single).values());
    EXPECT_TRUE(autoTransfers().empty()) << "no replenishment pass after a manual transfer";
}

struct AutoCase {
    const char* name;
    double reOrderQty;
    double cases;      // cases in stock before the sale
    double singleQty;  // singles after the sale
    // Case quantity after the refill has run.
    double casesLeft;
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.name; }

class AutoTransferTest : public SuperTest, public ::testing::WithParamInterface<AutoCase> {};

// With 5 singles in stock, a sale of 3 leaves the single at 2, its reorder point, and that opens
// cases.
TEST_P(AutoTransferTest, SellingTheSingleDownToItsReOrderPointOpensACase) {
    const auto& c = GetParam();
    caseAndSingle(c.reOrderQty);
    post(EntryType::Receive, {receive(c.cases, "12", Case, F), receive(5, "5", Single, F)});
    post(EntryType::Sales, {sale(3, Single, F)}, t0);
    EXPECT_EQ(item(F, Single).QuantityOnHand, c.singleQty);
    EXPECT_EQ(item(F, Case).QuantityOnHand, c.casesLeft);
    auto records = autoTransfers();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].DateTime, t0 + 17) << "one sixtieth of a second after the sale";
    EXPECT_EQ(records[0].FromItemID, Case);
    EXPECT_EQ(records[0].ToItemID, Single);
}

// OneCase: an order of 12 needs one case, so 2 - 1 = 1 case is left and 2 + 12 = 14 singles. In
// the second row an order of 30 would need 3 cases but only 1 is held, so just that one is opened:
// 14 singles, 0 cases.
INSTANTIATE_TEST_SUITE_P(Cases, AutoTransferTest,
                         ::testing::Values(AutoCase{"OneCase", 12, 2, 14, 1},
                                           AutoCase{"WholeSourceWhenItCannotFillTheOrder", 30, 1, 14, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SuperTest, AutoTransferRecordHoldsTheExactValuesAroundIt) {
    caseAndSingle();
    // Cases cost 15 each here, so the Money columns below can be told apart from the single's
    // costs.
    post(EntryType::Receive, {receive(2, "30", Case, F), receive(5, "5", Single, F)});
    const PostingItem case0 = item(F, Case);
    post(EntryType::Sales, {sale(3, Single, F)}, t0);
    const PostingItem single1 = item(F, Single);
    auto st = db().prepare("SELECT * FROM tInventorySuperAutoTransferList");
    ASSERT_TRUE(st.step());
    // Looks columns up by name so the checks do not depend on column order; an unknown name yields
    // an empty db::Value, and the std::get below then throws.
    auto value = [&](const char* field) {
        for (int c = 0; c < st.columnCount(); ++c)
            if (st.columnName(c) == field) return st.getValue(c);
        return db::Value();
    };
    // Money columns hold the integer units(), quantities hold doubles. ToOldQty is 2 because it is
    // the single after the sale and before the case was opened.
    EXPECT_EQ(std::get<double>(value("FromOldQty")), case0.QuantityOnHand);
    EXPECT_EQ(std::get<std::int64_t>(value("FromOldTotalAmtFifo")), case0.FIFOTotalAmount.units());
    EXPECT_EQ(std::get<double>(value("ToOldQty")), 2);
    EXPECT_EQ(std::get<double>(value("ToNewQty")), single1.QuantityOnHand);
    EXPECT_EQ(std::get<std::int64_t>(value("ToNewCostPerLifo")), single1.LIFOCostPerUnit.units());
    EXPECT_EQ(std::get<std::int64_t>(value("FromNewTotalAmtAvg")), item(F, Case).AvgTotalAmount.units());
    EXPECT_EQ(std::get<double>(value("ItemID")), Single);
}

TEST_F(SuperTest, ReceivingCasesReplenishesALowSingleAtOnce) {
    caseAndSingle();
    post(EntryType::Receive, {receive(1, "1", Single, F)});
    // A single at 1 is already low, but with no cases there is nothing to open, so no record is
    // written.
    ASSERT_TRUE(autoTransfers().empty()) << "no source stock yet";
    // Receiving 2 cases refills the single at once: 1 + 12 = 13 singles and 1 case left.
    post(EntryType::Receive, {receive(2, "24", Case, F)}, t0);
    EXPECT_EQ(item(F, Single).QuantityOnHand, 13);
    EXPECT_EQ(item(F, Case).QuantityOnHand, 1);
    ASSERT_EQ(autoTransfers().size(), 1u);
    EXPECT_EQ(autoTransfers()[0].DateTime, t0 + 17);
}

TEST_F(SuperTest, ReplenishmentChainThroughTwoLevels) {
    caseAndSingle();
    addItem(F, Pallet, [](store::tInventoryItem& r) { r.SalesUnit = 144; });
    // Adding the case again gives it reorder settings of its own: at or below 0 it opens a pallet.
    addItem(F, Case, [](store::tInventoryItem& r) {
        r.SalesUnit = 12;
        r.ReOrderPoint = 0;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = Pallet;
    });
    post(EntryType::Receive, {receive(1, "144", Pallet, F), receive(5, "5", Single, F)});
    // The single needs a case but none is held, so the pallet is opened first: 144 / 12 = 12 cases
    // at 12 each. Then one case is opened, leaving 11 cases and 14 singles, and the records follow
    // in that order with rising times.
    post(EntryType::Sales, {sale(3, Single, F)}, t0);
    EXPECT_EQ(item(F, Pallet).QuantityOnHand, 0);
    EXPECT_EQ(item(F, Case).QuantityOnHand, 11);
    EXPECT_EQ(item(F, Single).QuantityOnHand, 14);
    EXPECT_TRUE(sameLayers({{11, "132", "12"}}, fifo(F, Case)));
    auto records = autoTransfers();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].FromItemID, Pallet);
    EXPECT_EQ(records[0].DateTime, t0 + 17);
    EXPECT_EQ(records[1].FromItemID, Case);
    EXPECT_EQ(records[1].DateTime, t0 + 33);
}

TEST_F(SuperTest, ACycleOfReOrderFromIdEndsQuietly) {
    // Two items that each reorder from the other.
    for (auto [id, from] : {std::pair{400.0, 401.0}, std::pair{401.0, 400.0}})
        addItem(F, id, [&](store::tInventoryItem& r) {
            r.SalesUnit = 1;
            r.ReOrderPoint = 5;
            r.ReOrderQty = 1;
            r.LowPoint = true;
            r.ReOrderFromID = from;
        });
    addKid(2, 400, F);
    addKid(2, 401, F);
    post(EntryType::Receive, {receive(1, "1", 400, F), receive(1, "1", 401, F)});
    post(EntryType::Sales, {sale(1, 400, F)});
    // Only the total is asserted: whatever the pass does, no stock appears or vanishes.
    EXPECT_EQ(item(F, 400).QuantityOnHand + item(F, 401).QuantityOnHand, 1) << "stock is kept";
}

// Settings with which a replenishment cannot move stock (or, followed
// literally, would call itself for ever) end the pass without a transfer.
struct StuckCase {
    const char* name;
    // An empty function leaves that item as caseAndSingle made it; otherwise the item is added
    // again with the usual settings, and the function then alters one of them.
    std::function<void(store::tInventoryItem&)> single, source;
};

void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class ReplenishmentStopsTest : public SuperTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(ReplenishmentStopsTest, WithoutATransfer) {
    const auto& c = GetParam();
    caseAndSingle();
    if (c.single) addItem(F, Single, [&](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.ReOrderPoint = 2;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = Case;
        c.single(r);
    });
    if (c.source) addItem(F, Case, [&](store::tInventoryItem& r) {
        r.SalesUnit = 12;
        c.source(r);
    });
    post(EntryType::Receive, {receive(2, "24", Case, F), receive(5, "5", Single, F)});
    post(EntryType::Sales, {sale(3, Single, F)});
    EXPECT_TRUE(autoTransfers().empty());
    // Stock stays where the sale left it: 2 singles and 2 cases.
    EXPECT_EQ(item(F, Single).QuantityOnHand, 2);
    EXPECT_EQ(item(F, Case).QuantityOnHand, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplenishmentStopsTest,
    ::testing::Values(
        StuckCase{"ItsOwnSource", [](store::tInventoryItem& r) { r.ReOrderFromID = Single; }, {}},
        StuckCase{"NothingToOrder", [](store::tInventoryItem& r) { r.ReOrderQty = 0; }, {}},
        StuckCase{"NoSalesUnit", [](store::tInventoryItem& r) { r.SalesUnit = 0; }, {}},
        StuckCase{"SourceWithoutSalesUnit", {}, [](store::tInventoryItem& r) { r.SalesUnit = 0; }},
        StuckCase{"SourceMissing", [](store::tInventoryItem& r) { r.ReOrderFromID = 999; }, {}}),
    [](const auto& info) { return info.param.name; });

// Lines that cannot be posted refuse the whole entry, naming the line;
// nothing of it is written.
TEST_F(SuperTest, LinesThatMoveNothingAnywhereAreRefused) {
    caseAndSingle();
    addItem(2, I);
    addItem(1, I);
    post(EntryType::Receive, {receive(2, "24", Case, F), receive(4, "8", I, 1)});
    const PostingItem case0 = item(F, Case), i0 = item(1, I);

    SuperManualTransferLine toItself;
    toItself.FromItemID = Case;
    toItself.ToItemID = Case;
    toItself.FacilityID = F;
    toItself.TransferQty = 1;
    // A transfer from facility 1 to itself and a manual transfer from the case to itself.
    const std::vector<std::pair<EntryType, LedgerLine>> refused = {
        {EntryType::Transfer, transfer(1, "2", 1, 1)},
        {EntryType::SuperManualTransfer, toItself},
    };
    for (const auto& [type, line] : refused) {
        auto h = ledger->createEntry(type, std::nullopt, std::nullopt);
        ledger->addLine(h.LedgerID, line);
        // The dump is taken after the line is added, so the comparison shows that a throwing
        // commit writes nothing more.
        const std::string draft = dumpDatabase(db());
        try {
            ledger->commit(h.LedgerID);
            ADD_FAILURE() << "committed " << static_cast<int>(type);
        } catch (const PostingError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot be posted"), std::string::npos) << e.what();
        }
        EXPECT_EQ(dumpDatabase(db()), draft) << "nothing of the refused entry is posted";
        // The refused draft is cancelled, so the next line starts in an entry of its own.
        ledger->cancel(h.LedgerID);
    }
    EXPECT_EQ(item(F, Case).values(), case0.values());
    EXPECT_EQ(item(1, I).values(), i0.values());
}

TEST_F(SuperTest, KidsAtAnotherFacilityAreReplenishedThereWithThatFacilitysLayers) {
    caseAndSingle();
    addItem(2, Case, [](store::tInventoryItem& r) { r.SalesUnit = 12; });
    addItem(2, Single, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.ReOrderPoint = 2;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = Case;
    });
    addKid(1, Case, 2);
    addKid(1, Single, 2);
    // Facility 2's single starts at 0, below its point of 2, so its own case is opened there at 36
    // / 12 = 3 per unit. Facility F's single later gets 2 per unit from its case of 24.
    post(EntryType::Receive, {receive(1, "36", Case, 2)});  // facility 2 holds a case of its own
    EXPECT_EQ(item(2, Single).QuantityOnHand, 12) << "replenished at once at facility 2";
    post(EntryType::Receive, {receive(1, "24", Case, F)});
    EXPECT_EQ(item(F, Single).QuantityOnHand, 12);
    EXPECT_TRUE(sameLayers({{12, "36", "3"}}, fifo(2, Single)));
    EXPECT_TRUE(sameLayers({{12, "24", "2"}}, fifo(F, Single)));
}

// Dates as numbers: timestamps cannot be made during static initialisation.
struct Day {
    int y = 0, m = 0, d = 0;  // y = 0: empty
    // The timestamp is built only when a test calls at(), not while the table is initialised.
    OptTimestamp at() const { return y ? OptTimestamp(makeTimestamp(y, m, d)) : std::nullopt; }
};

struct SeasonCase {
    const char* name;
    Day from, to, today;
    bool active;
};

void PrintTo(const SeasonCase& c, std::ostream* os) { *os << c.name; }

class SeasonTest : public CostingTest, public ::testing::WithParamInterface<SeasonCase> {};

TEST_P(SeasonTest, ReOrderSeasonIgnoresTheYear) {
    const auto& c = GetParam();
    PostingItem x;
    x.DateFrom = c.from.at();
    x.DateTo = c.to.at();
    // Every case gives a day for today, since it is dereferenced.
    p().setToday(*c.today.at());
    EXPECT_EQ(p().InReOrderSeason(x), c.active);
}

constexpr Day Nov1{2019, 11, 1}, Jan31{2020, 1, 31}, Mar1{2019, 3, 1}, May31{2019, 5, 31};
// Only month and day count. Nov 1 to Jan 31 wraps the new year, so Dec 15 and Jan 10 are in season
// and Mar 1 is out. May 31 shows that the end day itself is in season. An empty From, and the day
// 1899-12-30, both count as always in season.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeasonTest,
    ::testing::Values(SeasonCase{"AcrossNewYearInDecember", Nov1, Jan31, {2024, 12, 15}, true},
                      SeasonCase{"AcrossNewYearInJanuary", Nov1, Jan31, {2025, 1, 10}, true},
                      SeasonCase{"AcrossNewYearNotInMarch", Nov1, Jan31, {2025, 3, 1}, false},
                      SeasonCase{"WithinAYear", Mar1, May31, {2024, 5, 31}, true},
                      SeasonCase{"WithinAYearOutside", Mar1, May31, {2024, 6, 1}, false},
                      SeasonCase{"EmptyFromIsAlways", {}, {}, {2024, 6, 1}, true},
                      SeasonCase{"Year1899IsAlways", {1899, 12, 30}, {1899, 12, 30}, {2024, 6, 1}, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(SuperTest, OutOfSeasonNothingMoves) {
    caseAndSingle();
    addItem(F, Single, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.ReOrderPoint = 2;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = Case;
        r.DateFrom = makeTimestamp(2019, 11, 1);
        r.DateTo = makeTimestamp(2020, 1, 31);
    });
    // Today is set before posting. March 1 lies outside the single's Nov 1 to Jan 31 season, so
    // the sale leaves it at 2 and writes no record.
    p().setToday(makeTimestamp(2024, 3, 1));
    post(EntryType::Receive, {receive(2, "24", Case, F), receive(5, "5", Single, F)});
    post(EntryType::Sales, {sale(3, Single, F)});
    EXPECT_EQ(item(F, Single).QuantityOnHand, 2);
    EXPECT_TRUE(autoTransfers().empty());
}

}  // namespace
}  // namespace arvo::costing::test
