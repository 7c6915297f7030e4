/*
 * Supplies the shared behaviour of the per-entity record maintenance windows: one menu entry,
 * shortcut and button per command, saving before moving on, and walking the owning list's rows.
 * loaded_ holds the identifier of a record read from the table, created_ the identifier of a copy
 * made for this window, which Delete and Cancel discard rather than keep. Most commands disable
 * every command, save through saveRecord, load and fill the next record, then re-enable the
 * commands, which also recomputes Previous and Next from the list's current row. Controls are
 * first filled from a zero-delay timer after the first show.
 */
#include "maintenance/gui/RecordMaintWindow.h"

#include <QAction>
#include <algorithm>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "maintenance/RecordEdit.h"
#include "maintenance/gui/RecordListWindow.h"

namespace arvo::maint {

namespace {
// Positions in commands_.
enum { kNew, kDuplicate, kDelete, kPrev, kNext, kPreview, kOK, kCancel };
}  // namespace

RecordMaintWindow::RecordMaintWindow(Entity entity, tInventory* inventory, RecordListWindow* list, QWidget* parent)
    : QDialog(parent), InventoryObj(inventory), entity_(entity), list_(list) {}

RecordMaintWindow::~RecordMaintWindow() = default;

// Needs the window's layout in place, as the menu bar goes to layout(); the addCommand calls must
// stay in the order of the kNew..kCancel positions, since updateWalk reaches Previous and Next by
// index into commands_.
void RecordMaintWindow::setupCommands() {
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    QMenu* menu = menuBar_->addMenu(QString("&") + QString(entityInfo(entity_).word).trimmed());
    addCommand(menu, "btnNew", "&New", "Ctrl+N", &RecordMaintWindow::newRecord);
    addCommand(menu, "btnDuplicate", "D&uplicate", "Ctrl+U", &RecordMaintWindow::duplicate);
    addCommand(menu, "btnDelete", "&Delete", "Ctrl+D", &RecordMaintWindow::deleteRecord);
    addCommand(menu, "btnPrev", "P&revious", "Ctrl+R", &RecordMaintWindow::previous);
    addCommand(menu, "btnNext", "Nex&t", "Ctrl+T", &RecordMaintWindow::next);
    menu->addSeparator();
    addCommand(menu, "btnPrintPreview", "Print &Preview", "Ctrl+P", &RecordMaintWindow::printPreview);
    menu->addSeparator();
    addCommand(menu, "btnOK", "&OK", "Ctrl+O", &RecordMaintWindow::ok);
    addCommand(menu, "btnCancel", "Cance&l", "Ctrl+L", &RecordMaintWindow::cancel);
    // Enter in a field must not press a button behind the user's back.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void RecordMaintWindow::addCommand(QMenu* menu, const char* button, const QString& text, const char* key,
                                   void (RecordMaintWindow::*slot)()) {
    // The button is found by object name, so each name must match the subclass's form.
    commands_.push_back(addWindowCommand(*this, menu, findChild<QPushButton*>(button), text, QKeySequence(key),
                                         [this, slot] { (this->*slot)(); }));
}

void RecordMaintWindow::setCommandsEnabled(bool on) {
    for (const WindowCommand& c : commands_) c.setEnabled(on);
    // Only enabling recomputes the walk, so Previous and Next may stay disabled after every other
    // command is on.
    if (on) updateWalk();
}

void RecordMaintWindow::updateWalk() {
    // Previous and Next follow the list's rows; a record the list does not
    // show (not saved yet) may step back to its last row.
    bool prev = false, nextOn = false;
    // With no list both stay off. On a listed record with 5 rows at row 4, Previous is on and Next
    // off; off the list, such as an unsaved record, only Previous is on, when rows exist.
    if (list_) {
        const int count = list_->rowCount();
        const int row = list_->currentRow();
        const bool onRecord = row >= 0 && row < count && list_->idAt(row) == recordId() && loaded_;
        if (onRecord) {
            prev = row > 0;
            nextOn = row < count - 1;
        } else {
            prev = count > 0;
        }
    }
    commands_[kPrev].setEnabled(prev);
    commands_[kNext].setEnabled(nextOn);
}

void RecordMaintWindow::load(std::int64_t id, bool duplicate) {
    const bool inTable = readRecord(id);
    // loaded_ is set only when readRecord found the record; created_ keeps the passed identifier
    // of a copy so it can be discarded later.
    loaded_ = inTable ? std::optional<int>(static_cast<int>(recordId())) : std::nullopt;
    created_ = duplicate ? std::optional<std::int64_t>(id) : std::nullopt;
}

void RecordMaintWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        // The zero-delay timer fills the controls after showEvent returns and the window is
        // visible; activated_ stops a second show from filling again.
        QTimer::singleShot(0, this, &RecordMaintWindow::activate);
    }
}

