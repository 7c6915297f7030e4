/*
 * Edits a super item: a name plus a list of component items that must all come from one facility.
 * kids_, the grid rows and the entries of cbxUnit share one index, and total_ holds the sum of
 * kidShare over kids_; it is shown through totalInUnit in the sales unit of the component chosen
 * in cbxUnit. The item entry (ID edit plus facility pickers) holds selected_, which add, remove
 * and the item window act on. facility_ follows the components added and is cleared when the list
 * empties or is reloaded. Saving writes the name and each component's item and facility keys.
 */
#include "maintenance/gui/TfrmArvoInventorySuperItemMaint.h"

#include <QComboBox>
#include <algorithm>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "maintenance/RecordEdit.h"
#include "maintenance/gui/MasterPrintWindows.h"
#include "maintenance/gui/TfrmArvoInventoryGetFacility.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include "store/FacilityList.h"
#include "ui_SuperItemMaintForm.h"

namespace arvo::maint {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// askForSalesUnit asks this before each trip to the item window.
const char* kNeedsSalesUnit = "Item must have a Quantity Sold In Greater Than 0, Do you want to Maintain Item?";

}  // namespace

TfrmArvoInventorySuperItemMaint::TfrmArvoInventorySuperItemMaint(tInventory* inventory, RecordListWindow* list,
                                                                 QWidget* parent)
    : RecordMaintWindow(Entity::SuperItem, inventory, list, parent), ui(std::make_unique<Ui::SuperItemMaintForm>()) {
    ui->setupUi(this);
    ui->edtID->setDataType(TBrellinEdit::DTInteger);
    ui->edtID->setEditMask("000000");
    ui->edtID->setRangeLow("0");
    ui->edtID->setRangeHigh("999999");
    ui->edtID->setFocusPolicy(Qt::NoFocus);
    ui->edtItem->setEditMask("00000000000000");
    ui->edtItem->setRangeLow("0");
    ui->edtItem->setRangeHigh("99999999999999");
    ui->edtTotal->setEditMask("000000000000.0000");
    ui->edtTotal->setFocusPolicy(Qt::NoFocus);
    for (QWidget* narrow : std::initializer_list<QWidget*>{ui->edtID, ui->edtItem, ui->cbxFacilityID, ui->edtTotal})
        narrow->setMaximumWidth(160);
    for (QComboBox* names : {ui->cbxFacilityName, ui->cbxUnit}) names->setMinimumContentsLength(24);
    // The grid is read-only, with one whole row selected at a time. Moving the current row loads
    // that component into the item entry through selectRow.
    auto* grid = ui->grdKids;
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels({"Item ID", "Item Name", "Quantity"});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { selectRow(row); });
    // Leaving the ID edit and pressing Enter both run itemLeft. The second call finds the same
    // item already selected and returns at once.
    connect(ui->edtItem, &TBrellinEdit::exited, this, &TfrmArvoInventorySuperItemMaint::itemLeft);
    connect(ui->edtItem, &QLineEdit::returnPressed, this, &TfrmArvoInventorySuperItemMaint::itemLeft);
    // activated fires only on a user's choice, so fillFacilities setting the rows never reaches
    // facilityChosen.
    connect(ui->cbxFacilityID, &QComboBox::activated, this, &TfrmArvoInventorySuperItemMaint::facilityChosen);
    connect(ui->cbxFacilityName, &QComboBox::activated, this, &TfrmArvoInventorySuperItemMaint::facilityChosen);
    // The unit combo recomputes the shown total on every change. fillControls and remove block it
    // while they rebuild the list.
    connect(ui->cbxUnit, &QComboBox::currentIndexChanged, this, &TfrmArvoInventorySuperItemMaint::unitChosen);
    connect(ui->btnAdd, &QPushButton::clicked, this, &TfrmArvoInventorySuperItemMaint::add);
    connect(ui->btnRemove, &QPushButton::clicked, this, &TfrmArvoInventorySuperItemMaint::remove);
    connect(ui->btnFindItem, &QPushButton::clicked, this, &TfrmArvoInventorySuperItemMaint::findItem);
    connect(ui->btnMaintainItem, &QPushButton::clicked, this, &TfrmArvoInventorySuperItemMaint::maintainItem);
    setupCommands();
    // The item window, on the same inventory; the caller's seam shows it.
    setItemMaintainer([this](QWidget* parent, int facility, double item) {
        ShowItemMaint(*InventoryObj, facility, item, parent, showModal);
    });
}

