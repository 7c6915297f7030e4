// Snapshot generations: rolls, reverts that give back exactly the state of a
// generation, and the limits.
#include "CostingFixture.h"

namespace arvo::costing::test {
namespace {

class SnapshotTest : public CostingTest {
protected:
    // The journaled tables only (layers and auto transfer records).
    std::string layerState() {
        std::string out;
        for (const auto& t : snap().journaledTables()) {
            out += "== " + t + "\n";  // a table emptied by a revert shows as one without rows
            auto st = db().prepare("SELECT * FROM " + db::Database::quote(t) + " ORDER BY 1");
            bool any = false;
            while (st.step()) {
                any = true;
                for (int c = 0; c < st.columnCount(); ++c) {
                    auto v = st.getValue(c);
                    if (auto* i = std::get_if<std::int64_t>(&v)) out += std::to_string(*i);
                    else if (auto* d = std::get_if<double>(&v)) out += std::to_string(*d);
                    else if (auto* s = std::get_if<std::string>(&v)) out += *s;
                    out += '|';
                }
                out += '\n';
            }
            if (!any) out.resize(out.size() - t.size() - 4);
        }
        return out;
    }
    Snapshots& snap() { return ledger->snapshots(); }
    SnapshotGeneration roll(std::int64_t count = 10) { return snap().TakeSnapShots(count, std::nullopt, std::nullopt); }

    // Some of every kind of change: new layers, partly and wholly consumed
    // layers, an automatic transfer record written and edited.
    void churn(double item, int round) {
        auto& fifo = p().FifoList(1);
        auto& lifo = p().LifoList(2);
        fifo.ReceiveItems(LayerEnd::Oldest, 3 + round, M("7"), item);
        lifo.ReceiveItems(LayerEnd::Newest, 2, M("5"), item);
        fifo.SellItems(4, M("100"), LayerEnd::Oldest, LayerReach::AsNeeded, item);
        lifo.SellItems(1, M("100"), LayerEnd::Newest, LayerReach::AsNeeded, item);
        db().prepare("INSERT INTO tInventorySuperAutoTransferList (DateTime, FromItemID, ToItemID, FacilityID) "
                     "VALUES (?1, ?2, ?3, 1)")
            .bindAll(std::int64_t{round}, item, item + 1)
            .run();
        db().exec("UPDATE tInventorySuperAutoTransferList SET ItemID = ItemID + 1");
    }
};

TEST_F(SnapshotTest, RevertGivesBackExactlyTheStateOfAGeneration) {
    p().FifoList(1);
    p().LifoList(2);
    store::checkTable(db(), store::table("tInventorySuperAutoTransferList"));
    churn(5, 0);
    const std::string s1 = layerState();
    auto g1 = roll();
    churn(5, 1);
    churn(6, 1);
    const std::string s2 = layerState();
    roll();
    churn(5, 2);
    p().FifoList(4).ReceiveItems(LayerEnd::Oldest, 1, M("1"), 5);  // a facility whose tables did not exist yet
    ASSERT_NE(layerState(), s2);

    ASSERT_TRUE(snap().RevertSnapShots(1));
    EXPECT_EQ(layerState(), s2) << "the newest generation";
    EXPECT_EQ(snap().generations().size(), 2u);

    churn(7, 3);
    ASSERT_TRUE(snap().RevertSnapShots(2));
    EXPECT_EQ(layerState(), s1) << "two generations back";
    ASSERT_EQ(snap().generations().size(), 1u);
    EXPECT_EQ(snap().generations()[0].GenerationID, g1.GenerationID) << "the restored one is now the newest";

    // Working on from the restored state journals against it again.
    churn(8, 4);
    ASSERT_TRUE(snap().RevertSnapShots(1));
    EXPECT_EQ(layerState(), s1);
}

TEST_F(SnapshotTest, TooFewGenerationsChangeNothing) {
    p().FifoList(1).ReceiveItems(LayerEnd::Oldest, 1, M("1"), 5);
    roll();
    p().FifoList(1).ReceiveItems(LayerEnd::Oldest, 1, M("1"), 6);
    const std::string before = dumpDatabase(db());
    EXPECT_FALSE(snap().RevertSnapShots(2));
    EXPECT_FALSE(snap().RevertSnapShots(0));
    EXPECT_EQ(dumpDatabase(db()), before);
}

TEST_F(SnapshotTest, FiveRollsKeepFourGenerationsAndPruneTheJournal) {
    auto& fifo = p().FifoList(1);
    fifo.ReceiveItems(LayerEnd::Oldest, 1000, M("1000"), 5);
    std::vector<std::int64_t> ids;
    for (int i = 1; i <= 5; ++i) {
        // one journaled update per round once a generation exists
        fifo.SellItems(1, M("1000"), LayerEnd::Oldest, LayerReach::AsNeeded, 5);
        ids.push_back(snap().TakeSnapShots(10 * i, i, makeTimestamp(2024, 1, i), 100 + i).GenerationID);
    }
    auto gens = snap().generations();
    ASSERT_EQ(gens.size(), 4u);
    EXPECT_EQ(gens[0].GenerationID, ids[4]);
    EXPECT_EQ(gens[3].GenerationID, ids[1]) << "the oldest dropped";
    EXPECT_EQ(gens[0].LedgerCount, 50);
    EXPECT_EQ(gens[0].NewestLedgerID, 5);
    EXPECT_EQ(gens[0].NewestDateTime, makeTimestamp(2024, 1, 5));
    EXPECT_EQ(gens[0].EntryLedgerID, 105);
    // Rounds 2..5 were journaled; round 2's change is needed by no kept generation.
    auto n = db().scalar("SELECT count(*) FROM \"1.FIFOHistory.SnapshotJournal\"");
    EXPECT_EQ(std::get<std::int64_t>(*n), 3);
    ASSERT_TRUE(snap().RevertSnapShots(4));
    EXPECT_EQ(fifo.layers(5).at(0).Quantity, 998) << "the state of the second roll";
}

TEST_F(SnapshotTest, NothingIsJournaledBeforeTheFirstGenerationNorForNewRows) {
    auto& fifo = p().FifoList(1);
    fifo.ReceiveItems(LayerEnd::Oldest, 10, M("10"), 5);
    fifo.SellItems(1, M("10"), LayerEnd::Oldest, LayerReach::AsNeeded, 5);
    roll();
    fifo.ReceiveItems(LayerEnd::Oldest, 10, M("10"), 6);
    fifo.SellItems(3, M("10"), LayerEnd::Oldest, LayerReach::AsNeeded, 6);  // a row born after the roll
    auto n = db().scalar("SELECT count(*) FROM \"1.FIFOHistory.SnapshotJournal\"");
    EXPECT_EQ(std::get<std::int64_t>(*n), 0);
}

}  // namespace
}  // namespace arvo::costing::test
