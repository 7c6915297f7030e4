/*
 * Main window of the program. The constructor styles and wires the six command buttons and their
 * actions, then create() takes the instance lock, builds the tInventory and sets the costing
 * system. Commands stay disabled until firstActivation, run by a zero-delay timer after the first
 * show, offers any pending recalculation and enables them. If create() fails, firstActivation_
 * stays false and the commands stay disabled. Child windows open modally with the inventory
 * pointer, closing offers a backup, and the destructor drops the inventory before the lock.
 */
#include "gui/TfrmArvoInventoryMain.h"

#include <QCloseEvent>
#include <QDialog>
#include <QStyle>
#include <QTimer>

#include "config/CostingSystem.h"
#include "app/Inventory.h"
#include "backup/Backup.h"
#include "backup/gui/TfrmArvoInventoryBackupOpt.h"
#include "config/MessageLog.h"
#include "controls/ShellCommands.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "controls/TfrmArvoInventoryAbout.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "maintenance/gui/RecordListWindow.h"
#include "maintenance/gui/TfrmArvoInventoryItemList.h"
#include "maintenance/gui/TfrmArvoInventoryMaintenance.h"
#include "controls/TfrmArvoInventoryHelp.h"
#include "entry/gui/TfrmArvoInventoryLedger.h"
#include "purchasing/gui/PurchaseOrderWindows.h"
#include "platform/Engine.h"
#include "platform/gui/Shell.h"
#include "preferences/gui/TfrmArvoInventoryPreferences.h"
#include "ui_TfrmArvoInventoryMain.h"

namespace arvo {

// A null exception pointer gets the generic text.
void showUnhandledError(const std::exception* e) {
    LogMessageDlg(e ? e->what() : "An unknown error occurred.", MsgType::Error, Btn::OK);
}

TfrmArvoInventoryMain::TfrmArvoInventoryMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmArvoInventoryMain>()) {
    ui->setupUi(this);

    for (QWidget* b : commandButtons()) {
        QFont f = b->font();
        // Each command button gets a 13-pixel bold font.
        f.setPixelSize(13);
        f.setBold(true);
        b->setFont(f);
    }
    QStyle* s = style();
    ui->btnMaintenance->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->btnReports->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->btnLedger->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    ui->btnPreferences->setIcon(s->standardIcon(QStyle::SP_FileDialogInfoView));
    ui->btnHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    ui->btnExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    // The hidden "Shortcuts" menu: the actions live on the window, not in
    // the menu bar, so their keys work without anything being shown.
    addActions({ui->actShortMaintenance, ui->actShortReports, ui->actShortLedger, ui->actShortPreferences,
                ui->actShortHelp, ui->actShortExit});

    connect(ui->btnHelp, &QToolButton::clicked, this, &TfrmArvoInventoryMain::openHelpWindow);
    connect(ui->actShortHelp, &QAction::triggered, this, &TfrmArvoInventoryMain::openHelpWindow);
    connect(ui->btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->actExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actShortExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actHelpContents, &QAction::triggered, this, &TfrmArvoInventoryMain::openHelpContents);
    connect(ui->actDataDirectory, &QAction::triggered, this, &TfrmArvoInventoryMain::openDataDirectory);
    connect(ui->actHomePage, &QAction::triggered, this, &TfrmArvoInventoryMain::openHomePage);
    connect(ui->actAbout, &QAction::triggered, this, &TfrmArvoInventoryMain::openAbout);
    connect(ui->btnLedger, &QToolButton::clicked, this, &TfrmArvoInventoryMain::openLedger);
    connect(ui->actLedger, &QAction::triggered, this, &TfrmArvoInventoryMain::openLedger);
    connect(ui->actShortLedger, &QAction::triggered, this, &TfrmArvoInventoryMain::openLedger);
    connect(ui->btnPreferences, &QToolButton::clicked, this, &TfrmArvoInventoryMain::openPreferences);
    connect(ui->actPreferences, &QAction::triggered, this, &TfrmArvoInventoryMain::openPreferences);
    connect(ui->actShortPreferences, &QAction::triggered, this, &TfrmArvoInventoryMain::openPreferences);
    connect(ui->btnMaintenance, &QToolButton::clicked, this, &TfrmArvoInventoryMain::openMaintenance);
    connect(ui->actShortMaintenance, &QAction::triggered, this, &TfrmArvoInventoryMain::openMaintenance);
    // openList is instantiated once for each list window type.
    connect(ui->actItem, &QAction::triggered, this, &TfrmArvoInventoryMain::openList<maint::TfrmArvoInventoryItemList>);
    connect(ui->actFacility, &QAction::triggered, this,
            &TfrmArvoInventoryMain::openList<maint::TfrmArvoInventoryFacilityList>);
    connect(ui->actDepartment, &QAction::triggered, this,
            &TfrmArvoInventoryMain::openList<maint::TfrmArvoInventoryDepartmentList>);
    connect(ui->actItemType, &QAction::triggered, this,
            &TfrmArvoInventoryMain::openList<maint::TfrmArvoInventoryItemTypeList>);
    connect(ui->actSuperItem, &QAction::triggered, this,
            &TfrmArvoInventoryMain::openList<maint::TfrmArvoInventorySuperItemList>);
    connect(ui->actLocation, &QAction::triggered, this,
            &TfrmArvoInventoryMain::openList<maint::TfrmArvoInventoryLocationList>);
    connect(ui->actVendor, &QAction::triggered, this,
            &TfrmArvoInventoryMain::openList<maint::TfrmArvoInventoryVendorList>);

    // The size is fixed only after the layout has been filled.
    setFixedSize(sizeHint());
    // create() runs last, so a start-up failure still leaves a fully built window.
    create();
}

