#include <gtest/gtest.h>

#include <sys/stat.h>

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
