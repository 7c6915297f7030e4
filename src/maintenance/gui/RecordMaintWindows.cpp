/*
 * Implements the facility and vendor window (one form, record held in facility shape), the
 * location window and the department window on the RecordMaintWindow base, plus the factory the
 * list windows use. Each constructor sets up its form and connections, then calls setupCommands.
 * The base calls readRecord to load the window's record_ copy, fillControls to show it and
 * saveRecord to check and write it. Each saveRecord starts from record_, so fields without a
 * control survive, and replaces record_ only once the write has returned. Vendors are converted to
 * the facility shape on read and back on save.
 */
#include "maintenance/gui/RecordMaintWindows.h"

#include <QComboBox>
#include <algorithm>
#include <QLabel>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "controls/TBrellinEdit.h"
#include "maintenance/RecordEdit.h"
#include "maintenance/gui/MasterPrintWindows.h"
#include "maintenance/gui/TfrmArvoInventoryItemTypeMaint.h"
#include "maintenance/gui/TfrmArvoInventorySuperItemMaint.h"
#include "store/VendorList.h"
#include "ui_AddressMaintForm.h"
#include "ui_DepartmentMaintForm.h"
#include "ui_LocationMaintForm.h"

namespace arvo::maint {

namespace {

// Conversion shorthands: q turns a std::string into a QString, and s reads a line edit's text back
// as a std::string.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }

// Limits an identifier edit to whole numbers of up to six digits, 0 to 999999.
void identifierField(TBrellinEdit* e) {
    e->setDataType(TBrellinEdit::DTInteger);
    e->setEditMask("000000");
    e->setRangeLow("0");
    e->setRangeHigh("999999");
}

// Read-only also takes the edit out of the Tab order and paints its base in the window colour so
// it looks grey; editable restores focus and a white base.
void greyIdentifier(TBrellinEdit* e, bool readOnly) {
    e->setReadOnly(readOnly);
    e->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, readOnly ? e->palette().color(QPalette::Window) : QColor(Qt::white));
    e->setPalette(p);
}

// The braced list fills the facility's members in declaration order, so it depends on that order
// running Id, Name, Contact1 and on through Comment3 exactly as listed.
store::tInventoryFacility asFacility(const store::tInventoryVendor& v) {
    return {v.VendorId, v.VendorName, v.Contact1, v.Contact2, v.Address1, v.Address2, v.City, v.StateAb,
            v.Zip,      v.Country,    v.Phone,    v.CellPhone, v.Fax,     v.Email,    v.Comment1, v.Comment2,
            v.Comment3};
}

// Copies field by field into a default vendor, so any vendor member not named here keeps its
// default.
store::tInventoryVendor asVendor(const store::tInventoryFacility& f) {
    store::tInventoryVendor v;
    v.VendorId = f.FacilityId;
    v.VendorName = f.FacilityName;
    v.Contact1 = f.Contact1;
    v.Contact2 = f.Contact2;
    v.Address1 = f.Address1;
    v.Address2 = f.Address2;
    v.City = f.City;
    v.StateAb = f.StateAb;
    v.Zip = f.Zip;
    v.Country = f.Country;
    v.Phone = f.Phone;
    v.CellPhone = f.CellPhone;
    v.Fax = f.Fax;
    v.Email = f.Email;
    v.Comment1 = f.Comment1;
    v.Comment2 = f.Comment2;
    v.Comment3 = f.Comment3;
    return v;
}

// Maps the window's entity onto the print key; a value outside the six cases falls through to
// Facility.
keys::Entity printEntity(Entity e) {
    switch (e) {
        case Entity::Facility: return keys::Entity::Facility;
        case Entity::Vendor: return keys::Entity::Vendor;
        case Entity::Location: return keys::Entity::Location;
        case Entity::Department: return keys::Entity::Department;
        case Entity::ItemType: return keys::Entity::ItemType;
        case Entity::SuperItem: return keys::Entity::SuperItem;
    }
    return keys::Entity::Facility;
}

}  // namespace

// ---- Facility and vendor ---------------------------------------------------

