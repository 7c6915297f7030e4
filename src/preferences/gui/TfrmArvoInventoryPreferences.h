// The Preferences window: the program-wide preferences of the settings
// file, the polling settings of each facility, and backup and restore.
//
// Values reach the settings file only through Apply or OK (Cancel and the
// close box discard what was not applied); Apply sets the program's costing
// system at once. OK, Apply and Cancel are enabled once the first
// activation has loaded the controls. The total lines are the sums over
// the items as stored. The polling page shows each facility's polling
// record; its exchange buttons stay disabled until the program has a
// polling link. "Backup Files" applies the pending changes first, so the
// settings file backed up is current; after a restore the window shows the
// restored values.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TfrmArvoInventoryPreferences;
}

namespace arvo {

class tInventory;
class InstanceLock;

class TfrmArvoInventoryPreferences : public QDialog {
    Q_OBJECT

public:
    TfrmArvoInventoryPreferences(tInventory* inventory, const InstanceLock& lock, QWidget* parent = nullptr);
    ~TfrmArvoInventoryPreferences() override;

    tInventory* InventoryObj = nullptr;
    // Ledger position to recalculate from after an import of back-dated
    // register reports; -1 when none.
    long long RecalculateFrom = -1;
    int shownFacility() const { return shownFacility_; }
    bool pollingLoaded() const { return pollingLoaded_; }

    Ui::TfrmArvoInventoryPreferences* form() const { return ui.get(); }
    // Windows opened from here are shown through this seam (tests).
    std::function<void(QDialog&)> showModal;

    // Writes every page; false when a value was refused (nothing written).
    bool apply();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void showTotals();
    void checkNearShort();
    void pageChosen(int index);
    void loadPollingPage();
    void facilityChosen(int index);
    void storeShownPolling();
    void assignMachine();
    void unassignMachine();
    void findFacility();
    void backupFiles();
    void restoreFiles();
    void afterBackupOrRestore();
    void setPollingControlsEnabled(bool on);

    std::unique_ptr<Ui::TfrmArvoInventoryPreferences> ui;
    const InstanceLock& lock_;
    bool firstActivation_ = true;
    bool pollingLoaded_ = false;
    int shownFacility_ = -1;
    std::vector<int> facilityIds_;
};

}  // namespace arvo
