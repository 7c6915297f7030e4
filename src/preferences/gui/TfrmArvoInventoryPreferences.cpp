/*
 * Runs the Preferences dialog. It fills its pages from PreferenceValues on first show, writes them
 * back on Apply or OK, shows stock totals, edits per-facility polling records and starts backups
 * and restores. The polling page loads lazily the first time its tab is chosen. The facility
 * currently shown is written back when another one is picked, and again on Apply. OK, Apply and
 * Cancel stay disabled until activate has filled the widgets. Sub-dialogs run through the
 * replaceable showModal member, and backup or restore forget the loaded polling page so it is read
 * again.
 */
#include "preferences/gui/TfrmArvoInventoryPreferences.h"

#include <QLocale>
#include <QMenuBar>
#include <QShowEvent>
#include <cmath>

#include "app/Inventory.h"
#include "backup/Backup.h"
#include "backup/gui/TfrmArvoInventoryBackupOpt.h"
#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "maintenance/gui/RecordFindWindow.h"
#include "platform/Engine.h"
#include "preferences/Preferences.h"
#include "store/FacilityList.h"
#include "ui_TfrmArvoInventoryPreferences.h"

namespace arvo {

namespace {

// Tooltip for the polling exchange buttons, which stay disabled.
constexpr const char* kNoPollingLink = "Available once the program is linked to the register polling packages.";

// Locale currency text with no symbol and two decimals, for example 1234.5 shows as "1,234.50" in
// an English locale.
QString currency(Money m) { return QLocale().toCurrencyString(m.toDouble(), QString(), 2); }

// The Maintenance page's boxes in the order of prefs::kPageEntities.
template <class Form>
std::array<QCheckBox*, prefs::kEntities> boxes(Form* f, char kind) {
    // 'P' is print, 'E' export and anything else import. Each list must keep kPageEntities' order
    // so that box i and value i refer to the same entity.
    switch (kind) {
    case 'P':
        return {f->chkPrintVendor, f->chkPrintSuperItem, f->chkPrintFacility, f->chkPrintItem,
                f->chkPrintLocation, f->chkPrintItemType, f->chkPrintDepartment};
    case 'E':
        return {f->chkExportVendor, f->chkExportSuperItem, f->chkExportFacility, f->chkExportItem,
                f->chkExportLocation, f->chkExportItemType, f->chkExportDepartment};
    default:
        return {f->chkImportVendor, f->chkImportSuperItem, f->chkImportFacility, f->chkImportItem,
                f->chkImportLocation, f->chkImportItemType, f->chkImportDepartment};
    }
}

}  // namespace

TfrmArvoInventoryPreferences::TfrmArvoInventoryPreferences(tInventory* inventory, const InstanceLock& lock,
                                                           QWidget* parent)
    : QDialog(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryPreferences>()), lock_(lock) {
    ui->setupUi(this);
    // Every sub-dialog is run through showModal, so replacing it changes how they are shown
    // without touching the callers.
    showModal = [](QDialog& d) { d.exec(); };

    // The Close menu carries OK, Apply and Cancel. The other actions are added to the dialog
    // itself so their shortcuts work although they sit in no menu.
    auto* bar = new QMenuBar(this);
    QMenu* close = bar->addMenu(QStringLiteral("Close"));
    close->addActions({ui->actOK, ui->actApply, ui->actCancel});
    layout()->setMenuBar(bar);
    addActions({ui->actFindFacility, ui->actImportPLUs, ui->actExportItems, ui->actImportReports, ui->actGetMachines,
                ui->actBackup, ui->actRestore});

    connect(ui->btnApply, &QPushButton::clicked, this, &TfrmArvoInventoryPreferences::apply);
    connect(ui->actApply, &QAction::triggered, this, &TfrmArvoInventoryPreferences::apply);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmArvoInventoryPreferences::accept);
    connect(ui->actOK, &QAction::triggered, this, &TfrmArvoInventoryPreferences::accept);
    // Cancel rejects without writing anything, including polling edits.
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->actCancel, &QAction::triggered, this, &QDialog::reject);
    // Editing only caps the value at 100 here; apply does the full check.
    connect(ui->edtNearShort, &QLineEdit::editingFinished, this, &TfrmArvoInventoryPreferences::checkNearShort);
    connect(ui->nbkPages, &QTabWidget::currentChanged, this, &TfrmArvoInventoryPreferences::pageChosen);
    // Both combos are filled in parallel, so one index means the same facility in either, and both
    // route to facilityChosen.
    connect(ui->cbxFacilityID, &QComboBox::currentIndexChanged, this, &TfrmArvoInventoryPreferences::facilityChosen);
    connect(ui->cbxFacilityName, &QComboBox::currentIndexChanged, this,
            &TfrmArvoInventoryPreferences::facilityChosen);
    connect(ui->btnAssign, &QPushButton::clicked, this, &TfrmArvoInventoryPreferences::assignMachine);
    connect(ui->lstMachines, &QListWidget::itemDoubleClicked, this, &TfrmArvoInventoryPreferences::assignMachine);
    connect(ui->btnUnassign, &QPushButton::clicked, this, &TfrmArvoInventoryPreferences::unassignMachine);
    connect(ui->btnFindFacility, &QPushButton::clicked, this, &TfrmArvoInventoryPreferences::findFacility);
    connect(ui->actFindFacility, &QAction::triggered, this, &TfrmArvoInventoryPreferences::findFacility);
    connect(ui->btnBackupFiles, &QPushButton::clicked, this, &TfrmArvoInventoryPreferences::backupFiles);
    connect(ui->actBackup, &QAction::triggered, this, &TfrmArvoInventoryPreferences::backupFiles);
    connect(ui->btnRestore, &QPushButton::clicked, this, &TfrmArvoInventoryPreferences::restoreFiles);
    connect(ui->actRestore, &QAction::triggered, this, &TfrmArvoInventoryPreferences::restoreFiles);

    // The exchanges with the polling packages wait for the polling link.
    for (QPushButton* b : {ui->btnGetMachines, ui->btnImportPLUs, ui->btnExportItems, ui->btnImportReports,
                           ui->btnImportDepartments}) {
        b->setEnabled(false);
        b->setToolTip(QString::fromUtf8(kNoPollingLink));
    }
    for (QAction* a : {ui->actImportPLUs, ui->actExportItems, ui->actImportReports, ui->actGetMachines})
        a->setEnabled(false);
    // The polling check boxes, area group and assign buttons stay off until a facility with a
    // record is shown.
    setPollingControlsEnabled(false);

    // These stay off until activate has loaded the values, so Apply cannot write defaults over the
    // stored settings.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnOK, ui->btnApply, ui->btnCancel}) w->setEnabled(false);
    for (QAction* a : {ui->actOK, ui->actApply, ui->actCancel}) a->setEnabled(false);
    ui->nbkPages->setCurrentIndex(0);
    // Totals are computed once here; a successful restore recomputes them.
    showTotals();
}

