/*
 * Detail window logic: a one-line editor (item, facility, vendor, unit, quantity, cost) feeds an
 * OrderBuilder, and a grid lists the builder's lines. Choosing a grid row loads that line into the
 * editor; Add reads the editor back and puts it into the builder. The editor keeps quantity and
 * cost per single unit in singleQty_ and singleCost_ and shows them converted by the chosen unit's
 * size. syncing_ is raised while the code fills boxes or the grid, so its own changes do not
 * trigger facilityChosen or rowChosen. Generate, Cancel, Escape and Close each end the window
 * through finished_, so builder_->abandon() runs at most once.
 */
#include "purchasing/gui/TfrmArvoInventoryPOCreate.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <cmath>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "controls/TBrellinEdit.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include "platform/Frontend.h"
#include "purchasing/gui/TfrmArvoInventoryPOGetVendor.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/POList.h"
#include "store/VendorList.h"
#include "ui_TfrmArvoInventoryPOCreate.h"

namespace arvo {

using namespace arvo::purchasing;

namespace {

// Four decimals for every quantity shown, in the grid and in the on-hand field.
QString qty(double q) { return QString::number(q, 'f', 4); }

// Both boxes get the same entries in the same order, each carrying the id as data, so index i in
// one box names the same entry as index i in the other; an empty list clears both.
void fillChoices(QComboBox* ids, QComboBox* names, const std::vector<Choice>& choices) {
    ids->clear();
    names->clear();
    for (const auto& c : choices) {
        ids->addItem(QString::number(c.id), c.id);
        names->addItem(QString::fromStdString(c.name), c.id);
    }
}

// 0 when nothing is selected, otherwise the id stored as the entry's data.
int chosen(QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

// Keeps an identifier box and its name box on the same entry.
void pair(QComboBox* a, QComboBox* b, const std::function<void()>& after = {}) {
    // Hooked to `activated`, which Qt emits only on a user's choice, so the setCurrentIndex on the
    // partner box does not echo back; `after` runs once per choice.
    QObject::connect(a, &QComboBox::activated, b, [=](int i) {
        b->setCurrentIndex(i);
        if (after) after();
    });
    QObject::connect(b, &QComboBox::activated, a, [=](int i) {
        a->setCurrentIndex(i);
        if (after) after();
    });
}

}  // namespace

TfrmArvoInventoryPOCreate::TfrmArvoInventoryPOCreate(tInventory& inventory, int po, Mode mode, bool existed,
                                                     QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfrmArvoInventoryPOCreate>()),
      inventory_(inventory),
      po_(po),
      mode_(mode),
      existed_(existed) {
    ui->setupUi(this);
    showModal = [](QDialog& d) { return d.exec(); };
    // The builder decides the effective mode, so it is built before lblMode and FormActivate read
    // mode_.
    builder_ = std::make_unique<OrderBuilder>(inventory_, po_, mode_);
    mode_ = builder_->mode();  // an order that is no longer open is only viewed

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({tr("Item ID"), tr("Facility"), tr("Vendor"), tr("Order Qty"),
                                       tr("Order Unit"), tr("Single Units"), tr("Cost")});
    ui->grdPOItems->setModel(model_);
    ui->grdPOItems->horizontalHeader()->setStretchLastSection(true);
    // Rows selected by refreshLines run under syncing_ and are ignored here; only the user's row
    // changes load the editor.
    connect(ui->grdPOItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (!syncing_ && i.isValid()) rowChosen(i.row());
            });

