/*
 * Builds one find form for any non-item master entity from its EntityInfo: the entity decides
 * which contains boxes, choice drop-down and field criterion show, and super items add item, name
 * and facility criteria. Each ID and name combo pair is kept on the same index by signals, and
 * parallel vectors hold the numeric identifier for each combo index, index 0 meaning no choice.
 * search turns the read criteria into a Criteria through recordFindCriteria, runs a ListQuery over
 * the entity's table and hands its model to showResults. takeRow stores the chosen row's key as
 * the record identifier.
 */
#include "maintenance/gui/RecordFindWindow.h"

#include <QTableView>

#include "app/Inventory.h"
#include "controls/TBrellinEdit.h"
#include "config/MessageLog.h"
#include "maintenance/gui/ListTableModel.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/LocationList.h"
#include "store/VendorList.h"
#include "ui_RecordFindForm.h"

namespace arvo::maint {

RecordFindWindow::RecordFindWindow(Entity entity, tInventory* inventory, QWidget* parent)
    : FindWindowBase(parent), InventoryObj(inventory), entity_(entity), ui(std::make_unique<Ui::RecordFindForm>()) {
    // The form's widgets exist only after setupUi, so it must come before setupFind and every ui->
    // access below.
    ui->setupUi(this);
    setupFind(ui->grdResults, ui->btnSearch, ui->btnOK, ui->btnCancel);
    const EntityInfo& info = entityInfo(entity);
    setWindowTitle(info.findCaption);
    ui->edtID->setEditMask("0000000000");
    ui->edtItemID->setEditMask("00000000000000");
    // An identifier left empty is no criterion (not record 0).
    for (TBrellinEdit* id : {ui->edtID, ui->edtItemID}) id->setLeaveBlank(true);

    QLabel* labels[] = {ui->lblContains1, ui->lblContains2, ui->lblContains3, ui->lblContains4};
    QLineEdit* edits[] = {ui->edtContains1, ui->edtContains2, ui->edtContains3, ui->edtContains4};
    // Only the first info.contains.size() boxes show, with the entity's labels; at most four
    // exist.
    for (size_t i = 0; i < 4; ++i) {
        const bool used = i < info.contains.size();
        labels[i]->setVisible(used);
        edits[i]->setVisible(used);
        if (used) labels[i]->setText(info.contains[i].first);
    }

    const bool superItem = entity == Entity::SuperItem;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblItemID, ui->edtItemID, ui->lblItemName, ui->edtItemName,
                                                      ui->lblFacility, ui->cbxFacilityID, ui->cbxFacilityName})
        w->setVisible(superItem);

    // Visibility follows info.choiceField, while only the location and item type entities fill
    // these combos below.
    const bool choice = info.choiceField != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblChoice, ui->cbxChoiceID, ui->cbxChoiceName})
        w->setVisible(choice);

    tInventory& inv = *InventoryObj;
    if (entity == Entity::Location) {
        ui->lblChoice->setText(info.choiceLabel);
        // Locations get a blank name entry and item types a "None" entry at index 0, matching the
        // 0 that fillChoice puts first in choiceIds_.
        fillChoice(ui->cbxChoiceID, ui->cbxChoiceName, inv.LocationList->GetLocationList(),
                   inv.LocationList->GetLocationNameList(), choiceIds_, "");
    } else if (entity == Entity::ItemType) {
        ui->lblChoice->setText(info.choiceLabel);
        fillChoice(ui->cbxChoiceID, ui->cbxChoiceName, inv.VendorList->GetVendorList(),
                   inv.VendorList->GetVendorNameList(), choiceIds_, "None");
    }
    if (superItem)
        fillChoice(ui->cbxFacilityID, ui->cbxFacilityName, inv.FacilityList->GetFacilityList(),
                   inv.FacilityList->GetFacilityNameList(), facilityIds_, "");

    const auto& fields = recordFindFields(entity);
    const bool hasFields = !fields.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblField, ui->cbxField, ui->edtFieldText})
        w->setVisible(hasFields);
    // The empty first entry means no field, so combo index i stands for fields[i - 1].
    ui->cbxField->addItem("");
    for (const FindField& f : fields) ui->cbxField->addItem(f.label);
    // Index 0 is "True"; readCriteria reads yes as index 0.
    ui->cbxFieldYesNo->addItems({"True", "False"});
    if (entity == Entity::ItemType) {
        // The item type's name lists start with "None".
        auto ids = [](std::vector<std::string> v) {
            std::vector<int> out{0};
            for (auto& s : v) out.push_back(std::stoi(s));
            return out;
        };
        auto names = [](std::vector<std::string> v) {
            v.insert(v.begin(), "None");
            return v;
        };
        deptIds_ = ids(inv.DepartmentList->GetDepartmentList());
        deptNames_ = names(inv.DepartmentList->GetDepartmentNameList());
        locIds_ = ids(inv.LocationList->GetLocationList());
        locNames_ = names(inv.LocationList->GetLocationNameList());
        vendIds_ = ids(inv.VendorList->GetVendorList());
        vendNames_ = names(inv.VendorList->GetVendorNameList());
    }
    // Puts the field controls in their no-field state; with no fields at all the text box it just
    // showed is hidden again.
    fieldChosen(0);
    if (!hasFields) ui->edtFieldText->hide();

    // Connected only after the combos are filled, so adding the first entry, which moves the index
    // from -1 to 0, does not run fieldChosen a second time.
    connect(ui->cbxField, &QComboBox::currentIndexChanged, this, &RecordFindWindow::fieldChosen);
    // Each pair follows the other's index; Qt emits currentIndexChanged only on a real change, so
    // the two connections do not loop.
    for (auto [a, b] : {std::pair{ui->cbxChoiceID, ui->cbxChoiceName}, std::pair{ui->cbxFacilityID, ui->cbxFacilityName},
                        std::pair{ui->cbxFieldID, ui->cbxFieldName}}) {
        connect(a, &QComboBox::currentIndexChanged, b, &QComboBox::setCurrentIndex);
        connect(b, &QComboBox::currentIndexChanged, a, &QComboBox::setCurrentIndex);
    }
}