TfrmArvoInventoryPreferences::~TfrmArvoInventoryPreferences() = default;

void TfrmArvoInventoryPreferences::showTotals() {
    prefs::StockTotals t = prefs::walkItemTotals(*InventoryObj);
    ui->lblTotalFIFO->setText(QStringLiteral("Total Value Of Inventory (FIFO) :  ") + currency(t.FIFO));
    ui->lblTotalLIFO->setText(QStringLiteral("Total Value Of Inventory (LIFO) :  ") + currency(t.LIFO));
    ui->lblTotalAVG->setText(QStringLiteral("Total Value Of Inventory (WAvg) :  ") + currency(t.AVG));
    ui->lblTotalRetail->setText(QStringLiteral("Total Retail Of Inventory (Price1) :  ") + currency(t.retail));
}

void TfrmArvoInventoryPreferences::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Values load on show, not at construction; activate does the work only once.
    activate();
}

void TfrmArvoInventoryPreferences::activate() {
    // After the first show, later shows keep the user's unapplied edits. A restore sets the flag
    // again to force a reload.
    if (!firstActivation_) return;
    firstActivation_ = false;
    prefs::PreferenceValues v = prefs::PreferenceValues::load();
    QRadioButton* costing[] = {ui->rbFIFO, ui->rbLIFO, ui->rbAverage};
    // The enum's integer value picks FIFO, LIFO or Average from this array.
    costing[static_cast<int>(costingFromInt(v.costingSystem))]->setChecked(true);
    auto print = boxes(ui.get(), 'P'), exp = boxes(ui.get(), 'E'), imp = boxes(ui.get(), 'I');
    for (int i = 0; i < prefs::kEntities; ++i) {
        print[i]->setChecked(v.printShow[i]);
        exp[i]->setChecked(v.exportShow[i]);
        imp[i]->setChecked(v.importShow[i]);
    }
    ui->chkChangesOnly->setChecked(v.changesOnly);
    ui->chkDifferentNames->setChecked(v.itemDifferentNames);
    ui->chkMaintainUPC->setChecked(v.maintainUPC);
    ui->chkMargin->setChecked(v.margin);
    ui->chkViewDelete->setChecked(v.viewDelete);
    ui->chkPrintOnHand->setChecked(v.printOnHand);
    // Fifteen significant digits with the locale's decimal separator, so 12.5 shows as "12,5" in a
    // comma locale.
    ui->edtNearShort->setText(QLocale().toString(v.nearShort, 'g', 15));
    ui->chkBackupOnExit->setChecked(v.backupOnExit);
    ui->chkShowBackupOptions->setChecked(v.backupOptionsShow);
    // The polling page is read again the next time its tab is chosen.
    pollingLoaded_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnOK, ui->btnApply, ui->btnCancel}) w->setEnabled(true);
    for (QAction* a : {ui->actOK, ui->actApply, ui->actCancel}) a->setEnabled(true);
}