TfrmArvoInventorySuperItemMaint::~TfrmArvoInventorySuperItemMaint() = default;

// An empty maintainer disables the Maintain Item button. itemLeft and askForSalesUnit then show
// error messages instead of offering the item window.
void TfrmArvoInventorySuperItemMaint::setItemMaintainer(ItemMaintainer m) {
    maintainer_ = std::move(m);
    ui->btnMaintainItem->setEnabled(static_cast<bool>(maintainer_));
}

QLineEdit* TfrmArvoInventorySuperItemMaint::nameEdit() const { return ui->edtName; }

// A missing id still leaves a default record carrying that id. The return says whether the id was
// found.
bool TfrmArvoInventorySuperItemMaint::readRecord(std::int64_t id) {
    auto found = InventoryObj->SuperItemList->GetSuperItem(static_cast<int>(id));
    record_ = found ? *found : store::tInventorySuperItem{};
    record_.SuperItemId = static_cast<int>(id);
    return found.has_value();
}

// Rebuilds everything from the stored components. State, grid and unit list are emptied first,
// with the unit combo blocked so showTotal does not run on a half-built list.
void TfrmArvoInventorySuperItemMaint::fillControls() {
    ui->edtID->setAsInteger(record_.SuperItemId);
    ui->edtName->setText(q(record_.SuperItemName));
    kids_.clear();
    total_ = 0;
    facility_.reset();
    ui->grdKids->setRowCount(0);
    {
        const QSignalBlocker quiet(ui->cbxUnit);
        ui->cbxUnit->clear();
    }
    clearSelection();
    for (const auto& kid : InventoryObj->SuperItemList->SuperKidsList.GetKidsOf(record_.SuperItemId)) {
        auto item = InventoryObj->ItemList->GetItem(kid.FacilityID, kid.ItemID);
        // Components whose item no longer exists are skipped.
        if (!item) continue;
        // A component without a sales unit is left out; saving drops it.
        if (!(item->SalesUnit > 0) && !askForSalesUnit(*item)) continue;
        addRow(*item);
    }
    if (ui->cbxUnit->count() > 0) ui->cbxUnit->setCurrentIndex(0);
    showTotal();
    // Making row 0 current fires currentCellChanged, so the first component is also loaded into
    // the item entry.
    if (!kids_.empty()) ui->grdKids->setCurrentCell(0, 0);
}

// Appends to kids_, the grid and cbxUnit together so their indexes stay equal. Adds the
// component's share to total_ and sets facility_ to the item's facility.
void TfrmArvoInventorySuperItemMaint::addRow(const store::tInventoryItem& item) {
    const int row = static_cast<int>(kids_.size());
    kids_.push_back(item);
    ui->grdKids->setRowCount(row + 1);
    ui->grdKids->setItem(row, 0, new QTableWidgetItem(q(store::numberText(item.ItemID))));
    ui->grdKids->setItem(row, 1, new QTableWidgetItem(q(item.ItemName)));
    auto* qty = new QTableWidgetItem(QString::number(item.QuantityOnHand, 'f', 4));
    qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->grdKids->setItem(row, 2, qty);
    ui->cbxUnit->addItem(q(item.ItemName));
    // The first row added becomes the unit when none is chosen yet.
    if (ui->cbxUnit->currentIndex() < 0) ui->cbxUnit->setCurrentIndex(0);
    total_ += kidShare(item);
    facility_ = item.FacilityID;
}

