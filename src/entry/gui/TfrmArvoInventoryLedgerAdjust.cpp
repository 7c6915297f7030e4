/*
 * Runs the adjustment entry window on top of EntryWindow: it builds the form and its line columns,
 * then supplies the hooks the base calls to clear and show the inputs, preview the new values,
 * build a line from the inputs and complete it. A negative quantity is a removal, previewed from
 * the ledger's layers for the current facility and item, with the cost field reset and read-only.
 * A positive quantity is an addition at the cost held by cost_, which may be empty. Leaving the
 * quantity field decides again which case applies and refreshes the preview.
 */
#include "entry/gui/TfrmArvoInventoryLedgerAdjust.h"

#include <cmath>

#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "costing/CostingMath.h"
#include "report/EntryReports.h"
#include "ui_TfrmArvoInventoryLedgerAdjust.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryLedgerAdjust::TfrmArvoInventoryLedgerAdjust(tInventory& inventory, LedgerService& ledger,
                                                             QWidget* parent)
    : EntryWindow(inventory, ledger, EntryType::Adjust, parent), ui(std::make_unique<Ui::TfrmArvoInventoryLedgerAdjust>()) {
    ui->setupUi(this);
    // Created after setupUi so that edtCostPer already exists to be wrapped.
    cost_ = new EnteredCost(ui->edtCostPer, this);
    using M = EntryLinesModel;
    setUp(formWidgets(ui.get(), {ui->edtAdjustQty, ui->edtReason, ui->edtCostPer}),
          {M::itemColumn(tr("Item"), &AdjustLine::ItemID), itemNameColumn(tr("Item Name")),
           M::numberColumn(tr("Facility"), &AdjustLine::Facility), M::qtyColumn(tr("Adjust Qty"), &AdjustLine::AdjustQ),
           M::textColumn(tr("Reason"), &AdjustLine::Reason), M::qtyColumn(tr("Old Qty"), &AdjustLine::Old),
           M::qtyColumn(tr("New Qty"), &AdjustLine::New)});
    // The quantity is judged when the field is left, not on each keystroke, so a partly typed
    // minus sign does not lock the cost field.
    connect(ui->edtAdjustQty, &TBrellinEdit::exited, this, &TfrmArvoInventoryLedgerAdjust::quantityLeft);
    previewOnLeave(ui->edtCostPer, false);
    // Starts the window in the empty state: quantity 0 is not a removal, so the cost field begins
    // editable.
    clearInputs();
}

TfrmArvoInventoryLedgerAdjust::~TfrmArvoInventoryLedgerAdjust() = default;

void TfrmArvoInventoryLedgerAdjust::clearInputs() {
    ui->edtAdjustQty->setAsFloat(0);
    ui->edtReason->clear();
    // The cost is reset before the field is opened again, so a cost from the last line does not
    // carry into the next one.
    cost_->reset();
    ui->edtCostPer->setReadOnly(false);
}

void TfrmArvoInventoryLedgerAdjust::showLineInputs(const LedgerLine& l) {
    const auto& a = std::get<AdjustLine>(l);
    ui->edtAdjustQty->setAsFloat(a.AdjustQ);
    ui->edtReason->setText(QString::fromStdString(a.Reason));
    cost_->show(a.CostPer);
    // A stored removal keeps its cost locked, as does any line in view mode; for example, AdjustQ
    // -3 shows the field read-only.
    ui->edtCostPer->setReadOnly(viewMode() || a.AdjustQ < 0);
}

void TfrmArvoInventoryLedgerAdjust::quantityLeft() {
    // A removal is valued from the layers: no cost to enter.
    const bool removal = ui->edtAdjustQty->AsFloat() < 0;
    ui->edtCostPer->setReadOnly(viewMode() || removal);
    // Dropping a typed cost means that a quantity changed from 5 to -5 does not keep a stale cost.
    if (removal) {
        cost_->reset();
    }
    preview();
}

ValueSet TfrmArvoInventoryLedgerAdjust::previewNew(const ValueSet& old) {
    const double q = ui->edtAdjustQty->AsFloat();
    // previewRemoval takes the amount to remove as a positive number, so q is negated: an
    // adjustment of -4 removes 4 from the layers.
    if (q < 0) return entry::previewRemoval(ledger(), currentFacility(), currentItem(), old, -q);
    // The entered cost is passed as it is, which is empty when the field was left alone.
    return entry::previewAddition(old, q, cost_->entered());
}

entry::LineInput TfrmArvoInventoryLedgerAdjust::lineInput(double item, int facility) {
    AdjustLine a;
    a.ItemID = item;
    a.Facility = facility;
    a.AdjustQ = ui->edtAdjustQty->AsFloat();
    a.Reason = ui->edtReason->text().trimmed().toStdString();
    entry::LineInput in;
    in.line = a;
    // The cost goes beside the line rather than in AdjustLine, and it may be empty.
    in.cost = cost_->entered();
    return in;
}

bool TfrmArvoInventoryLedgerAdjust::completeLine(LedgerLine& line) {
    auto& a = std::get<AdjustLine>(line);
    const double q = a.AdjustQ;
    // A CostPer equal to currentCostMarker() means that no cost was entered, so the line is
    // previewed with no cost, just as previewNew does when the field is untouched.
    const std::optional<Money> cost =
        a.CostPer == currentCostMarker() ? std::nullopt : std::optional<Money>(a.CostPer);
    // New is worked out from the line's own Old, facility and item, not from the window's current
    // ones, so completing the same line twice gives the same result.
    a.New = q < 0 ? entry::previewRemoval(ledger(), a.Facility, a.ItemID, a.Old, -q)
                  : entry::previewAddition(a.Old, q, cost);
    // An adjustment line is never refused here.
    return true;
}

QWidget* TfrmArvoInventoryLedgerAdjust::fieldWidget(entry::LineField field) {
    switch (field) {
    case entry::LineField::Quantity: return ui->edtAdjustQty;
    case entry::LineField::Reason: return ui->edtReason;
    case entry::LineField::Cost: return ui->edtCostPer;
    // Any other field, such as the item, is one of the base window's widgets.
    default: return EntryWindow::fieldWidget(field);
    }
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerAdjust::printout(const std::vector<LedgerLine>& lines,
                                                                             Timestamp when) {
    // The printout is built from the given lines and time, using the database and the costing
    // system, and filed under the adjust report's key.
    return printoutOf(report::TqrArvoInventoryRptAdjustRpt::build(ledger().database(), costingSystem(), lines, when),
                      keys::report::Adjust);
}

}  // namespace arvo
