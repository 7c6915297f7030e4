/*
 * Runs the transfer-between-items window on top of EntryWindow: a quantity leaves the from item
 * and reaches a to item, chosen in cbxToItemID, at one facility. It is converted by the ratio of
 * the two items' salesUnit. The to list is filled again from entry::otherKids when the shown item
 * or facility changes, and settingTo_ mutes the combo's change signal while the code edits it.
 * running_ holds the quantity each completed line leaves its two items at, and adjustOld and
 * toQuantities read it outside view mode, so later lines continue from earlier ones.
 */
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
    // Created after setupUi so that edtCostPer already exists to be wrapped.
    cost_ = new EnteredCost(ui->edtCostPer, this);
    using M = EntryLinesModel;
    using T = SuperManualTransferLine;
    setUp(formWidgets(ui.get(), {ui->edtTransferQty, ui->edtCostPer}),
          {M::itemColumn(tr("From Item ID"), &T::FromItemID), itemNameColumn(tr("From Item Name")),
           M::itemColumn(tr("To Item ID"), &T::ToItemID), itemNameColumn(tr("To Item Name"), true),
           M::numberColumn(tr("Facility ID"), &T::FacilityID), M::qtyColumn(tr("Transfer Qty"), &T::TransferQty),
           M::qtyColumn(tr("From Old Qty"), &T::FromOld), M::qtyColumn(tr("From New Qty"), &T::FromNew),
           M::qtyColumn(tr("To Old Qty"), &T::ToOld), M::qtyColumn(tr("To New Qty"), &T::ToNew)});
    // A change the person makes to the to item calls showItem so that the to quantities refresh;
    // changes made while settingTo_ is set are skipped.
    connect(ui->cbxToItemID, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingTo_) showItem();
    });
    previewOnLeave(ui->edtTransferQty, false);
    clearInputs();
}

TfrmArvoInventoryLedgerSuperTransfer::~TfrmArvoInventoryLedgerSuperTransfer() = default;

double TfrmArvoInventoryLedgerSuperTransfer::toItem() const {
    // No selection gives 0, which toQuantities treats as having no to item.
    return ui->cbxToItemID->currentIndex() < 0 ? 0 : ui->cbxToItemID->currentData().toDouble();
}

void TfrmArvoInventoryLedgerSuperTransfer::itemFacilityShown(double item, int facility) {
    // An unchanged item and facility keep the list and its selection.
    if (item == kidsItem_ && facility == kidsFacility_) return;
    kidsItem_ = item;
    kidsFacility_ = facility;
    settingTo_ = true;
    ui->cbxToItemID->clear();
    // A zero item or facility leaves the list empty.
    if (item != 0 && facility != 0)
        for (double kid : entry::otherKids(inventory(), item, facility))
            ui->cbxToItemID->addItem(QString::fromStdString(itemIdText(kid)), kid);
    settingTo_ = false;
}

void TfrmArvoInventoryLedgerSuperTransfer::lineChosen(const LedgerLine& l) {
    const auto& t = std::get<SuperManualTransferLine>(l);
    itemFacilityShown(t.FromItemID, t.FacilityID);
    settingTo_ = true;
    // A stored line's to item may not be among otherKids; it is appended so that the line still
    // shows its own to item.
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
    // Outside view mode, the quantity left by earlier lines replaces the stored one: stored 10 and
    // a line moving 3 give 7.
    if (auto it = running_.find(currentItem()); it != running_.end()) old.Qty = it->second;
    // Called after the adjustment so that the cost field follows the quantity actually shown.
    showCost();
}

std::optional<std::pair<double, double>> TfrmArvoInventoryLedgerSuperTransfer::toQuantities(double q) {
    const double to = toItem();
    if (to == 0 || currentFacility() == 0) return std::nullopt;
    auto dest = entry::itemInfo(ledger(), currentFacility(), to);
    auto from = entry::itemInfo(ledger(), currentFacility(), currentItem());
    if (!dest || !from) return std::nullopt;
    double old = dest->values.Qty;
    // In view mode the stored quantity is kept, so viewing a posted entry is not shifted by lines
    // counted in running_.
    if (auto it = running_.find(to); it != running_.end() && !viewMode()) old = it->second;
    // A to salesUnit that is not positive cannot convert, so the to quantity is shown as
    // unchanged.
    if (!(dest->salesUnit > 0)) return std::make_pair(old, old);
    // For example, moving 2 of an item with salesUnit 12 into an item with salesUnit 1 adds 2 × 12
    // / 1 = 24.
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
    // toQuantities(0) gives the to item's old quantity for display; with no to item, the field is
    // blanked.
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

// Sets only the identifying fields; the quantities stay at their defaults.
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
    // The from item falls by q with no conversion: old 10 and q 3 preview 7.
    n.Qty = old.Qty - q;
    // The to fields are set as a side effect; when no to item can be converted, they keep what
    // they showed.
    if (auto to = toQuantities(q)) {
        ui->edtToOldQty->setText(EntryLinesModel::qtyText(to->first));
        ui->edtToNewQty->setText(EntryLinesModel::qtyText(to->second));
    }
    return n;
}

entry::LineInput TfrmArvoInventoryLedgerSuperTransfer::lineInput(double item, int facility) {
    SuperManualTransferLine t;
    t.FromItemID = item;
    t.ToItemID = toItem();
    t.FacilityID = facility;
    t.TransferQty = ui->edtTransferQty->AsFloat();
    entry::LineInput in;
    in.line = t;
    // The cost is sent only while its field is visible, that is, while the from item has no
    // positive quantity.
    if (ui->edtCostPer->isVisible()) in.cost = cost_->entered();
    return in;
}

bool TfrmArvoInventoryLedgerSuperTransfer::completeLine(LedgerLine& line) {
    auto& t = std::get<SuperManualTransferLine>(line);
    // The to item goes on from where the window's earlier lines left it.
    auto toQty = toQuantities(t.TransferQty);
    // A line with no convertible to item is refused.
    if (!toQty) return false;
    // The to side takes its old quantity from toQuantities, which already counts running_, and
    // copies its other values from ToOld.
    t.ToOld.Qty = toQty->first;
    t.FromNew = t.FromOld;
    t.FromNew.Qty = t.FromOld.Qty - t.TransferQty;
    t.ToNew = t.ToOld;
    t.ToNew.Qty = toQty->second;
    // Recording both items' quantities after each line lets the next line on either item start
    // from them.
    running_[t.FromItemID] = t.FromNew.Qty;
    running_[t.ToItemID] = t.ToNew.Qty;
    return true;
}

QWidget* TfrmArvoInventoryLedgerSuperTransfer::fieldWidget(entry::LineField field) {
    switch (field) {
    case entry::LineField::ToItem: return ui->cbxToItemID;
    case entry::LineField::Quantity: return ui->edtTransferQty;
    case entry::LineField::Cost: return ui->edtCostPer;
    default: return EntryWindow::fieldWidget(field);
    }
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerSuperTransfer::printout(const std::vector<LedgerLine>& lines,
                                                                                    Timestamp when) {
    // Dated by the transfer report's keys, as the transfers between facilities.
    return printoutOf(report::TqrArvoInventoryRptSuperTransferRpt::build(ledger().database(), lines, when),
                      keys::report::Transfer);
}

}  // namespace arvo
