/*
 * Drives the preferences window over a temporary environment that holds an instance lock, an
 * inventory and FIFO costing. Each test opens the window, works its widgets and buttons, then
 * checks the settings keys, the per-facility polling records in the database, or the current
 * costing system. Helpers set every control away from its default and check all the affected keys
 * at once. A showModal hook stands in for the backup dialog so that backup and restore run without
 * a user.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "app/Inventory.h"
#include "backup/Backup.h"
#include "backup/gui/TfrmArvoInventoryBackupOpt.h"
#include "config/CostingSystem.h"
#include "config/SettingsKeys.h"
#include "entry/SampleStore.h"
#include "platform/Engine.h"
#include "preferences/Preferences.h"
#include "preferences/gui/TfrmArvoInventoryPreferences.h"
#include "store/Catalogue.h"
#include "store/FacilityList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"
#include "ui_TfrmArvoInventoryPreferences.h"

using namespace arvo;
namespace fs = std::filesystem;

namespace {

class PreferencesWindow : public ::testing::Test {
protected:
    // The window's constructor dereferences the lock, so the lock must be acquired before any
    // open(). FIFO gives every test the same starting costing system.
    void SetUp() override {
        lock = InstanceLock::acquire(env.dataDir(), "test");
        inv = std::make_unique<tInventory>();
        setCostingSystem(Costing::FIFO);
    }
    // The window is shown and allowed to settle, because its buttons stay disabled until its first
    // activation.
    std::unique_ptr<TfrmArvoInventoryPreferences> open() {
        auto w = std::make_unique<TfrmArvoInventoryPreferences>(inv.get(), *lock);
        w->show();
        test::settle();
        return w;
    }
    // Only facility 1 gets a polling record; facility 2 is left without one so that tests can see
    // how a facility with no record is handled.
    void addFacilities() {
        auto& db = inv->session().db();
        inv->FacilityList->GetFacilityList();  // makes the table
        db.exec("INSERT INTO tInventoryFacilityList (FacilityID, FacilityName) VALUES (1, 'Main'), (2, 'North')");
        inv->FacilityList->GetFacilityList();
        store::checkTable(db, store::table("tInventoryPollingList"));
        // Machines holds tab-joined name and number pairs separated by CRLF, and AreaReports 3
        // selects the fourth area button (rbArea4).
        db.exec("INSERT INTO tInventoryPollingList (FacilityID, Machines, NewReports, ExportPLU, ZXReports, "
                "AreaReports, ImportPLU) VALUES (1, 'CRS\t1\r\nTEC\t2', 1, 0, 1, 3, 0)");
    }

    // env is declared first, so it outlives the lock and the inventory, which are destroyed before
    // it.
    test::TestEnv env;
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<tInventory> inv;
};

// Every control set away from its default, and the keys that must follow.
void changeEveryControl(Ui::TfrmArvoInventoryPreferences* f) {
    // Average is stored as 2, LIFO as 1 and FIFO as 0. Toggling every maintenance checkbox flips
    // all the show flags and the maintenance options together.
    f->rbAverage->setChecked(true);
    for (QCheckBox* c : f->pgMaintenance->findChildren<QCheckBox*>()) c->toggle();
    f->chkViewDelete->setChecked(false);
    f->chkPrintOnHand->setChecked(false);
    f->edtNearShort->setText("35");
    f->chkBackupOnExit->setChecked(false);
    f->chkShowBackupOptions->setChecked(false);
}

// With changed false every key must still hold its default: FIFO (0), show flags true and
// NearShort 20.
void expectEveryKeyChanged(bool changed) {
    SCOPED_TRACE(changed ? "written" : "not written");
    EXPECT_EQ(keys::read(keys::CostingSystem), changed ? 2 : 0);
    // Each entity of the pages has print, export and import show keys, and all of them were
    // flipped by the maintenance checkbox loop.
    for (auto e : prefs::kPageEntities) {
        auto k = keys::entityKeys(e);
        EXPECT_EQ(keys::read(k.PrintShow), !changed) << k.PrintShow.key();
        EXPECT_EQ(keys::read(k.ExportShow), !changed) << k.ExportShow.key();
        EXPECT_EQ(keys::read(k.ImportShow), !changed) << k.ImportShow.key();
    }
    EXPECT_EQ(keys::read(keys::ChangesOnlyPreferences), !changed);
    EXPECT_EQ(keys::read(keys::ItemDifferentNames), changed);
    EXPECT_EQ(keys::read(keys::MaintainUPC), changed);
    EXPECT_EQ(keys::read(keys::Margin), changed);
    EXPECT_EQ(keys::read(keys::ViewDelete), !changed);
    EXPECT_EQ(keys::read(keys::PrintOnHand), !changed);
    EXPECT_EQ(keys::read(keys::NearShort), changed ? 35 : 20);
    EXPECT_EQ(keys::read(keys::BackupOnExit), !changed);
    EXPECT_EQ(keys::read(keys::BackupOptionsShow), !changed);
}

TEST_F(PreferencesWindow, ApplyAndOkWriteEveryPageCancelWritesNothing) {
    struct Ending {
        const char* name;
        // A pointer to member lets a single loop click a different button on a freshly opened
        // window each time.
        QPushButton* Ui::TfrmArvoInventoryPreferences::*button;
        bool written, closed;
    } endings[] = {{"Apply", &Ui::TfrmArvoInventoryPreferences::btnApply, true, false},
                   {"OK", &Ui::TfrmArvoInventoryPreferences::btnOK, true, true},
                   {"Cancel", &Ui::TfrmArvoInventoryPreferences::btnCancel, false, true}};
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        // Removing the settings file and resetting the costing system stops the keys written by
        // Apply from carrying into the OK and Cancel cases.
        fs::remove(settingsFilePath());
        setCostingSystem(Costing::FIFO);
        auto w = open();
        auto* f = w->form();
        EXPECT_TRUE(f->rbFIFO->isChecked());
        EXPECT_EQ(f->edtNearShort->text(), "20");
        changeEveryControl(f);
        (f->*e.button)->click();
        expectEveryKeyChanged(e.written);
        // The costing system must change as soon as the button is clicked, before the window is
        // destroyed.
        EXPECT_EQ(costingSystem(), e.written ? Costing::Average : Costing::FIFO) << "at once, before closing";
        EXPECT_EQ(w->isVisible(), !e.closed);
    }
}

// The window is built but not shown, so all three command buttons stay disabled until show() and
// settle().
TEST_F(PreferencesWindow, CommandsWaitForTheFirstActivation) {
    TfrmArvoInventoryPreferences w(inv.get(), *lock);
    EXPECT_FALSE(w.form()->btnOK->isEnabled());
    EXPECT_FALSE(w.form()->btnApply->isEnabled());
    EXPECT_FALSE(w.form()->btnCancel->isEnabled());
    w.show();
    test::settle();
    EXPECT_TRUE(w.form()->btnOK->isEnabled());
    EXPECT_TRUE(w.form()->btnCancel->isEnabled());
}

TEST_F(PreferencesWindow, NearShortIsAtMostAHundredAndANonNumberAppliesNothing) {
    auto w = open();
    auto* f = w->form();
    // On editingFinished, 150 is clamped to 100 and a single message is shown.
    f->edtNearShort->setText("150");
    emit f->edtNearShort->editingFinished();
    EXPECT_EQ(f->edtNearShort->text(), "100");
    EXPECT_EQ(env.ui().texts(), std::vector<std::string>{"Max Percent is 100"});

    // With a non-number, OK leaves the window open and writes nothing, not even the Margin change
    // made before it.
    f->chkMargin->setChecked(true);
    f->edtNearShort->setText("x");
    f->btnOK->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(keys::read(keys::Margin)) << "nothing half written";
    // The raw Reports section is checked, because reading the key would just return its default of
    // 20.
    EXPECT_FALSE(Settings(settingsFilePath(), keys::kReports).HasKey("NearShort"));
}

TEST_F(PreferencesWindow, TotalLinesAreTheSumsOverTheItems) {
    entry::SampleOptions o;
    o.facilities = 1;
    o.items = 10;
    o.entries = 12;
    o.progress = false;
    entry::fillSampleStore(*inv, o);
    auto& db = inv->session().db();
    // Setting Price1 to 25000 units (2.50) makes the retail total 2.5 times the summed quantity,
    // while the FIFO sum in units is divided by 10000.
    db.exec("UPDATE tInventoryItemList SET Price1 = 25000");  // 2.50 each
    auto sums = db.prepare("SELECT SUM(FIFOTotalAmount), SUM(QuantityOnHand) FROM tInventoryItemList");
    sums.step();
    auto w = open();
    QLocale l;
    EXPECT_EQ(w->form()->lblTotalFIFO->text(),
              "Total Value Of Inventory (FIFO) :  " + l.toCurrencyString(sums.getInt(0) / 10000.0, QString(), 2));
    EXPECT_EQ(w->form()->lblTotalRetail->text(),
              "Total Retail Of Inventory (Price1) :  " + l.toCurrencyString(2.5 * sums.getDouble(1), QString(), 2));
}

TEST_F(PreferencesWindow, PollingPageShowsAndWritesEachFacilitysRecord) {
    addFacilities();
    auto w = open();
    auto* f = w->form();
    // Polling buttons stay disabled until the polling page is selected, which loads its data.
    for (QPushButton* b : {f->btnGetMachines, f->btnImportPLUs, f->btnExportItems, f->btnImportReports,
                           f->btnImportDepartments})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    f->nbkPages->setCurrentWidget(f->pgPolling);
    ASSERT_TRUE(w->pollingLoaded());
    EXPECT_EQ(w->shownFacility(), 1);
    EXPECT_EQ(f->grpPollingPrefs->title(), "Preferences for Facility ID 1");
    ASSERT_EQ(f->lstAssigned->count(), 2);
    // The visible list shows a space, while the hidden list keeps the tab form that is written to
    // Machines.
    EXPECT_EQ(f->lstAssigned->item(0)->text(), "CRS 1");
    EXPECT_EQ(f->lstAssignedHidden->item(0)->text(), "CRS\t1");
    EXPECT_TRUE(f->chkNewReports->isChecked());
    EXPECT_TRUE(f->chkZXReports->isChecked());
    EXPECT_TRUE(f->rbArea4->isChecked());

    // The same machine twice has no effect; "<--" takes one off.
    f->lstMachines->addItem("SHARP 3");
    f->lstMachinesHidden->addItem("SHARP\t3");
    f->lstMachines->setCurrentRow(0);
    f->btnAssign->click();
    f->btnAssign->click();
    // Assigning SHARP twice leaves 3 entries, not 4. Removing row 0 (CRS) then leaves TEC and
    // SHARP, as the stored Machines value shows.
    EXPECT_EQ(f->lstAssigned->count(), 3);
    f->lstAssigned->setCurrentRow(0);
    f->btnUnassign->click();
    f->chkExportPLU->setChecked(true);

    // Switching writes the shown facility; one without a record is disabled.
    f->cbxFacilityName->setCurrentIndex(1);
    EXPECT_EQ(f->cbxFacilityID->currentIndex(), 1);
    EXPECT_EQ(w->shownFacility(), 2);
    EXPECT_EQ(f->grpPollingPrefs->title(), "Preferences");
    EXPECT_FALSE(f->chkNewReports->isEnabled());
    EXPECT_EQ(f->lstAssigned->count(), 0);
    auto p = prefs::readPolling(*inv, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Machines, "TEC\t2\r\nSHARP\t3");
    EXPECT_TRUE(p->ExportPLU);
    EXPECT_EQ(p->AreaReports, 3);
    f->btnCancel->click();
    EXPECT_FALSE(prefs::readPolling(*inv, 2)) << "a facility without a record gets none";
}

TEST_F(PreferencesWindow, BackupThenRestoreShowsTheRestoredValues) {
    keys::write(keys::Margin, true);
    const fs::path folder = env.root() / "prefs backup";
    auto w = open();
    auto* f = w->form();
    // The backup dialog is not run modally: its location is filled in with the folder and it is
    // accepted at once.
    w->showModal = [&](QDialog& d) {
        auto* edt = d.findChild<QLineEdit*>("edtLocation");
        ASSERT_NE(edt, nullptr);
        edt->setText(QString::fromStdString(folder.string()));
        d.accept();
    };
    // The pending LIFO choice is applied before the backup, so the backup stores CostingSystem 1.
    f->rbLIFO->setChecked(true);  // pending: applied before the backup
    f->btnBackupFiles->click();
    ASSERT_TRUE(fs::exists(folder / backup::kManifestFile)) << ::testing::PrintToString(env.ui().texts());
    EXPECT_EQ(keys::read(keys::CostingSystem), 1);

    f->rbAverage->setChecked(true);
    f->chkMargin->setChecked(false);
    f->btnApply->click();
    ASSERT_EQ(costingSystem(), Costing::Average);
    // Restore brings back LIFO and Margin true after Average was applied, and updates both the
    // controls and the current costing system.
    f->btnRestore->click();
    EXPECT_TRUE(f->rbLIFO->isChecked()) << ::testing::PrintToString(env.ui().texts());
    EXPECT_TRUE(f->chkMargin->isChecked());
    EXPECT_EQ(costingSystem(), Costing::LIFO);
}

}  // namespace