void TfrmArvoInventoryPreferences::checkNearShort() {
    bool ok = false;
    double v = QLocale().toDouble(ui->edtNearShort->text().trimmed(), &ok);
    // Only values above 100 are corrected, to "100". Text that is not a number, and negative
    // values, are left for apply to refuse.
    if (ok && v > prefs::kMaxNearShort) {
        ui->edtNearShort->setText(QStringLiteral("100"));
        LogMessageDlg("Max Percent is 100", MsgType::Error, Btn::OK);
    }
}

bool TfrmArvoInventoryPreferences::apply() {
    // A percentage that is no number (or below 0) refuses the whole Apply:
    // nothing is half written.
    bool ok = false;
    double nearShort = QLocale().toDouble(ui->edtNearShort->text().trimmed(), &ok);
    // A number the locale rejects is tried in C notation, so "12.5" is accepted in a comma locale.
    // Infinity and NaN are still refused below.
    if (!ok) nearShort = QLocale::c().toDouble(ui->edtNearShort->text().trimmed(), &ok);
    if (!ok || !std::isfinite(nearShort) || nearShort < 0 || nearShort > prefs::kMaxNearShort) {
        ui->nbkPages->setCurrentWidget(ui->pgReports);
        ui->edtNearShort->setFocus();
        LogMessageDlg("Item Near Short % must be a number from 0 to 100; nothing was applied.", MsgType::Error,
                      Btn::OK);
        return false;
    }
    prefs::PreferenceValues v;
    // LIFO is 1, Average is 2, and anything else is FIFO, 0.
    v.costingSystem = ui->rbLIFO->isChecked() ? 1 : ui->rbAverage->isChecked() ? 2 : 0;
    auto print = boxes(ui.get(), 'P'), exp = boxes(ui.get(), 'E'), imp = boxes(ui.get(), 'I');
    for (int i = 0; i < prefs::kEntities; ++i) {
        v.printShow[i] = print[i]->isChecked();
        v.exportShow[i] = exp[i]->isChecked();
        v.importShow[i] = imp[i]->isChecked();
    }
    v.changesOnly = ui->chkChangesOnly->isChecked();
    v.itemDifferentNames = ui->chkDifferentNames->isChecked();
    v.maintainUPC = ui->chkMaintainUPC->isChecked();
    v.margin = ui->chkMargin->isChecked();
    v.viewDelete = ui->chkViewDelete->isChecked();
    v.printOnHand = ui->chkPrintOnHand->isChecked();
    v.nearShort = nearShort;
    v.backupOnExit = ui->chkBackupOnExit->isChecked();
    v.backupOptionsShow = ui->chkShowBackupOptions->isChecked();
    // The program's costing system is set here because save does not set it.
    setCostingSystem(costingFromInt(v.costingSystem));
    try {
        // Polling is written only when its page was loaded. An exception from either write is
        // shown and makes apply return false, so OK keeps the dialog open.
        if (pollingLoaded_) storeShownPolling();
        v.save();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return false;
    }
    return true;
}

void TfrmArvoInventoryPreferences::accept() {
    // The dialog closes only when apply succeeded.
    if (apply()) QDialog::accept();
}

// ---- The polling page ---------------------------------------------------------

void TfrmArvoInventoryPreferences::pageChosen(int index) {
    // The page loads only on its first selection after activation or a backup or restore.
    if (ui->nbkPages->widget(index) == ui->pgPolling && !pollingLoaded_) loadPollingPage();
}

