/*
 * Tests how tInventory keeps its run totals. A run loads the newest stored totals and leaves one
 * record when it ends. Construction fails without the database alias, and a store that fails at
 * the end of a run is reported through a message.
 */
#include <gtest/gtest.h>

#include "app/Inventory.h"
#include "platform/Engine.h"
#include "support/TestEnv.h"

using namespace arvo;

namespace {
// Returns the stored FIFO totals as integer money units, newest record first.
std::vector<std::int64_t> storedFifo(const std::filesystem::path& dir) {
    db::Database db(dir / kDatabaseFile);
    auto st = db.prepare("SELECT FIFOValue FROM tInventory ORDER BY rowid DESC");
    std::vector<std::int64_t> out;
    while (st.step()) out.push_back(st.getInt(0));
    return out;
}
}  // namespace

TEST(RootObject, TotalsOfSuccessiveRunsAreStoredNewestFirst) {
    test::TestEnv env;
    {
        tInventory run1;
        EXPECT_EQ(run1.FIFOValue, Money());
        EXPECT_EQ(run1.LIFOValue, Money());
        EXPECT_EQ(run1.AVGValue, Money());
        run1.FIFOValue = Money::parse("10.5");
        run1.saveTotals();
        run1.FIFOValue = Money::parse("12.25");  // a later change in the same run
        run1.LIFOValue = Money::parse("1");
    }
    // The mid-run saveTotals and the end of the run leave a single record holding the later value:
    // 12.25 is stored as 122500 units.
    EXPECT_EQ(storedFifo(env.dataDir()), std::vector<std::int64_t>{122500}) << "one record per run";
    {
        tInventory run2;
        EXPECT_EQ(run2.FIFOValue, Money::parse("12.25"));
        EXPECT_EQ(run2.LIFOValue, Money::parse("1"));
        run2.FIFOValue = Money::parse("7");
    }
    // The second run adds its own record ahead of the first rather than changing it.
    EXPECT_EQ(storedFifo(env.dataDir()), (std::vector<std::int64_t>{70000, 122500}));
    tInventory run3;
    EXPECT_EQ(run3.FIFOValue, Money::parse("7"));
}

TEST(RootObject, MissingAliasFailsCreationWithTheEngineError) {
    test::TestEnv env(/*withAlias=*/false);
    EXPECT_THROW(tInventory{}, EngineError);
}

TEST(RootObject, TotalsThatCannotBeStoredAtTheEndOfARunAreReported) {
    test::TestEnv env;
    {
        tInventory run;
        run.FIFOValue = Money::parse("3");
        db::Database db(env.dataDir() / kDatabaseFile);
        // The trigger aborts every insert into tInventory, so the store at the end of this run
        // fails and the trigger's text reaches the message.
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tInventory BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    ASSERT_FALSE(env.ui().messages.empty());
    EXPECT_NE(env.ui().messages.back().text.find("The inventory totals could not be stored: "), std::string::npos)
        << env.ui().messages.back().text;
    EXPECT_NE(env.ui().messages.back().text.find("disk full"), std::string::npos);
}