void RecordMaintWindow::activate() {
    try {
        fillControls();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    // Commands are enabled even when filling failed, so the user can still cancel.
    setCommandsEnabled(true);
}

void RecordMaintWindow::refuse(const std::string& message, QWidget* focus) {
    LogMessageDlg(message, MsgType::Error, Btn::OK);
    if (focus) {
        focus->setFocus();
        // A line edit given the focus has its text selected so the user can retype it.
        if (auto* e = qobject_cast<QLineEdit*>(focus)) e->selectAll();
    }
}

bool RecordMaintWindow::save() {
    try {
        // A false saveRecord keeps the window on the record without a message; RecordRefused shows
        // its message without moving the focus.
        if (!saveRecord()) return false;
    } catch (const RecordRefused& e) {
        refuse(e.what(), nullptr);
        return false;
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return false;
    }
    // After a save the record counts as read from the table and a copy as kept, so Cancel no
    // longer discards it; the list moves to the saved record.
    loaded_ = static_cast<int>(recordId());
    created_.reset();
    if (list_) {
        list_->reloadRows();
        list_->moveTo(recordId());
    }
    return true;
}

// Subclasses may move the first focus; by default it is the name edit.
QWidget* RecordMaintWindow::newRecordFocus() const { return nameEdit(); }

// Each entity asks its own list for the next identifier; the fallback 1 covers values outside the
// enum.
std::int64_t RecordMaintWindow::newIdentifier() {
    const std::int64_t fromTable = [&] {
        switch (entity_) {
            case Entity::Facility: return InventoryObj->FacilityList->nextIdentifier();
            case Entity::Vendor: return InventoryObj->VendorList->nextIdentifier();
            case Entity::Location: return InventoryObj->LocationList->nextIdentifier();
            case Entity::Department: return InventoryObj->DepartmentList->nextIdentifier();
            case Entity::ItemType: return InventoryObj->ItemTypeList->nextIdentifier();
            case Entity::SuperItem: return InventoryObj->SuperItemList->nextIdentifier();
        }
        return std::int64_t{1};
    }();
    return fromTable;
}

bool RecordMaintWindow::duplicateRecord() {
    // The copy is loaded as created, so Delete or Cancel discards it unless it is saved.
    const std::int64_t copy = maint::duplicateRecord(*InventoryObj, entity_, recordId());
    load(copy, true);
    return true;
}

void RecordMaintWindow::removeRecord(std::int64_t id) { maint::deleteRecord(*InventoryObj, entity_, id); }

void RecordMaintWindow::newRecord() {
    setCommandsEnabled(false);
    if (save()) {
        // A new identifier is not in the table, so loaded_ is left empty.
        load(newIdentifier());
        fillControls();
        newRecordFocus()->setFocus();
    }
    setCommandsEnabled(true);
}

void RecordMaintWindow::duplicate() {
    setCommandsEnabled(false);
    try {
        if (save() && duplicateRecord()) {
            if (list_) list_->reloadRows();
            fillControls();
            newRecordFocus()->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(newRecordFocus())) e->selectAll();
        }
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    setCommandsEnabled(true);
}

void RecordMaintWindow::walkTo(int row) {
    // The list row is selected first so the later updateWalk sees this record as current.
    list_->selectRowAt(row);
    load(list_->idAt(row));
    fillControls();
}

void RecordMaintWindow::previous() {
    setCommandsEnabled(false);
    if (save() && list_) {
        const int row = list_->currentRow();
        const bool onRecord = row >= 0 && list_->idAt(row) == recordId();
        // From a listed record the walk steps back one row; from a record the list does not show
        // it goes to the last row.
        const int to = onRecord ? row - 1 : list_->rowCount() - 1;
        if (to >= 0) walkTo(to);
    }
    setCommandsEnabled(true);
}

void RecordMaintWindow::next() {
    setCommandsEnabled(false);
    if (save() && list_) {
        const int row = list_->currentRow();
        // Next needs a valid current row with a row after it.
        if (row >= 0 && row + 1 < list_->rowCount()) walkTo(row + 1);
    }
    setCommandsEnabled(true);
}

void RecordMaintWindow::deleteRecord() {
    if (LogMessageDlg("Are you sure you want to delete the entire record?", MsgType::Confirmation, Btn::YesNo) !=
        Mr::Yes)
        return;
    setCommandsEnabled(false);
    // The row is taken before the delete and reload so the walk lands on the same position.
    const int row = list_ ? list_->currentRow() : -1;
    try {
        // A copy made for this window is discarded, a read record removed; with neither, nothing
        // is removed but the walk still goes on.
        if (created_)
            discardRecord(*InventoryObj, entity_, *created_);
        else if (loaded_)
            removeRecord(*loaded_);
    } catch (const std::exception& e) {
        // A failed delete keeps the window on the record with the commands back on.
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        setCommandsEnabled(true);
        return;
    }
    created_.reset();
    loaded_.reset();
    if (!list_) {
        // QDialog::reject is called directly so the override does not try to discard the copy
        // again.
        QDialog::reject();
        return;
    }
    list_->reloadRows();
    const int count = list_->rowCount();
    if (count == 0) {
        QDialog::reject();
        return;
    }
    // std::clamp keeps the position in range: with 3 rows, deleting row 2 leaves 2 and lands on
    // row 1, and a row of -1 lands on row 0.
    walkTo(std::clamp(row, 0, count - 1));
    setCommandsEnabled(true);
}

void RecordMaintWindow::printPreview() {
    setCommandsEnabled(false);
    // Saving first makes the print match what the window shows.
    if (save()) {
        try {
            printRecord();
        } catch (const std::exception& e) {
            LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        }
    }
    setCommandsEnabled(true);
}

void RecordMaintWindow::ok() {
    // okAllowed lets a subclass refuse OK before anything is saved.
    if (okAllowed() && save()) accept();
}

void RecordMaintWindow::cancel() { reject(); }

// Escape and closing the dialog arrive here as well, so an unsaved copy is discarded however the
// window closes; a failed discard is shown and the window still closes.
void RecordMaintWindow::reject() {
    if (created_) {
        try {
            discardRecord(*InventoryObj, entity_, *created_);
            created_.reset();
            if (list_) list_->reloadRows();
        } catch (const std::exception& e) {
            LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        }
    }
    QDialog::reject();
}

}  // namespace arvo::maint