AddressMaintWindow::AddressMaintWindow(Entity entity, tInventory* inventory, RecordListWindow* list, QWidget* parent)
    : RecordMaintWindow(entity, inventory, list, parent), ui(std::make_unique<Ui::AddressMaintForm>()) {
    ui->setupUi(this);
    identifierField(ui->edtID);
    greyIdentifier(ui->edtID, true);
    // Only the vendor window relabels; the facility window keeps the form's texts.
    if (entity == Entity::Vendor) {
        setWindowTitle("Maintain Vendor");
        ui->lblID->setText("Vendor ID");
        ui->lblName->setText("Vendor Name");
    }
    connect(ui->edtCountry, &QLineEdit::textChanged, this, &AddressMaintWindow::countryChanged);
    setupCommands();
}

AddressMaintWindow::~AddressMaintWindow() = default;

QLineEdit* AddressMaintWindow::nameEdit() const { return ui->edtName; }

// The identifier is narrowed to int for the list lookups. A missing record gives a default one
// that carries the requested identifier, and returns false.
bool AddressMaintWindow::readRecord(std::int64_t id) {
    const int n = static_cast<int>(id);
    std::optional<store::tInventoryFacility> found;
    if (entity() == Entity::Facility) {
        found = InventoryObj->FacilityList->GetFacility(n);
    } else if (auto v = InventoryObj->VendorList->GetVendor(n)) {
        found = asFacility(*v);
    }
    record_ = found ? *found : store::tInventoryFacility{};
    record_.FacilityId = n;
    return found.has_value();
}

void AddressMaintWindow::fillControls() {
    const auto& r = record_;
    ui->edtID->setAsInteger(r.FacilityId);
    ui->edtName->setText(q(r.FacilityName));
    ui->edtContact1->setText(q(r.Contact1));
    ui->edtContact2->setText(q(r.Contact2));
    ui->edtAddress1->setText(q(r.Address1));
    ui->edtAddress2->setText(q(r.Address2));
    ui->edtCity->setText(q(r.City));
    ui->edtZip->setText(q(r.Zip));
    ui->edtPhone->setText(q(r.Phone));
    ui->edtCellPhone->setText(q(r.CellPhone));
    ui->edtFax->setText(q(r.Fax));
    ui->edtEmail->setText(q(r.Email));
    ui->edtComment1->setText(q(r.Comment1));
    ui->edtComment2->setText(q(r.Comment2));
    ui->edtComment3->setText(q(r.Comment3));
    // The state goes into both controls. findText gives -1 for text that is not one of the
    // drop-down's entries, which leaves the drop-down with no selection.
    ui->edtState->setText(q(r.StateAb));
    ui->cbxState->setCurrentIndex(ui->cbxState->findText(q(r.StateAb)));
    // An empty country is shown as USA, so a record without one starts with the state drop-down.
    const QString country = r.Country.empty() ? QString("USA") : q(r.Country);
    // setText emits textChanged only when the text differs. When it is already the same, for
    // example walking from one USA record to another, countryChanged is called by hand so the
    // state controls follow the new record.
    if (ui->edtCountry->text() == country) countryChanged();
    ui->edtCountry->setText(country);
}

// Shows the drop-down for USA and the free-text edit otherwise. Moving to USA selects the typed
// state if the drop-down has no selection. Moving away copies the drop-down's text into an empty
// edit, so the state carries over either way.
void AddressMaintWindow::countryChanged() {
    const bool usa = ui->edtCountry->text() == "USA";
    ui->cbxState->setVisible(usa);
    ui->edtState->setVisible(!usa);
    if (usa) {
        if (ui->cbxState->currentIndex() < 0) ui->cbxState->setCurrentIndex(ui->cbxState->findText(ui->edtState->text()));
    } else if (ui->edtState->text().isEmpty()) {
        ui->edtState->setText(ui->cbxState->currentText());
    }
}