void TfrmArvoInventoryPreferences::loadPollingPage() {
    std::vector<std::string> ids = InventoryObj->FacilityList->GetFacilityList();
    std::vector<std::string> names = InventoryObj->FacilityList->GetFacilityNameList();
    facilityIds_.clear();
    // Signals are blocked while both lists are refilled, so clearing and adding never calls
    // facilityChosen with half-filled lists.
    QSignalBlocker b1(ui->cbxFacilityID), b2(ui->cbxFacilityName);
    ui->cbxFacilityID->clear();
    ui->cbxFacilityName->clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        // The ids are numeric text; a name list shorter than the id list leaves those names blank.
        facilityIds_.push_back(std::stoi(ids[i]));
        ui->cbxFacilityID->addItem(QString::fromStdString(ids[i]));
        ui->cbxFacilityName->addItem(QString::fromStdString(i < names.size() ? names[i] : std::string()));
    }
    // With no facility shown, the facilityChosen below stores nothing, and stale widget values are
    // not written into any record.
    shownFacility_ = -1;
    pollingLoaded_ = true;
    if (facilityIds_.empty()) {
        setPollingControlsEnabled(false);
        return;
    }
    ui->cbxFacilityID->setCurrentIndex(0);
    ui->cbxFacilityName->setCurrentIndex(0);
    // Called directly because the blocked combos sent no signal.
    facilityChosen(0);
}

void TfrmArvoInventoryPreferences::setPollingControlsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui->chkNewReports, ui->chkExportPLU, ui->chkZXReports,
                                                      ui->chkImportPLU, ui->grpArea, ui->btnAssign, ui->btnUnassign})
        w->setEnabled(on);
}