    addActions({ui->actFind, ui->actMaintain, ui->actAdd, ui->actRemove, ui->actStanding, ui->actReorders,
                ui->actGenerate, ui->actCancel});
    const std::pair<QPushButton*, QAction*> commands[] = {
        {ui->btnAdd, ui->actAdd},           {ui->btnRemove, ui->actRemove},     {ui->btnGenerate, ui->actGenerate},
        {ui->btnCancel, ui->actCancel},     {ui->btnStanding, ui->actStanding}, {ui->btnReorders, ui->actReorders},
        {ui->btnFindItem, ui->actFind},     {ui->btnItemMaint, ui->actMaintain}};
    const std::function<void()> handlers[] = {
        [this] { btnAddClick(); },      [this] { btnRemoveClick(); },   [this] { btnGenerateClick(); },
        [this] { btnCancelClick(); },   [this] { btnStandingClick(); }, [this] { btnReordersClick(); },
        [this] { btnFindItemClick(); }, [this] { btnItemMaintClick(); }};
    // commands and handlers are matched by index, so both arrays must keep the same order. A
    // shortcut runs its command only while the button is enabled and visible, so View mode, which
    // disables them and hides Generate, blocks shortcuts too.
    for (size_t i = 0; i < std::size(commands); ++i) {
        auto [button, action] = commands[i];
        connect(button, &QPushButton::clicked, this, handlers[i]);
        connect(action, &QAction::triggered, this, [button, h = handlers[i]] {
            if (button->isEnabled() && button->isVisible()) h();
        });
    }
    // Reloads only when the number changed, so tabbing through the field keeps the edits made so
    // far.
    connect(ui->edtItemID, &TBrellinEdit::exited, this, [this] {
        const double item = ui->edtItemID->AsFloat();
        if (item != item_) loadItem(item, 0);
    });
    // A facility choice reloads the item's details for that facility; the vendor boxes only mirror
    // each other.
    pair(ui->cbxFacilityID, ui->cbxFacilityName, [this] { facilityChosen(); });
    pair(ui->cbxVendorID, ui->cbxVendorName);
    connect(ui->cbxUnit, &QComboBox::activated, this, [this] { unitChosen(); });
    connect(ui->edtQty, &TBrellinEdit::exited, this, [this] { quantityLeft(); });
    connect(ui->edtCost, &TBrellinEdit::exited, this, [this] { costLeft(); });

    ui->lblPOID->setText(QString::number(po_));
    ui->lblMode->setText(mode_ == Mode::New ? "NEW" : mode_ == Mode::Edit ? "EDIT" : "VIEW");
}

TfrmArvoInventoryPOCreate::~TfrmArvoInventoryPOCreate() = default;

// FormActivate runs on the first show only; later shows do not reset the editor or the grid.
void TfrmArvoInventoryPOCreate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TfrmArvoInventoryPOCreate::FormActivate() {
    auto header = inventory_.POList->GetPO(po_);
    // The reason shows for a deleted order, and for a line that has one.
    const bool showReason = mode_ != Mode::New && header && !isStatus(header->Status, status::Open);
    ui->lblReason->setVisible(showReason);
    ui->memReason->setVisible(showReason);
    if (header && isStatus(header->Status, status::UserDelete))
        ui->memReason->setPlainText(QString::fromStdString(header->Reason));

    // View disables every editor field and line command and turns Cancel into Close; Edit fixes
    // the facility and vendor boxes to the order's own.
    if (mode_ == Mode::View) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->edtItemID, ui->cbxFacilityID, ui->cbxFacilityName,
                                                           ui->cbxVendorID, ui->cbxVendorName, ui->cbxUnit,
                                                           ui->edtQty, ui->edtCost})
            w->setEnabled(false);
        for (QPushButton* b : {ui->btnAdd, ui->btnRemove, ui->btnStanding, ui->btnReorders, ui->btnGenerate,
                               ui->btnFindItem, ui->btnItemMaint})
            b->setEnabled(false);
        ui->btnGenerate->setVisible(false);
        ui->btnCancel->setText(tr("C&lose"));
    } else if (mode_ == Mode::Edit) {
        ui->btnGenerate->setText(tr("&Update PO"));
        restoreOrderBoxes();
    } else {
        ui->btnGenerate->setText(tr("&Generate PO's"));
    }
    // refreshLines selects the first row under syncing_, so the editor is loaded with an explicit
    // rowChosen(0).
    refreshLines(builder_->lines().empty() ? std::nullopt : std::optional<size_t>(0));
    if (!builder_->lines().empty()) rowChosen(0);
}

