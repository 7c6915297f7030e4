/*
 * Tests writing, verifying and restoring backups of a sample store. The BackupTest fixture fills a
 * store, raises a pending recalculation, writes a transfer list and a settings key, and holds the
 * instance lock. state() serializes everything a restore must bring back, and damage() changes
 * each part of it. The tests cover a round trip with file modes, faults injected at named points,
 * spoiled backup folders, the question asked when the data directory is the backup folder, and an
 * empty store.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/Inventory.h"
#include "backup/Backup.h"
#include "config/CostingSystem.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "costing/Recalculate.h"
#include "costing/StateDump.h"
#include "entry/SampleStore.h"
#include "platform/Engine.h"
#include "support/TestEnv.h"

using namespace arvo;
namespace fs = std::filesystem;

namespace {

// Every row of every table, in a fixed order: layers, snapshot generations,
// journals and the recalculation marker included.
std::string everyRow(db::Database& db) {
    // Tables are listed by name and rows by rowid, with NULL spelled out and each column followed
    // by '|', so two dumps match only when every row does.
    std::string out;
    std::vector<std::string> tables;
    auto names = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (names.step()) tables.push_back(names.getText(0));
    for (const auto& t : tables) {
        out += "== " + t + "\n";
        auto st = db.prepare("SELECT * FROM " + db::Database::quote(t) + " ORDER BY rowid");
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) out += (st.isNull(c) ? "NULL" : st.getText(c)) + "|";
            out += "\n";
        }
    }
    return out;
}

mode_t modeOf(const fs::path& p) {
    struct stat s{};
    ::stat(p.c_str(), &s);
    // Keeps only the permission bits and drops the file type.
    return s.st_mode & 0777;
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        inv = std::make_unique<tInventory>();
        entry::SampleOptions o;
        o.facilities = 2;
        o.items = 12;
        o.entries = 25;  // two snapshot rolls
        o.progress = false;
        entry::fillSampleStore(*inv, o);
        // The marker is raised so the round trip can check that a restore brings it back after
        // damage() clears it.
        costing::raiseRecalculation(inv->session().db(), makeTimestamp(2026, 9, 1));
        places = backup::Places{env.dataDir(), env.engineDir() / kSettingsFileName, env.root() / "transfer"};
        fs::create_directories(places.transferDir);
        test::writeFile(places.transferDir / "TransferredPollIDCRS.dat", "17\n18\n");
        keys::write(keys::CostingSystem, 2);
        lock = InstanceLock::acquire(env.dataDir(), "test");
    }

    // What a restore must bring back, and must leave alone when it fails.
    std::string state() {
        costing::DumpTotals t{inv->FIFOValue, inv->LIFOValue, inv->AVGValue};
        return everyRow(inv->session().db()) + costing::dumpStateJson(inv->session().db(), t) + "\nsettings:\n" +
               test::readFile(places.settingsFile) + "\nlist:\n" +
               (fs::exists(places.transferDir / "TransferredPollIDCRS.dat")
                    ? test::readFile(places.transferDir / "TransferredPollIDCRS.dat")
                    : "(none)");
    }

    // Damage of every kind a restore must undo.
    void damage() {
        // Changes rows, layer quantities, snapshot generations and the recalculation marker in the
        // database. Outside it, changes the totals in memory and on disk, the settings key, the
        // in-process costing system and the transfer lists.
        auto& db = inv->session().db();
        db.exec("DELETE FROM tInventoryItemList WHERE rowid % 2 = 0");
        db.exec("UPDATE \"1.FIFOHistory\" SET Quantity = Quantity + 5");
        db.exec("DELETE FROM CostingSnapshotGeneration");
        costing::clearRecalculation(db);
        inv->FIFOValue = Money::parse("1.23");
        inv->saveTotals();
        keys::write(keys::CostingSystem, 0);
        setCostingSystem(Costing::FIFO);
        test::writeFile(places.transferDir / "TransferredPollIDCRS.dat", "99\n");
        // A list the backup never held, so a restore must also remove files.
        test::writeFile(places.transferDir / "TransferredPollIDTEC.dat", "5\n");
    }

    test::TestEnv env;
    std::unique_ptr<tInventory> inv;
    backup::Places places;
    std::unique_ptr<InstanceLock> lock;
    test::TempDir out;
};

TEST_F(BackupTest, RestoreBringsBackEveryRowSettingsListsAndTheValuesInMemory) {
    const std::string atBackup = state();
    fs::path folder = out.path() / "nightly";
    ::mode_t old = ::umask(0);
    backup::Manifest m = backup::writeBackup(*inv, *lock, places, folder);
    ::umask(old);
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const char* f : {kDatabaseFile, backup::kManifestFile, kSettingsFileName, "TransferredPollIDCRS.dat"})
        EXPECT_EQ(modeOf(folder / f), 0600u) << f;
    EXPECT_FALSE(fs::exists(folder / "ArvoInventory.db-wal")) << "the copy is one self-contained file";
    EXPECT_EQ(m.rowCounts.at("tInventoryItemList"), 24);
    EXPECT_EQ(m.FIFOValue, inv->FIFOValue);
    EXPECT_NO_THROW(backup::verifyBackup(folder));

    damage();
    // Guards against damage() changing nothing, which would let the restore check pass without
    // proving anything.
    ASSERT_NE(state(), atBackup);
    ASSERT_TRUE(backup::restoreBackup(*inv, *lock, places, folder, nullptr));

    EXPECT_EQ(state(), atBackup);
    EXPECT_EQ(costingSystem(), Costing::Average) << "the costing system comes from the restored settings";
    EXPECT_FALSE(fs::exists(places.transferDir / "TransferredPollIDTEC.dat")) << "a list the backup lacked";
    EXPECT_TRUE(costing::pendingRecalculation(inv->session().db()));
    // No temporary file with ".tmp-" in its name may remain in the data directory.
    for (const auto& e : fs::directory_iterator(env.dataDir()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    // The run's totals are stored afresh when it ends, never over a restored record.
    const Money restored = inv->FIFOValue;
    // Ending the run stores its totals; the new run then loads the newest record, which must hold
    // the restored value.
    inv.reset();
    tInventory next;
    EXPECT_EQ(next.FIFOValue, restored);
}

TEST_F(BackupTest, AFailureAnywhereInARestoreLeavesTheDataAsItWas) {
    fs::path folder = out.path() / "b";
    backup::writeBackup(*inv, *lock, places, folder);
    damage();
    const std::string before = state();
    // Each named point fails a new restore attempt on the same damaged data. After each attempt
    // the data, the loaded totals and all three directories must be as before.
    for (const char* point : {"staged", "checked", "files", "database"}) {
        SCOPED_TRACE(point);
        backup::Options o;
        o.faultPoint = [&](std::string_view p) {
            if (p == point) throw std::runtime_error("disk pulled out");
        };
        EXPECT_THROW(backup::restoreBackup(*inv, *lock, places, folder, nullptr, o), std::runtime_error);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(inv->FIFOValue, Money::parse("1.23"));
        for (const auto& dir : {env.dataDir(), places.transferDir, env.engineDir()})
            for (const auto& e : fs::directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST_F(BackupTest, AFailedBackupKeepsThePreviousOne) {
    fs::path folder = out.path() / "b";
    backup::writeBackup(*inv, *lock, places, folder);
    const std::string firstDb = test::readFile(folder / kDatabaseFile);
    damage();
    backup::Options o;
    o.faultPoint = [](std::string_view p) {
        if (p == "staged") throw std::runtime_error("full disk");
    };
    EXPECT_THROW(backup::writeBackup(*inv, *lock, places, folder, o), std::runtime_error);
    EXPECT_EQ(test::readFile(folder / kDatabaseFile), firstDb);
    EXPECT_NO_THROW(backup::verifyBackup(folder));
    // The database, the manifest, the settings file and the one transfer list: the same four files
    // whose modes the round-trip test checks.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4) << "no staged files left";
}

// One way of spoiling a backup folder, together with a text the refusal must contain.
struct Refusal {
    const char* name;
    std::function<void(const fs::path& folder)> spoil;
    const char* message;
};

TEST_F(BackupTest, ABackupFolderThatCannotBeTrustedIsRefusedAndNothingChanges) {
    const std::vector<Refusal> cases = {
        {"older_table_files", [](const fs::path& f) {
             fs::remove(f / kDatabaseFile);
             test::writeFile(f / "tInventoryItemList.DB", "paradox");
         }, "older table-file format"},
        {"empty_folder", [](const fs::path& f) { fs::remove_all(f); fs::create_directories(f); },
         "holds no backup of the inventory data"},
        {"missing_manifest", [](const fs::path& f) { fs::remove(f / backup::kManifestFile); }, "manifest is missing"},
        {"database_changed", [](const fs::path& f) {
             db::Database d(f / kDatabaseFile);
             d.exec("UPDATE tInventoryItemList SET QuantityOnHand = 1");
         }, "checksum differs"},
        {"settings_changed", [](const fs::path& f) { test::writeFile(f / kSettingsFileName, "[General]\n"); },
         "checksum differs"},
        {"manifest_garbled", [](const fs::path& f) { test::writeFile(f / backup::kManifestFile, "{"); },
         "cannot be read"},
    };
    const std::string before = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = out.path() / c.name;
        // Each case gets a fresh backup folder of its own, which is spoiled before the restore.
        backup::writeBackup(*inv, *lock, places, folder);
        c.spoil(folder);
        try {
            backup::restoreBackup(*inv, *lock, places, folder, nullptr);
            // Reached only when the restore returns instead of throwing.
            ADD_FAILURE() << "restored";
        } catch (const backup::BackupError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(state(), before);
    }
}

// backup picks the direction, answer is the queued reply to the question, and done says whether
// the operation should run.
struct SameFolderCase {
    const char* name;
    bool backup;
    int answer;
    bool done;
};

class SameFolder : public BackupTest, public ::testing::WithParamInterface<SameFolderCase> {};

TEST_P(SameFolder, TheDataDirectoryAsBackupFolderIsAskedAboutAndUsesItsBackupSubfolder) {
    const auto& c = GetParam();
    // A restore needs a backup to read, so one is first written into the Backup subfolder.
    if (!c.backup) backup::writeBackup(*inv, *lock, places, env.dataDir() / "Backup");
    env.ui().answers = {c.answer};
    // Source and target are both the data directory, which must raise the same-folder question
    // before anything else is shown.
    bool done = backup::BackUpFiles(*inv, *lock, env.dataDir(), env.dataDir(), c.backup, places).has_value();
    EXPECT_EQ(done, c.done);
    ASSERT_FALSE(env.ui().messages.empty());
    EXPECT_EQ(env.ui().messages[0].text, backup::kSameFolderQuestion);
    // After a backup the manifest exists only when the backup ran. In the restore cases it was
    // written beforehand and stays either way.
    EXPECT_EQ(fs::exists(env.dataDir() / "Backup" / backup::kManifestFile), c.done || !c.backup);
    if (c.done)
        EXPECT_EQ(env.ui().progressCaptions.at(0), c.backup ? backup::kBackupCaption : backup::kRestoreCaption);
}

INSTANTIATE_TEST_SUITE_P(Answers, SameFolder,
                         ::testing::Values(SameFolderCase{"backup_yes", true, Mr::Yes, true},
                                           SameFolderCase{"backup_no", true, Mr::No, false},
                                           SameFolderCase{"restore_yes", false, Mr::Yes, true},
                                           SameFolderCase{"restore_no", false, Mr::No, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackupOfAnEmptyStore, RestoreAsksWhenTheCopyHoldsNeitherItemsNorFacilities) {
    test::TestEnv env;
    tInventory inv;
    auto lock = InstanceLock::acquire(env.dataDir(), "test");
    backup::Places places{env.dataDir(), env.engineDir() / kSettingsFileName, env.root() / "transfer"};
    test::TempDir out;
    // A backup of a store holding neither items nor facilities.
    backup::writeBackup(inv, *lock, places, out.path() / "b");
    env.ui().answers = {Mr::No};
    EXPECT_FALSE(backup::BackUpFiles(inv, *lock, out.path() / "b", env.dataDir(), false, places).has_value());
    // The no-tables question is the only text shown, and answering No cancels the restore.
    EXPECT_EQ(env.ui().texts(), std::vector<std::string>{backup::kNoTablesQuestion});
}

}  // namespace
