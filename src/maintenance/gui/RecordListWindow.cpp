/*
 * Runs one list window for any non-item master entity: the grid's model is built on first
 * activation from the entity's table, key and list order, and every command is wired through
 * ListCommands under a menu named by the entity's word. Find, Filter and the record maintenance
 * window report back through moveTo, which finds a record's row by its key. reloadRows,
 * selectRowAt, rowCount and idAt let a record window walk and refresh the list. Commands that
 * write the table reload the model and reselect a row before the counter and row commands refresh.
 */
#include "maintenance/gui/RecordListWindow.h"

#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "maintenance/gui/ListTableModel.h"
#include "maintenance/gui/MasterPrintWindows.h"
#include "maintenance/gui/MasterTransferWindows.h"
#include "report/MasterPrints.h"
#include "maintenance/gui/RecordFindWindow.h"
#include "maintenance/gui/RecordMaintWindows.h"
#include "maintenance/gui/TfrmArvoInventoryGetFacility.h"
#include "store/FacilityList.h"
#include "ui_RecordListForm.h"

namespace arvo::maint {

RecordListWindow::RecordListWindow(Entity entity, tInventory* inventory, QWidget* parent)
    : ListWindowBase(parent), InventoryObj(inventory), entity_(entity), ui(std::make_unique<Ui::RecordListForm>()) {
    ui->setupUi(this);
    const EntityInfo& info = entityInfo(entity);
    setWindowTitle(info.listCaption);
    setupList(ui->grdRecords, ui->edtRecNo, ui->edtRecCount, ui->btnClose);
    using W = RecordListWindow;
    // Turns a member function into a callable bound to this, for the button and menu entry of each
    // command.
    auto run = [this](void (W::*slot)()) { return [this, slot] { (this->*slot)(); }; };
    ListCommands c;
    c.newRecord = {ui->btnNew, run(&W::newRecord)};
    c.maintain = {ui->btnMaintain, run(&W::maintain)};
    c.duplicate = {ui->btnDuplicate, run(&W::duplicate)};
    c.remove = {ui->btnDelete, run(&W::deleteCurrent)};
    c.find = {ui->btnFind, run(&W::find)};
    c.filter = {ui->btnFilter, run(&W::filter)};
    c.import = {ui->btnImport, run(&W::importFile)};
    c.exportFile = {ui->btnExport, run(&W::exportFile)};
    c.printPreview = {ui->btnPrintPreview, run(&W::printPreview)};
    // The word is trimmed for the menu title, e.g. "&Vendor", while find's message uses it
    // untrimmed before the identifier.
    addListCommands(QString("&") + QString(info.word).trimmed(), c);
}

RecordListWindow::~RecordListWindow() = default;

void RecordListWindow::done(int result) {
    // activated_ shows a model was built; changed item types are copied into their items on close,
    // and a failure is shown but the window still closes.
    if (entity_ == Entity::ItemType && activated_) {
        try {
            applyChangedItemTypes(*InventoryObj);
        } catch (const std::exception& e) {
            LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        }
    }
    QDialog::done(result);
}

void RecordListWindow::firstActivation() {
    try {
        const EntityInfo& info = entityInfo(entity_);
        // On failure model_ stays null and the commands stay disabled; rowCount checks for the
        // null model.
        auto query = std::make_unique<ListQuery>(InventoryObj->session().db(), store::table(info.table),
                                                 std::vector<std::string>{info.key}, info.listOrder);
        model_ = std::make_unique<ListTableModel>(std::move(query));
        bindRows(model_.get());
        activated_ = true;
        enableCommands();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

bool RecordListWindow::moveTo(std::int64_t id) {
    // rowOf returns nothing when the record is not among the current, possibly filtered, rows.
    auto row = model_->query().rowOf({db::Value(id)});
    if (!row) return false;
    showRow(static_cast<int>(*row));
    return true;
}

int RecordListWindow::rowCount() const { return model_ ? model_->rowCount() : 0; }

std::int64_t RecordListWindow::idAt(int row) const { return integerValue(model_->key(row)[0]); }

void RecordListWindow::selectRowAt(int row) {
    // Rows out of range are ignored, so a walking record window cannot select past either end.
    if (row < 0 || row >= rowCount()) return;
    ui->grdRecords->selectRow(row);
    updateCounter();
}

void RecordListWindow::reloadRows() {
    if (!model_) return;
    model_->reload();
    updateCounter();
    updateRowCommands();
}

// A record the find window returns but the list does not hold, for instance one outside the
// filter, is reported rather than selected.
void RecordListWindow::find() {
    RecordFindWindow w(entity_, InventoryObj, this);
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    if (!moveTo(w.RecordID()))
        LogMessageDlg(entityInfo(entity_).word + std::to_string(w.RecordID()) + " not in current list", MsgType::Error,
                      Btn::OK);
}

void RecordListWindow::filter() {
    RecordFindWindow w(entity_, InventoryObj, this);
    // The caption "Filter" is set before showing; after OK the window's criteria replace the list
    // query's and the rows are read again.
    w.setWindowTitle("Filter");
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    model_->query().setCriteria(w.criteria());
    model_->reload();
    // When the chosen record is not among the filtered rows, only the counter refreshes.
    if (!moveTo(w.RecordID())) updateCounter();
    updateRowCommands();
}

namespace {

// Maps the window's entity to the keys entity the print, import and export windows take; the final
// return covers values outside the enum.
keys::Entity keysEntity(Entity e) {
    switch (e) {
        case Entity::Facility: return keys::Entity::Facility;
        case Entity::ItemType: return keys::Entity::ItemType;
        case Entity::Location: return keys::Entity::Location;
        case Entity::Vendor: return keys::Entity::Vendor;
        case Entity::Department: return keys::Entity::Department;
        case Entity::SuperItem: return keys::Entity::SuperItem;
    }
    return keys::Entity::Facility;
}

}  // namespace

void RecordListWindow::printPreview() {
    runPrintPreview(keysEntity(entity_), this, InventoryObj->session().db(), showModal);
}

void RecordListWindow::exportFile() { runExport(keysEntity(entity_), this, InventoryObj->session(), showModal); }

void RecordListWindow::importFile() {
    runImport(keysEntity(entity_), this, InventoryObj->session(), showModal);
    // An import may add or change any rows, so the model is read again and the first row selected.
    model_->reload();
    if (model_->rowCount() > 0) ui->grdRecords->selectRow(0);
    updateCounter();
    updateRowCommands();
}

void RecordListWindow::deleteCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    if (LogMessageDlg("Are you sure you want to delete the entire record?", MsgType::Confirmation, Btn::YesNo) !=
        Mr::Yes)
        return;
    try {
        // A failed delete is shown, and the rows are still read again so the grid matches the
        // table.
        deleteRecord(*InventoryObj, entity_, integerValue(model_->key(row)[0]));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    model_->reload();
    // The same record number again, or the last when it is now past the end.
    if (model_->rowCount() > 0) ui->grdRecords->selectRow(std::min(row, model_->rowCount() - 1));
    updateCounter();
    updateRowCommands();
}

void RecordListWindow::openRecord(std::int64_t id, bool duplicate) {
    // The list is both owner and parent; the window shares this window's modal runner so windows
    // it opens show the same way.
    auto w = makeRecordMaintWindow(entity_, InventoryObj, this, this);
    w->showModal = showModal;
    w->load(id, duplicate);
    showModal(*w);
    // Rows are read again whatever the result, since the window may have saved before a Cancel;
    // only OK moves to its record.
    reloadRows();
    if (w->result() == QDialog::Accepted) moveTo(w->recordId());
}

void RecordListWindow::newRecord() {
    try {
        // A department is numbered by the user; the others take the last
        // identifier plus 1.
        const EntityInfo& info = entityInfo(entity_);
        const std::int64_t id = entity_ == Entity::Department
                                    ? -1
                                    : store::TableAccess(InventoryObj->session().db(), store::table(info.table))
                                          .nextId(info.key);
        // The new identifier is opened as not a duplicate; for a department -1 leaves the number
        // to the user.
        openRecord(id, false);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

void RecordListWindow::maintain() {
    const int row = currentRow();
    if (row < 0) return;
    try {
        openRecord(idAt(row), false);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

void RecordListWindow::duplicate() {
    const int row = currentRow();
    if (row < 0) return;
    const std::int64_t id = idAt(row);
    try {
        bool items = false;
        std::optional<int> from;
        // Only a facility asks about copying its items, and only a super item about another
        // facility; from stays empty when the user declines, cancels the picker or it returns a
        // negative facility.
        if (entity_ == Entity::Facility)
            items = LogMessageDlg("Duplicate all items too?", MsgType::Confirmation, Btn::YesNo) == Mr::Yes;
        if (entity_ == Entity::SuperItem &&
            LogMessageDlg("Do you want to use the same items but from a different facility?", MsgType::Confirmation,
                          Btn::YesNo) == Mr::Yes) {
            std::vector<int> ids = superDuplicateFacilities(*InventoryObj, id);
            std::vector<std::string> names;
            // Names run parallel to the ids, with an empty name for a facility the list no longer
            // has.
            for (int f : ids) {
                auto fac = InventoryObj->FacilityList->GetFacility(f);
                names.push_back(fac ? fac->FacilityName : std::string());
            }
            TfrmArvoInventoryGetFacility picker(this);
            picker.setFacilities(ids, names);
            showModal(picker);
            if (picker.result() == QDialog::Accepted && picker.chosenFacility() >= 0) from = picker.chosenFacility();
        }
        // The copy is written to the table first, then opened with duplicate true so the record
        // window's Cancel or Delete discards it.
        const std::int64_t copy = duplicateRecord(*InventoryObj, entity_, id, items, from);
        reloadRows();
        moveTo(copy);
        openRecord(copy, true);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

}  // namespace arvo::maint