bool AddressMaintWindow::saveRecord() {
    const bool facility = entity() == Entity::Facility;
    if (ui->edtName->text().trimmed().isEmpty()) {
        refuse(facility ? "Please enter a Facility Name" : "Please enter a Vendor Name", ui->edtName);
        return false;
    }
    store::tInventoryFacility r = record_;
    r.FacilityName = s(ui->edtName);
    r.Contact1 = s(ui->edtContact1);
    r.Contact2 = s(ui->edtContact2);
    r.Address1 = s(ui->edtAddress1);
    r.Address2 = s(ui->edtAddress2);
    r.City = s(ui->edtCity);
    r.Country = s(ui->edtCountry);
    // Reads whichever state control countryChanged shows for the saved country: the drop-down for
    // USA, the edit otherwise.
    r.StateAb = r.Country == "USA" ? ui->cbxState->currentText().toStdString() : s(ui->edtState);
    r.Zip = s(ui->edtZip);
    r.Phone = s(ui->edtPhone);
    r.CellPhone = s(ui->edtCellPhone);
    r.Fax = s(ui->edtFax);
    r.Email = s(ui->edtEmail);
    r.Comment1 = s(ui->edtComment1);
    r.Comment2 = s(ui->edtComment2);
    r.Comment3 = s(ui->edtComment3);
    if (facility)
        maint::saveRecord(*InventoryObj, r, loadedId());
    else
        maint::saveRecord(*InventoryObj, asVendor(r), loadedId());
    // Reached only if the write returned, so a thrown failure leaves record_ as it was.
    record_ = r;
    return true;
}

// Vendors use the base's copy. For a facility, the answer decides only whether items are copied
// too: No still makes the copy, just without items. load(copy, true) marks it as Duplicate's copy,
// which Cancel removes until it is saved; the result is always true.
bool AddressMaintWindow::duplicateRecord() {
    if (entity() == Entity::Vendor) return RecordMaintWindow::duplicateRecord();
    const bool items = LogMessageDlg("Duplicate all items too?", MsgType::Confirmation, Btn::YesNo) == Mr::Yes;
    const std::int64_t copy = maint::duplicateRecord(*InventoryObj, Entity::Facility, recordId(), items);
    load(copy, true);
    return true;
}

void AddressMaintWindow::printRecord() {
    previewRecord(printEntity(entity()), recordId(), this, InventoryObj->session().db(), showModal);
}

TfrmArvoInventoryFacilityMaint::TfrmArvoInventoryFacilityMaint(tInventory* inventory, RecordListWindow* list,
                                                               QWidget* parent)
    : AddressMaintWindow(Entity::Facility, inventory, list, parent) {}

TfrmArvoInventoryVendorMaint::TfrmArvoInventoryVendorMaint(tInventory* inventory, RecordListWindow* list,
                                                           QWidget* parent)
    : AddressMaintWindow(Entity::Vendor, inventory, list, parent) {}

// ---- Location ----------------------------------------------------------------

TfrmArvoInventoryLocationMaint::TfrmArvoInventoryLocationMaint(tInventory* inventory, RecordListWindow* list,
                                                               QWidget* parent)
    : RecordMaintWindow(Entity::Location, inventory, list, parent), ui(std::make_unique<Ui::LocationMaintForm>()) {
    ui->setupUi(this);
    identifierField(ui->edtID);
    greyIdentifier(ui->edtID, true);
    // Either drop-down moves the other to the same entry.
    connect(ui->cbxLocatedAtID, &QComboBox::currentIndexChanged, ui->cbxLocatedAtName, &QComboBox::setCurrentIndex);
    // setCurrentIndex emits only on a real change, so the two connections stop after one round
    // instead of looping.
    connect(ui->cbxLocatedAtName, &QComboBox::currentIndexChanged, ui->cbxLocatedAtID, &QComboBox::setCurrentIndex);
    setupCommands();
}

TfrmArvoInventoryLocationMaint::~TfrmArvoInventoryLocationMaint() = default;

QLineEdit* TfrmArvoInventoryLocationMaint::nameEdit() const { return ui->edtName; }

