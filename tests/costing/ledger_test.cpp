// The ledger-entry service: times, positions, cancel, snapshot rolls, and
// the commit as one transaction.
#include "CostingFixture.h"

namespace arvo::costing::test {
namespace {

// Builds a receive line for item 100 at facility 1 unless told otherwise; only the facility, item,
// quantity and total amount are set, and every other field keeps its default.
ReceiveLine receive(double q, const char* amount, double item = 100, int fac = 1) {
    ReceiveLine l;
    l.Facility = fac;
    l.ItemID = item;
    l.ReceiveQ = q;
    l.TotalAmount = M(amount);
    return l;
}

// Adds `at()`, which gives a timestamp on a given day of one fixed month, at noon unless an hour
// is passed, so tests can order entries by day.
class LedgerTest : public CostingTest {
protected:
    Timestamp at(int day, int hour = 12) { return makeTimestamp(2024, 3, day, hour); }
};

// Each entry asking for a time already taken moves on by 1000 ms, so t, t+1000 and t+2000 come
// out; the 250 ms offset shows the sub-second part is kept. Moving a to t+1000 hits b, and t+2000
// is c's, so the next free time is t+3000.
TEST_F(LedgerTest, ATakenTimeMovesOnByWholeSeconds) {
    const Timestamp t = at(1) + 250;
    auto a = ledger->createEntry(EntryType::Receive, std::nullopt, t);
    auto b = ledger->createEntry(EntryType::Sales, std::nullopt, t);
    auto c = ledger->createEntry(EntryType::Adjust, std::nullopt, t);
    EXPECT_EQ(a.DateTime, t);
    EXPECT_EQ(b.DateTime, t + 1000);
    EXPECT_EQ(c.DateTime, t + 2000);
    EXPECT_EQ(ledger->SetLedgerDateTime(a.LedgerID, t), t) << "its own time is no clash";
    EXPECT_EQ(ledger->SetLedgerDateTime(a.LedgerID, t + 1000), t + 3000);
    EXPECT_EQ(ledger->header(b.LedgerID)->Descriptor, "Sales");
    EXPECT_EQ(ledger->header(c.LedgerID)->Descriptor, "Adjustment");
    EXPECT_TRUE(ledger->header(a.LedgerID)->EntryDateTime.has_value());
}

// After entries on days 1, 3 and 5, a day-2 entry is the only backdated one and sits third of four
// in the order 5, 3, 2, 1. A day-9 entry is newest, so its position is 1.
TEST_F(LedgerTest, BackDatedEntryReportsItsPositionInTheDescendingOrder) {
    for (int d : {1, 3, 5}) EXPECT_FALSE(post(EntryType::Receive, {}, at(d)).backdated);
    auto r = post(EntryType::Receive, {}, at(2));
    EXPECT_TRUE(r.backdated);
    EXPECT_EQ(r.position, 3);
    EXPECT_EQ(r.ledgerCount, 4);
    r = post(EntryType::Receive, {}, at(9));
    EXPECT_FALSE(r.backdated);
    EXPECT_EQ(r.position, 1);
    auto order = ledger->headersDescending();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order.front().DateTime, at(9));
    EXPECT_EQ(order.back().DateTime, at(1));
}

TEST_F(LedgerTest, CancelRemovesTheLinesAndTheHeader) {
    addItem(1, 100);
    addItem(1, 101);
    auto h = ledger->createEntry(EntryType::Receive);
    ledger->addLine(h.LedgerID, receive(1, "1"));
    auto second = ledger->addLine(h.LedgerID, receive(2, "2", 101));
    ledger->addLine(h.LedgerID, receive(3, "3", 100, 2));
    auto other = ledger->createEntry(EntryType::Receive);
    ledger->addLine(other.LedgerID, receive(1, "1"));

    ASSERT_EQ(ledger->lines(h.LedgerID).size(), 3u);
    // The probe has quantity 0 and amount 0 but item 101, and it still finds the second line, so
    // matching does not use the quantity or the amount. The third line differs from the first only
    // by facility.
    auto found = ledger->findLine(h.LedgerID, receive(0, "0", 101));
    ASSERT_TRUE(found);
    EXPECT_EQ(lineKey(*found), second);
    auto edited = std::get<ReceiveLine>(*found);
    edited.ReceiveQ = 7;
    EXPECT_TRUE(ledger->updateLine(edited));
    EXPECT_EQ(std::get<ReceiveLine>(*ledger->findLine(h.LedgerID, edited)).ReceiveQ, 7);

    ledger->cancel(h.LedgerID);
    EXPECT_FALSE(ledger->header(h.LedgerID));
    // Counts the receive lines straight from their table, so the check does not depend on the
    // service's own readers.
    auto n = db().scalar("SELECT count(*) FROM tInventoryLedgerReceiveList WHERE LedgerID = " +
                         std::to_string(h.LedgerID));
    EXPECT_EQ(std::get<std::int64_t>(*n), 0);
    EXPECT_EQ(ledger->lines(other.LedgerID).size(), 1u) << "other entries keep their lines";
    // A sales line cannot be added to a receive entry; it throws PostingError.
    EXPECT_THROW(ledger->addLine(other.LedgerID, SalesLine{}), PostingError) << "a line of another kind";
}

// Of 31 entries, one a minute, only the 10th, 20th and 30th roll the snapshots. Each roll reports
// the count so far and the just-posted entry as both newest and entry ledger ID, which leaves
// three generations.
TEST_F(LedgerTest, EveryTenthEntryRollsTheSnapshots) {
    std::vector<int> rolledAt;
    for (int n = 1; n <= 31; ++n) {
        auto r = post(EntryType::Receive, {}, at(1) + n * 60000);
        if (r.rolled) {
            rolledAt.push_back(n);
            EXPECT_EQ(r.rolled->LedgerCount, n);
            EXPECT_EQ(r.rolled->NewestLedgerID, lastEntry);
            EXPECT_EQ(r.rolled->EntryLedgerID, lastEntry);
        }
    }
    EXPECT_EQ(rolledAt, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(ledger->snapshots().generations().size(), 3u);

    // Entries 33 to 40 are only created and never committed. The commit of the 32nd asks for no
    // roll and reports none.
    auto h = ledger->createEntry(EntryType::Receive);  // the 32nd ... 40th without a roll when asked
    for (int n = 33; n <= 40; ++n) ledger->createEntry(EntryType::Sales);
    EXPECT_FALSE(ledger->commit(h.LedgerID, {.rollSnapshots = false}).rolled);
}

// Back-fill does nothing while the latest entry still has an EntryDateTime, even when an earlier
// one is null. Once all are null, it fills both entries from their DateTime and returns 2.
TEST_F(LedgerTest, BackFillGivesEmptyEntryTimesTheirDateTime) {
    auto a = ledger->createEntry(EntryType::Receive, std::nullopt, at(1));
    auto b = ledger->createEntry(EntryType::Receive, std::nullopt, at(2));
    db().exec("UPDATE tInventoryLedger SET EntryDateTime = NULL WHERE LedgerID = " + std::to_string(a.LedgerID));
    EXPECT_EQ(ledger->backFillEntryDateTimes(), 0) << "the latest entry has one";
    db().exec("UPDATE tInventoryLedger SET EntryDateTime = NULL");
    EXPECT_EQ(ledger->backFillEntryDateTimes(), 2);
    EXPECT_EQ(ledger->header(a.LedgerID)->EntryDateTime, at(1));
    EXPECT_EQ(ledger->header(b.LedgerID)->EntryDateTime, at(2));
}

// Item 555 and facility 9 do not exist. The error names both, so every line is checked before
// throwing, and the database dump stays identical.
TEST_F(LedgerTest, LinesForMissingItemsAreRefusedBeforeAnythingIsWritten) {
    addItem(1, 100);
    auto h = ledger->createEntry(EntryType::Receive);
    ledger->addLine(h.LedgerID, receive(1, "1"));
    ledger->addLine(h.LedgerID, receive(1, "1", 555));
    ledger->addLine(h.LedgerID, receive(1, "1", 100, 9));
    const std::string before = dumpDatabase(db());
    try {
        ledger->commit(h.LedgerID);
        FAIL() << "committed";
    } catch (const PostingError& e) {
        EXPECT_NE(std::string(e.what()).find("Item 555 does not exist at facility 1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Item 100 does not exist at facility 9"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dumpDatabase(db()), before);
}

// A failure at any point of a commit leaves the database as it was before
// the commit and the running values too; the entry can be committed later.
struct FaultCase {
    const char* name;
    const char* trigger;  // SQL that makes one write of the commit fail
    int entriesBefore;    // committed entries before the one that fails
};

// Prints only the case name, so failures show which fault was injected.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CommitFaultTest : public LedgerTest, public ::testing::WithParamInterface<FaultCase> {};

// Item 101 has reorder settings pointing at item 100, so posting it can queue a replenishment
// transfer. With 8 earlier entries, the post at day 2 makes 9, so committing h is the 10th and
// reaches the snapshot roll.
TEST_P(CommitFaultTest, AFailureMidCommitLeavesEverythingAsBefore) {
    const auto& c = GetParam();
    addItem(1, 100, [](store::tInventoryItem& r) { r.SalesUnit = 12; });
    addItem(1, 101, [](store::tInventoryItem& r) {
        r.SalesUnit = 1;
        r.ReOrderPoint = 2;
        r.ReOrderQty = 12;
        r.LowPoint = true;
        r.ReOrderFromID = 100;
    });
    addItem(1, 102);
    addKid(1, 100, 1);
    addKid(1, 101, 1);
    for (int n = 0; n < c.entriesBefore; ++n) post(EntryType::Receive, {receive(1, "2", 102)}, at(1) + n * 1000);
    ledger->snapshots().TakeSnapShots(ledger->count(), std::nullopt, std::nullopt);  // so that changes are journaled
    post(EntryType::Receive, {receive(1, "2", 102)}, at(2));

    auto h = ledger->createEntry(EntryType::Receive, std::nullopt, at(3));
    ledger->addLine(h.LedgerID, receive(3, "36", 100));
    ledger->addLine(h.LedgerID, receive(1, "1", 101));
    ledger->addLine(h.LedgerID, receive(5, "7", 102));
    db().exec(c.trigger);
    // The dump is taken after the trigger is created, so the trigger is part of the state that
    // must survive the failed commit.
    const std::string before = dumpDatabase(db());
    const RunningValues values = p().runningValues();

    // Whichever write the trigger aborts, the commit throws db::Error; the database and the
    // in-memory running values must then both match their earlier copies.
    EXPECT_THROW(ledger->commit(h.LedgerID), db::Error);

    EXPECT_EQ(dumpDatabase(db()), before);
    EXPECT_EQ(p().runningValues(), values);
    // With the trigger gone, the same entry commits. 13 is the received 1 plus the reorder
    // quantity of 12. FIFO value grows by 36 + 1 + 7 = 44, the sum of the three line amounts.
    db().exec("DROP TRIGGER Fault");
    ledger->commit(h.LedgerID);
    EXPECT_EQ(item(1, 101).QuantityOnHand, 13) << "posted and replenished";
    EXPECT_EQ(p().runningValues().FIFOValue, values.FIFOValue + M("44"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitFaultTest,
    ::testing::Values(
        FaultCase{"WhilePostingTheSecondLine",
                  "CREATE TRIGGER Fault BEFORE UPDATE OF QuantityOnHand ON tInventoryItemList "
                  "WHEN NEW.ItemID = 101 BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                  0},
        FaultCase{"WhileWritingALineValues",
                  "CREATE TRIGGER Fault BEFORE UPDATE OF NewQty ON tInventoryLedgerReceiveList "
                  "WHEN NEW.ItemID = 102 BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                  0},
        FaultCase{"InTheReplenishmentPass",
                  "CREATE TRIGGER Fault BEFORE INSERT ON tInventorySuperAutoTransferList "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                  0},
        FaultCase{"InTheSnapshotRoll",
                  "CREATE TRIGGER Fault BEFORE INSERT ON CostingSnapshotGeneration "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                  8},
        FaultCase{"StoringTheRunningValues",
                  "CREATE TRIGGER Fault BEFORE UPDATE ON tInventory "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                  0}),
    [](const auto& info) { return info.param.name; });

// A fresh tInventory reads the stored record. After receiving 4 units for 10, both FIFO and
// average values must already read 10 there.
TEST_F(LedgerTest, RunningValuesAreStoredWithEveryCommit) {
    addItem(1, 100);
    post(EntryType::Receive, {receive(4, "10")});
    tInventory other;  // another run reading the stored record
    EXPECT_EQ(other.FIFOValue, M("10"));
    EXPECT_EQ(other.AVGValue, M("10"));
}

}  // namespace
}  // namespace arvo::costing::test