// In Edit mode each pair of boxes holds exactly one entry, the order's facility or vendor, with an
// empty name when the lookup finds nothing. Other modes and a missing header leave the boxes
// untouched.
void TfrmArvoInventoryPOCreate::restoreOrderBoxes() {
    if (mode_ != Mode::Edit) return;
    auto h = inventory_.POList->GetPO(po_);
    if (!h) return;
    std::vector<Choice> f{{h->Facility, ""}}, v{{h->VendorID, ""}};
    if (auto r = inventory_.FacilityList->GetFacility(h->Facility)) f[0].name = r->FacilityName;
    if (auto r = inventory_.VendorList->GetVendor(h->VendorID)) v[0].name = r->VendorName;
    fillChoices(ui->cbxFacilityID, ui->cbxFacilityName, f);
    fillChoices(ui->cbxVendorID, ui->cbxVendorName, v);
}

// Resets every editor field and the single-unit values, and returns the Add button to "Add". The
// order's boxes are refilled in Edit mode and emptied otherwise.
void TfrmArvoInventoryPOCreate::clearEditor() {
    syncing_ = true;
    item_ = 0;
    ui->edtItemID->setAsFloat(0);
    ui->edtItemName->clear();
    ui->edtMfgID->clear();
    ui->edtOnHand->clear();
    ui->cbxUnit->clear();
    ui->edtQty->setAsFloat(0);
    ui->edtCost->setAsFloat(0);
    ui->lblExplain->clear();
    singleQty_ = 0;
    singleCost_ = Money();
    if (mode_ == Mode::Edit) {
        restoreOrderBoxes();
    } else {
        fillChoices(ui->cbxFacilityID, ui->cbxFacilityName, {});
        fillChoices(ui->cbxVendorID, ui->cbxVendorName, {});
    }
    ui->btnAdd->setText(tr("A&dd"));
    syncing_ = false;
}

// Item 0 clears the editor. Outside Edit, the boxes list the item's facilities and select
// `facility`; when it is 0 or not listed, the first entry is selected. In Edit the facility is
// fixed: a nonzero facility that differs, such as 3 asked on an order of facility 5, is refused.
void TfrmArvoInventoryPOCreate::loadItem(double item, int facility) {
    if (item == 0) return clearEditor();
    item_ = item;
    if (mode_ != Mode::Edit) {
        fillChoices(ui->cbxFacilityID, ui->cbxFacilityName, facilitiesOfItem(inventory_, item));
        const int at = facility ? ui->cbxFacilityID->findData(facility) : 0;
        ui->cbxFacilityID->setCurrentIndex(at < 0 ? 0 : at);
        ui->cbxFacilityName->setCurrentIndex(ui->cbxFacilityID->currentIndex());
    } else if (facility && facility != chosen(ui->cbxFacilityID)) {
        LogMessageDlg("Cannot add an Item from another Facility to this Purchase Order", MsgType::Error, Btn::OK);
        return clearEditor();
    }
    facilityChosen();
}