// As for facilities, a missing location gives a default record carrying the identifier, and
// returns false.
bool TfrmArvoInventoryLocationMaint::readRecord(std::int64_t id) {
    auto found = InventoryObj->LocationList->GetLocation(static_cast<int>(id));
    record_ = found ? *found : store::tInventoryLocation{};
    record_.LocationId = static_cast<int>(id);
    return found.has_value();
}

void TfrmArvoInventoryLocationMaint::fillControls() {
    ui->edtID->setAsInteger(record_.LocationId);
    ui->edtName->setText(q(record_.LocationName));
    ui->edtComment1->setText(q(record_.Comment1));
    ui->edtComment2->setText(q(record_.Comment2));
    ui->edtComment3->setText(q(record_.Comment3));
    // Every other location, "none" first.
    ids_ = {0};
    QStringList idTexts{"0"}, names{""};
    // ids_ and the two text lists grow in step, so an entry's index in either drop-down indexes
    // ids_. The record's own location is skipped so it cannot be placed within itself; the
    // identifier text comes from the list's key.
    for (const auto& [key, l] : InventoryObj->LocationList->GetLocationObjectList()) {
        if (l.LocationId == record_.LocationId) continue;
        ids_.push_back(l.LocationId);
        idTexts << q(key);
        names << q(l.LocationName);
    }
    // Cleared first because fillControls can run again in the same window for another record.
    for (QComboBox* c : {ui->cbxLocatedAtID, ui->cbxLocatedAtName}) c->clear();
    ui->cbxLocatedAtID->addItems(idTexts);
    ui->cbxLocatedAtName->addItems(names);
    // Example: with locations 1, 2 and 3 and location 2 being edited, ids_ is {0, 1, 3}.
    // LocatedAtID 3 selects index 2, 0 selects the blank entry, and an identifier not in ids_
    // selects nothing (-1).
    const auto at = std::find(ids_.begin(), ids_.end(), record_.LocatedAtID);
    ui->cbxLocatedAtID->setCurrentIndex(at == ids_.end() ? -1 : static_cast<int>(at - ids_.begin()));
}

bool TfrmArvoInventoryLocationMaint::saveRecord() {
    if (ui->edtName->text().trimmed().isEmpty()) {
        refuse("Please enter a Location Name", ui->edtName);
        return false;
    }
    store::tInventoryLocation r = record_;
    r.LocationName = s(ui->edtName);
    r.Comment1 = s(ui->edtComment1);
    r.Comment2 = s(ui->edtComment2);
    r.Comment3 = s(ui->edtComment3);
    // A containing location that no longer exists shows no entry; it is
    // kept as it was rather than guessed.
    const int i = ui->cbxLocatedAtID->currentIndex();
    // The bound check also covers -1, the no-selection case left by fillControls.
    if (i >= 0 && i < static_cast<int>(ids_.size())) r.LocatedAtID = ids_[static_cast<size_t>(i)];
    maint::saveRecord(*InventoryObj, r, loadedId());
    record_ = r;
    return true;
}

void TfrmArvoInventoryLocationMaint::printRecord() {
    previewRecord(keys::Entity::Location, recordId(), this, InventoryObj->session().db(), showModal);
}

// ---- Department --------------------------------------------------------------

TfrmArvoInventoryDepartmentMaint::TfrmArvoInventoryDepartmentMaint(tInventory* inventory, RecordListWindow* list,
                                                                   QWidget* parent)
    : RecordMaintWindow(Entity::Department, inventory, list, parent),
      ui(std::make_unique<Ui::DepartmentMaintForm>()) {
    ui->setupUi(this);
    // The identifier stays editable here; fillControls greys it record by record.
    identifierField(ui->edtID);
    setupCommands();
}

TfrmArvoInventoryDepartmentMaint::~TfrmArvoInventoryDepartmentMaint() = default;

QLineEdit* TfrmArvoInventoryDepartmentMaint::nameEdit() const { return ui->edtName; }

// New puts the cursor on the identifier, since a new department's number is typed by the user.
QWidget* TfrmArvoInventoryDepartmentMaint::newRecordFocus() const { return ui->edtID; }