void TfrmArvoInventoryPreferences::facilityChosen(int index) {
    // Index -1, sent when a combo is cleared, and any out-of-range index are ignored.
    if (index < 0 || index >= static_cast<int>(facilityIds_.size())) return;
    {
        // Syncing the other combo with signals blocked avoids a second facilityChosen call.
        QSignalBlocker b1(ui->cbxFacilityID), b2(ui->cbxFacilityName);
        ui->cbxFacilityID->setCurrentIndex(index);
        ui->cbxFacilityName->setCurrentIndex(index);
    }
    try {
        // The previous facility's edits are saved before the widgets are overwritten. A failure is
        // shown, and the switch goes on.
        storeShownPolling();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    const int id = facilityIds_[index];
    std::optional<prefs::PollingSettings> p = prefs::readPolling(*InventoryObj, id);
    ui->lstAssigned->clear();
    ui->lstAssignedHidden->clear();
    QRadioButton* areas[] = {ui->rbArea1, ui->rbArea2, ui->rbArea3, ui->rbArea4, ui->rbArea5};
    if (p) {
        // Entries are stored one per line with "\r\n". The hidden list keeps each entry exactly,
        // while the visible list shows tabs as spaces, so "A\tB" shows as "A B".
        for (const QString& line : QString::fromStdString(p->Machines).split('\n', Qt::SkipEmptyParts)) {
            QString entry = line;
            entry.remove('\r');
            ui->lstAssignedHidden->addItem(entry);
            ui->lstAssigned->addItem(QString(entry).replace('\t', ' '));
        }
        ui->chkNewReports->setChecked(p->NewReports);
        ui->chkExportPLU->setChecked(p->ExportPLU);
        ui->chkImportPLU->setChecked(p->ImportPLU);
        ui->chkZXReports->setChecked(p->ZXReports);
        // AreaReports 0 to 4 picks one of the five radio buttons.
        areas[std::clamp(p->AreaReports, 0, 4)]->setChecked(true);
        ui->grpPollingPrefs->setTitle(QStringLiteral("Preferences for Facility ID %1").arg(id));
    } else {
        // With no record, the controls are cleared and disabled, since writePolling cannot create
        // a record.
        for (QCheckBox* c : {ui->chkNewReports, ui->chkExportPLU, ui->chkImportPLU, ui->chkZXReports})
            c->setChecked(false);
        areas[0]->setChecked(true);
        ui->grpPollingPrefs->setTitle(QStringLiteral("Preferences"));
    }
    setPollingControlsEnabled(p.has_value());
    // Remembered so the next switch or Apply writes these widgets back to this facility.
    shownFacility_ = id;
}

void TfrmArvoInventoryPreferences::storeShownPolling() {
    // Nothing is written when no facility is shown or the facility has no record to update.
    if (shownFacility_ == -1 || !prefs::readPolling(*InventoryObj, shownFacility_)) return;
    prefs::PollingSettings p;
    for (int i = 0; i < ui->lstAssignedHidden->count(); ++i) {
        // Entries are joined with "\r\n", matching the split in facilityChosen.
        if (i) p.Machines += "\r\n";
        p.Machines += ui->lstAssignedHidden->item(i)->text().toStdString();
    }
    p.NewReports = ui->chkNewReports->isChecked();
    p.ExportPLU = ui->chkExportPLU->isChecked();
    p.ImportPLU = ui->chkImportPLU->isChecked();
    p.ZXReports = ui->chkZXReports->isChecked();
    QRadioButton* areas[] = {ui->rbArea1, ui->rbArea2, ui->rbArea3, ui->rbArea4, ui->rbArea5};
    for (int i = 0; i < 5; ++i)
        if (areas[i]->isChecked()) p.AreaReports = i;
    prefs::writePolling(*InventoryObj, shownFacility_, p);
}

void TfrmArvoInventoryPreferences::assignMachine() {
    int row = ui->lstMachines->currentRow();
    // The double-click also arrives here, so the disabled button (no record shown) blocks it too.
    if (row < 0 || !ui->btnAssign->isEnabled()) return;
    QString text = ui->lstMachines->item(row)->text();
    // An entry whose visible text is already assigned is not added twice.
    if (!ui->lstAssigned->findItems(text, Qt::MatchExactly).isEmpty()) return;
    ui->lstAssigned->addItem(text);
    QListWidgetItem* hidden = ui->lstMachinesHidden->item(row);
    // The hidden machine list runs parallel to lstMachines. When it has no row here, the visible
    // text is stored instead.
    ui->lstAssignedHidden->addItem(hidden ? hidden->text() : text);
}

void TfrmArvoInventoryPreferences::unassignMachine() {
    int row = ui->lstAssigned->currentRow();
    if (row < 0) return;
    // The same row is removed from both parallel lists to keep them aligned. takeItem hands over
    // the item, so it is deleted.
    delete ui->lstAssigned->takeItem(row);
    delete ui->lstAssignedHidden->takeItem(row);
}

void TfrmArvoInventoryPreferences::findFacility() {
    maint::RecordFindWindow w(maint::Entity::Facility, InventoryObj, this);
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    if (!pollingLoaded_) {
        // Switching tabs fires pageChosen. The second check covers the polling tab already being
        // current, when no change signal comes.
        ui->nbkPages->setCurrentWidget(ui->pgPolling);  // loads the page
        if (!pollingLoaded_) loadPollingPage();
    }
    auto it = std::find(facilityIds_.begin(), facilityIds_.end(), static_cast<int>(w.RecordID()));
    // A facility absent from the loaded list changes nothing.
    if (it != facilityIds_.end()) facilityChosen(static_cast<int>(it - facilityIds_.begin()));
}

// ---- Backup and restore -----------------------------------------------------------

void TfrmArvoInventoryPreferences::backupFiles() {
    TfrmArvoInventoryBackupOpt2 w(TfrmArvoInventoryBackupOpt2::Purpose::Backup, this);
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    // The settings file travels with the backup: apply what is pending.
    if (!apply()) return;
    try {
        const auto dir = InventoryObj->dataDirectory();
        // Copies from the data directory to the chosen location.
        backup::BackUpFiles(*InventoryObj, lock_, dir, w.location().toStdString(), true, backup::Places::of(dir));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    // Runs even after an error, so the polling page is always read again.
    afterBackupOrRestore();
}

void TfrmArvoInventoryPreferences::restoreFiles() {
    TfrmArvoInventoryBackupOpt2 w(TfrmArvoInventoryBackupOpt2::Purpose::Restore, this);
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    bool restored = false;
    try {
        const auto dir = InventoryObj->dataDirectory();
        // The direction is reversed from the backup: the chosen location goes into the data
        // directory. A value in the returned optional means the restore happened.
        restored = backup::BackUpFiles(*InventoryObj, lock_, w.location().toStdString(), dir, false,
                                       backup::Places::of(dir))
                       .has_value();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    afterBackupOrRestore();
    if (restored) {
        // After a restore, all widgets are reloaded from the restored settings and the totals from
        // the restored data.
        firstActivation_ = true;
        activate();
        showTotals();
    }
}

void TfrmArvoInventoryPreferences::afterBackupOrRestore() {
    pollingLoaded_ = false;
    // Forgetting the shown facility keeps the next switch from writing old widget values over a
    // restored record.
    shownFacility_ = -1;
}

}  // namespace arvo
