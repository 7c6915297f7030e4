/*
 * Tests three backup windows: the backup options dialog, its restore form, and the main window's
 * offer to back up when it closes. Each case builds a fresh test environment and writes the
 * settings keys first, because the dialog already shows the stored folder as soon as it is built.
 * The static folder picker and the main window's modal-show hook are swapped for lambdas, so no
 * real dialog blocks the test. Results are read back from the dialog result, the stored keys, the
 * texts the test UI recorded and the presence of the backup manifest.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/Inventory.h"
#include "backup/Backup.h"
#include "backup/gui/TfrmArvoInventoryBackupOpt.h"
#include "config/SettingsKeys.h"
#include "gui/TfrmArvoInventoryMain.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"
#include "ui_TfrmArvoInventoryBackupOpt.h"

using namespace arvo;
namespace fs = std::filesystem;

namespace {

// One dialog session: what is typed or browsed, whether the do-not-show box is ticked, which
// button is pressed, and the location and show option expected in the settings afterwards.
struct OptCase {
    const char* name;
    const char* typed;  // nullptr: leave the field as shown
    bool browse;        // take "/picked" from the folder dialog
    bool dontShow;
    bool ok;
    const char* location;  // stored afterwards
    bool optionsShow;
};

class BackupOptWindow : public ::testing::TestWithParam<OptCase> {};

TEST_P(BackupOptWindow, OkStoresTheFolderAndTheShowOptionCancelStoresNothing) {
    const OptCase& c = GetParam();
    test::TestEnv env;
    keys::write(keys::BackupFilesLocation, "/old");
    // The picker is a static, shared by every case, so the original is kept and put back before
    // any check runs.
    auto saved = TfrmArvoInventoryBackupDir::choose;
    TfrmArvoInventoryBackupDir::choose = [](QWidget*, const QString& start) {
        // The picker must open at the stored folder, not at the text in the field.
        EXPECT_EQ(start, "/old");
        return QString("/picked");
    };
    TfrmArvoInventoryBackupOpt w;
    EXPECT_EQ(w.windowTitle(), "Backup Files");
    EXPECT_EQ(w.form()->edtLocation->text(), "/old");
    if (c.typed) w.form()->edtLocation->setText(c.typed);
    if (c.browse) w.form()->btnBrowse->click();
    w.form()->chkDontShow->setChecked(c.dontShow);
    (c.ok ? w.form()->btnOK : w.form()->btnCancel)->click();
    // Only EXPECT checks come before this line, and they do not return early, so the picker is put
    // back even when one of them fails.
    TfrmArvoInventoryBackupDir::choose = saved;
    EXPECT_EQ(w.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(keys::read(keys::BackupFilesLocation), c.location);
    EXPECT_EQ(keys::read(keys::BackupOptionsShow), c.optionsShow);
}

// In empty_field_puts_the_default_back, a field of two spaces stores "Inventory Backup", the key's
// default. In cancel_stores_nothing, the box is ticked and "/elsewhere" is typed, yet "/old" and a
// show option of true remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupOptWindow,
    ::testing::Values(OptCase{"typed_ok", "/srv/backup", false, false, true, "/srv/backup", true},
                      OptCase{"browse_dont_show_ok", nullptr, true, true, true, "/picked", false},
                      OptCase{"empty_field_puts_the_default_back", "  ", false, false, true, "Inventory Backup", true},
                      OptCase{"cancel_stores_nothing", "/elsewhere", false, true, false, "/old", true}),
    [](const auto& info) { return std::string(info.param.name); });

// BackupOptionsShow is set to false first, so any write of the show option by the restore form
// would show up in the last check.
TEST(BackupOpt2Window, RestoreCaptionsAndOkStoresOnlyTheFolder) {
    test::TestEnv env;
    keys::write(keys::BackupOptionsShow, false);
    TfrmArvoInventoryBackupOpt2 w(TfrmArvoInventoryBackupOpt2::Purpose::Restore);
    EXPECT_EQ(w.windowTitle(), "Restore Files");
    EXPECT_EQ(w.form()->lblCaution->text(), "Caution:  This will overwrite your existing Inventory Data.");
    EXPECT_EQ(w.form()->grpLocation->title(), "Restore Files Location");
    EXPECT_TRUE(w.form()->grpPreferences->isHidden());
    w.form()->edtLocation->setText("/from/here");
    w.form()->btnOK->click();
    EXPECT_EQ(keys::read(keys::BackupFilesLocation), "/from/here");
    EXPECT_FALSE(keys::read(keys::BackupOptionsShow)) << "untouched";
}

// asked is whether "Backup Files?" was the only text shown, shown is whether the options dialog
// ran, and backedUp is whether the manifest was written in the folder.
struct ExitCase {
    const char* name;
    bool onExit;
    bool optionsShow;
    int answer;          // to "Backup Files?"
    bool optionsOk;      // the options window's button
    bool asked, shown, backedUp;
};

class BackupOnExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(BackupOnExit, ClosingTheMainWindowOffersTheBackupAsSet) {
    const ExitCase& c = GetParam();
    test::TestEnv env;
    const fs::path folder = env.root() / "exit backup";
    keys::write(keys::BackupOnExit, c.onExit);
    keys::write(keys::BackupOptionsShow, c.optionsShow);
    keys::write(keys::BackupFilesLocation, folder.string());
    TfrmArvoInventoryMain w;
    int shown = 0;
    // Replaces the modal loop: it counts each showing and closes the dialog at once with the
    // case's button.
    w.showModal = [&](QDialog& d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), "Backup Files");
        c.optionsOk ? d.accept() : d.reject();
    };
    w.show();
    test::settle();
    // Queued answer for the first message box the close raises.
    env.ui().answers = {c.answer};
    w.close();
    EXPECT_EQ(env.ui().texts() == std::vector<std::string>{"Backup Files?"}, c.asked);
    EXPECT_EQ(shown, c.shown ? 1 : 0);
    EXPECT_EQ(fs::exists(folder / backup::kManifestFile), c.backedUp);
    EXPECT_FALSE(w.isVisible()) << "the window closes in every case";
}

// In options_not_shown, optionsOk is false but is never used, because the dialog is skipped and
// the backup runs straight after Yes. In options_cancelled, the dialog is rejected and no manifest
// appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupOnExit,
    ::testing::Values(ExitCase{"not_wanted", false, true, Mr::Yes, true, false, false, false},
                      ExitCase{"answered_no", true, true, Mr::No, true, true, false, false},
                      ExitCase{"options_ok", true, true, Mr::Yes, true, true, true, true},
                      ExitCase{"options_cancelled", true, true, Mr::Yes, false, true, true, false},
                      ExitCase{"options_not_shown", true, false, Mr::Yes, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