// Matches on both ItemID and FacilityID, so the same item ID from another facility counts as a
// different component. Returns -1 when absent.
int TfrmArvoInventorySuperItemMaint::rowOf(const store::tInventoryItem& item) const {
    for (size_t i = 0; i < kids_.size(); ++i)
        if (kids_[i].ItemID == item.ItemID && kids_[i].FacilityID == item.FacilityID) return static_cast<int>(i);
    return -1;
}

// An out-of-range unit row passes a sales unit of 0.0 to totalInUnit. An empty list shows 0
// without calling it.
void TfrmArvoInventorySuperItemMaint::showTotal() {
    const int unit = ui->cbxUnit->currentIndex();
    const double salesUnit = unit >= 0 && unit < static_cast<int>(kids_.size())
                                 ? kids_[static_cast<size_t>(unit)].SalesUnit
                                 : 0.0;
    ui->edtTotal->setAsFloat(kids_.empty() ? 0.0 : totalInUnit(total_, salesUnit));
}

void TfrmArvoInventorySuperItemMaint::unitChosen() { showTotal(); }

// Empties only the item entry; kids_, total_ and facility_ are kept.
void TfrmArvoInventorySuperItemMaint::clearSelection() {
    selected_.reset();
    ui->edtItem->clear();
    ui->edtItemName->clear();
    facilityIds_.clear();
    shownFacility_ = -1;
    ui->cbxFacilityID->clear();
    ui->cbxFacilityName->clear();
}

// Lists every facility whose item table has a row for this item ID. The row for choose is shown
// when present, otherwise the first row, or -1 when the item is nowhere. A facility without a
// record gets an empty name. Example: with the item in facilities 4 and 7, choose 7 shows row 1,
// while choose 9 or none shows row 0 (facility 4). shownFacility_ remembers the row for
// facilityChosen.
void TfrmArvoInventorySuperItemMaint::fillFacilities(double item, std::optional<int> choose) {
    facilityIds_.clear();
    ui->cbxFacilityID->clear();
    ui->cbxFacilityName->clear();
    InventoryObj->ItemList->access().forEach({{"ItemID", db::Value(item)}}, [&](const store::RowReader& row) {
        facilityIds_.push_back(static_cast<int>(row.getInt("FacilityID")));
    });
    for (int f : facilityIds_) {
        auto fac = InventoryObj->FacilityList->GetFacility(f);
        ui->cbxFacilityID->addItem(QString::number(f));
        ui->cbxFacilityName->addItem(fac ? q(fac->FacilityName) : QString());
    }
    int index = facilityIds_.empty() ? -1 : 0;
    if (choose) {
        const auto at = std::find(facilityIds_.begin(), facilityIds_.end(), *choose);
        if (at != facilityIds_.end()) index = static_cast<int>(at - facilityIds_.begin());
    }
    ui->cbxFacilityID->setCurrentIndex(index);
    ui->cbxFacilityName->setCurrentIndex(index);
    shownFacility_ = index;
}

void TfrmArvoInventorySuperItemMaint::selectItem(const store::tInventoryItem& item) {
    selected_ = item;
    ui->edtItem->setText(q(store::numberText(item.ItemID)));
    ui->edtItemName->setText(q(item.ItemName));
}

// Rows outside kids_, such as -1 when the grid is emptied, are ignored.
void TfrmArvoInventorySuperItemMaint::selectRow(int row) {
    if (row < 0 || row >= static_cast<int>(kids_.size())) return;
    const auto& item = kids_[static_cast<size_t>(row)];
    selectItem(item);
    fillFacilities(item.ItemID, item.FacilityID);
}