// Ignored while syncing or with no item. For a missing item it offers maintenance; if the item
// then exists at any facility, the editor reloads it, otherwise it is cleared. The units carry
// their size as data, and DefaultType selects one only when it is in range, else entry 0. New mode
// lists the item's vendors, and with none it stops with the fields half filled. Edit mode accepts
// only the item's primary, secondary or tertiary vendor and asks before using a non-primary one.
// An existing line for this item and facility then supplies the vendor, unit, quantity and cost.
void TfrmArvoInventoryPOCreate::facilityChosen() {
    if (syncing_ || item_ == 0) return;
    const int facility = chosen(ui->cbxFacilityID);
    auto x = facility ? inventory_.ItemList->GetItem(facility, item_) : std::nullopt;
    if (!x) {
        if (LogMessageDlg("Item Not Found, do you wish to add it?", MsgType::Error, Btn::YesNo) == Mr::Yes) {
            const double item = item_;
            maint::ShowItemMaint(inventory_, facility, item, this, [this](QDialog& d) { showModal(d); });
            if (!facilitiesOfItem(inventory_, item).empty()) return loadItem(item, 0);
        }
        return clearEditor();
    }
    syncing_ = true;
    ui->edtItemName->setText(QString::fromStdString(x->ItemName));
    ui->edtMfgID->setText(QString::fromStdString(x->MfgsID));
    ui->cbxUnit->clear();
    for (const auto& u : orderUnitsOf(*x)) ui->cbxUnit->addItem(QString::fromStdString(u.name), u.quantity);
    ui->cbxUnit->setCurrentIndex(x->DefaultType >= 0 && x->DefaultType < ui->cbxUnit->count() ? x->DefaultType : 0);
    if (mode_ == Mode::New) {
        const auto vendors = vendorsOfItem(inventory_, *x);
        fillChoices(ui->cbxVendorID, ui->cbxVendorName, vendors);
        if (vendors.empty()) {
            syncing_ = false;
            LogMessageDlg("No Vendors for this Item", MsgType::Error, Btn::OK);
            return;
        }
    } else if (mode_ == Mode::Edit) {
        const int vendor = chosen(ui->cbxVendorID);
        if (vendor != x->PrimaryVendorID && vendor != x->SecondaryVendorID && vendor != x->TertiaryVendorID) {
            syncing_ = false;
            LogMessageDlg("Current Vendor is not listed as a Vendor for this Item", MsgType::Error, Btn::OK);
            return clearEditor();
        }
        if (vendor != x->PrimaryVendorID &&
            LogMessageDlg("Not Primary Vendor. Do you wish to continue?", MsgType::Confirmation, Btn::YesNo) !=
                Mr::Yes) {
            syncing_ = false;
            return clearEditor();
        }
    }
    singleCost_ = x->DefaultCost;
    singleQty_ = 0;
    ui->lblExplain->clear();
    if (auto i = builder_->find(item_, facility)) {
        const OrderLine& l = builder_->lines()[*i];
        ui->btnAdd->setText(tr("E&dit"));
        const int v = ui->cbxVendorID->findData(l.vendor);
        if (v >= 0) {
            ui->cbxVendorID->setCurrentIndex(v);
            ui->cbxVendorName->setCurrentIndex(v);
        }
        const int u = ui->cbxUnit->findText(QString::fromStdString(l.unit.name));
        if (u >= 0) ui->cbxUnit->setCurrentIndex(u);
        singleQty_ = l.singleUnits();
        singleCost_ = l.cost;
        ui->lblExplain->setText(QString::fromStdString(l.explain.text()));
    } else {
        ui->btnAdd->setText(tr("A&dd"));
    }
    syncing_ = false;
    showEditorValues();
}

// Shows the single-unit values in the chosen unit; with no unit selected the size is 1. Example:
// singleQty_ 24 at size 12 shows 2; a single cost of 0.50 shows 6.00; on hand is divided the same
// way.
void TfrmArvoInventoryPOCreate::showEditorValues() {
    const double size = ui->cbxUnit->currentIndex() < 0 ? 1 : ui->cbxUnit->currentData().toDouble();
    ui->edtQty->setAsFloat(singleQty_ / size);
    ui->edtCost->setAsFloat(singleCost_.mulQty(size).toDouble());
    auto x = item_ ? inventory_.ItemList->GetItem(chosen(ui->cbxFacilityID), item_) : std::nullopt;
    ui->edtOnHand->setText(x ? qty(x->QuantityOnHand / size) : QString());
}

// Any entry after the first whose size is not above zero reverts to entry 0 before the values are
// shown.
void TfrmArvoInventoryPOCreate::unitChosen() {
    if (ui->cbxUnit->currentIndex() > 0 && !(ui->cbxUnit->currentData().toDouble() > 0)) {
        LogMessageDlg("Unit of Measure Quantity must be positive. Using Single Unit instead.", MsgType::Error,
                      Btn::OK);
        ui->cbxUnit->setCurrentIndex(0);
    }
    showEditorValues();
}

// Converts the typed quantity back to single units. Example: 2.5 at size 12 gives 30; a third at
// size 1 gives 0.333.
void TfrmArvoInventoryPOCreate::quantityLeft() {
    const double size = ui->cbxUnit->currentIndex() < 0 ? 1 : ui->cbxUnit->currentData().toDouble();
    // Thousandths of a single unit, as the editor keeps them.
    singleQty_ = std::round(ui->edtQty->AsFloat() * size * 1000) / 1000;
}

