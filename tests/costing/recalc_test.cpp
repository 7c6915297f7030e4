// Inventory recalculation: where a run starts, what it reverts, the stored
// marker, atomic failure, and (for random ledgers) that a recalculation from
// snapshots ends in exactly the state of a replay of the whole ledger from
// empty.
#include <functional>
#include <map>
#include <random>

#include "CostingFixture.h"
#include "costing/Check.h"
#include "costing/Recalculate.h"

namespace arvo::costing::test {
namespace {

constexpr double A = 100, B = 101, Z = 102;
constexpr double Case = 200, Single = 201, Six = 202;

ReceiveLine receive(double q, const char* amount, double item = A, int fac = 1) {
    ReceiveLine l;
    l.Facility = fac;
    l.ItemID = item;
    l.ReceiveQ = q;
    l.TotalAmount = M(amount);
    return l;
}
SalesLine sale(double q, double item = A, int fac = 1) {
    SalesLine l;
    l.FacilityID = fac;
    l.ItemID = item;
    l.SalesQty = q;
    return l;
}
AdjustLine adjust(double q, Money cost, double item, int fac) {
    AdjustLine l;
    l.Facility = fac;
    l.ItemID = item;
    l.AdjustQ = q;
    l.CostPer = cost;
    return l;
}
TransferLine transfer(double q, Money cost, double item, int from, int to) {
    TransferLine l;
    l.ItemID = item;
    l.FromFacility = from;
    l.ToFacility = to;
    l.TransferQty = q;
    l.CostPer = cost;
    return l;
}
PhysicalLine physical(double count, Money cost, double item, int fac) {
    PhysicalLine l;
    l.ItemID = item;
    l.FacilityID = fac;
    l.CostPer = cost;
    l.New.Qty = count;
    return l;
}
SuperManualTransferLine superTransfer(double q, Money cost, double from, double to, int fac) {
    SuperManualTransferLine l;
    l.FromItemID = from;
    l.ToItemID = to;
    l.FacilityID = fac;
    l.TransferQty = q;
    l.CostPer = cost;
    return l;
}

// The first lines where two states differ.
::testing::AssertionResult sameState(const std::string& have, const std::string& want) {
    if (have == want) return ::testing::AssertionSuccess();
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        size_t b = 0;
        for (size_t e; (e = s.find('\n', b)) != std::string::npos; b = e + 1) out.push_back(s.substr(b, e - b));
        return out;
    };
    const auto a = split(have), w = split(want);
    auto r = ::testing::AssertionFailure();
    std::string section;
    int shown = 0;
    for (size_t i = 0; i < std::max(a.size(), w.size()) && shown < 8; ++i) {
        const std::string x = i < a.size() ? a[i] : "<none>", y = i < w.size() ? w[i] : "<none>";
        if (x.rfind("==", 0) == 0) section = x;
        if (x == y) continue;
        r << section << " line " << i << "\n have " << x << "\n want " << y << "\n";
        ++shown;
    }
    return r;
}

// The seeds of a longer run of a property test: as many as the environment
// variable asks for, from `first` on; none unless it is set.
std::vector<unsigned> longerRun(const char* variable, unsigned first) {
    std::vector<unsigned> out;
    if (const char* v = std::getenv(variable))
        for (int i = 0, n = std::atoi(v); i < n; ++i) out.push_back(first + static_cast<unsigned>(i));
    return out;
}

std::string num(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

class RecalcTest : public CostingTest {
protected:
    RecalcTest() : recalc(*inv, *ledger) { p().setToday(makeTimestamp(2024, 6, 1)); }

    static Timestamp at(int n) { return makeTimestamp(2024, 1, 1) + std::int64_t{n} * 600'000; }  // 10 minutes apart

    // Creates and commits an entry the way every writer does, raising the
    // marker when it lands before the latest one.
    CommitResult entry(EntryType type, std::vector<LedgerLine> lines, Timestamp t, bool roll = true) {
        auto h = ledger->createEntry(type, std::nullopt, t);
        for (auto& l : lines) ledger->addLine(h.LedgerID, l);
        lastEntry = h.LedgerID;
        CommitOptions o;
        o.rollSnapshots = roll;
        return commitAndMark(*ledger, h.LedgerID, o);
    }
    // n entries of one receipt each, at times 10, 20, ... (room between them).
    void receipts(int n, int from = 1) {
        for (int i = from; i < from + n; ++i) entry(EntryType::Receive, {receive(1 + i % 3, "2.50")}, at(10 * i));
    }

    // Everything a replay writes: items, layers (in consuming order), the
    // lines' Old/New values and the automatic transfers (in time order).
    // Layers are listed in the order of their keys, or item by item (an
    // item-scoped run gives the layers it rewrites new keys).
    std::string state(const char* layerOrder = "HistoryID") {
        std::string out = "items\n";
        {
            auto st = db().prepare(
                "SELECT ItemID, FacilityID, QuantityOnHand, FIFOTotalAmount, LIFOTotalAmount, AvgTotalAmount, "
                "FIFOCostPerUnit, LIFOCostPerUnit, AVGCostPerUnit, OnOrder FROM tInventoryItemList "
                "ORDER BY FacilityID, ItemID");
            while (st.step()) {
                out += num(st.getDouble(0)) + "@" + std::to_string(st.getInt(1)) + " q=" + num(st.getDouble(2));
                for (int c = 3; c <= 8; ++c) out += " " + std::to_string(st.getInt(c));
                out += " o=" + num(st.getDouble(9)) + "\n";
            }
        }
        for (const auto& t : ledger->snapshots().journaledTables()) {
            if (t == "tInventorySuperAutoTransferList") continue;
            auto st = db().prepare("SELECT ItemID, Quantity, Amount, CostPerUnit FROM " + db::Database::quote(t) +
                                   " ORDER BY " + layerOrder);
            std::string rows;
            while (st.step())
                rows += num(st.getDouble(0)) + " " + num(st.getDouble(1)) + " " + std::to_string(st.getInt(2)) + " " +
                        std::to_string(st.getInt(3)) + "\n";
            if (!rows.empty()) out += "== " + t + "\n" + rows;
        }
        auto rowsOf = [&](const std::string& sql, int skipColumn) {
            std::string s;
            auto st = db().prepare(sql);
            while (st.step()) {
                for (int c = 0; c < st.columnCount(); ++c) {
                    if (c == skipColumn) continue;
                    auto v = st.getValue(c);
                    if (auto* i = std::get_if<std::int64_t>(&v)) s += std::to_string(*i);
                    else if (auto* d = std::get_if<double>(&v)) s += num(*d);
                    else if (auto* x = std::get_if<std::string>(&v)) s += *x;
                    s += '|';
                }
                s += '\n';
            }
            return s;
        };
        for (auto type : {EntryType::Transfer, EntryType::Receive, EntryType::Adjust, EntryType::Sales,
                          EntryType::Physical, EntryType::SuperManualTransfer})
            out += std::string("== ") + detailTableName(type) + "\n" +
                   rowsOf(std::string("SELECT * FROM ") + detailTableName(type) + " ORDER BY 1, 2", -1);
        out += "== auto\n" +
               rowsOf("SELECT * FROM tInventorySuperAutoTransferList ORDER BY DateTime, LineNumber", 0);
        return out;
    }

    // The reference: the same ledger replayed whole from empty.
    std::string fullReplayState() {
        recalc.recalculateAll();
        return state();
    }

    std::int64_t positionOf(std::int64_t ledgerId) { return ledger->position(ledgerId); }

    Recalculation recalc;
};

// ---- Where a run starts

struct StartCase {
    const char* name;
    int before;        // entries committed in time order first
    int insertAt;      // record number the back-dated entry lands on
    int replayed;      // entries replayed
    int generation;    // ledger count of the generation reverted to
    int rolls;         // generations taken by the replay
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class RecalcStartTest : public RecalcTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RecalcStartTest, ReplaysFromTheNewestGenerationBeforeTheStart) {
    const auto& c = GetParam();
    addItem(1, A);
    receipts(c.before);
    // Dated between the entries now at record numbers insertAt and insertAt - 1.
    auto r = entry(EntryType::Sales, {sale(1.5)}, at(10 * (c.before - c.insertAt + 1) + 5));
    ASSERT_TRUE(r.backdated);
    ASSERT_EQ(r.position, c.insertAt);
    ASSERT_EQ(pendingRecalculationPosition(*ledger), c.insertAt);
    env.ui().progressCaptions.clear();

    std::int64_t start = c.insertAt;
    auto res = recalc.RecalculateInventory(start);

    EXPECT_EQ(start, -1);
    EXPECT_TRUE(res.ran);
    EXPECT_TRUE(res.fromSnapshots);
    ASSERT_TRUE(res.generation);
    EXPECT_EQ(res.generation->LedgerCount, c.generation);
    EXPECT_EQ(res.start, c.replayed);
    EXPECT_EQ(res.replayed, c.replayed);
    EXPECT_EQ(res.rolls, c.rolls);
    EXPECT_EQ(pendingRecalculation(db()), std::nullopt);
    const auto& captions = env.ui().progressCaptions;
    const std::string n = std::to_string(c.replayed);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Recalculating Transaction 1 of " + n), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Recalculating Transaction " + n + " of " + n),
              captions.end());
    EXPECT_EQ(std::count_if(captions.begin(), captions.end(),
                            [](const std::string& s) { return s.rfind("Recalculating Transaction", 0) == 0; }),
              c.replayed);

    const std::string afterRun = state();
    EXPECT_TRUE(sameState(afterRun, fullReplayState()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecalcStartTest,
    ::testing::Values(
        // 57 entries, inserted at 3: the newest generation (50 entries) serves, 7 are replayed.
        StartCase{"FiftySevenEntriesStartThree", 56, 3, 7, 50, 0},
        // 50 entries, inserted at 3: the commit's roll at 50 holds the
        // back-dated entry, so two generations back (40 entries), 10 replayed,
        // and the replay passing the 50th entry rolls once.
        StartCase{"FiftyEntriesStartThree", 49, 3, 10, 40, 1},
        // A replay passing the 60th entry rolls once.
        StartCase{"PassingTheSixtiethRollsOnce", 61, 5, 12, 50, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A replay shows "Recalculating Transaction i of n" and lets the entry's
// lines drive the bar; the replenishment pass takes the same indicator.
TEST_F(RecalcTest, APostedEntryDrivesTheCallersProgressLineByLine) {
    struct Recording : Progress {
        std::vector<std::string> log;
        void setCaption(const std::string& c) override { log.push_back(c); }
        void setRange(long long a, long long b) override { log.push_back("range " + std::to_string(a) + " " + std::to_string(b)); }
        void setPosition(long long p) override { log.push_back(std::to_string(p)); }
    } bar;
    for (int f : {1, 2}) addItem(f, A), addItem(f, B);
    entry(EntryType::Receive, {receive(5, "10", A, 1), receive(5, "10", B, 1)}, at(10));
    auto h = ledger->createEntry(EntryType::Transfer, std::nullopt, at(20));
    ledger->addLine(h.LedgerID, transfer(1, M("2"), A, 1, 2));
    ledger->addLine(h.LedgerID, transfer(1, M("2"), B, 1, 2));
    env.ui().progressCaptions.clear();
    bar.log.push_back("Recalculating Transaction 1 of 1");
    ledger->postEntry(h, {false, MissingItems::Skip, false, &bar});
    const std::vector<std::string> expected{"Recalculating Transaction 1 of 1", "range 0 2", "0", "1", "2",
                                            "Auto Transferring Stock", "range 0 4", "0", "1", "2", "3", "4"};
    EXPECT_EQ(bar.log, expected);
    EXPECT_TRUE(env.ui().progressCaptions.empty()) << "no window of the entry's own";
}

TEST_F(RecalcTest, GenerationsAreChosenByWhatTheyHoldNotByMultiplesOfTen) {
    addItem(1, A);
    receipts(12);                                                                    // a roll at 10
    for (int i = 13; i <= 22; ++i)                                                   // an import: no rolls
        entry(EntryType::Sales, {sale(0.25)}, at(10 * i), /*roll=*/false);
    receipts(8, 23);                                                                 // a roll at 30
    auto gens = ledger->snapshots().generations();
    ASSERT_EQ(gens.size(), 2u);
    ASSERT_EQ(gens[0].LedgerCount, 30);
    ASSERT_EQ(gens[1].LedgerCount, 10);
    auto r = entry(EntryType::Adjust, {adjust(-2, currentCostMarker(), A, 1)}, at(10 * 26 + 5));
    ASSERT_EQ(r.position, 5);

    // Counting one generation per 10 entries would revert two generations
    // (to 10 entries) and replay only the 11 newest.
    auto res = recalc.recalculatePending();
    ASSERT_TRUE(res.generation);
    EXPECT_EQ(res.generation->LedgerCount, 10);
    EXPECT_EQ(res.replayed, 21);
    const std::string afterRun = state();
    EXPECT_TRUE(sameState(afterRun, fullReplayState()));
}

TEST_F(RecalcTest, WithoutAQualifyingGenerationTheWholeLedgerIsReplayedFromEmpty) {
    addItem(1, A);
    receipts(15);
    auto r = entry(EntryType::Receive, {receive(3, "9")}, at(5));  // before everything
    ASSERT_EQ(r.position, 16);
    // Stale layers that no entry made must not survive the replay.
    p().FifoList(1).ReceiveItems(LayerEnd::Oldest, 4, M("4"), A);
    p().FifoList(1).ReceiveItems(LayerEnd::Oldest, 4, M("4"), Z);
    auto res = recalc.recalculatePending();
    EXPECT_FALSE(res.fromSnapshots);
    EXPECT_EQ(res.replayed, 16);
    EXPECT_EQ(res.start, 16);
    EXPECT_TRUE(fifo(1, Z).empty());
    auto first = std::get<ReceiveLine>(ledger->lines(ledger->headersDescending().back().LedgerID).at(0));
    EXPECT_EQ(first.Old, ValueSet{});
    ASSERT_EQ(ledger->snapshots().generations().size(), 1u);
    EXPECT_EQ(ledger->snapshots().generations()[0].LedgerCount, 10);
}

// A replay of the whole ledger takes the generations again as the commits
// took them; with one missing, a later run from that point has nothing to
// start from and replays everything.
TEST_F(RecalcTest, AWholeReplayRetakesEveryGeneration) {
    addItem(1, A);
    receipts(50);
    const auto entries = ledger->headersDescending();  // newest first
    recalc.recalculateAll();

    const auto gens = ledger->snapshots().generations();
    ASSERT_EQ(gens.size(), 4u);
    for (size_t k = 0; k < gens.size(); ++k) {
        const std::int64_t n = 50 - 10 * static_cast<std::int64_t>(k);
        EXPECT_EQ(gens[k].LedgerCount, n);
        EXPECT_EQ(gens[k].NewestLedgerID, entries.at(static_cast<size_t>(50 - n)).LedgerID) << n;
    }

    // Between the 25th and the 26th entry: the oldest generation serves.
    auto r = entry(EntryType::Sales, {sale(1.5)}, at(255));
    ASSERT_EQ(r.position, 26);
    auto res = recalc.recalculatePending();
    ASSERT_TRUE(res.generation);
    EXPECT_EQ(res.generation->LedgerCount, 20);
    EXPECT_EQ(res.replayed, 31);
    const std::string afterRun = state();
    EXPECT_TRUE(sameState(afterRun, fullReplayState()));
}

// ---- What an item starts from

TEST_F(RecalcTest, AnItemFirstMovedInsideTheReplayedRangeStartsFromZero) {
    addItem(1, A);
    addItem(1, B);
    receipts(20);
    entry(EntryType::Receive, {receive(5, "10", B)}, at(215));
    entry(EntryType::Sales, {sale(2, B)}, at(225));
    entry(EntryType::Sales, {sale(1, A)}, at(195));  // back-dated, before B's first movement
    // Whatever B holds now is not its state before the start.
    db().exec("UPDATE tInventoryItemList SET QuantityOnHand = 99, FIFOTotalAmount = 12345 WHERE ItemID = 101");

    recalc.recalculatePending();

    auto firstB = std::get<ReceiveLine>(ledger->lines(ledger->headersDescending()[1].LedgerID).at(0));
    EXPECT_EQ(firstB.Old, ValueSet{}) << "reset to quantity 0 and all valuations 0";
    EXPECT_EQ(item(1, B).QuantityOnHand, 3);
    EXPECT_EQ(item(1, B).FIFOTotalAmount, M("6"));
}

TEST_F(RecalcTest, ALineWhoseItemNoLongerExistsIsPassedOverKeepingItsValues) {
    addItem(1, A);
    addItem(1, B);
    addItem(2, A);
    receipts(3);
    entry(EntryType::Receive, {receive(4, "8", B)}, at(40));
    entry(EntryType::Transfer, {transfer(1, M("2"), A, 1, 2)}, at(50));
    auto lineB = std::get<ReceiveLine>(ledger->lines(ledger->headersDescending()[1].LedgerID).at(0));
    auto lineT = std::get<TransferLine>(ledger->lines(ledger->headersDescending()[0].LedgerID).at(0));
    inv->ItemList->DeleteItem(1, B);
    inv->ItemList->DeleteItem(2, A);  // the transfer's destination

    auto res = recalc.recalculateAll();
    EXPECT_EQ(res.replayed, 5);
    auto nowB = std::get<ReceiveLine>(ledger->lines(ledger->headersDescending()[1].LedgerID).at(0));
    auto nowT = std::get<TransferLine>(ledger->lines(ledger->headersDescending()[0].LedgerID).at(0));
    EXPECT_EQ(nowB.Old, lineB.Old);
    EXPECT_EQ(nowB.New, lineB.New);
    EXPECT_EQ(nowT.FromNew, lineT.FromNew);
    EXPECT_EQ(nowT.ToNew, lineT.ToNew);
    EXPECT_EQ(item(1, A).QuantityOnHand, 2 + 3 + 1) << "the transfer moved nothing from facility 1";
    EXPECT_EQ(inv->FIFOValue, item(1, A).FIFOTotalAmount) << "the totals are the remaining items' sums";
}

TEST_F(RecalcTest, TheNewestAutomaticTransferBeforeTheStartWinsOverAnOlderLine) {
    addItem(1, Case, [](store::tInventoryItem& r) { r.SalesUnit = 12; });
    addItem(1, Single, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.ReOrderPoint = 2;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = Case;
    });
    addItem(1, Z, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
    addKid(1, Case, 1);
    addKid(1, Single, 1);
    entry(EntryType::Receive, {receive(3, "3.30", Single)}, at(10));
    entry(EntryType::Receive, {receive(2, "24", Case)}, at(20));
    // Down to -20: one pass replenishes twice (to -8, then to 4).
    entry(EntryType::Sales, {sale(23, Single)}, at(30));
    entry(EntryType::Receive, {receive(1, "1", Z)}, at(40));
    auto autos = db().prepare("SELECT count(*) FROM tInventorySuperAutoTransferList");
    ASSERT_TRUE(autos.step());
    ASSERT_EQ(autos.getInt(0), 2);
    const PostingItem single = item(1, Single), kase = item(1, Case);
    ASSERT_EQ(single.QuantityOnHand, 4);
    ASSERT_EQ(kase.QuantityOnHand, 0);

    db().exec("UPDATE tInventoryItemList SET QuantityOnHand = 77, AvgTotalAmount = 5 WHERE ItemID IN (200, 201)");
    recalc.RevertItemValues(1, 1, Single);
    recalc.RevertItemValues(1, 1, Case);
    EXPECT_EQ(item(1, Single).values(), single.values()) << "the second transfer's To set, not the first's";
    EXPECT_EQ(item(1, Case).values(), kase.values()) << "the transfer's From set, not the receipt's line";

    // Before the sale (record number 2) the sale's own transfers do not count.
    recalc.RevertItemValues(1, 2, Single);
    EXPECT_EQ(item(1, Single).QuantityOnHand, 3);
    recalc.RevertItemValues(1, 2, Case);
    EXPECT_EQ(item(1, Case).QuantityOnHand, 2);
}

TEST_F(RecalcTest, AnItemMovedOnlyByAnUndoneAutomaticTransferIsTakenBackToo) {
    addItem(1, Case, [](store::tInventoryItem& r) { r.SalesUnit = 12; });
    addItem(1, Single, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.ReOrderPoint = 2;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = Case;
    });
    addItem(1, Z);
    addKid(1, Case, 1);
    addKid(1, Single, 1);
    entry(EntryType::Receive, {receive(3, "3", Single)}, at(10));
    entry(EntryType::Receive, {receive(2, "24", Case)}, at(20));
    for (int i = 3; i <= 10; ++i) entry(EntryType::Receive, {receive(1, "1", Z)}, at(10 * i));
    entry(EntryType::Sales, {sale(2, Single)}, at(110));  // replenishes: one case moves
    ASSERT_EQ(item(1, Case).QuantityOnHand, 1);
    // Dated before the sale: with this stock the sale no longer replenishes.
    entry(EntryType::Receive, {receive(10, "10", Single)}, at(105));

    auto res = recalc.recalculatePending();
    ASSERT_TRUE(res.fromSnapshots);
    EXPECT_EQ(item(1, Case).QuantityOnHand, 2);
    EXPECT_EQ(item(1, Single).QuantityOnHand, 11);
    const std::string afterRun = state();
    EXPECT_TRUE(sameState(afterRun, fullReplayState()));
}

// A line dated at the very millisecond of an automatic transfer was entered
// after the entry whose replenishment made the transfer (which is dated
// before it), so it is the item's later state.
TEST_F(RecalcTest, ALineAtTheSameTimeAsAnAutomaticTransferComesAfterIt) {
    addItem(1, Case, [](store::tInventoryItem& r) { r.SalesUnit = 12; });
    addItem(1, Single, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.ReOrderPoint = 2;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = Case;
    });
    addItem(1, Z);
    addKid(1, Case, 1);
    addKid(1, Single, 1);
    entry(EntryType::Receive, {receive(3, "3.30", Single)}, at(10));
    entry(EntryType::Receive, {receive(2, "24", Case)}, at(20));
    entry(EntryType::Sales, {sale(2, Single)}, at(30));  // down to 1: one case moves
    ASSERT_EQ(std::get<std::int64_t>(*db().scalar("SELECT count(*) FROM tInventorySuperAutoTransferList")), 1);
    const Timestamp autoTime = std::get<std::int64_t>(*db().scalar("SELECT DateTime FROM tInventorySuperAutoTransferList"));
    ASSERT_GT(autoTime, at(30));
    ASSERT_EQ(item(1, Single).QuantityOnHand, 13);

    auto r = entry(EntryType::Receive, {receive(5, "5", Single)}, autoTime);
    ASSERT_FALSE(r.backdated);
    const ValueSet receiptNew = std::get<ReceiveLine>(ledger->lines(lastEntry).at(0)).New;
    ASSERT_EQ(receiptNew.Qty, 18);
    entry(EntryType::Receive, {receive(1, "1", Z)}, at(40));

    db().exec("UPDATE tInventoryItemList SET QuantityOnHand = 77, AvgTotalAmount = 5 WHERE ItemID = 201");
    recalc.RevertItemValues(1, 1, Single);
    EXPECT_EQ(item(1, Single).QuantityOnHand, 18) << "after the receipt, not 13 after the transfer";
    EXPECT_EQ(item(1, Single).values(), receiptNew) << "the receipt's New set, not the transfer's";
}

// ---- The marker

TEST_F(RecalcTest, TheMarkerIsAPointInTimeThatSurvivesNewEntriesAndARestart) {
    addItem(1, A);
    receipts(12);
    auto late = entry(EntryType::Receive, {receive(4, "12")}, at(105));
    ASSERT_EQ(late.position, 3);
    receipts(6, 13);  // declined: newer entries push the back-dated one down
    EXPECT_EQ(pendingRecalculationPosition(*ledger), 9);
    EXPECT_EQ(pendingRecalculation(db()), at(105));

    // A new run of the program finds it in the database.
    ledger.reset();
    inv.reset();
    inv = std::make_unique<tInventory>();
    ledger = std::make_unique<LedgerService>(*inv);
    p().setCosting(Costing::FIFO);
    p().setToday(makeTimestamp(2024, 6, 1));
    EXPECT_EQ(pendingRecalculationPosition(*ledger), 9);

    Recalculation again(*inv, *ledger);
    // A later start still reaches back to the marker.
    std::int64_t start = 2;
    auto res = again.RecalculateInventory(start);
    EXPECT_GE(res.start, 9);
    EXPECT_EQ(pendingRecalculationPosition(*ledger), -1);
    const std::string afterRun = state();
    Recalculation full(*inv, *ledger);
    full.recalculateAll();
    EXPECT_TRUE(sameState(afterRun, state()));

    // Nothing pending: nothing to do.
    std::int64_t none = -1;
    EXPECT_FALSE(again.RecalculateInventory(none).ran);
}

TEST_F(RecalcTest, ARedatedEntryMarksTheEarlierOfItsTwoTimes) {
    addItem(1, A);
    receipts(34);
    entry(EntryType::Sales, {sale(30)}, at(345));
    const auto entries = ledger->headersDescending();
    const auto moved = entries[10];  // dated at(250)
    const Timestamp old = *moved.DateTime;
    // Later: the generation of 30 entries holds it at its old place.
    const Timestamp now = ledger->SetLedgerDateTime(moved.LedgerID, at(335));
    raiseRecalculationForRedate(db(), old, now);
    EXPECT_EQ(pendingRecalculation(db()), old);
    raiseRecalculation(db(), at(320));
    EXPECT_EQ(pendingRecalculation(db()), old) << "a later point does not move it";

    auto res = recalc.recalculatePending();
    ASSERT_TRUE(res.generation);
    EXPECT_EQ(res.generation->LedgerCount, 20);
    const std::string afterRun = state();
    EXPECT_TRUE(sameState(afterRun, fullReplayState()));
}

// ---- Failure

TEST_F(RecalcTest, AFailedRunKeepsNothingAndLeavesTheMarkerSet) {
    addItem(1, A);
    receipts(25);
    entry(EntryType::Sales, {sale(2)}, at(205));
    const RunningValues values = p().runningValues();
    // A line that cannot be posted, in the middle of the replayed range.
    db().exec("UPDATE tInventoryLedgerReceiveList SET ReceiveQ = -1 WHERE LedgerID = "
              "(SELECT LedgerID FROM tInventoryLedger WHERE DateTime = " + std::to_string(at(230)) + ")");
    const std::string broken = dumpDatabase(db());

    EXPECT_THROW(recalc.recalculatePending(), PostingError);

    EXPECT_EQ(dumpDatabase(db()), broken);
    EXPECT_EQ(p().runningValues(), values);
    EXPECT_EQ(pendingRecalculation(db()), at(205));
}

// The last writes of a run (the running values, clearing the marker) belong
// to its transaction: when one fails, the replayed ledger, layers and items
// are not kept either, and a later run completes.
struct FinalWriteFault {
    const char* name;
    const char* trigger;
};
void PrintTo(const FinalWriteFault& f, std::ostream* os) { *os << f.name; }

class RecalcFinalWriteTest : public RecalcTest, public ::testing::WithParamInterface<FinalWriteFault> {};

TEST_P(RecalcFinalWriteTest, AFailureInTheLastWritesKeepsNothingOfTheRun) {
    addItem(1, A);
    receipts(25);
    entry(EntryType::Sales, {sale(2)}, at(205));
    const RunningValues values = p().runningValues();
    db().exec(GetParam().trigger);
    const std::string before = dumpDatabase(db());

    EXPECT_THROW(recalc.recalculatePending(), db::Error);

    EXPECT_TRUE(sameState(dumpDatabase(db()), before));
    EXPECT_EQ(p().runningValues(), values);
    EXPECT_EQ(pendingRecalculation(db()), at(205));

    db().exec("DROP TRIGGER Fault");
    auto res = recalc.recalculatePending();
    EXPECT_TRUE(res.ran);
    EXPECT_EQ(pendingRecalculation(db()), std::nullopt);
    const std::string afterRun = state();
    EXPECT_TRUE(sameState(afterRun, fullReplayState()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecalcFinalWriteTest,
    ::testing::Values(FinalWriteFault{"StoringTheRunningValues",
                                      "CREATE TRIGGER Fault BEFORE UPDATE ON tInventory "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
                      FinalWriteFault{"ClearingTheMarker",
                                      "CREATE TRIGGER Fault BEFORE DELETE ON RecalculationMarker "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Random ledgers

// The items of the random ledgers: plain ones and a case that replenishes a
// single and a six-pack (kids of one super item per facility).
class FamilyTest : public RecalcTest {
protected:
    void items() {
        for (int f = 1; f <= 3; ++f) {
            for (double id : {A, B, Z}) addItem(f, id, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
            addItem(f, Case, [](store::tInventoryItem& r) { r.SalesUnit = 12; });
            addItem(f, Single, [](store::tInventoryItem& r) {
                r.SalesUnit = 1;
                r.ReOrderPoint = 2;
                r.ReOrderQty = 12;
                r.LowPoint = true;
                r.ReOrderFromID = Case;
            });
            addItem(f, Six, [](store::tInventoryItem& r) {
                r.SalesUnit = 6;
                r.ReOrderPoint = 0.5;
                r.ReOrderQty = 3;
                r.LowPoint = true;
                r.ReOrderFromID = Case;
            });
            addKid(f, Case, f);
            addKid(f, Single, f);
            addKid(f, Six, f);
        }
    }
};

class RecalcPropertyTest : public FamilyTest, public ::testing::WithParamInterface<unsigned> {
protected:

    // Everything of state() plus the keys the tables gave out: layers
    // with their HistoryIDs, automatic transfers with their LineNumbers and
    // where the autoincrement sequences stand.
    std::string exactState() {
        std::string out = state();
        for (const auto& t : ledger->snapshots().journaledTables()) {
            out += "== keys " + t + "\n";
            auto st = db().prepare("SELECT * FROM " + db::Database::quote(t) + " ORDER BY 1");
            while (st.step()) out += std::to_string(st.getInt(0)) + " " + num(st.getDouble(1)) + "\n";
        }
        // The journals' own sequences are left out: batched writes journal a
        // row once per roll where entry-by-entry posting journals every
        // change; a revert restores the same rows from either.
        out += "== sequences\n";
        auto st = db().prepare("SELECT name, seq FROM sqlite_sequence WHERE name NOT LIKE '%.SnapshotJournal' ORDER BY name");
        while (st.step()) out += st.getText(0) + " " + std::to_string(st.getInt(1)) + "\n";
        return out;
    }

    // Runs the recalculation entry by entry (rolled back afterwards), then
    // batched on the same tables, and compares where both end.
    void expectBatchedRunMatchesEntryByEntry(bool all) {
        std::string entryByEntry;
        {
            db::Transaction undo(db());  // rolled back: both runs start from the same tables
            recalc.batchWrites = false;
            all ? recalc.recalculateAll() : recalc.recalculatePending();
            entryByEntry = exactState();
        }
        ledger->forgetTables();
        inv->loadTotals();
        recalc.batchWrites = true;
        all ? recalc.recalculateAll() : recalc.recalculatePending();
        EXPECT_TRUE(sameState(exactState(), entryByEntry));
    }

    // A random ledger of `entries` entries (receipts, sales, adjustments,
    // transfers, physical counts, super transfers with replenishment,
    // fractional and negative stock), some back-dated or re-dated; with
    // `runs`, recalculations now and then on the way. Returns how many of
    // those runs started from snapshots.
    int randomLedger(unsigned seed, int entries, bool runs) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const double ids[] = {A, B, Z, Case, Single, Six};
        const double quantities[] = {1, 2.5, 0.3, 7, 12, 0.125, 3};
        const char* amounts[] = {"2.50", "13.3333", "0.07", "40", "19.99"};
        auto cost = [&]() { return pick(3) == 0 ? currentCostMarker() : M(amounts[pick(5)]); };
        auto fac = [&]() { return 1 + pick(3); };

        int snapshotRuns = 0;
        int newest = 0;
        for (int n = 0; n < entries; ++n) {
            const int kind = pick(12);
            std::vector<LedgerLine> lines;
            EntryType type = EntryType::Receive;
            const int count = 1 + pick(3);
            for (int k = 0; k < count; ++k) {
                const double id = ids[pick(6)];
                const double qty = quantities[pick(7)];
                switch (kind) {
                case 0: case 1: case 2:
                    type = EntryType::Receive;
                    lines.push_back(receive(qty * (id == Case ? 1 : 4), amounts[pick(5)], id, fac()));
                    break;
                case 3: case 4: case 5:
                    type = EntryType::Sales;
                    lines.push_back(sale(qty, id, fac()));
                    break;
                case 6: case 7:
                    type = EntryType::Adjust;
                    lines.push_back(adjust(pick(2) ? qty : -qty, cost(), id, fac()));
                    break;
                case 8: case 9: {
                    type = EntryType::Transfer;
                    const int from = fac();
                    lines.push_back(transfer(qty, cost(), id, from, from % 3 + 1));
                    break;
                }
                case 10:
                    type = EntryType::Physical;
                    lines.push_back(physical(pick(4) == 0 ? -qty : qty, cost(), id, fac()));
                    break;
                default:
                    type = EntryType::SuperManualTransfer;
                    if (pick(2))
                        lines.push_back(superTransfer(qty / 4, cost(), Case, pick(2) ? Single : Six, fac()));
                    else
                        lines.push_back(superTransfer(qty, cost(), Single, Six, fac()));
                    break;
                }
            }
            // Mostly in time order; some back-dated, a few far back.
            int slot = ++newest * 10;
            const int roll = pick(10);
            if (roll == 0) slot = 10 * std::max(1, newest - 1 - pick(25)) + 1 + pick(8);
            else if (roll == 1) slot = 10 * std::max(1, newest - 1 - pick(newest)) + 1 + pick(8);
            entry(type, lines, at(slot), /*roll=*/pick(8) != 0);

            if (pick(15) == 0) {  // re-date an entry
                auto all = ledger->headersDescending();
                const auto& e = all[static_cast<size_t>(pick(static_cast<int>(std::min<size_t>(all.size(), 20))))];
                const Timestamp now = ledger->SetLedgerDateTime(e.LedgerID, *e.DateTime - 600'000 * pick(30) + 7'000);
                raiseRecalculationForRedate(db(), *e.DateTime, now);
            }
            if (runs && pendingRecalculation(db()) && pick(3) == 0) snapshotRuns += recalc.recalculatePending().fromSnapshots;
        }
        return snapshotRuns;
    }
};

TEST_P(RecalcPropertyTest, RecalculationFromSnapshotsEqualsAFullReplayFromEmpty) {
    items();
    int snapshotRuns = randomLedger(GetParam(), 140, true);
    if (pendingRecalculation(db())) snapshotRuns += recalc.recalculatePending().fromSnapshots;
    EXPECT_GT(snapshotRuns, 0) << "no run used the snapshots";

    const std::string afterRuns = state();
    const std::string reference = fullReplayState();
    ASSERT_TRUE(sameState(afterRuns, reference));
    // The running values are the items' totals.
    auto st = db().prepare("SELECT sum(FIFOTotalAmount), sum(LIFOTotalAmount), sum(AvgTotalAmount) FROM tInventoryItemList");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(inv->FIFOValue, Money::fromUnits(st.getInt(0)));
    EXPECT_EQ(inv->LIFOValue, Money::fromUnits(st.getInt(1)));
    EXPECT_EQ(inv->AVGValue, Money::fromUnits(st.getInt(2)));
}

// The working set writes in batches what posting entry by entry writes at
// once; the tables must end the same down to the keys.
TEST_P(RecalcPropertyTest, BatchedReplayEndsInTheStateOfPostingEntryByEntry) {
    items();
    randomLedger(GetParam() + 100, 90, false);
    ASSERT_TRUE(pendingRecalculation(db()));
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "whole ledger" : "from snapshots");
        expectBatchedRunMatchesEntryByEntry(all);
    }
}

// Posting outside a run leaves the layer lists with cached statements and
// counters of their own; a batched run that follows commits, a commit that
// failed half-way (rolled back after it had written layers) and a revert of
// the layer tables behind the lists' backs must read what the tables hold
// then, not what the lists saw before.
TEST_P(RecalcPropertyTest, BatchedRunAfterCommitsAFailedCommitAndARevertReadsWhatTheTablesHold) {
    items();
    randomLedger(GetParam() + 200, 45, true);
    const Timestamp later = at(100'000);
    entry(EntryType::Receive, {receive(500, "40", Case, 1), receive(5, "2.50", A, 1)}, later);
    // Selling the singles down replenishes them from the case; the refused
    // automatic transfer fails the commit after its sale reached the layers.
    p().onAutoTransfer = [](const SuperAutoTransferRecord&) { throw std::runtime_error("refused"); };
    EXPECT_ANY_THROW(entry(EntryType::Sales, {sale(3, A, 1), sale(400, Single, 1)}, later + 1000));
    p().onAutoTransfer = nullptr;
    entry(EntryType::Sales, {sale(1, A, 1), sale(0.5, Case, 1)}, later + 2000);
    auto gens = ledger->snapshots().generations();
    ASSERT_GE(gens.size(), 2u);
    ASSERT_TRUE(ledger->snapshots().revertTo(gens[1].GenerationID));
    entry(EntryType::Receive, {receive(3, "13.3333", A, 1), receive(1, "0.07", Case, 1)}, later + 3000);
    expectBatchedRunMatchesEntryByEntry(true);
}

// A batched run reads the lines of the entries it replays ahead of them,
// straight through the table where they lie together; here the entries to
// replay lie at both ends of it with many lines of other entries between.
TEST_P(RecalcPropertyTest, BatchedRunReadsTheLinesOfEntriesFarApartInTheTable) {
    items();
    entry(EntryType::Receive, {receive(40, "2.50", A, 1), receive(40, "13.3333", B, 2)}, at(1));
    entry(EntryType::Sales, {sale(0.5, A, 1), sale(1, B, 2), sale(0.25, Single, 1)}, at(5000));
    std::mt19937 rng(GetParam());
    for (int n = 1; n <= 100; ++n)  // dated before the sale above: a run replays them
        entry(EntryType::Sales, {sale(0.125 * (1 + rng() % 4), A, 1), sale(1 + rng() % 2, B, 2)}, at(10 * n));
    recalc.recalculatePending();
    entry(EntryType::Sales, {sale(3, A, 1), sale(2.5, Single, 1)}, at(4990));
    const auto run = [&] {
        db::Transaction undo(db());
        auto r = recalc.recalculatePending();
        EXPECT_TRUE(r.fromSnapshots);
        EXPECT_LE(r.replayed, 5);  // a few entries, at both ends of the table
    };
    run();
    ledger->forgetTables();
    inv->loadTotals();
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "whole ledger" : "from snapshots");
        expectBatchedRunMatchesEntryByEntry(all);
    }
}

// An entry given a line after many other entries were entered has its
// lines far apart in the table (read through the index), another one a
// line just after a few others (its span read straight through the table
// with the others' lines passed over); both must post what they hold.
TEST_P(RecalcPropertyTest, BatchedRunReadsEntriesWithALineAddedLater) {
    items();
    entry(EntryType::Receive, {receive(400, "2.50", A, 1), receive(400, "13.3333", B, 2)}, at(1));
    std::mt19937 rng(GetParam());
    for (int n = 1; n <= 60; ++n)
        entry(EntryType::Sales, {sale(0.125 * (1 + rng() % 4), A, 1), sale(1 + rng() % 2, B, 2)}, at(10 * n));
    const auto headers = ledger->headersDescending();  // newest first
    const std::int64_t early = headers.at(headers.size() - 6).LedgerID;
    const std::int64_t late = headers.at(2).LedgerID;
    ledger->addLine(early, sale(1.5, A, 1));
    ledger->addLine(late, sale(0.5, Single, 1));
    ledger->addLine(early, sale(2, B, 2));
    raiseRecalculation(db(), at(30));
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "whole ledger" : "from snapshots");
        expectBatchedRunMatchesEntryByEntry(all);
    }
}

// A replay of the whole ledger empties the layer tables and starts the
// generations afresh; the commits after it must be journaled again, or a
// later run from their generations reverts to the wrong layers. The first
// ledger is short (no roll inside the replay) for odd seeds.
TEST_P(RecalcPropertyTest, RunsFromSnapshotsAfterAWholeReplayEqualAFullReplay) {
    items();
    randomLedger(GetParam() + 300, GetParam() % 2 ? 5 : 60, false);
    recalc.recalculateAll();
    receipts(25, 10'000);
    for (int i = 0; i < 6; ++i)
        entry(EntryType::Sales, {sale(1.5, A, 1), sale(0.5, Single, 1)}, at(100'200 + 10 * i) + 1000);
    entry(EntryType::Sales, {sale(2, A, 1), sale(1, Case, 1)}, at(100'165));  // back-dated
    const RecalcResult r = recalc.recalculatePending();
    ASSERT_TRUE(r.fromSnapshots);
    EXPECT_GT(r.replayed, 1);
    const std::string afterRun = state();
    ASSERT_TRUE(sameState(afterRun, fullReplayState()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecalcPropertyTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace arvo::costing::test

namespace arvo::costing::test {
namespace {

// Random ledgers of weighed goods: quantities with decimals that doubles
// cannot hold exactly, oversold items, transfers between facilities and
// super items that replenish their kids. After every entry the stored data
// set must hold everything the consistency check verifies (no layer of 0 or
// less, layers summing to the stock, running values equal to the items'
// sums, movement chains); at the end a full recalculation must give the
// same state.
class DecimalLedgerTest : public RecalcPropertyTest {
protected:
    ::testing::AssertionResult holds(const char* when) {
        CheckReport r = checkDataSet(db());
        const RunningValues sums = itemSums();
        if (r.violations.empty() && p().runningValues() == sums) return ::testing::AssertionSuccess();
        auto out = ::testing::AssertionFailure() << when << ":\n";
        for (const auto& v : r.violations)
            out << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found << "\n";
        if (!(p().runningValues() == sums)) out << "running values in memory differ from the items' sums\n";
        return out;
    }
    RunningValues itemSums() {
        auto st = db().prepare(
            "SELECT coalesce(sum(FIFOTotalAmount), 0), coalesce(sum(LIFOTotalAmount), 0), "
            "coalesce(sum(AvgTotalAmount), 0) FROM tInventoryItemList");
        st.step();
        return {Money::fromUnits(st.getInt(0)), Money::fromUnits(st.getInt(1)), Money::fromUnits(st.getInt(2))};
    }
};

TEST_P(DecimalLedgerTest, EveryEntryLeavesAConsistentDataSetAndAFullReplayAgrees) {
    items();
    // Default costs value what oversold items lack; additions and receipts
    // at no cost make layers of cost 0 under older ones.
    db().exec("UPDATE tInventoryItemList SET DefaultCost = 7500 WHERE ItemID IN (100, 201)");
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const double ids[] = {A, B, Z, Case, Single, Six};
    const double quantities[] = {0.1, 0.3, 0.7, 1.2, 2.05, 0.0001, 2.00006, 1.99996};
    const char* amounts[] = {"7.00", "6.00", "0.0003", "13.3333", "2.05", "0"};
    auto fac = [&]() { return 1 + pick(3); };
    for (int n = 1; n <= 120; ++n) {
        const int kind = pick(12);
        bool refill = false;
        std::vector<LedgerLine> lines;
        EntryType type = EntryType::Receive;
        const double id = ids[pick(6)];
        // The same quantity twice in a row now and then: a sale of exactly
        // what the last receipt brought is the case that left empty layers.
        const double qty = quantities[pick(8)];
        const int f = fac();
        switch (kind) {
        case 0: case 1: case 2:
            type = EntryType::Receive;
            lines.push_back(receive(qty, amounts[pick(6)], id, f));
            if (pick(2)) lines.push_back(receive(qty, amounts[pick(6)], id == A ? B : A, f));
            break;
        case 3: case 4: case 5:
            type = EntryType::Sales;
            lines.push_back(sale(pick(4) == 0 ? qty * 3 : qty, id, f));  // oversold now and then
            break;
        case 6:
            type = EntryType::Adjust;
            lines.push_back(adjust(pick(2) ? qty : -qty, pick(3) == 0 ? currentCostMarker() : M(pick(2) ? "1.10" : "0"),
                                   id, f));
            break;
        case 7:
            type = EntryType::Transfer;
            lines.push_back(transfer(qty, M("2.50"), id, f, f % 3 + 1));
            break;
        case 8:
            type = EntryType::Physical;
            lines.push_back(physical(qty, M("0.90"), id, f));
            break;
        case 9:
            type = EntryType::SuperManualTransfer;
            lines.push_back(superTransfer(qty, M("3.00"), Case, pick(2) ? Single : Six, f));
            break;
        default: {
            // Exactly the stock on hand leaves, sold or moved away, and now
            // and then a receipt follows into stock of exactly 0.
            const double onHand = p().requireItem(f, id).QuantityOnHand;
            if (onHand > 0 && kind == 10) {
                type = EntryType::Sales;
                lines.push_back(sale(onHand, id, f));
            } else if (onHand > 0) {
                type = EntryType::Transfer;
                lines.push_back(transfer(onHand, M("2.50"), id, f, f % 3 + 1));
            } else {
                lines.push_back(receive(qty, amounts[pick(6)], id, f));
            }
            refill = onHand > 0 && pick(2) == 0;
            break;
        }
        }
        // Mostly in time order, now and then back-dated.
        const int slot = pick(12) == 0 ? 10 * std::max(1, n - 1 - pick(10)) + 3 : 10 * n;
        entry(type, lines, at(slot));
        if (refill) entry(EntryType::Receive, {receive(quantities[pick(8)], amounts[pick(6)], id, f)}, at(slot + 1));
        ASSERT_TRUE(holds(("after entry " + std::to_string(n)).c_str()));
        if (pendingRecalculation(db()) && pick(4) == 0) {
            recalc.recalculatePending();
            ASSERT_TRUE(holds(("after recalculating at entry " + std::to_string(n)).c_str()));
        }
    }
    if (pendingRecalculation(db())) recalc.recalculatePending();
    ASSERT_TRUE(holds("at the end"));
    const std::string now = state();
    ASSERT_TRUE(sameState(now, fullReplayState()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, DecimalLedgerTest, ::testing::Values(11u, 12u, 13u, 14u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });
// The longer run: ARVO_DECIMAL_SEEDS=N checks N more seeds (2000, 2001, ...).
INSTANTIATE_TEST_SUITE_P(ManySeeds, DecimalLedgerTest, ::testing::ValuesIn(longerRun("ARVO_DECIMAL_SEEDS", 2000)),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace arvo::costing::test

namespace arvo::costing::test {
namespace {

// Item-scoped recalculation: the run replays only the reach set of the
// pending entries' items and must end exactly where a full replay from empty
// ends (layers compared item by item: the run gives the layers it rewrites
// new keys, and automatic transfers new LineNumbers).
// A second family beside the one of items(): a case of 24 feeding a
// six-pack that feeds a single (a ReOrderFromID chain), kids of one super
// item per facility.
constexpr double Case2 = 300, Six2 = 301, Single2 = 302;
// Links that the families above always give together, apart: an item
// replenished from a plain item outside any super family (its source is
// changed now and then), and a crate whose one kid lives at facility 2 only
// while the crate itself is a kid at facility 1.
constexpr double Loose = 303, Crate3 = 304, CrateKid3 = 305;

class ScopedFixture : public FamilyTest {
public:
    void families() {
        items();
        for (int f = 1; f <= 3; ++f) {
            addItem(f, Case2, [](store::tInventoryItem& r) { r.SalesUnit = 24; });
            addItem(f, Six2, [](store::tInventoryItem& r) {
                r.SalesUnit = 6;
                r.ReOrderPoint = 1;
                r.ReOrderQty = 2;
                r.LowPoint = true;
                r.ReOrderFromID = Case2;
            });
            addItem(f, Single2, [](store::tInventoryItem& r) {
                r.SalesUnit = 1;
                r.ReOrderPoint = 1.5;
                r.ReOrderQty = 4;
                r.LowPoint = true;
                r.ReOrderFromID = Six2;
            });
            for (double id : {Case2, Six2, Single2}) addKid(10 + f, id, f);
            addItem(f, Loose, [](store::tInventoryItem& r) {
                r.SalesUnit = 1;
                r.ReOrderPoint = 1;
                r.ReOrderQty = 2;
                r.LowPoint = true;
                r.ReOrderFromID = B;
            });
            addItem(f, Crate3, [](store::tInventoryItem& r) { r.SalesUnit = 6; });
        }
        addItem(2, CrateKid3, [](store::tInventoryItem& r) {
            r.SalesUnit = 1;
            r.ReOrderPoint = 1;
            r.ReOrderQty = 6;
            r.LowPoint = true;
            r.ReOrderFromID = Crate3;
        });
        addKid(20, Crate3, 1);
        addKid(20, CrateKid3, 2);
    }
    int itemCount() {
        auto v = db().scalar("SELECT count(*) FROM tInventoryItemList");
        return static_cast<int>(std::get<std::int64_t>(*v));
    }

    std::string byItem() { return state("ItemID, HistoryID"); }

    // The state a full replay from empty would give now, leaving the tables
    // as they are.
    std::string fullReplayReference() {
        std::string out;
        {
            db::Transaction undo(db());
            recalc.recalculateAll();
            out = byItem();
        }
        ledger->forgetTables();
        inv->loadTotals();
        return out;
    }

    ::testing::AssertionResult runningValuesAreTheItemsSums() {
        auto st = db().prepare(
            "SELECT coalesce(sum(FIFOTotalAmount), 0), coalesce(sum(LIFOTotalAmount), 0), "
            "coalesce(sum(AvgTotalAmount), 0) FROM tInventoryItemList");
        st.step();
        const RunningValues sums{Money::fromUnits(st.getInt(0)), Money::fromUnits(st.getInt(1)),
                                 Money::fromUnits(st.getInt(2))};
        if (p().runningValues() == sums && inv->FIFOValue == sums.FIFOValue) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "running values differ from the items' sums";
    }

    // The stored data set holds everything the consistency check verifies:
    // layers summing to the stock, values following them.
    ::testing::AssertionResult consistent() {
        const CheckReport r = checkDataSet(db());
        if (r.violations.empty()) return ::testing::AssertionSuccess();
        auto out = ::testing::AssertionFailure();
        for (const auto& v : r.violations)
            out << v.table << " [" << v.key << "] expected " << v.expected << ", found " << v.found << "\n";
        return out;
    }

    // One random entry's lines over both families and the plain items.
    std::pair<EntryType, std::vector<LedgerLine>> randomLines(std::mt19937& rng) {
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const double ids[] = {A, B, Z, Case, Single, Six, Case2, Six2, Single2, Loose, Crate3, CrateKid3};
        const double quantities[] = {0.1, 0.3, 1.2, 2.05, 0.0001, 2.00006, 3, 7};
        const char* amounts[] = {"7.00", "0.0003", "13.3333", "2.05", "40"};
        const int kind = pick(12);
        std::vector<LedgerLine> lines;
        EntryType type = EntryType::Receive;
        const int count = 1 + pick(3);
        for (int k = 0; k < count; ++k) {
            double id = ids[pick(12)];
            // The crate's kid is kept at facility 2 only.
            auto fac = [&]() { return id == CrateKid3 ? 2 : 1 + pick(3); };
            if (id == CrateKid3 && (kind == 7 || kind == 8)) id = Loose;
            const double qty = quantities[pick(8)];
            switch (kind) {
            case 0: case 1: case 2:
                type = EntryType::Receive;
                lines.push_back(receive(qty * (id == Case || id == Case2 ? 1 : 4), amounts[pick(5)], id, fac()));
                break;
            case 3: case 4: case 5:
                type = EntryType::Sales;
                lines.push_back(sale(pick(4) == 0 ? qty * 3 : qty, id, fac()));  // oversold now and then
                break;
            case 6:
                type = EntryType::Adjust;
                lines.push_back(adjust(pick(2) ? qty : -qty, pick(3) == 0 ? currentCostMarker() : M("1.10"), id, fac()));
                break;
            case 7: case 8: {
                type = EntryType::Transfer;
                const int from = fac();
                lines.push_back(transfer(qty, M("2.50"), id, from, from % 3 + 1));
                break;
            }
            case 9:
                type = EntryType::Physical;
                lines.push_back(physical(qty, M("0.90"), id, fac()));
                break;
            default:
                type = EntryType::SuperManualTransfer;
                if (id == CrateKid3) lines.push_back(superTransfer(qty / 6, M("3.00"), Crate3, CrateKid3, 2));
                else if (pick(2)) lines.push_back(superTransfer(qty / 4, M("3.00"), Case, pick(2) ? Single : Six, fac()));
                else lines.push_back(superTransfer(qty / 8, M("3.00"), Case2, pick(2) ? Six2 : Single2, fac()));
                break;
            }
        }
        return {type, lines};
    }

    // Random entries in time order (slots 10, 20, ...), made whole by a full
    // replay so that nothing is pending.
    void randomHistory(std::mt19937& rng, int entries) {
        for (int n = 1; n <= entries; ++n) {
            auto [type, lines] = randomLines(rng);
            entry(type, lines, at(10 * n));
        }
        recalc.recalculateAll();
    }

    // Back-dates a new entry or re-dates an existing one, at a random place
    // among the `entries` slots.
    void perturb(std::mt19937& rng, int entries) {
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int slot = 10 * pick(entries) + 1 + pick(8);
        if (pick(6) == 0) {
            // The loose item gets another source; a back-dated movement of
            // the old one must still reach it (through its stored transfers).
            const int f = 1 + pick(3);
            auto v = db().prepare("SELECT ReOrderFromID FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2");
            v.bindAll(Loose, f).step();
            const double old = v.getDouble(0);
            v.reset();
            db().prepare("UPDATE tInventoryItemList SET ReOrderFromID = ?1 WHERE ItemID = ?2 AND FacilityID = ?3")
                .bindAll(old == B ? Z : B, Loose, f)
                .run();
            // Without such transfers nothing links the two: the loose item
            // is named by the entry too (its replay takes the new source).
            auto moved = db().prepare("SELECT count(*) FROM tInventorySuperAutoTransferList WHERE FromItemID = ?1 "
                                      "AND ToItemID = ?2 AND FacilityID = ?3");
            moved.bindAll(old, Loose, f).step();
            const bool linked = moved.getInt(0) > 0;
            moved.reset();
            if (pick(2)) {
                std::vector<LedgerLine> lines{receive(3, "7.00", old, f)};
                if (!linked) lines.push_back(receive(1, "2.00", Loose, f));
                entry(EntryType::Receive, lines, at(slot));
            } else {
                std::vector<LedgerLine> lines{sale(0.3, old, f)};
                if (!linked) lines.push_back(sale(0.3, Loose, f));
                entry(EntryType::Sales, lines, at(slot));
            }
            return;
        }
        if (pick(6) == 0) {
            // A source sold out at some time, and a back-dated sale of an
            // item that replenishes from it.
            const double source = pick(2) ? B : Crate3;
            const int f = source == Crate3 ? 2 : 1 + pick(3);
            entry(EntryType::Sales, {sale(7, source, f)}, at(10 * pick(entries) + 9));
            entry(EntryType::Sales, {sale(1.2, source == B ? Loose : CrateKid3, f)}, at(slot));
            return;
        }
        if (pick(3) != 0) {
            auto [type, lines] = randomLines(rng);
            entry(type, lines, at(slot));
            return;
        }
        auto all = ledger->headersDescending();
        const auto& e = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
        const Timestamp now = ledger->SetLedgerDateTime(e.LedgerID, at(slot));
        raiseRecalculationForRedate(*ledger, e.LedgerID, *e.DateTime, now);
    }

    // Every item's layers per table (contents, and the keys apart), and the
    // automatic transfers likewise: what a run must leave as it is, keys
    // included, wherever the contents come out the same.
    struct Keyed {
        std::map<std::string, std::pair<std::string, std::string>> layers;  // "table item" -> (rows, keys)
        std::pair<std::string, std::string> autos;
    };
    Keyed keyed() {
        Keyed k;
        for (const auto& t : ledger->snapshots().journaledTables()) {
            if (t == "tInventorySuperAutoTransferList") continue;
            auto st = db().prepare("SELECT ItemID, HistoryID, Quantity, Amount, CostPerUnit FROM " +
                                   db::Database::quote(t) + " ORDER BY ItemID, HistoryID");
            while (st.step()) {
                auto& [rows, keys] = k.layers[t + " " + num(st.getDouble(0))];
                rows += num(st.getDouble(2)) + " " + std::to_string(st.getInt(3)) + " " + std::to_string(st.getInt(4)) + ";";
                keys += std::to_string(st.getInt(1)) + ";";
            }
        }
        auto st = db().prepare("SELECT * FROM tInventorySuperAutoTransferList ORDER BY LineNumber");
        while (st.step()) {
            k.autos.second += std::to_string(st.getInt(0)) + ";";
            for (int c = 1; c < st.columnCount(); ++c) {
                auto v = st.getValue(c);
                if (auto* i = std::get_if<std::int64_t>(&v)) k.autos.first += std::to_string(*i);
                else if (auto* d = std::get_if<double>(&v)) k.autos.first += num(*d);
                k.autos.first += '|';
            }
            k.autos.first += '\n';
        }
        return k;
    }
    ::testing::AssertionResult unchangedRowsKeptTheirKeys(const Keyed& before, const Keyed& after) {
        auto out = ::testing::AssertionFailure();
        bool ok = true;
        for (const auto& [name, was] : before.layers) {
            auto it = after.layers.find(name);
            if (it != after.layers.end() && it->second.first == was.first && it->second.second != was.second) {
                ok = false;
                out << "the unchanged layers of " << name << " were written again\n";
            }
        }
        if (before.autos.first == after.autos.first && before.autos.second != after.autos.second) {
            ok = false;
            out << "the unchanged automatic transfers were written again\n";
        }
        return ok ? ::testing::AssertionSuccess() : out;
    }

    // Rounds of changes, each recalculated item-scoped and compared with a
    // full replay; returns how many runs left some item out of the set.
    int checkSeed(unsigned seed) {
        families();
        std::mt19937 rng(seed);
        constexpr int kEntries = 60;
        randomHistory(rng, kEntries);
        const int items = itemCount();
        int narrower = 0;
        recalc.itemScope = ItemScope::Always;
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const int changes = 1 + static_cast<int>(rng() % 3);
            for (int k = 0; k < changes; ++k) perturb(rng, kEntries);
            const Keyed before = keyed();
            const RecalcResult r = recalc.recalculatePending();
            if (!r.ran) continue;  // every change landed after the latest entry
            EXPECT_TRUE(unchangedRowsKeptTheirKeys(before, keyed()));
            EXPECT_TRUE(r.itemScoped);
            if (!r.itemScoped) return narrower;
            narrower += r.scopeItems < items;
            EXPECT_FALSE(pendingRecalculation(db()));
            EXPECT_TRUE(runningValuesAreTheItemsSums());
            EXPECT_TRUE(consistent());
            const std::string scoped = byItem();
            const std::string reference = fullReplayReference();
            EXPECT_TRUE(sameState(scoped, reference));
            if (HasFailure()) return narrower;
        }
        return narrower;
    }
};

class ScopedRecalcTest : public ScopedFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ScopedRecalcTest, ItemScopedRunsEqualAFullReplayFromEmpty) {
    const int narrower = checkSeed(GetParam());
    EXPECT_GT(narrower, 0) << "every run covered every item";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScopedRecalcTest, ::testing::Values(21u, 22u, 23u, 24u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// Cases where the set must reach beyond the back-dated entry's items.
class ScopedWidenTest;
struct WidenCase {
    const char* name;
    std::function<void(ScopedWidenTest&)> history;  // in time order
    std::function<void(ScopedWidenTest&)> backdated;
    ItemAt mustReach;
    ItemAt mustNotReach;
};
void PrintTo(const WidenCase& c, std::ostream* os) { *os << c.name; }

class ScopedWidenTest : public ScopedFixture, public ::testing::WithParamInterface<WidenCase> {
public:
    using RecalcTest::at;
    using RecalcTest::entry;
    using CostingTest::addKid;

    // Items of one case beside the families: plain ones, and ones
    // replenished from `source` at their facility once at or below 2 (by 3).
    void plain(double id, std::initializer_list<int> facilities = {1}) {
        for (int f : facilities) addItem(f, id, [](store::tInventoryItem& r) { r.SalesUnit = 1; });
    }
    void reorders(double id, double source, int f = 1) {
        addItem(f, id, [source](store::tInventoryItem& r) {
            r.SalesUnit = 1;
            r.ReOrderPoint = 2;
            r.ReOrderQty = 3;
            r.LowPoint = true;
            r.ReOrderFromID = source;
        });
    }
    // As the item window saves a new source: the stored automatic
    // transfers are then the only trace of the old one.
    void reorderFrom(double id, double source, int f = 1) {
        db().prepare("UPDATE tInventoryItemList SET ReOrderFromID = ?1 WHERE ItemID = ?2 AND FacilityID = ?3")
            .bindAll(source, id, f)
            .run();
    }
};

// The items of those cases: each links to the others by one road only.
constexpr double Src = 500, Reorderer = 501, OtherSrc = 502, Crate = 503, CrateKid = 504, Walker = 505,
                 WalkerSrc = 506, Passer = 507, PasserSrc = 508;

TEST_P(ScopedWidenTest, TheSetReachesTheLinkedItemAndTheRunEqualsAFullReplay) {
    const WidenCase& c = GetParam();
    families();
    c.history(*this);
    recalc.recalculateAll();
    c.backdated(*this);
    auto seeds = pendingRecalculationItems(db());
    ASSERT_TRUE(seeds);
    const ScopePlan plan = planScope(*ledger, *seeds);
    EXPECT_TRUE(plan.items.count(c.mustReach)) << "the set misses item " << c.mustReach.first << " at " << c.mustReach.second;
    EXPECT_FALSE(plan.items.count(c.mustNotReach)) << "the set holds item " << c.mustNotReach.first << " at "
                                                   << c.mustNotReach.second;
    recalc.itemScope = ItemScope::Always;
    const RecalcResult r = recalc.recalculatePending();
    ASSERT_TRUE(r.itemScoped);
    EXPECT_EQ(r.scopeItems, static_cast<std::int64_t>(plan.items.size()));
    EXPECT_TRUE(runningValuesAreTheItemsSums());
    const std::string scoped = byItem();
    EXPECT_TRUE(sameState(scoped, fullReplayReference()));
}

using T = ScopedWidenTest;
INSTANTIATE_TEST_SUITE_P(
    Cases, ScopedWidenTest,
    ::testing::Values(
        // The case has nothing when the single is sold; the back-dated
        // receipt of cases lets the sale's replenishment take one.
        WidenCase{"BackDatedSaleOfAKidReplenishedFromItsCase",
                  [](T& t) {
                      t.entry(EntryType::Receive, {receive(2, "24.00", Case, 1), receive(5, "2.50", A, 1)}, T::at(10));
                      t.entry(EntryType::Receive, {receive(4, "4.00", Single, 1)}, T::at(20));
                      t.entry(EntryType::Sales, {sale(1, A, 1)}, T::at(40));
                  },
                  [](T& t) { t.entry(EntryType::Sales, {sale(3.5, Single, 1)}, T::at(15)); },
                  {Case, 1},
                  {A, 1}},
        WidenCase{"TransferToAFacilityThatLaterSellsTheItem",
                  [](T& t) {
                      t.entry(EntryType::Receive, {receive(10, "20.00", A, 1), receive(3, "9.00", B, 1)}, T::at(10));
                      t.entry(EntryType::Transfer, {transfer(4, M("2.50"), A, 1, 2)}, T::at(20));
                      t.entry(EntryType::Sales, {sale(3, A, 2), sale(1, B, 1)}, T::at(30));
                  },
                  [](T& t) { t.entry(EntryType::Receive, {receive(5, "2.50", A, 1)}, T::at(5)); },
                  {A, 2},
                  {B, 1}},
        // Both families replenish in one pass and share its times: the
        // back-dated cases add a transfer before the other family's.
        WidenCase{"ReplenishmentsOfTwoFamiliesInOnePass",
                  [](T& t) {
                      t.entry(EntryType::Receive, {receive(2, "48.00", Case2, 1), receive(5, "2.50", A, 1)}, T::at(10));
                      t.entry(EntryType::Receive, {receive(3, "4.00", Single, 1), receive(2, "1.00", Single2, 1)},
                              T::at(20));
                      t.entry(EntryType::Sales, {sale(14, Single, 1), sale(5, Single2, 1)}, T::at(30));
                      t.entry(EntryType::Sales, {sale(1, A, 1)}, T::at(40));
                  },
                  [](T& t) { t.entry(EntryType::Receive, {receive(5, "60.00", Case, 1)}, T::at(5)); },
                  {Single2, 1},
                  {A, 1}},
        // Each case below reaches its item by one link alone: the set
        // misses it when that link is left out.
        // From a source to the item reordering from it (outside any super
        // family): the back-dated receipt gives the item's sale a transfer
        // it never had, so no stored transfer links the two.
        WidenCase{"BackDatedReceiptOfASourceReachesTheItemReorderingFromIt",
                  [](T& t) {
                      t.plain(Src);
                      t.reorders(Reorderer, Src);
                      t.entry(EntryType::Receive, {receive(4, "8.00", Reorderer, 1)}, T::at(10));
                      t.entry(EntryType::Sales, {sale(3, Reorderer, 1)}, T::at(20));
                      t.entry(EntryType::Sales, {sale(1, A, 1)}, T::at(40));
                  },
                  [](T& t) { t.entry(EntryType::Receive, {receive(6, "3.00", Src, 1)}, T::at(5)); },
                  {Reorderer, 1},
                  {A, 1}},
        // From the item to its source: the source was sold out when the sale
        // was posted, so no transfer was stored; at the sale's own time it
        // had stock.
        WidenCase{"BackDatedSaleReachesTheSourceSoldOutWhenItWasPosted",
                  [](T& t) {
                      t.plain(Src);
                      t.reorders(Reorderer, Src);
                      t.entry(EntryType::Receive, {receive(5, "10.00", Src, 1), receive(4, "8.00", Reorderer, 1)},
                              T::at(10));
                      t.entry(EntryType::Sales, {sale(5, Src, 1)}, T::at(40));
                  },
                  [](T& t) { t.entry(EntryType::Sales, {sale(3, Reorderer, 1)}, T::at(20)); },
                  {Src, 1},
                  {A, 1}},
        // A case received at one facility replenishes its kid at another
        // (from the case there, counted in without a replenishment).
        WidenCase{"BackDatedReceiptOfACaseReplenishesItsKidAtAnotherFacility",
                  [](T& t) {
                      t.plain(Crate, {1, 2});
                      t.reorders(CrateKid, Crate, 2);
                      t.addKid(50, Crate, 1);
                      t.addKid(50, CrateKid, 2);
                      t.entry(EntryType::Receive, {receive(3, "6.00", CrateKid, 2)}, T::at(10));
                      t.entry(EntryType::Sales, {sale(2, CrateKid, 2)}, T::at(20));
                      t.entry(EntryType::Physical, {physical(4, M("1.50"), Crate, 2)}, T::at(25));
                      // Not low when the receipt below is posted: only its
                      // replay replenishes the kid.
                      t.entry(EntryType::Receive, {receive(5, "10.00", CrateKid, 2)}, T::at(40));
                      t.entry(EntryType::Sales, {sale(1, A, 1)}, T::at(50));
                  },
                  [](T& t) { t.entry(EntryType::Receive, {receive(2, "4.00", Crate, 1)}, T::at(30)); },
                  {CrateKid, 2},
                  {A, 1}},
        // The item reorders from another source since; its stored transfer
        // from the old one is what links the two.
        WidenCase{"BackDatedReceiptOfAnOldSourceReachesTheItemThroughItsStoredTransfer",
                  [](T& t) {
                      t.plain(Src);
                      t.plain(OtherSrc);
                      t.reorders(Reorderer, Src);
                      t.entry(EntryType::Receive, {receive(5, "10.00", Src, 1), receive(4, "8.00", Reorderer, 1)},
                              T::at(10));
                      t.entry(EntryType::Sales, {sale(3, Reorderer, 1)}, T::at(20));
                      t.entry(EntryType::Sales, {sale(1, A, 1)}, T::at(40));
                  },
                  [](T& t) {
                      t.reorderFrom(Reorderer, OtherSrc);
                      t.entry(EntryType::Receive, {receive(2, "4.00", Src, 1)}, T::at(5));
                  },
                  {Reorderer, 1},
                  {A, 1}},
        // Two transfers in one entry, each item replenished in the entry's
        // pass: once the first (replenishable, no kid) gets a transfer, the
        // second's comes a step later.
        WidenCase{"TransferOfAReplenishableItemMovesTheNextReplenishmentOfItsPass",
                  [](T& t) {
                      t.plain(WalkerSrc);
                      t.plain(PasserSrc);
                      t.reorders(Walker, WalkerSrc);
                      t.reorders(Passer, PasserSrc);
                      t.plain(Walker, {2});
                      t.plain(Passer, {2});
                      t.entry(EntryType::Receive,
                              {receive(3, "6.00", Walker, 1), receive(3, "6.00", Passer, 1),
                               receive(9, "9.00", PasserSrc, 1)},
                              T::at(10));
                      t.entry(EntryType::Transfer,
                              {transfer(2, M("2.00"), Walker, 1, 2), transfer(2, M("2.00"), Passer, 1, 2)}, T::at(20));
                      t.entry(EntryType::Sales, {sale(1, A, 1)}, T::at(40));
                  },
                  [](T& t) { t.entry(EntryType::Receive, {receive(9, "9.00", WalkerSrc, 1)}, T::at(5)); },
                  {Passer, 1},
                  {A, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A layer a run rebuilds may come out with the quantity and amount its
// stored row holds and another unit cost: the row is written all the same.
// (FIFO: the back-dated 3 at 1.0002, 0.3334 each, is what the sale of 2.9
// leaves 0.1 of, worth 0.0333 like the 0.1 at 0.3333 it left before.)
TEST_F(ScopedFixture, ALayerDifferingOnlyInItsUnitCostIsWrittenAgain) {
    families();
    entry(EntryType::Receive, {receive(3, "1.00", A, 1)}, at(10));
    entry(EntryType::Sales, {sale(2.9, A, 1)}, at(20));
    entry(EntryType::Sales, {sale(1, B, 1)}, at(40));
    recalc.recalculateAll();
    entry(EntryType::Receive, {receive(3, "1.0002", A, 1)}, at(5));
    recalc.itemScope = ItemScope::Always;
    const std::string reference = fullReplayReference();
    ASSERT_TRUE(recalc.recalculatePending().itemScoped);
    EXPECT_TRUE(sameState(byItem(), reference));
    EXPECT_TRUE(sameLayers({{3 - 2.9, "0.0333", "0.3334"}, {3, "1.00", "0.3333"}}, fifo(1, A)));
}

// Markers that older writers left, and a start asked for further back than
// the marker: the pending items do not say what must be replayed, and only
// the full replay serves.
class ScopedMarkerTest;
struct MarkerCase {
    const char* name;
    // Leaves the marker and returns the record number a caller asks to
    // recalculate from (-1: the marker's).
    std::function<std::int64_t(ScopedMarkerTest&)> leave;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class ScopedMarkerTest : public ScopedFixture, public ::testing::WithParamInterface<MarkerCase> {
public:
    using CostingTest::db;
    using CostingTest::lastEntry;
    using CostingTest::post;
    using RecalcTest::at;
    using RecalcTest::entry;
    using RecalcTest::positionOf;
};

TEST_P(ScopedMarkerTest, TakesTheFullReplay) {
    families();
    for (int n = 1; n <= 30; ++n)
        entry(n % 3 ? EntryType::Sales : EntryType::Receive,
              n % 3 ? std::vector<LedgerLine>{sale(0.5, A, 1), sale(0.25, B, 2)}
                    : std::vector<LedgerLine>{receive(2, "5.00", A, 1), receive(1, "3.00", B, 2)},
              at(10 * n));
    recalc.recalculateAll();
    recalc.itemScope = ItemScope::Always;
    std::int64_t start = GetParam().leave(*this);
    const std::string reference = fullReplayReference();
    const RecalcResult r = recalc.RecalculateInventory(start);
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.itemScoped);
    EXPECT_FALSE(pendingRecalculation(db()));
    EXPECT_TRUE(sameState(byItem(), reference));
}

using MT = ScopedMarkerTest;
INSTANTIATE_TEST_SUITE_P(
    Cases, ScopedMarkerTest,
    ::testing::Values(
        // The items' table is there but lists none.
        MarkerCase{"MarkerWithAnEmptyItemList",
                   [](MT& t) {
                       t.entry(EntryType::Receive, {receive(4, "4.00", A, 1)}, MT::at(55));
                       t.db().exec("DELETE FROM RecalculationItems");
                       return std::int64_t{-1};
                   }},
        // Raised by a version that kept no items; the next back-dated entry
        // records its own, which are not all that is pending.
        MarkerCase{"MarkerWithoutItemsThenABackDatedEntryWithItems",
                   [](MT& t) {
                       t.post(EntryType::Receive, {receive(4, "4.00", A, 1)}, MT::at(55));
                       raiseRecalculation(t.db(), MT::at(55));
                       t.db().exec("DROP TABLE RecalculationItems");
                       t.entry(EntryType::Receive, {receive(2, "2.00", B, 2)}, MT::at(155));
                       return std::int64_t{-1};
                   }},
        // The caller's start lies before the marked entry; what lies between
        // was never marked.
        MarkerCase{"StartAskedForBeforeTheMarker",
                   [](MT& t) {
                       t.post(EntryType::Receive, {receive(4, "4.00", A, 1)}, MT::at(55));
                       const std::int64_t first = t.positionOf(t.lastEntry);
                       t.entry(EntryType::Receive, {receive(2, "2.00", B, 2)}, MT::at(155));
                       return first + 1;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The longer run: ARVO_SCOPED_SEEDS=N checks N more seeds (1000, 1001, ...).
INSTANTIATE_TEST_SUITE_P(ManySeeds, ScopedRecalcTest, ::testing::ValuesIn(longerRun("ARVO_SCOPED_SEEDS", 1000)),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace arvo::costing::test