RecordFindWindow::~RecordFindWindow() = default;

void RecordFindWindow::fillChoice(QComboBox* ids, QComboBox* names, const std::vector<std::string>& idList,
                                  const std::vector<std::string>& nameList, std::vector<int>& out,
                                  const QString& blankName) {
    // out[i] is the identifier at combo index i, with 0 for the blank entry; ids {"3", "7"} give
    // out {0, 3, 7}. The names combo lines up only when nameList has idList's length and order.
    out.assign(1, 0);
    ids->addItem("");
    names->addItem(blankName);
    for (const auto& s : idList) {
        out.push_back(std::stoi(s));
        ids->addItem(QString::fromStdString(s));
    }
    for (const auto& n : nameList) names->addItem(QString::fromStdString(n));
}

void RecordFindWindow::fieldChosen(int index) {
    const auto& fields = recordFindFields(entity_);
    // Index 0 gives no field, so the kind falls back to Text and the text box shows read-only and
    // disabled.
    const FindField* f = index > 0 ? &fields[static_cast<size_t>(index - 1)] : nullptr;
    const FindKind kind = f ? f->kind : FindKind::Text;
    ui->edtFieldText->setVisible(kind == FindKind::Text);
    ui->edtFieldText->setReadOnly(!f);
    ui->edtFieldText->setEnabled(f != nullptr);
    ui->edtFieldNumber->setVisible(kind == FindKind::Number || kind == FindKind::Money);
    // The mask gives a number four decimals and money two, with a leading dollar sign.
    if (kind == FindKind::Number) ui->edtFieldNumber->setEditMask("00000000000000.0000");
    if (kind == FindKind::Money) ui->edtFieldNumber->setEditMask("$00000000000000.00");
    ui->cbxFieldYesNo->setVisible(kind == FindKind::YesNo);
    ui->cbxFieldID->setVisible(kind == FindKind::Identifier);
    ui->cbxFieldName->setVisible(kind == FindKind::Name);
    // Only identifier and name kinds need the ID and name combos filled.
    if (kind != FindKind::Identifier && kind != FindKind::Name) return;
    // Department lists are the default; location and vendor sources switch both pointers together.
    const std::vector<int>* ids = &deptIds_;
    const std::vector<std::string>* names = &deptNames_;
    if (f->source == FindField::Source::Location) ids = &locIds_, names = &locNames_;
    if (f->source == FindField::Source::Vendor) ids = &vendIds_, names = &vendNames_;
    // Signals are blocked so clearing and refilling one combo does not move the other through the
    // index link before both hold the new list.
    for (QComboBox* c : {ui->cbxFieldID, ui->cbxFieldName}) c->blockSignals(true);
    ui->cbxFieldID->clear();
    ui->cbxFieldName->clear();
    for (int id : *ids) ui->cbxFieldID->addItem(QString::number(id));
    for (const auto& n : *names) ui->cbxFieldName->addItem(QString::fromStdString(n));
    for (QComboBox* c : {ui->cbxFieldID, ui->cbxFieldName}) c->blockSignals(false);
}