// Example: a cost of 6.00 at size 12 is kept as the cost of one single unit, 6.00 divided by 12.
void TfrmArvoInventoryPOCreate::costLeft() {
    const double size = ui->cbxUnit->currentIndex() < 0 ? 1 : ui->cbxUnit->currentData().toDouble();
    singleCost_ = Money::fromDouble(ui->edtCost->AsFloat()).divQty(size);
}

void TfrmArvoInventoryPOCreate::btnAddClick() {
    if (mode_ == Mode::View) return;
    const double typed = ui->edtItemID->AsFloat();
    if (typed != item_) loadItem(typed, 0);
    // Quantity and cost are read again because the fields' exited signals may not have fired when
    // Add is clicked.
    quantityLeft();
    costLeft();
    OrderLine l;
    l.item = item_;
    l.facility = chosen(ui->cbxFacilityID);
    l.vendor = chosen(ui->cbxVendorID);
    l.unit = {ui->cbxUnit->currentText().toStdString(),
              ui->cbxUnit->currentIndex() < 0 ? 1 : ui->cbxUnit->currentData().toDouble()};
    if (l.unit.name.empty()) l.unit.name = SingleUnit;
    l.orderQty = ui->edtQty->AsFloat();
    l.cost = singleCost_;
    l.explain.rule = "manual";
    try {
        // Taken before any put, so the on-order warning below only concerns lines not yet in the
        // builder.
        const bool isNew = !builder_->find(l.item, l.facility);
        auto x = l.item && l.facility ? inventory_.ItemList->GetItem(l.facility, l.item) : std::nullopt;
        // An item at a facility with no row in the item table: the trial put lets the builder
        // throw OrderError before the question. The trial line is removed, and the line stays only
        // when the user agrees and the put below runs.
        if (l.item && l.facility && !x) {
            builder_->put(l);  // checks first; only then the question
            builder_->remove(l.item, l.facility);
            if (LogMessageDlg("Item not found in Item table. Do you wish to Add it anyway?", MsgType::Confirmation,
                              Btn::YesNo) != Mr::Yes)
                return;
        } else if (isNew && x && x->ItemStatus != 1 && x->ItemStatus != 2 && l.vendor && l.orderQty != 0 &&
                   l.cost != Money()) {
            const double onOrder = builder_->onOrder(l.item, l.facility);
            if (onOrder > 0 &&
                LogMessageDlg(QString::number(onOrder).toStdString() + " already on order.  Proceed with this order?",
                              MsgType::Confirmation, Btn::YesNo) != Mr::Yes)
                return;
        }
        // The line's "Quantity Basis" records on hand and on order for known items only.
        if (x) {
            l.explain.onHand = x->QuantityOnHand;
            l.explain.onOrder = builder_->onOrder(l.item, l.facility);
            l.explain.season = "always";
        }
        // put returns the line's index, which is selected in the grid; the editor is then emptied
        // for the next item.
        const size_t at = builder_->put(l);
        changed_ = true;
        refreshLines(at);
        clearEditor();
        ui->edtItemID->setFocus();
    } catch (const OrderError& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

// Removes the line matching the editor's item and facility. The next selection keeps the same
// index, or the last line: removing index 4 of 5 lines selects index 3.
void TfrmArvoInventoryPOCreate::btnRemoveClick() {
    if (mode_ == Mode::View) return;
    const auto at = builder_->find(item_, chosen(ui->cbxFacilityID));
    if (item_ == 0 || !at) {
        LogMessageDlg("Item not found in Table", MsgType::Error, Btn::OK);
        return;
    }
    builder_->remove(item_, chosen(ui->cbxFacilityID));
    changed_ = true;
    if (builder_->lines().empty()) {
        refreshLines();
        clearEditor();
        return;
    }
    const size_t next = std::min(*at, builder_->lines().size() - 1);
    refreshLines(next);
    rowChosen(static_cast<int>(next));
}

// Rebuilds the whole grid from the builder. The selection is set under syncing_, so it does not
// reload the editor, and an index past the last line selects nothing.
void TfrmArvoInventoryPOCreate::refreshLines(std::optional<size_t> select) {
    syncing_ = true;
    model_->removeRows(0, model_->rowCount());
    for (const auto& l : builder_->lines()) {
        QList<QStandardItem*> row;
        for (const QString& t :
             {QString::fromStdString(store::numberText(l.item)), QString::number(l.facility), QString::number(l.vendor),
              qty(l.orderQty), QString::fromStdString(l.unit.name), qty(l.singleUnits()),
              QString::fromStdString(l.cost.toString())})
            row.push_back(new QStandardItem(t));
        model_->appendRow(row);
    }
    if (select && *select < builder_->lines().size())
        ui->grdPOItems->setCurrentIndex(model_->index(static_cast<int>(*select), 0));
    syncing_ = false;
}

// Out-of-range rows are ignored. In Edit mode the facility is fixed, so facilityChosen does the
// loading. Otherwise the line's facility is selected; a known item loads through facilityChosen,
// which finds this line in the builder. An unknown item is shown straight from the line, with its
// vendor and unit as the only entries.
void TfrmArvoInventoryPOCreate::rowChosen(int row) {
    if (row < 0 || row >= static_cast<int>(builder_->lines().size())) return;
    const OrderLine l = builder_->lines()[static_cast<size_t>(row)];
    syncing_ = true;
    ui->edtItemID->setAsFloat(l.item);
    syncing_ = false;
    item_ = l.item;
    if (mode_ == Mode::Edit) {
        facilityChosen();
    } else {
        syncing_ = true;
        fillChoices(ui->cbxFacilityID, ui->cbxFacilityName, facilitiesOfItem(inventory_, l.item));
        int at = ui->cbxFacilityID->findData(l.facility);
        if (at < 0) {  // an item not in the item table, ordered anyway
            ui->cbxFacilityID->addItem(QString::number(l.facility), l.facility);
            ui->cbxFacilityName->addItem(QString(), l.facility);
            at = ui->cbxFacilityID->count() - 1;
        }
        ui->cbxFacilityID->setCurrentIndex(at);
        ui->cbxFacilityName->setCurrentIndex(at);
        syncing_ = false;
        if (inventory_.ItemList->GetItem(l.facility, l.item)) {
            facilityChosen();
        } else {
            fillChoices(ui->cbxVendorID, ui->cbxVendorName, {{l.vendor, ""}});
            ui->cbxUnit->clear();
            ui->cbxUnit->addItem(QString::fromStdString(l.unit.name), l.unit.quantity);
            singleQty_ = l.singleUnits();
            singleCost_ = l.cost;
            ui->btnAdd->setText(tr("E&dit"));
            showEditorValues();
        }
    }
    // Set last, so the basis also shows on the unknown-item path.
    ui->lblExplain->setText(QString::fromStdString(l.explain.text()));
}

// changed_ is set only when something was added, and the last line is selected. The first 10
// skipped items are listed, with "..." when there are more.
void TfrmArvoInventoryPOCreate::bulkDone(const BulkResult& r) {
    changed_ = changed_ || r.added > 0;
    refreshLines(builder_->lines().empty() ? std::nullopt : std::optional<size_t>(builder_->lines().size() - 1));
    LogMessageDlg(r.message(), MsgType::Information, Btn::OK);
    if (!r.skipped.empty()) {
        std::string text = std::to_string(r.skipped.size()) + " items were left out:";
        for (size_t i = 0; i < r.skipped.size() && i < 10; ++i)
            text += "\nItem " + store::numberText(r.skipped[i].item) + " at facility " +
                    std::to_string(r.skipped[i].facility) + ": " + r.skipped[i].reason;
        if (r.skipped.size() > 10) text += "\n...";
        LogMessageDlg(text, MsgType::Warning, Btn::OK);
    }
    restoreOrderBoxes();
}

// In Edit mode the picker starts at the order's vendor; cancelling it or picking vendor 0 adds
// nothing.
void TfrmArvoInventoryPOCreate::btnStandingClick() {
    if (mode_ == Mode::View) return;
    TfrmArvoInventoryPOGetVendor pick(inventory_, this);
    if (mode_ == Mode::Edit) pick.setVendor(chosen(ui->cbxVendorID));
    if (showModal(pick) != QDialog::Accepted || pick.vendor() == 0) return;
    try {
        auto progress = frontend().createProgress("Standing Orders");
        bulkDone(builder_->addStanding(pick.vendor(), 0, progress.get()));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

void TfrmArvoInventoryPOCreate::btnReordersClick() {
    if (mode_ == Mode::View) return;
    try {
        auto progress = frontend().createProgress("Low Stock");
        bulkDone(builder_->addLowStock(0, 0, progress.get()));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

// The item loads at the facility the search returned; in Edit mode loadItem refuses a different
// one.
void TfrmArvoInventoryPOCreate::btnFindItemClick() {
    if (mode_ == Mode::View) return;
    maint::TfrmArvoInventoryItemFind find(&inventory_, this);
    showModal(find);
    if (find.result() != QDialog::Accepted) return;
    ui->edtItemID->setAsFloat(find.ItemID());
    loadItem(find.ItemID(), find.FacilityID());
}

// -1 is passed when no positive item number is typed, and only a positive item is reloaded
// afterwards.
void TfrmArvoInventoryPOCreate::btnItemMaintClick() {
    if (mode_ == Mode::View) return;
    const double item = ui->edtItemID->AsFloat();
    maint::ShowItemMaint(inventory_, chosen(ui->cbxFacilityID), item > 0 ? item : -1, this,
                         [this](QDialog& d) { showModal(d); });
    if (item > 0) loadItem(item, chosen(ui->cbxFacilityID));
}

// In Edit mode an empty order only shows the notice; generate still runs. finished_ is set only
// after generate succeeds, so after a failure Cancel or Close can still abandon a new order. An
// update shows no result message.
void TfrmArvoInventoryPOCreate::btnGenerateClick() {
    if (mode_ == Mode::View || finished_) return;
    try {
        const bool update = mode_ == Mode::Edit;
        if (update && builder_->lines().empty())
            LogMessageDlg("To fully remove a PO you must delete it from the Ledger Area", MsgType::Information,
                          Btn::OK);
        auto r = builder_->generate();
        finished_ = true;
        if (!update) LogMessageDlg(r.message(), MsgType::Information, Btn::OK);
        done(kGenerated);
    } catch (const std::exception& e) {
        // Nothing was stored: the lines stay here to be corrected or cancelled.
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

// Only a new order not stored before the window opened is abandoned. finished_ is set first, so an
// error is shown once and abandon is never tried again.
void TfrmArvoInventoryPOCreate::leave(bool keepHeader) {
    if (finished_) return;
    finished_ = true;
    try {
        if (mode_ == Mode::New && !existed_) builder_->abandon(keepHeader);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

// The question is asked only for an unfinished, editable window whose lines changed.
bool TfrmArvoInventoryPOCreate::confirmDiscard() {
    if (finished_ || mode_ == Mode::View || !changed_) return true;
    return LogMessageDlg("Discard the lines of this entry?", MsgType::Confirmation, Btn::YesNo) == Mr::Yes;
}

// Cancel abandons with keepHeader false; Escape (reject) and Close pass true.
void TfrmArvoInventoryPOCreate::btnCancelClick() {
    if (!confirmDiscard()) return;
    leave(false);
    done(kClosed);
}

void TfrmArvoInventoryPOCreate::reject() {
    if (!confirmDiscard()) return;
    leave(true);
    done(kClosed);
}

void TfrmArvoInventoryPOCreate::closeEvent(QCloseEvent* event) {
    if (!finished_ && !confirmDiscard()) {
        event->ignore();
        return;
    }
    leave(true);
    event->accept();
    // A window already generated keeps kGenerated; every other close reports kClosed.
    if (result() != kGenerated) setResult(kClosed);
}

}  // namespace arvo