void TfrmArvoInventorySuperItemMaint::itemLeft() {
    const double id = ui->edtItem->AsFloat();
    // Zero, negative, or the already selected ID end here.
    if (!(id > 0) || (selected_ && selected_->ItemID == id)) return;
    fillFacilities(id, std::nullopt);
    // An item found in no facility: with a maintainer, the item window is offered through
    // maintainItem, which saves first; without one, the ID is refused and the entry cleared.
    if (facilityIds_.empty()) {
        if (maintainer_) {
            maintainItem();
        } else {
            refuse("Item " + store::numberText(id) + " not found", ui->edtItem);
            clearSelection();
        }
        return;
    }
    // With no facility fixed yet, the item's first facility is used; once one is fixed, the item
    // must exist there. Example: an item in facilities 3 and 5, with facility_ 5, selects facility
    // 5's copy.
    int facility = facilityIds_.front();
    if (facility_) {
        const auto at = std::find(facilityIds_.begin(), facilityIds_.end(), *facility_);
        if (at == facilityIds_.end()) {
            // The item is elsewhere: a copy for this facility needs the
            // item window to finish it.
            if (maintainer_ &&
                LogMessageDlg("This Item not found in the same Facility as the other Items in this Super Item. Do "
                              "you want to add it to this Facility?",
                              MsgType::Confirmation, Btn::YesNo) == Mr::Yes) {
                // A copy is attempted from the item's first facility. A failure is shown, but the
                // item window still opens, and itemLeft then runs again with the selection cleared
                // so the lookup repeats on what exists now.
                try {
                    duplicateItem(*InventoryObj, facilityIds_.front(), id);
                } catch (const std::exception& e) {
                    LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
                }
                maintainer_(this, 0, id);
                selected_.reset();
                itemLeft();
                return;
            }
            // Without a maintainer the mismatch is only reported. Either way the entry is cleared
            // and nothing is selected.
            if (!maintainer_) LogMessageDlg("Cannot use Items in a different Facility", MsgType::Error, Btn::OK);
            clearSelection();
            return;
        }
        facility = *facility_;
    }
    fillFacilities(id, facility);
    if (auto item = InventoryObj->ItemList->GetItem(facility, id)) selectItem(*item);
}

// Once facility_ is set, choosing another facility is refused and both combos go back to
// shownFacility_. The two combos are kept in step here by hand. With an item selected, that item's
// copy in the chosen facility replaces it.
void TfrmArvoInventorySuperItemMaint::facilityChosen(int index) {
    if (index < 0 || index >= static_cast<int>(facilityIds_.size())) return;
    if (facility_ && facilityIds_[static_cast<size_t>(index)] != *facility_) {
        LogMessageDlg("Cannot use Items in a different Facility", MsgType::Error, Btn::OK);
        ui->cbxFacilityID->setCurrentIndex(shownFacility_);
        ui->cbxFacilityName->setCurrentIndex(shownFacility_);
        return;
    }
    ui->cbxFacilityID->setCurrentIndex(index);
    ui->cbxFacilityName->setCurrentIndex(index);
    shownFacility_ = index;
    if (!selected_) return;
    if (auto item = InventoryObj->ItemList->GetItem(facilityIds_[static_cast<size_t>(index)], selected_->ItemID))
        selectItem(*item);
}

// Loops until the item has a SalesUnit above 0; each pass asks, opens the item window and re-reads
// the item into the caller's copy. Returns false on No, when there is no maintainer (after an
// error message), or when the item has disappeared.
bool TfrmArvoInventorySuperItemMaint::askForSalesUnit(store::tInventoryItem& item) {
    while (!(item.SalesUnit > 0)) {
        if (!maintainer_ || LogMessageDlg(kNeedsSalesUnit, MsgType::Confirmation, Btn::YesNo) != Mr::Yes) {
            if (!maintainer_)
                LogMessageDlg("Item " + store::numberText(item.ItemID) +
                                  " has no Quantity Sold In; give it one in the item's maintenance first",
                              MsgType::Error, Btn::OK);
            return false;
        }
        maintainer_(this, item.FacilityID, item.ItemID);
        auto again = InventoryObj->ItemList->GetItem(item.FacilityID, item.ItemID);
        if (!again) return false;
        item = *again;
    }
    return true;
}