RecordFindCriteria RecordFindWindow::readCriteria() const {
    RecordFindCriteria c;
    // An empty ID box leaves c.id at its default, so it is no criterion.
    if (!ui->edtID->text().trimmed().isEmpty()) c.id = ui->edtID->AsInteger();
    // All four texts are pushed, hidden boxes included, so contains always has four entries in box
    // order.
    for (QLineEdit* e : {ui->edtContains1, ui->edtContains2, ui->edtContains3, ui->edtContains4})
        c.contains.push_back(e->text().toStdString());
    // Index 0 is the blank entry and sets no choice.
    if (int i = ui->cbxChoiceID->currentIndex(); i > 0) c.choice = choiceIds_[static_cast<size_t>(i)];
    if (entity_ == Entity::SuperItem) {
        if (!ui->edtItemID->text().trimmed().isEmpty()) c.itemId = ui->edtItemID->AsFloat();
        c.itemName = ui->edtItemName->text().toStdString();
        if (int i = ui->cbxFacilityID->currentIndex(); i > 0) c.facility = facilityIds_[static_cast<size_t>(i)];
    }
    // -1 means no field; other values index recordFindFields in combo order.
    c.field.field = ui->cbxField->currentIndex() - 1;
    if (c.field.field >= 0) {
        switch (recordFindFields(entity_)[static_cast<size_t>(c.field.field)].kind) {
            case FindKind::Text: c.field.text = ui->edtFieldText->text().toStdString(); break;
            case FindKind::Number:
            case FindKind::Money: c.field.number = ui->edtFieldNumber->AsFloat(); break;
            case FindKind::YesNo: c.field.yes = ui->cbxFieldYesNo->currentIndex() == 0; break;
            case FindKind::Identifier:
            // Both kinds read the ID combo, which the name combo keeps on the same index, so
            // picking the third name reads the third identifier.
            case FindKind::Name: c.field.id = ui->cbxFieldID->currentText().toInt(); break;
        }
    }
    return c;
}

void RecordFindWindow::search() {
    const EntityInfo& info = entityInfo(entity_);
    Criteria criteria;
    // recordFindCriteria throws std::invalid_argument for criteria it cannot use; the message is
    // shown and the previous results stay.
    try {
        criteria = recordFindCriteria(entity_, readCriteria());
    } catch (const std::invalid_argument& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    // The key column is info.key, so takeRow reads column 0 as the record identifier.
    auto query = std::make_unique<ListQuery>(InventoryObj->session().db(), store::table(info.table),
                                             std::vector<std::string>{info.key}, info.findOrder);
    query->setCriteria(criteria);
    auto model = std::make_unique<ListTableModel>(std::move(query));
    // The criteria are kept only when showResults reports rows; assigning model_ afterwards keeps
    // the previous model alive until the new one is shown.
    if (showResults(model.get(), info.noResult)) criteria_ = std::move(criteria);
    model_ = std::move(model);
}

// Column 0 of the key is info.key, the entity's identifier.
void RecordFindWindow::takeRow(int row) { recordId_ = integerValue(model_->key(row)[0]); }

}  // namespace arvo::maint
