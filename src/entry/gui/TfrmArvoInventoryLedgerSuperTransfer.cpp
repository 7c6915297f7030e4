#include "entry/gui/TfrmArvoInventoryLedgerSuperTransfer.h"

#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "costing/CostingMath.h"
#include "report/EntryReports.h"
#include "ui_TfrmArvoInventoryLedgerSuperTransfer.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryLedgerSuperTransfer::TfrmArvoInventoryLedgerSuperTransfer(tInventory& inventory,
                                                                           LedgerService& ledger, QWidget* parent)
    : EntryWindow(inventory, ledger, EntryType::SuperManualTransfer, parent),
      ui(std::make_unique<Ui::TfrmArvoInventoryLedgerSuperTransfer>()) {
    ui->setupUi(this);
    cost_ = new EnteredCost(ui->edtCostPer, this);
    using M = EntryLinesModel;
    using T = SuperManualTransferLine;
    setUp(formWidgets(ui.get(), {ui->edtTransferQty, ui->edtCostPer}),
          {M::itemColumn(tr("From Item ID"), &T::FromItemID), M::itemColumn(tr("To Item ID"), &T::ToItemID),
           M::numberColumn(tr("Facility ID"), &T::FacilityID), M::qtyColumn(tr("Transfer Qty"), &T::TransferQty),
           M::qtyColumn(tr("From Old Qty"), &T::FromOld), M::qtyColumn(tr("From New Qty"), &T::FromNew),
           M::qtyColumn(tr("To Old Qty"), &T::ToOld), M::qtyColumn(tr("To New Qty"), &T::ToNew)});
    connect(ui->cbxToItemID, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingTo_) showItem();
    });
    previewOnLeave(ui->edtTransferQty, false);
    clearInputs();
}

TfrmArvoInventoryLedgerSuperTransfer::~TfrmArvoInventoryLedgerSuperTransfer() = default;

double TfrmArvoInventoryLedgerSuperTransfer::toItem() const {
    return ui->cbxToItemID->currentIndex() < 0 ? 0 : ui->cbxToItemID->currentData().toDouble();
}

void TfrmArvoInventoryLedgerSuperTransfer::itemFacilityShown(double item, int facility) {
    if (item == kidsItem_ && facility == kidsFacility_) return;
    kidsItem_ = item;
    kidsFacility_ = facility;
    settingTo_ = true;
    ui->cbxToItemID->clear();
    if (item != 0 && facility != 0)
        for (double kid : entry::otherKids(inventory(), item, facility))
            ui->cbxToItemID->addItem(QString::fromStdString(itemIdText(kid)), kid);
    settingTo_ = false;
}

void TfrmArvoInventoryLedgerSuperTransfer::lineChosen(const LedgerLine& l) {
    const auto& t = std::get<SuperManualTransferLine>(l);
    itemFacilityShown(t.FromItemID, t.FacilityID);
    settingTo_ = true;
    int at = ui->cbxToItemID->findData(t.ToItemID);
    if (at < 0) {
        ui->cbxToItemID->addItem(QString::fromStdString(itemIdText(t.ToItemID)), t.ToItemID);
        at = ui->cbxToItemID->count() - 1;
    }
    ui->cbxToItemID->setCurrentIndex(at);
    settingTo_ = false;
}

void TfrmArvoInventoryLedgerSuperTransfer::adjustOld(ValueSet& old) {
    if (viewMode()) return;
    if (auto it = running_.find(currentItem()); it != running_.end()) old.Qty = it->second;
    showCost();
}

std::optional<std::pair<double, double>> TfrmArvoInventoryLedgerSuperTransfer::toQuantities(double q) {
    const double to = toItem();
    if (to == 0 || currentFacility() == 0) return std::nullopt;
    auto dest = entry::itemInfo(ledger(), currentFacility(), to);
    auto from = entry::itemInfo(ledger(), currentFacility(), currentItem());
    if (!dest || !from) return std::nullopt;
    double old = dest->values.Qty;
    if (auto it = running_.find(to); it != running_.end() && !viewMode()) old = it->second;
    if (!(dest->salesUnit > 0)) return std::make_pair(old, old);
    return std::make_pair(old, old + q * from->salesUnit / dest->salesUnit);
}

void TfrmArvoInventoryLedgerSuperTransfer::showCost() {
    // The cost values stock the from item does not have.
    const bool shown = !(oldValues().Qty > 0);
    ui->edtCostPer->setVisible(shown);
    ui->lblCostPer->setVisible(shown);
}

