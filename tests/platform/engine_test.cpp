#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Engine.h"
#include "platform/Session.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using namespace arvo;

TEST(Engine, AliasLookupIgnoresCaseAndIsReadAnewEachTime) {
    test::TestEnv env;
    EXPECT_EQ(AliasPath("arvo inventory"), env.dataDir());
    fs::path other = env.root() / "other";
    test::writeFile(env.engineDir() / "engine.cfg",
                    "; moved\n[aliases]\n  Arvo Inventory = " + other.string() + "\n");
    EXPECT_EQ(AliasPath("ARVO INVENTORY"), other);
    EXPECT_EQ(dataDir(), other);
    setDataDirOverride(env.root());
    EXPECT_EQ(dataDir(), env.root());
}

TEST(Engine, MissingConfigurationOrAliasIsAnEngineErrorNamingIt) {
    test::TestEnv env(/*withAlias=*/false);
    try {
        AliasPath(kAlias);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("engine.cfg"), std::string::npos);
    }
    test::writeFile(env.engineDir() / "engine.cfg", "[Aliases]\nOTHER=/tmp\n");
    try {
        AliasPath(kAlias);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("ARVO INVENTORY"), std::string::npos);
    }
}

TEST(Engine, MissingOrReadOnlyDataDirectoryFailsWithItsName) {
    test::TestEnv env;
    Session missing(env.root() / "nowhere");
    try {
        missing.db();
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos);
    }
    // Root may write through any permission bits, but nobody can create a
    // file in /proc/self; for others a folder without write bits will do.
    fs::path readOnlyDir = env.dataDir();
    if (::geteuid() == 0)
        readOnlyDir = "/proc/self";
    else
        fs::permissions(readOnlyDir, fs::perms::owner_read | fs::perms::owner_exec);
    Session readOnly(readOnlyDir);
    try {
        readOnly.db();
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be written"), std::string::npos) << e.what();
    }
}

TEST(Engine, SecondUserOfADataDirectoryIsRefusedUntilTheFirstLeaves) {
    test::TestEnv env;
    auto first = InstanceLock::acquire(env.dataDir(), "ArvoInventory");
    // QLockFile locks per process too: a second acquire in the same process
    // sees the lock file held, as another process would.
    try {
        InstanceLock::acquire(env.dataDir(), "arvoinv");
        FAIL() << "second lock was granted";
    } catch (const EngineError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find(env.dataDir().string()), std::string::npos);
        EXPECT_NE(msg.find("in use"), std::string::npos);
    }
    first.reset();
    EXPECT_NO_THROW(InstanceLock::acquire(env.dataDir(), "arvoinv"));
}

// Nothing planted in the data directory is opened through a link: neither
// the write probe nor the database, whose file is made the owner's alone.
TEST(Engine, PlantedLinksAreNeverWrittenThrough) {
    test::TestEnv env;
    const fs::path victim = env.root() / "victim.txt";
    test::writeFile(victim, "precious");
    fs::create_symlink(victim, env.dataDir() / (".arvo-write-test-" + std::to_string(::getpid())));
    EXPECT_NO_THROW(checkDataDirectory(env.dataDir()));
    EXPECT_EQ(test::readFile(victim), "precious");

    fs::create_symlink(victim, env.dataDir() / kDatabaseFile);
    Session s(env.dataDir());
    try {
        s.db();
        ADD_FAILURE() << "the database was opened through a link";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("is a link"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::readFile(victim), "precious");
}

TEST(Engine, TheDatabaseIsTheOwnersAloneWhateverTheUmask) {
    test::TestEnv env;
    const mode_t old = ::umask(0);
    {
        Session s(env.dataDir());
        s.db().exec("CREATE TABLE t (x)");
    }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat((env.dataDir() / kDatabaseFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A lock file that names no one (empty, or text that is no lock) is stale:
// it is taken over and the takeover is noted for the log.
TEST(Engine, ALockThatNamesNoProcessIsTakenOver) {
    for (const char* content : {"", "garbage without a process\n"}) {
        SCOPED_TRACE(content);
        test::TestEnv env;
        test::writeFile(env.dataDir() / kLockFile, content);
        std::unique_ptr<InstanceLock> lock;
        ASSERT_NO_THROW(lock = InstanceLock::acquire(env.dataDir(), "arvoinv"));
        bool noted = false;
        for (const auto& n : lock->notices()) noted = noted || n.text.find("taken over") != std::string::npos;
        EXPECT_TRUE(noted);
        EXPECT_NE(test::readFile(env.dataDir() / kLockFile), content) << "the lock is not ours";
    }
}
