/*
 * Implements the transfer entry window's hooks for the base EntryWindow: the line-table columns, a
 * destination facility box, and quantity previews for both the source and the destination. The
 * base asks probe, previewNew, lineInput and completeLine for transfer-specific values, and this
 * class answers from its input fields. settingTo_ is raised while the code itself refills or
 * repositions the destination box, so the box's index-changed handler skips showItem then. "Cost
 * Per" is shown only while the quantity exceeds the source's old quantity, and lineInput passes a
 * cost only while that field is visible.
 */
#include "entry/gui/TfrmArvoInventoryLedgerTransfer.h"

#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "costing/CostingMath.h"
#include "report/EntryReports.h"
#include "ui_TfrmArvoInventoryLedgerTransfer.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryLedgerTransfer::TfrmArvoInventoryLedgerTransfer(tInventory& inventory, LedgerService& ledger,
                                                                 QWidget* parent)
    : EntryWindow(inventory, ledger, EntryType::Transfer, parent),
      ui(std::make_unique<Ui::TfrmArvoInventoryLedgerTransfer>()) {
    // setupUi has to run first: the EnteredCost below and every connect use widgets that exist
    // only after it.
    ui->setupUi(this);
    cost_ = new EnteredCost(ui->edtCostPer, this);
    using M = EntryLinesModel;
    setUp(formWidgets(ui.get(), {ui->edtTransferQty, ui->edtCostPer}),
          {M::itemColumn(tr("Item"), &TransferLine::ItemID), itemNameColumn(tr("Item Name")),
           M::numberColumn(tr("From Facility"), &TransferLine::FromFacility),
           M::numberColumn(tr("To Facility"), &TransferLine::ToFacility),
           M::qtyColumn(tr("Transfer Qty"), &TransferLine::TransferQty),
           M::qtyColumn(tr("From Old Qty"), &TransferLine::FromOld), M::qtyColumn(tr("From New Qty"), &TransferLine::FromNew),
           M::qtyColumn(tr("To Old Qty"), &TransferLine::ToOld), M::qtyColumn(tr("To New Qty"), &TransferLine::ToNew)});
    // A destination picked by the user reloads the item display. Refills from facilitiesFilled and
    // lineChosen are skipped through settingTo_.
    connect(ui->cbxToFacilityID, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingTo_) showItem();
    });
    // Leaving the quantity field decides again whether the cost field shows, then refreshes the
    // preview.
    connect(ui->edtTransferQty, &TBrellinEdit::exited, this, &TfrmArvoInventoryLedgerTransfer::quantityLeft);
    // The window starts with quantity 0, a hidden cost field and the destination quantities of
    // nothing.
    clearInputs();
}

TfrmArvoInventoryLedgerTransfer::~TfrmArvoInventoryLedgerTransfer() = default;

int TfrmArvoInventoryLedgerTransfer::toFacility() const {
    // With no selection (index -1, as in an empty box) the result is 0, which probe and showTo
    // treat as no destination.
    return ui->cbxToFacilityID->currentIndex() < 0 ? 0 : ui->cbxToFacilityID->currentData().toInt();
}

void TfrmArvoInventoryLedgerTransfer::facilitiesFilled(const std::vector<entry::FacilityChoice>& facilities) {
    settingTo_ = true;
    // Clearing and refilling changes the current index, which is why settingTo_ is already raised.
    ui->cbxToFacilityID->clear();
    for (const auto& f : facilities) ui->cbxToFacilityID->addItem(QString::number(f.id), f.id);
    // Another facility than the source, when there is one.
    if (ui->cbxToFacilityID->count() > 1) ui->cbxToFacilityID->setCurrentIndex(1);
    settingTo_ = false;
}

void TfrmArvoInventoryLedgerTransfer::lineChosen(const LedgerLine& l) {
    const auto& t = std::get<TransferLine>(l);
    settingTo_ = true;
    // A stored line may name a destination missing from the list. It is appended so the line still
    // shows its own destination.
    int at = ui->cbxToFacilityID->findData(t.ToFacility);
    if (at < 0) {
        ui->cbxToFacilityID->addItem(QString::number(t.ToFacility), t.ToFacility);
        at = ui->cbxToFacilityID->count() - 1;
    }
    ui->cbxToFacilityID->setCurrentIndex(at);
    settingTo_ = false;
}