// An item must be selected; it is read again first. A component already in the list is ignored
// without a message, kidRefusal may veto it with a reason, and a missing sales unit must be fixed
// before the row is added.
void TfrmArvoInventorySuperItemMaint::add() {
    if (!selected_) {
        refuse("Please Enter an Item ID", ui->edtItem);
        return;
    }
    // Read it again: the item window may have changed it.
    auto item = InventoryObj->ItemList->GetItem(selected_->FacilityID, selected_->ItemID);
    if (!item) {
        refuse("Item not found in Table", ui->edtItem);
        return;
    }
    if (rowOf(*item) >= 0) return;
    if (auto why = kidRefusal(*InventoryObj, record_.SuperItemId, facility_, *item)) {
        refuse(*why, ui->edtItem);
        return;
    }
    if (!askForSalesUnit(*item)) return;
    addRow(*item);
    showTotal();
}

void TfrmArvoInventorySuperItemMaint::remove() {
    const int row = selected_ ? rowOf(*selected_) : -1;
    if (row < 0) {
        refuse("Item not found in Table", ui->edtItem);
        return;
    }
    // total_ loses exactly the share added for this component.
    total_ -= kidShare(kids_[static_cast<size_t>(row)]);
    kids_.erase(kids_.begin() + row);
    ui->grdKids->removeRow(row);
    {
        // The unit entry is removed with signals blocked. If it was the chosen unit, or nothing is
        // left chosen, the first unit (or none) takes over, and showTotal then runs once below.
        const QSignalBlocker quiet(ui->cbxUnit);
        const int unit = ui->cbxUnit->currentIndex();
        ui->cbxUnit->removeItem(row);
        if (unit == row || ui->cbxUnit->currentIndex() < 0) ui->cbxUnit->setCurrentIndex(kids_.empty() ? -1 : 0);
    }
    showTotal();
    // Row 0 is selected next. When the list empties, facility_ is cleared, so the next item may
    // come from any facility.
    if (!kids_.empty()) {
        ui->grdKids->setCurrentCell(0, 0);
        selectRow(0);
    } else {
        clearSelection();
        facility_.reset();
    }
}

void TfrmArvoInventorySuperItemMaint::findItem() {
    TfrmArvoInventoryItemFind find(InventoryObj, this);
    showModal(find);
    if (find.result() != QDialog::Accepted) return;
    // On Yes, a found item from another facility is routed through itemLeft by its ID, so the
    // same-facility lookup and copy offer apply; No clears the entry.
    if (facility_ && find.FacilityID() != *facility_) {
        if (LogMessageDlg("This Item is not in the same Facility as the other Items in this Super Item. Do you "
                          "want to use this Item in the same Facility?",
                          MsgType::Confirmation, Btn::YesNo) != Mr::Yes) {
            clearSelection();
            return;
        }
        selected_.reset();
        ui->edtItem->setText(q(store::numberText(find.ItemID())));
        itemLeft();
        return;
    }
    fillFacilities(find.ItemID(), find.FacilityID());
    if (auto item = InventoryObj->ItemList->GetItem(find.FacilityID(), find.ItemID())) selectItem(*item);
}