void TfrmArvoInventoryLedgerSuperTransfer::clearInputs() {
    ui->edtTransferQty->setAsFloat(0);
    cost_->reset();
    auto to = toQuantities(0);
    ui->edtToOldQty->setText(to ? EntryLinesModel::qtyText(to->first) : QString());
    ui->edtToNewQty->clear();
}

void TfrmArvoInventoryLedgerSuperTransfer::showLineInputs(const LedgerLine& l) {
    const auto& t = std::get<SuperManualTransferLine>(l);
    ui->edtTransferQty->setAsFloat(t.TransferQty);
    cost_->show(t.CostPer);
    ui->edtToOldQty->setText(EntryLinesModel::qtyText(t.ToOld.Qty));
    ui->edtToNewQty->setText(EntryLinesModel::qtyText(t.ToNew.Qty));
}

LedgerLine TfrmArvoInventoryLedgerSuperTransfer::probe(double item, int facility) const {
    SuperManualTransferLine t;
    t.FromItemID = item;
    t.ToItemID = toItem();
    t.FacilityID = facility;
    return t;
}

ValueSet TfrmArvoInventoryLedgerSuperTransfer::previewNew(const ValueSet& old) {
    const double q = ui->edtTransferQty->AsFloat();
    ValueSet n = old;
    n.Qty = old.Qty - q;
    if (auto to = toQuantities(q)) {
        ui->edtToOldQty->setText(EntryLinesModel::qtyText(to->first));
        ui->edtToNewQty->setText(EntryLinesModel::qtyText(to->second));
    }
    return n;
}

std::optional<LedgerLine> TfrmArvoInventoryLedgerSuperTransfer::checkedLine(double item, int facility,
                                                                            const entry::ItemInfo& info,
                                                                            const ValueSet& old, const ValueSet&) {
    const double to = toItem();
    auto dest = to != 0 ? entry::itemInfo(ledger(), facility, to) : std::nullopt;
    if (!dest) {
        refuse("Not a valid To Item", ui->cbxToItemID);
        return std::nullopt;
    }
    const double q = ui->edtTransferQty->AsFloat();
    if (q == 0) {
        refuse("Transfer Quantity cannot be 0", ui->edtTransferQty);
        return std::nullopt;
    }
    const std::optional<Money> cost = ui->edtCostPer->isVisible() ? cost_->entered() : std::nullopt;
    if (!(old.Qty > 0) && cost.value_or(entry::shownCost(info.values)) == Money()) {
        refuse("Must enter a cost per unit", ui->edtCostPer);
        return std::nullopt;
    }
    if (info.status != store::ItemState::Active || dest->status != store::ItemState::Active) {
        LogMessageDlg("This item is inactive or dead", MsgType::Information, Btn::OK);
        return std::nullopt;
    }
    // Quantities are converted by the items' SalesUnit; without one they cannot be.
    const std::pair<double, const entry::ItemInfo*> both[] = {{item, &info}, {to, &*dest}};
    for (auto [id, x] : both)
        if (!(x->salesUnit > 0)) {
            const std::string text =
                "Item " + itemIdText(id) + " has no Quantity Sold In, so it cannot be converted";
            LogMessageDlg(text, MsgType::Error, Btn::OK);
            return std::nullopt;
        }
    auto toQty = toQuantities(q);
    SuperManualTransferLine t;
    t.FromItemID = item;
    t.ToItemID = to;
    t.FacilityID = facility;
    t.TransferQty = q;
    t.CostPer = cost.value_or(currentCostMarker());
    t.FromOld = old;
    t.ToOld = dest->values;
    t.ToOld.Qty = toQty->first;
    t.FromNew = old;
    t.FromNew.Qty = old.Qty - q;
    t.ToNew = t.ToOld;
    t.ToNew.Qty = toQty->second;
    running_[item] = t.FromNew.Qty;
    running_[to] = t.ToNew.Qty;
    return t;
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerSuperTransfer::printout(const std::vector<LedgerLine>& lines,
                                                                                    Timestamp when) {
    // Dated by the transfer report's keys, as the transfers between facilities.
    return printoutOf(report::TqrArvoInventoryRptSuperTransferRpt::build(ledger().database(), lines, when),
                      keys::report::Transfer);
}

}  // namespace arvo
