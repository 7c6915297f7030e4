/*
 * The item search dialog. The constructor sets the masks and fills the lookup lists, and only then
 * connects the handlers; fieldChosen swaps in the value control for the chosen extra field. search
 * turns the controls into ItemFindCriteria, converts them with itemFindCriteria and runs a
 * ListQuery over the item table keyed on ItemID and FacilityID. takeRow then reads the chosen
 * row's two keys into itemId_ and facilityId_.
 */
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"

#include <QTableView>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "maintenance/gui/ListTableModel.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/VendorList.h"
#include "ui_TfrmArvoInventoryItemFind.h"

namespace arvo::maint {

namespace {

// Index 0 holds 0 for the blank entry, so identifiers line up with withBlank's names; std::stoi
// throws std::invalid_argument on text that is not a number.
std::vector<int> toIds(const std::vector<std::string>& ids) {
    std::vector<int> out{0};
    for (const auto& s : ids) out.push_back(std::stoi(s));
    return out;
}

std::vector<std::string> withBlank(std::vector<std::string> names) {
    names.insert(names.begin(), std::string());
    return names;
}

}  // namespace

TfrmArvoInventoryItemFind::TfrmArvoInventoryItemFind(tInventory* inventory, QWidget* parent)
    : FindWindowBase(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryItemFind>()) {
    ui->setupUi(this);
    setupFind(ui->grdResults, ui->btnSearch, ui->btnOK, ui->btnCancel);
    ui->edtItemID->setEditMask("00000000000000");
    // An identifier left empty is no criterion (not item 0).
    ui->edtItemID->setLeaveBlank(true);
    ui->edtFieldNumber->setEditMask("00000000000000.0000");
    ui->cbxStatus->addItems({"", "Active", "Inactive", "Dead"});
    ui->cbxFieldYesNo->addItems({"True", "False"});
    // The blank first entry makes a combo index equal to its itemFindFields index plus 1;
    // readCriteria and fieldChosen undo that offset.
    ui->cbxField->addItem("");
    for (const FindField& f : itemFindFields()) ui->cbxField->addItem(f.label);
    // The lists are filled, and fieldChosen(0) sets the no-field state, before the connections
    // below exist, so neither step fires the index syncing or fieldChosen.
    fillLists();
    fieldChosen(0);

    connect(ui->cbxField, &QComboBox::currentIndexChanged, this, &TfrmArvoInventoryItemFind::fieldChosen);
    connect(ui->cbxFacilityID, &QComboBox::currentIndexChanged, ui->cbxFacilityName, &QComboBox::setCurrentIndex);
    connect(ui->cbxFacilityName, &QComboBox::currentIndexChanged, ui->cbxFacilityID, &QComboBox::setCurrentIndex);
    connect(ui->cbxFieldID, &QComboBox::currentIndexChanged, ui->cbxFieldName, &QComboBox::setCurrentIndex);
    connect(ui->cbxFieldName, &QComboBox::currentIndexChanged, ui->cbxFieldID, &QComboBox::setCurrentIndex);
}

TfrmArvoInventoryItemFind::~TfrmArvoInventoryItemFind() = default;

// With no inventory, every list stays empty. The facility drop-downs get a blank first entry, so
// index i on either side maps to facilityIds_[i].
void TfrmArvoInventoryItemFind::fillLists() {
    if (!InventoryObj) return;
    tInventory& inv = *InventoryObj;
    facilityIds_ = toIds(inv.FacilityList->GetFacilityList());
    auto facNames = withBlank(inv.FacilityList->GetFacilityNameList());
    ui->cbxFacilityID->addItem("");
    for (size_t i = 1; i < facilityIds_.size(); ++i) ui->cbxFacilityID->addItem(QString::number(facilityIds_[i]));
    for (const auto& n : facNames) ui->cbxFacilityName->addItem(QString::fromStdString(n));
    deptIds_ = toIds(inv.DepartmentList->GetDepartmentList());
    deptNames_ = withBlank(inv.DepartmentList->GetDepartmentNameList());
    typeIds_ = toIds(inv.ItemTypeList->GetItemTypeList());
    typeNames_ = withBlank(inv.ItemTypeList->GetItemTypeNameList());
    locIds_ = toIds(inv.LocationList->GetLocationList());
    locNames_ = withBlank(inv.LocationList->GetLocationNameList());
    vendIds_ = toIds(inv.VendorList->GetVendorList());
    vendNames_ = withBlank(inv.VendorList->GetVendorNameList());
}

void TfrmArvoInventoryItemFind::fieldChosen(int index) {
    // Index 0 means no field: f stays null, and the Text kind keeps the text edit in view.
    const FindField* f = index > 0 ? &itemFindFields()[static_cast<size_t>(index - 1)] : nullptr;
    const FindKind kind = f ? f->kind : FindKind::Text;
    ui->edtFieldText->setVisible(kind == FindKind::Text);
    // Read-only and grey while no field is chosen.
    ui->edtFieldText->setReadOnly(!f);
    ui->edtFieldText->setEnabled(f != nullptr);
    ui->edtFieldNumber->setVisible(kind == FindKind::Number || kind == FindKind::Money);
    if (kind == FindKind::Number) ui->edtFieldNumber->setEditMask("00000000000000.0000");
    if (kind == FindKind::Money) ui->edtFieldNumber->setEditMask("$00000000000000.00");
    ui->cbxFieldYesNo->setVisible(kind == FindKind::YesNo);
    const bool choice = kind == FindKind::Identifier || kind == FindKind::Name;
    ui->cbxFieldID->setVisible(choice);
    ui->cbxFieldName->setVisible(choice);
    if (!choice) return;
    // Departments are the default source; the other three sources replace both lists. For a
    // Location field, for example, the drop-downs are refilled from locIds_ and locNames_.
    const std::vector<int>* ids = &deptIds_;
    const std::vector<std::string>* names = &deptNames_;
    switch (f->source) {
        case FindField::Source::ItemType: ids = &typeIds_; names = &typeNames_; break;
        case FindField::Source::Location: ids = &locIds_; names = &locNames_; break;
        case FindField::Source::Vendor: ids = &vendIds_; names = &vendNames_; break;
        default: break;
    }
    // Signals are blocked while refilling, so the clear and add calls do not push indices across
    // the half-filled pair.
    ui->cbxFieldID->blockSignals(true);
    ui->cbxFieldName->blockSignals(true);
    ui->cbxFieldID->clear();
    ui->cbxFieldName->clear();
    for (int id : *ids) ui->cbxFieldID->addItem(QString::number(id));
    for (const auto& n : *names) ui->cbxFieldName->addItem(QString::fromStdString(n));
    ui->cbxFieldID->blockSignals(false);
    ui->cbxFieldName->blockSignals(false);
    // An identifier entry shows the identifiers, a name entry the names.
    ui->cbxFieldID->setVisible(kind == FindKind::Identifier);
    ui->cbxFieldName->setVisible(kind == FindKind::Name);
}

ItemFindCriteria TfrmArvoInventoryItemFind::readCriteria() const {
    ItemFindCriteria c;
    // An empty identifier leaves itemId unset rather than searching for item 0.
    if (!ui->edtItemID->text().trimmed().isEmpty()) c.itemId = ui->edtItemID->AsFloat();
    c.name = ui->edtItemName->text().toStdString();
    // Index 0 is the blank entry and sets no facility. Status index 1 to 3 becomes 0 to 2.
    if (int i = ui->cbxFacilityID->currentIndex(); i > 0) c.facility = facilityIds_[static_cast<size_t>(i)];
    if (int i = ui->cbxStatus->currentIndex(); i > 0) c.status = i - 1;
    // -1 means no extra field is searched.
    c.field.field = ui->cbxField->currentIndex() - 1;
    if (c.field.field >= 0) {
        const FindField& f = itemFindFields()[static_cast<size_t>(c.field.field)];
        switch (f.kind) {
            case FindKind::Text: c.field.text = ui->edtFieldText->text().toStdString(); break;
            case FindKind::Number:
            case FindKind::Money: c.field.number = ui->edtFieldNumber->AsFloat(); break;
            case FindKind::YesNo: c.field.yes = ui->cbxFieldYesNo->currentIndex() == 0; break;
            case FindKind::Identifier:
            // Both kinds read the ID drop-down, which the sync connection keeps on the entry
            // chosen in the name drop-down.
            case FindKind::Name: c.field.id = ui->cbxFieldID->currentText().toInt(); break;
        }
    }
    return c;
}

void TfrmArvoInventoryItemFind::search() {
    Criteria criteria;
    try {
        // A std::invalid_argument from the conversion is shown and the search is abandoned, so the
        // previous results and criteria stay.
        criteria = itemFindCriteria(readCriteria());
    } catch (const std::invalid_argument& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    auto& items = *InventoryObj->ItemList;
    auto query = std::make_unique<ListQuery>(*items.GetTable(), items.definition(),
                                             std::vector<std::string>{"ItemID", "FacilityID"}, itemFindOrder());
    query->setCriteria(criteria);
    auto model = std::make_unique<ListTableModel>(std::move(query));
    // criteria_ is replaced only when showResults returns true. The model is kept either way, and
    // the previous one is freed only after the new one has been handed to showResults.
    if (showResults(model.get(), "No Items Found")) criteria_ = std::move(criteria);
    model_ = std::move(model);
}

void TfrmArvoInventoryItemFind::takeRow(int row) {
    auto key = model_->key(row);
    // The key order follows the column list given to the query: ItemID as a double, then
    // FacilityID as a 64-bit integer. std::get throws std::bad_variant_access if a key holds
    // another type.
    itemId_ = std::get<double>(key[0]);
    facilityId_ = static_cast<int>(std::get<std::int64_t>(key[1]));
}

}  // namespace arvo::maint