bool TfrmArvoInventoryDepartmentMaint::readRecord(std::int64_t id) {
    // Identifier 0 (and New's -1) is a department still to be numbered.
    std::optional<store::tInventoryDepartment> found;
    if (id > 0) found = InventoryObj->DepartmentList->GetDepartment(static_cast<int>(id));
    record_ = found ? *found : store::tInventoryDepartment{};
    // Any identifier at or below zero is stored as 0, the value that saveRecord refuses until the
    // user types a number.
    record_.DepartmentID = id > 0 ? static_cast<int>(id) : 0;
    return found.has_value();
}

void TfrmArvoInventoryDepartmentMaint::fillControls() {
    ui->edtID->setAsInteger(record_.DepartmentID);
    // The user types the identifier of a department not saved yet.
    greyIdentifier(ui->edtID, record_.DepartmentID != 0 && loadedId() && !createdHere());
    ui->edtName->setText(q(record_.DepartmentName));
    ui->edtComment1->setText(q(record_.Comment1));
    ui->edtComment2->setText(q(record_.Comment2));
    ui->edtComment3->setText(q(record_.Comment3));
}

bool TfrmArvoInventoryDepartmentMaint::saveRecord() {
    // The identifier is checked before the name, so a missing number is reported first.
    const int id = ui->edtID->AsInteger();
    if (id <= 0) {
        refuse("Please enter a Department ID", ui->edtID);
        return false;
    }
    if (ui->edtName->text().trimmed().isEmpty()) {
        refuse("Please enter a Department Name", ui->edtName);
        return false;
    }
    store::tInventoryDepartment r = record_;
    r.DepartmentID = id;
    r.DepartmentName = s(ui->edtName);
    r.Comment1 = s(ui->edtComment1);
    r.Comment2 = s(ui->edtComment2);
    r.Comment3 = s(ui->edtComment3);
    // A RecordRefused thrown by the write is shown with focus on the identifier, and record_ is
    // left unchanged.
    try {
        maint::saveRecord(*InventoryObj, r, loadedId());
    } catch (const RecordRefused& e) {
        refuse(e.what(), ui->edtID);
        return false;
    }
    record_ = r;
    // Once written, the department is in the table, so its identifier is locked like any loaded
    // one.
    greyIdentifier(ui->edtID, true);
    return true;
}

bool TfrmArvoInventoryDepartmentMaint::duplicateRecord() {
    // The copy waits in the window for the identifier the user types.
    record_.DepartmentID = 0;
    // Without a loaded identifier, the next save adds a new department. With no created row,
    // Cancel has nothing to remove, since nothing was written.
    setLoadedId(std::nullopt);
    setCreated(std::nullopt);
    return true;
}

void TfrmArvoInventoryDepartmentMaint::printRecord() {
    previewRecord(keys::Entity::Department, recordId(), this, InventoryObj->session().db(), showModal);
}

// ---- For the list windows ----------------------------------------------------

std::unique_ptr<RecordMaintWindow> makeRecordMaintWindow(Entity e, tInventory* inventory, RecordListWindow* list,
                                                         QWidget* parent) {
    // Each entity gets its concrete window; nullptr is returned only for a value outside the six
    // cases.
    switch (e) {
        case Entity::Facility: return std::make_unique<TfrmArvoInventoryFacilityMaint>(inventory, list, parent);
        case Entity::Vendor: return std::make_unique<TfrmArvoInventoryVendorMaint>(inventory, list, parent);
        case Entity::Location: return std::make_unique<TfrmArvoInventoryLocationMaint>(inventory, list, parent);
        case Entity::Department: return std::make_unique<TfrmArvoInventoryDepartmentMaint>(inventory, list, parent);
        case Entity::ItemType: return std::make_unique<TfrmArvoInventoryItemTypeMaint>(inventory, list, parent);
        case Entity::SuperItem: return std::make_unique<TfrmArvoInventorySuperItemMaint>(inventory, list, parent);
    }
    return nullptr;
}

}  // namespace arvo::maint
