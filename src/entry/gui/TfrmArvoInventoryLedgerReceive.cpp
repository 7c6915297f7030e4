/*
 * Runs the receive entry window on top of EntryWindow: each line records a quantity received and
 * the total amount it cost, and previewReceive works out the new values from the old ones. The
 * amount follows the quantity at the shown unit cost until the person types into it, which
 * amountTyped_ tracks. In purchase order mode the draft holds the order's lines, and completeLine
 * only updates those stored lines. When hooks are set through setPurchaseOrder, a changed order
 * quantity and a removed line each ask for a reason, are gathered in order_.changes, and go to the
 * hooks' post in place of the base posting.
 */
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"

#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "costing/CostingMath.h"
#include "report/StockReports.h"
#include "ui_TfrmArvoInventoryLedgerReceive.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryLedgerReceive::TfrmArvoInventoryLedgerReceive(tInventory& inventory, LedgerService& ledger,
                                                               QWidget* parent)
    : EntryWindow(inventory, ledger, EntryType::Receive, parent),
      ui(std::make_unique<Ui::TfrmArvoInventoryLedgerReceive>()) {
    ui->setupUi(this);
    using M = EntryLinesModel;
    setUp(formWidgets(ui.get(), {ui->edtReceiveQty, ui->edtTotalAmount, ui->edtOrderQty}),
          {M::numberColumn(tr("Facility"), &ReceiveLine::Facility), M::itemColumn(tr("Item"), &ReceiveLine::ItemID),
           itemNameColumn(tr("Item Name")), M::qtyColumn(tr("Receive Qty"), &ReceiveLine::ReceiveQ),
           M::moneyColumn(tr("Total Amt"), &ReceiveLine::TotalAmount),
           M::qtyColumn(tr("New Qty On Hand"), &ReceiveLine::New),
           M::qtyColumn(tr("Old Qty On Hand"), &ReceiveLine::Old)});

    // The order quantity belongs to purchase order receiving.
    ui->edtOrderQty->setEnabled(false);
    connect(ui->edtReceiveQty, &TBrellinEdit::exited, this, &TfrmArvoInventoryLedgerReceive::quantityLeft);
    previewOnLeave(ui->edtTotalAmount, true);
    // Only a change the person makes: the field's own formatting is none.
    connect(ui->edtTotalAmount, &QLineEdit::textEdited, this, [this] { amountTyped_ = true; });
    // Starts with amountTyped_ false, so the amount follows the quantity from the first line.
    clearInputs();
}

TfrmArvoInventoryLedgerReceive::~TfrmArvoInventoryLedgerReceive() = default;

void TfrmArvoInventoryLedgerReceive::setPurchaseOrderLines(const std::vector<LedgerLine>& lines) {
    // This flag makes lineInput and completeLine treat every line as one of the order's, and
    // commitOptions passes it on.
    purchaseOrder_ = true;
    for (const auto& l : lines) linesModel()->put(l);
    // With import hidden, lines can only come from the order.
    ui->btnImport->setVisible(false);
}

void TfrmArvoInventoryLedgerReceive::setPurchaseOrder(const std::vector<LedgerLine>& lines, OrderHooks hooks) {
    order_.hooks = std::move(hooks);
    // The changes are cleared before the lines are set, so a second order does not inherit the
    // changes made to the first.
    order_.changes.clear();
    setPurchaseOrderLines(lines);
    // The order quantity can only be edited when an order is set and the window is not in view
    // mode.
    ui->edtOrderQty->setEnabled(!viewMode());
}

double TfrmArvoInventoryLedgerReceive::orderQtyOf(double item, int facility) const {
    // Walks from newest to oldest so the latest change for an item and facility wins; a removed
    // line's change holds 0, so it reads as an order quantity of 0.
    for (auto it = order_.changes.rbegin(); it != order_.changes.rend(); ++it)
        if (it->item == item && it->facility == facility) return it->orderQty;
    // With no orderQty hook the order quantity is 0.
    return order_.hooks.orderQty ? order_.hooks.orderQty(item, facility) : 0;
}

void TfrmArvoInventoryLedgerReceive::recordChange(OrderChange c) {
    // Any earlier change for the same item and facility is dropped first, so the list holds at
    // most one change per pair and the newest one is last.
    std::erase_if(order_.changes,
                  [&](const OrderChange& o) { return o.item == c.item && o.facility == c.facility; });
    order_.changes.push_back(std::move(c));
}

bool TfrmArvoInventoryLedgerReceive::removing(size_t index) {
    // Without order hooks, a line is removed with no question asked.
    if (!order_.active()) return true;
    const auto& r = std::get<ReceiveLine>(draft().at(index));
    // Cancelling the reason window keeps the line; otherwise the removal is recorded with its
    // reason and an order quantity of 0.
    auto reason = order_.hooks.askReason(tr("Delete PO Item"), tr("Enter reason for deleting this Item"));
    if (!reason) return false;  // the line stays
    recordChange({r.ItemID, r.Facility, true, 0, *reason});
    return true;
}