void TfrmArvoInventoryLedgerTransfer::showTo(double quantity) {
    const int to = toFacility();
    std::optional<entry::ItemInfo> dest;
    // The destination is looked up only when both an item and a destination are known. A lookup
    // that finds nothing clears both destination fields.
    if (currentItem() != 0 && to != 0) dest = entry::itemInfo(ledger(), to, currentItem());
    if (!dest) {
        ui->edtToOldQty->clear();
        ui->edtToNewQty->clear();
        return;
    }
    ui->edtToOldQty->setText(EntryLinesModel::qtyText(dest->values.Qty));
    // The destination gains what the source loses: 10 on hand plus 4 transferred shows 14.
    ui->edtToNewQty->setText(EntryLinesModel::qtyText(dest->values.Qty + quantity));
}

void TfrmArvoInventoryLedgerTransfer::clearInputs() {
    ui->edtTransferQty->setAsFloat(0);
    cost_->reset();
    ui->edtCostPer->setVisible(false);
    ui->lblCostPer->setVisible(false);
    // With quantity 0 the old and new destination fields show the same amount on hand.
    showTo(0);
}

void TfrmArvoInventoryLedgerTransfer::showLineInputs(const LedgerLine& l) {
    const auto& t = std::get<TransferLine>(l);
    ui->edtTransferQty->setAsFloat(t.TransferQty);
    cost_->show(t.CostPer);
    // A stored line shows its cost only if it moved more than the source held, e.g. 12 out of 8 on
    // hand.
    const bool shown = t.TransferQty > t.FromOld.Qty;
    ui->edtCostPer->setVisible(shown);
    ui->lblCostPer->setVisible(shown);
    ui->edtToOldQty->setText(EntryLinesModel::qtyText(t.ToOld.Qty));
    ui->edtToNewQty->setText(EntryLinesModel::qtyText(t.ToNew.Qty));
}

// Only the keys are set, enough for the base to look up values; every quantity stays at its
// default.
LedgerLine TfrmArvoInventoryLedgerTransfer::probe(double item, int facility) const {
    TransferLine t;
    t.ItemID = item;
    t.FromFacility = facility;
    t.ToFacility = toFacility();
    return t;
}

void TfrmArvoInventoryLedgerTransfer::quantityLeft() {
    // The cost matters only for what the source cannot cover.
    const bool shown = !viewMode() && ui->edtTransferQty->AsFloat() > oldValues().Qty;
    ui->edtCostPer->setVisible(shown);
    ui->lblCostPer->setVisible(shown);
    if (!shown) {
        // A hidden cost is cleared so that nothing typed earlier comes back when the field shows
        // again.
        cost_->reset();
    }
    preview();
}

// Only the quantity changes, e.g. 10 - 4 = 6. A transfer above the amount on hand goes negative: 8
// - 12 = -4. The destination fields are refreshed as a side effect.
ValueSet TfrmArvoInventoryLedgerTransfer::previewNew(const ValueSet& old) {
    const double q = ui->edtTransferQty->AsFloat();
    ValueSet n = old;
    n.Qty = old.Qty - q;
    showTo(q);
    return n;
}

entry::LineInput TfrmArvoInventoryLedgerTransfer::lineInput(double item, int facility) {
    TransferLine t;
    t.ItemID = item;
    t.FromFacility = facility;
    t.ToFacility = toFacility();
    t.TransferQty = ui->edtTransferQty->AsFloat();
    entry::LineInput in;
    in.line = t;
    // The cost counts only while its field is shown.
    if (ui->edtCostPer->isVisible()) in.cost = cost_->entered();
    return in;
}

bool TfrmArvoInventoryLedgerTransfer::completeLine(LedgerLine& line) {
    auto& t = std::get<TransferLine>(line);
    // The old value sets are copied whole and only Qty is adjusted, so amounts pass through
    // unchanged. The line is always accepted.
    t.FromNew = t.FromOld;
    t.FromNew.Qty = t.FromOld.Qty - t.TransferQty;
    t.ToNew = t.ToOld;
    t.ToNew.Qty = t.ToOld.Qty + t.TransferQty;
    return true;
}

QWidget* TfrmArvoInventoryLedgerTransfer::fieldWidget(entry::LineField field) {
    switch (field) {
    case entry::LineField::ToFacility: return ui->cbxToFacilityID;
    case entry::LineField::Quantity: return ui->edtTransferQty;
    case entry::LineField::Cost:
        // A cost is asked for: its field shows.
        ui->edtCostPer->setVisible(true);
        ui->lblCostPer->setVisible(true);
        return ui->edtCostPer;
    // Fields this window does not own fall back to the base.
    default: return EntryWindow::fieldWidget(field);
    }
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerTransfer::printout(const std::vector<LedgerLine>& lines,
                                                                               Timestamp when) {
    // The report is built from the given lines and time and handed to printoutOf under the
    // transfer report key.
    return printoutOf(report::TqrArvoInventoryRptTransferRpt::build(ledger().database(), lines, when),
                      keys::report::Transfer);
}

}  // namespace arvo