TfrmArvoInventoryMain::~TfrmArvoInventoryMain() {
    // The lock is released only afterwards, so it is still held while the inventory stores its
    // totals.
    inventory_.reset();  // stores the valuation totals of the run
    lock_.reset();
}

void TfrmArvoInventoryMain::create() {
    // -1 means no recalculation has been requested.
    RecalculateFrom = -1;
    try {
        lock_ = InstanceLock::acquire(dataDir(), "Arvo Inventory");
        logNotices(lock_->notices());
        inventory_ = std::make_unique<tInventory>();
        setCostingSystem(costingFromInt(keys::read(keys::CostingSystem)));
        // Only a successful start arms the first activation.
        firstActivation_ = true;
    } catch (const std::exception& e) {
        // Start-up failed (missing alias, unusable data directory, failed
        // table check): the window opens, but its commands stay disabled.
        inventory_.reset();
        lock_.reset();
        showUnhandledError(&e);
    }
}

void TfrmArvoInventoryMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The work is deferred until after the show event returns. Repeated show events are filtered
    // by the check in firstActivation.
    if (firstActivation_) QTimer::singleShot(0, this, &TfrmArvoInventoryMain::firstActivation);
}

void TfrmArvoInventoryMain::firstActivation() {
    // Guards against a second scheduled call, e.g. the window shown twice before the timer fired.
    if (!firstActivation_) return;
    firstActivation_ = false;
    try {
        // The offers of the polling link (PLU import, new register reports)
        // join here when that part of the program arrives.
        offerPendingRecalculation();
        // If the recalculation throws, enableCommands is skipped and the commands stay disabled.
        enableCommands();
    } catch (const std::exception& e) {
        showUnhandledError(&e);
    }
}

void TfrmArvoInventoryMain::offerPendingRecalculation() {
    // The marker is stored with the entries that raise it, so a recalculation
    // declined (or cut short by a crash) in an earlier run is offered again.
    auto& db = inventory_->session().db();
    // With nothing pending, no question is asked.
    if (!costing::pendingRecalculation(db)) return;
    if (LogMessageDlg("Inventory must be recalculated, recalculate Inventory now?", MsgType::Confirmation,
                      Btn::YesNo) != Mr::Yes)
        return;  // the marker stays stored until a run completes
    // The ledger service lives only for this run.
    costing::LedgerService ledger(*inventory_);
    costing::Recalculation(*inventory_, ledger).recalculatePending();
}

void TfrmArvoInventoryMain::enableCommands() {
    // Only commands whose windows exist are enabled; the others stay
    // disabled rather than pretend to work.
    for (QAction* a : {ui->actHelpContents, ui->actDataDirectory, ui->actHomePage, ui->actAbout, ui->actExit,
                       ui->actShortHelp, ui->actShortExit, ui->actLedger, ui->actShortLedger, ui->actShortMaintenance,
                       ui->actFacility, ui->actDepartment, ui->actItem, ui->actItemType, ui->actSuperItem,
                       ui->actLocation, ui->actVendor, ui->actPreferences, ui->actShortPreferences})
        a->setEnabled(true);
    ui->btnMaintenance->setEnabled(true);
    ui->btnPreferences->setEnabled(true);
    ui->btnHelp->setEnabled(true);
    ui->btnLedger->setEnabled(true);
    ui->btnExit->setEnabled(true);
}