entry::PostedEntry TfrmArvoInventoryLedgerReceive::postNew(Timestamp at) {
    // With hooks set, the draft and the collected changes go to the post hook together.
    if (!order_.active()) return EntryWindow::postNew(at);
    return order_.hooks.post(draft(), at, order_.changes);
}

void TfrmArvoInventoryLedgerReceive::clearInputs() {
    // Resetting amountTyped_ lets the amount follow the quantity again on a new line.
    amountTyped_ = false;
    ui->edtReceiveQty->setAsFloat(0);
    ui->edtTotalAmount->setAsFloat(0);
    ui->edtOrderQty->setAsFloat(0);
}

void TfrmArvoInventoryLedgerReceive::showLineInputs(const LedgerLine& l) {
    const auto& r = std::get<ReceiveLine>(l);
    ui->edtReceiveQty->setAsFloat(r.ReceiveQ);
    ui->edtTotalAmount->setAsFloat(r.TotalAmount.toDouble());
    // The order quantity field is only filled when hooks are set; otherwise it keeps whatever it
    // showed.
    if (order_.active()) ui->edtOrderQty->setAsFloat(orderQtyOf(r.ItemID, r.Facility));
    amountTyped_ = true;  // a line's amount is not recomputed behind the person's back
}

ValueSet TfrmArvoInventoryLedgerReceive::previewNew(const ValueSet& old) {
    return entry::previewReceive(old, ui->edtReceiveQty->AsFloat(),
                                 Money::fromDouble(ui->edtTotalAmount->AsFloat()));
}

void TfrmArvoInventoryLedgerReceive::quantityLeft() {
    // The amount follows the quantity at the cost per unit the panel shows
    // (the item's Default Cost while it has none) until the person types one.
    if (!viewMode() && shownItem() && !amountTyped_) {
        Money unit = entry::shownCost(oldValues());
        // A shown cost of zero falls back to defaultCost: with defaultCost 2.50 and a quantity of
        // 4, the amount becomes 10.00.
        if (unit == Money()) unit = shownItem()->defaultCost;
        ui->edtTotalAmount->setAsFloat(unit.mulQty(ui->edtReceiveQty->AsFloat()).toDouble());
    }
    preview();
}

entry::LineInput TfrmArvoInventoryLedgerReceive::lineInput(double item, int facility) {
    ReceiveLine r;
    r.ItemID = item;
    r.Facility = facility;
    r.ReceiveQ = ui->edtReceiveQty->AsFloat();
    r.TotalAmount = Money::fromDouble(ui->edtTotalAmount->AsFloat());
    entry::LineInput in;
    in.line = r;
    // Tells the base that the line comes from purchase order receiving.
    in.purchaseOrder = purchaseOrder_;
    return in;
}

bool TfrmArvoInventoryLedgerReceive::completeLine(LedgerLine& line) {
    auto& r = std::get<ReceiveLine>(line);
    if (purchaseOrder_) {
        // Only the order's own lines: the rest of the stored line stays.
        auto i = draft().find(r);
        // A line that is not found in the draft cannot be received, so it is refused with focus on
        // the item field.
        if (!i) {
            refuse("Can not receive this item to this facility", ui->edtItemID);
            return false;
        }
        ReceiveLine stored = std::get<ReceiveLine>(draft().at(*i));
        // A changed order quantity is a change of the order: it asks why.
        const double ordered = ui->edtOrderQty->AsFloat();
        // sameQuantity compares against the current order quantity, so an untouched field asks
        // nothing; a cancelled reason leaves the line incomplete.
        if (order_.active() && !sameQuantity(ordered, orderQtyOf(r.ItemID, r.Facility))) {
            auto reason = order_.hooks.askReason(tr("Modify PO Item"), tr("Enter reason for this PO Item"));
            if (!reason) return false;
            recordChange({r.ItemID, r.Facility, false, ordered, *reason});
        }
        // Only the received quantity, the amount and the old values come from the input; every
        // other field of the stored line stays, and the stored line then replaces r.
        stored.ReceiveQ = r.ReceiveQ;
        stored.TotalAmount = r.TotalAmount;
        stored.Old = r.Old;
        r = stored;
    }
    // New is previewed for every line, whether it belongs to an order or not.
    r.New = entry::previewReceive(r.Old, r.ReceiveQ, r.TotalAmount);
    return true;
}

QWidget* TfrmArvoInventoryLedgerReceive::fieldWidget(entry::LineField field) {
    switch (field) {
    case entry::LineField::Quantity: return ui->edtReceiveQty;
    case entry::LineField::Amount: return ui->edtTotalAmount;
    default: return EntryWindow::fieldWidget(field);
    }
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerReceive::printout(const std::vector<LedgerLine>& lines,
                                                                              Timestamp when) {
    // The printout is built from the given lines and time, using the database and the costing
    // system, and filed under the receive report's key.
    return printoutOf(report::TqrArvoInventoryRptReceiveRpt::build(ledger().database(), costingSystem(), lines, when),
                      keys::report::Receive);
}

}  // namespace arvo
