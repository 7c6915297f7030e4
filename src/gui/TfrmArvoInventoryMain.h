// The main window: the program's six commands and its menus, the owner of
// the root object for the whole run.
//
// Creation opens the data directory (taking its lock, so a second copy of
// the program is refused) and creates the root object; a failure there is
// shown and leaves every command disabled for the run, so only closing is
// possible. The first activation finishes start-up and enables the
// commands; later activations change nothing.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "controls/ModalRunner.h"

namespace Ui {
class TfrmArvoInventoryMain;
}

namespace arvo {

class tInventory;
class InstanceLock;

class TfrmArvoInventoryMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryMain(QWidget* parent = nullptr);
    ~TfrmArvoInventoryMain() override;

    tInventory* InventoryObj() const { return inventory_.get(); }
    // The data directory's lock, held for the run (null when start-up failed).
    const InstanceLock* instanceLock() const { return lock_.get(); }
    bool FirstActivation() const { return firstActivation_; }
    long long RecalculateFrom = -1;

    // Every command that the main window offers, with whether it is enabled.
    QList<QAction*> commandActions() const;
    QList<QWidget*> commandButtons() const;

    // Windows are shown through this seam so tests can see which one a
    // command opens without a modal loop. Defaults to QDialog::exec().
    ModalRunner showModal;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void create();
    void firstActivation();
    void offerPendingRecalculation();
    void enableCommands();
    void openHelpWindow();
    void openAbout();
    void openLedger();
    void openHelpContents();
    void openDataDirectory();
    void openHomePage();
    void openMaintenance();
    void openPreferences();
    void offerBackupOnExit();
    template <class ListWindow>
    void openList();

    std::unique_ptr<Ui::TfrmArvoInventoryMain> ui;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<tInventory> inventory_;
    bool firstActivation_ = false;
};

// Shows an exception that reached the event loop as an error box (logged
// like every message) and lets the program carry on.
void showUnhandledError(const std::exception* e);

}  // namespace arvo
