#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TestEnv.h"
#include "platform/Database.h"

using arvo::db::Database;
using arvo::db::Transaction;

namespace {
std::int64_t count(Database& db) { return std::get<std::int64_t>(*db.scalar("SELECT count(*) FROM t")); }
}  // namespace

TEST(Database, BoundValuesRoundTripIncludingNullAndQuotes) {
    auto db = Database::memory();
    db.exec("CREATE TABLE t (a, b, c, d)");
    db.prepare("INSERT INTO t VALUES (?1, ?2, ?3, ?4)")
        .bindAll(std::int64_t{42}, 1.5, std::string("it's \"quoted\"; DROP TABLE t"), std::optional<double>{})
        .run();
    auto st = db.prepare("SELECT a, b, c, d FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 42);
    EXPECT_EQ(st.getDouble(1), 1.5);
    EXPECT_EQ(st.getText(2), "it's \"quoted\"; DROP TABLE t");
    EXPECT_TRUE(st.isNull(3));
    EXPECT_FALSE(st.step());
}

TEST(Database, TransactionRollsBackUnlessCommittedAndNests) {
    auto db = Database::memory();
    db.exec("CREATE TABLE t (a)");
    {
        Transaction outer(db);
        db.exec("INSERT INTO t VALUES (1)");
        {
            Transaction inner(db);
            db.exec("INSERT INTO t VALUES (2)");
        }  // inner rolled back alone
        EXPECT_EQ(count(db), 1);
        {
            Transaction inner(db);
            db.exec("INSERT INTO t VALUES (3)");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(count(db), 2);
    try {
        Transaction t(db);
        db.exec("INSERT INTO t VALUES (4)");
        throw std::runtime_error("fault in the middle");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count(db), 2);
    EXPECT_FALSE(db.inTransaction());
}

TEST(Database, ErrorsAreTypedAndNameTheStatement) {
    auto db = Database::memory();
    db.exec("CREATE TABLE t (a PRIMARY KEY)");
    db.exec("INSERT INTO t VALUES (1)");
    try {
        db.prepare("INSERT INTO t VALUES (?1)").bind(1, 1).run();
        FAIL() << "expected a constraint error";
    } catch (const arvo::db::Error& e) {
        EXPECT_TRUE(e.isConstraint());
        EXPECT_NE(std::string(e.what()).find("INSERT INTO t"), std::string::npos);
    }
    EXPECT_THROW(db.prepare("SELEC nonsense"), arvo::db::Error);
    EXPECT_EQ(Database::quote("3.FIFOHistory"), "\"3.FIFOHistory\"");
    EXPECT_EQ(Database::quote("a\"b"), "\"a\"\"b\"");
}

// A commit that leaves more than a checkpoint's worth of pages in the WAL
// (but fewer than would make the committing connection checkpoint itself)
// returns at once; the pages reach the database file in the background, and
// closing the last connection leaves no WAL behind.
TEST(Database, LargeCommitsAreCheckpointedInTheBackgroundAndNothingIsLost) {
    namespace fs = std::filesystem;
    arvo::test::TempDir dir;
    const fs::path file = dir.path() / "big.db";
    constexpr int kRows = Database::kCheckpointPages + 500;  // a 4000-byte row fills most of a page
    {
        Database db(file);
        db.exec("CREATE TABLE t (a INTEGER PRIMARY KEY, b BLOB)");
        const auto emptySize = fs::file_size(file);
        {
            Transaction tx(db);
            auto ins = db.prepare("INSERT INTO t (a, b) VALUES (?1, zeroblob(4000))");
            for (int i = 0; i < kRows; ++i) ins.bind(1, i).run();
            tx.commit();
        }
        EXPECT_EQ(count(db), kRows);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((fs::file_size(file) < emptySize + kRows * 4000ull || db.checkpoints().backgroundRuns == 0) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(fs::file_size(file), emptySize + kRows * 4000ull) << "the WAL was not checkpointed";
        // By the background thread: the commit itself did not wait for it.
        EXPECT_EQ(db.checkpoints().inlineRuns, 0);
        EXPECT_GE(db.checkpoints().backgroundRuns, 1);
        // Later commits go on while and after it runs.
        db.exec("INSERT INTO t (a, b) VALUES (-1, 'after')");
    }
    EXPECT_FALSE(fs::exists(fs::path(file.string() + "-wal")));
    Database again(file);
    EXPECT_EQ(count(again), kRows + 1);
}
