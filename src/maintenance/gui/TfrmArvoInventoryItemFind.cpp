#include "maintenance/gui/TfrmArvoInventoryItemFind.h"

#include <QKeyEvent>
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
    : QDialog(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryItemFind>()) {
    ui->setupUi(this);
    ui->edtItemID->setEditMask("00000000000000");
    ui->edtFieldNumber->setEditMask("00000000000000.0000");
    for (QPushButton* b : {ui->btnSearch, ui->btnOK, ui->btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    ui->btnOK->setEnabled(false);
    ui->cbxStatus->addItems({"", "Active", "Inactive", "Dead"});
    ui->cbxFieldYesNo->addItems({"True", "False"});
    ui->cbxField->addItem("");
    for (const FindField& f : itemFindFields()) ui->cbxField->addItem(f.label);
    fillLists();
    fieldChosen(0);

    ui->grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grdResults->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdResults->installEventFilter(this);

    connect(ui->cbxField, &QComboBox::currentIndexChanged, this, &TfrmArvoInventoryItemFind::fieldChosen);
    connect(ui->cbxFacilityID, &QComboBox::currentIndexChanged, ui->cbxFacilityName, &QComboBox::setCurrentIndex);
    connect(ui->cbxFacilityName, &QComboBox::currentIndexChanged, ui->cbxFacilityID, &QComboBox::setCurrentIndex);
    connect(ui->cbxFieldID, &QComboBox::currentIndexChanged, ui->cbxFieldName, &QComboBox::setCurrentIndex);
    connect(ui->cbxFieldName, &QComboBox::currentIndexChanged, ui->cbxFieldID, &QComboBox::setCurrentIndex);
    connect(ui->btnSearch, &QPushButton::clicked, this, &TfrmArvoInventoryItemFind::search);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmArvoInventoryItemFind::takeCurrentRow);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->grdResults, &QTableView::doubleClicked, this, &TfrmArvoInventoryItemFind::takeCurrentRow);

    // The hidden "Shortcuts" menu.
    auto shortcut = [this](const char* text, const char* key, auto slot) {
        auto* a = new QAction(text, this);
        a->setShortcut(QKeySequence(key));
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    shortcut("OK", "Ctrl+O", &TfrmArvoInventoryItemFind::takeCurrentRow);
    shortcut("Cancel", "Ctrl+L", &QDialog::reject);
}

TfrmArvoInventoryItemFind::~TfrmArvoInventoryItemFind() = default;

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
    const std::vector<int>* ids = &deptIds_;
    const std::vector<std::string>* names = &deptNames_;
    switch (f->source) {
        case FindField::Source::ItemType: ids = &typeIds_; names = &typeNames_; break;
        case FindField::Source::Location: ids = &locIds_; names = &locNames_; break;
        case FindField::Source::Vendor: ids = &vendIds_; names = &vendNames_; break;
        default: break;
    }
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
    if (!ui->edtItemID->text().trimmed().isEmpty()) c.itemId = ui->edtItemID->AsFloat();
    c.name = ui->edtItemName->text().toStdString();
    if (int i = ui->cbxFacilityID->currentIndex(); i > 0) c.facility = facilityIds_[static_cast<size_t>(i)];
    if (int i = ui->cbxStatus->currentIndex(); i > 0) c.status = i - 1;
    c.field.field = ui->cbxField->currentIndex() - 1;
    if (c.field.field >= 0) {
        const FindField& f = itemFindFields()[static_cast<size_t>(c.field.field)];
        switch (f.kind) {
            case FindKind::Text: c.field.text = ui->edtFieldText->text().toStdString(); break;
            case FindKind::Number:
            case FindKind::Money: c.field.number = ui->edtFieldNumber->AsFloat(); break;
            case FindKind::YesNo: c.field.yes = ui->cbxFieldYesNo->currentIndex() == 0; break;
            case FindKind::Identifier:
            case FindKind::Name: c.field.id = ui->cbxFieldID->currentText().toInt(); break;
        }
    }
    return c;
}

void TfrmArvoInventoryItemFind::search() {
    Criteria criteria;
    try {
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
    ui->grdResults->setModel(model.get());
    model_ = std::move(model);
    if (model_->rowCount() > 0) {
        criteria_ = std::move(criteria);
        ui->btnOK->setEnabled(true);
        ui->grdResults->selectRow(0);
    } else {
        ui->btnOK->setEnabled(false);
        LogMessageDlg("No Items Found", MsgType::Information, Btn::OK);
    }
}

void TfrmArvoInventoryItemFind::takeCurrentRow() {
    if (!ui->btnOK->isEnabled() || !model_) return;
    int row = ui->grdResults->currentIndex().isValid() ? ui->grdResults->currentIndex().row() : 0;
    auto key = model_->key(row);
    itemId_ = std::get<double>(key[0]);
    facilityId_ = static_cast<int>(std::get<std::int64_t>(key[1]));
    accept();
}

void TfrmArvoInventoryItemFind::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        search();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmArvoInventoryItemFind::eventFilter(QObject* watched, QEvent* event) {
    // A key press in the results takes the current row (arrows still move).
    if (watched == ui->grdResults && event->type() == QEvent::KeyPress && ui->btnOK->isEnabled()) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || !k->text().trimmed().isEmpty()) {
            takeCurrentRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace arvo::maint