void TfrmArvoInventoryMain::openMaintenance() {
    maint::TfrmArvoInventoryMaintenance w(inventory_.get(), this);
    showModal(w);
}

template <class ListWindow>
void TfrmArvoInventoryMain::openList() {
    ListWindow w(inventory_.get(), this);
    showModal(w);
}

// Every command action, including the Reports ones that enableCommands leaves disabled.
QList<QAction*> TfrmArvoInventoryMain::commandActions() const {
    return {ui->actFacility,     ui->actDepartment,       ui->actItem,        ui->actItemType,
            ui->actSuperItem,    ui->actLocation,         ui->actVendor,      ui->actReports,
            ui->actLedger,       ui->actPreferences,      ui->actHelpContents, ui->actDataDirectory,
            ui->actHomePage,     ui->actAbout,            ui->actExit,        ui->actShortMaintenance,
            ui->actShortReports, ui->actShortLedger,      ui->actShortPreferences, ui->actShortHelp,
            ui->actShortExit};
}

QList<QWidget*> TfrmArvoInventoryMain::commandButtons() const {
    return {ui->btnMaintenance, ui->btnReports, ui->btnLedger, ui->btnPreferences, ui->btnHelp, ui->btnExit};
}

void TfrmArvoInventoryMain::closeEvent(QCloseEvent* event) {
    // The export offer to the registers joins here when the polling link
    // arrives. Closing always goes ahead, whatever the offers end in.
    try {
        offerBackupOnExit();
    } catch (const std::exception& e) {
        showUnhandledError(&e);
    }
    event->accept();
}

void TfrmArvoInventoryMain::offerBackupOnExit() {
    // Only a run that opened the data set has anything to back up.
    if (!inventory_ || !lock_) return;
    // With backup-on-exit switched off, no question is asked.
    if (!keys::read(keys::BackupOnExit)) return;
    if (LogMessageDlg("Backup Files?", MsgType::Confirmation, Btn::YesNo) != Mr::Yes) return;
    // The options window appears only if the setting asks for it, and cancelling it cancels the
    // backup.
    if (keys::read(keys::BackupOptionsShow)) {
        TfrmArvoInventoryBackupOpt w(this);
        showModal(w);
        if (w.result() != QDialog::Accepted) return;
    }
    const auto dir = inventory_->dataDirectory();
    backup::BackUpFiles(*inventory_, *lock_, dir, keys::read(keys::BackupFilesLocation), true,
                        backup::Places::of(dir));
}

void TfrmArvoInventoryMain::openPreferences() {
    if (!inventory_) return;
    {
        // The inner scope destroys the preferences window before the ledger window can open.
        TfrmArvoInventoryPreferences w(inventory_.get(), *lock_, this);
        showModal(w);
        // Read before the window is destroyed.
        RecalculateFrom = w.RecalculateFrom;
    }
    if (RecalculateFrom != -1) {
        // Register reports imported back-dated there and the recalculation
        // declined: the ledger window offers it (the marker is stored).
        RecalculateFrom = -1;
        openLedger();
    }
}

void TfrmArvoInventoryMain::openHelpWindow() {
    TfrmArvoInventoryHelp w(inventory_.get(), this);
    showModal(w);
}

void TfrmArvoInventoryMain::openLedger() {
    // Without an inventory, because start-up failed, nothing opens.
    if (!inventory_) return;
    TfrmArvoInventoryLedger w(inventory_.get(), this);
    // The ledger window gets the purchase order windows before it is shown.
    w.purchaseOrders = purchaseOrderWindows();
    showModal(w);
}

void TfrmArvoInventoryMain::openAbout() {
    TfrmArvoInventoryAbout w(inventory_.get(), this);
    showModal(w);
}

void TfrmArvoInventoryMain::openHelpContents() { showHelpPage(shell::kHelpOverview); }

void TfrmArvoInventoryMain::openDataDirectory() {
    // The data directory path is converted to a QString for the file browser.
    showFolder(QString::fromStdString(dataDir().string()));
}

void TfrmArvoInventoryMain::openHomePage() { showWebPage(QString(shell::kWebAddress)); }

}  // namespace arvo