void TfrmArvoInventorySuperItemMaint::maintainItem() {
    // Saves the super item first and stops if that fails.
    if (!maintainer_ || !save()) return;
    const double id = ui->edtItem->AsFloat();
    const int index = ui->cbxFacilityID->currentIndex();
    std::optional<int> facility;
    if (index >= 0 && index < static_cast<int>(facilityIds_.size())) facility = facilityIds_[static_cast<size_t>(index)];
    // An ID found in no facility is offered for adding in facility_, or in facility 0 when none is
    // fixed. With no ID entered, -1 is passed to the item window.
    if (id > 0 && !facility) {
        if (LogMessageDlg("Item Not Found, do you want to add it?", MsgType::Confirmation, Btn::YesNo) != Mr::Yes)
            return;
        facility = facility_ ? *facility_ : 0;
    }
    maintainer_(this, facility.value_or(0), id > 0 ? id : -1);
    if (!(id > 0)) return;
    // Afterwards the entry is refreshed, and if the item is a component, its grid row, unit name
    // and share of total_ follow the item as it is now.
    fillFacilities(id, facility);
    const int shown = ui->cbxFacilityID->currentIndex();
    if (shown < 0) return;
    auto item = InventoryObj->ItemList->GetItem(facilityIds_[static_cast<size_t>(shown)], id);
    if (!item) return;
    selectItem(*item);
    const int row = rowOf(*item);
    if (row < 0) return;
    // The grid row follows the item as it is now.
    total_ -= kidShare(kids_[static_cast<size_t>(row)]);
    // The old share is taken out first. If the item still lacks a sales unit, the old share is put
    // back and removal is offered instead.
    if (!(item->SalesUnit > 0) && !askForSalesUnit(*item)) {
        total_ += kidShare(kids_[static_cast<size_t>(row)]);
        if (LogMessageDlg("Do you want to Remove Item?", MsgType::Confirmation, Btn::YesNo) == Mr::Yes) remove();
        return;
    }
    kids_[static_cast<size_t>(row)] = *item;
    total_ += kidShare(*item);
    ui->grdKids->item(row, 1)->setText(q(item->ItemName));
    ui->grdKids->item(row, 2)->setText(QString::number(item->QuantityOnHand, 'f', 4));
    ui->cbxUnit->setItemText(row, q(item->ItemName));
    showTotal();
}

bool TfrmArvoInventorySuperItemMaint::saveRecord() {
    if (ui->edtName->text().trimmed().isEmpty()) {
        refuse("Please enter a SuperItem Name", ui->edtName);
        return false;
    }
    store::tInventorySuperItem r = record_;
    r.SuperItemName = ui->edtName->text().toStdString();
    std::vector<KidKey> kids;
    // Components are saved as item and facility key pairs, in grid order.
    for (const auto& k : kids_) kids.push_back({k.ItemID, k.FacilityID});
    maint::saveSuperItem(*InventoryObj, r, loadedId(), kids);
    record_ = r;
    return true;
}

// On Yes, the copy may take its items from another facility chosen in the picker; No, Cancel or no
// choice leaves from empty. The copy is then loaded into this window.
bool TfrmArvoInventorySuperItemMaint::duplicateRecord() {
    std::optional<int> from;
    if (LogMessageDlg("Do you want to use the same items but from a different facility?", MsgType::Confirmation,
                      Btn::YesNo) == Mr::Yes) {
        std::vector<int> ids = superDuplicateFacilities(*InventoryObj, recordId());
        std::vector<std::string> names;
        for (int f : ids) {
            auto fac = InventoryObj->FacilityList->GetFacility(f);
            names.push_back(fac ? fac->FacilityName : std::string());
        }
        TfrmArvoInventoryGetFacility picker(this);
        picker.setFacilities(ids, names);
        showModal(picker);
        if (picker.result() == QDialog::Accepted && picker.chosenFacility() >= 0) from = picker.chosenFacility();
    }
    const std::int64_t copy = maint::duplicateRecord(*InventoryObj, Entity::SuperItem, recordId(), false, from);
    load(copy, true);
    return true;
}

void TfrmArvoInventorySuperItemMaint::printRecord() {
    // The preview goes through the showModal seam.
    previewRecord(keys::Entity::SuperItem, recordId(), this, InventoryObj->session().db(), showModal);
}

}  // namespace arvo::maint
