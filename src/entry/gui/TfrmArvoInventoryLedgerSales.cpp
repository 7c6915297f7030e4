/*
 * Runs the sales entry window on top of EntryWindow: each line takes a quantity sold and a sales
 * amount. The line's new values are previewed as a removal of that quantity from the ledger's
 * layers for its item and facility. The amount follows the quantity at the item's price1 until the
 * person types into it, which amountTyped_ tracks. Leaving the quantity field, or pressing Enter
 * in it, sets the amount again and refreshes the preview.
 */
#include "entry/gui/TfrmArvoInventoryLedgerSales.h"

#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "costing/CostingMath.h"
#include "report/EntryReports.h"
#include "ui_TfrmArvoInventoryLedgerSales.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryLedgerSales::TfrmArvoInventoryLedgerSales(tInventory& inventory, LedgerService& ledger,
                                                           QWidget* parent)
    : EntryWindow(inventory, ledger, EntryType::Sales, parent), ui(std::make_unique<Ui::TfrmArvoInventoryLedgerSales>()) {
    ui->setupUi(this);
    using M = EntryLinesModel;
    setUp(formWidgets(ui.get(), {ui->edtSalesQty, ui->edtSalesAmount}),
          {M::itemColumn(tr("Item"), &SalesLine::ItemID), itemNameColumn(tr("Item Name")),
           M::numberColumn(tr("Facility"), &SalesLine::FacilityID), M::qtyColumn(tr("Sales Qty"), &SalesLine::SalesQty),
           M::moneyColumn(tr("Sales Amt"), &SalesLine::SalesAmt), M::qtyColumn(tr("Old Qty"), &SalesLine::Old),
           M::qtyColumn(tr("New Qty"), &SalesLine::New)});
    previewOnLeave(ui->edtSalesAmount, true);
    connect(ui->edtSalesQty, &TBrellinEdit::exited, this, &TfrmArvoInventoryLedgerSales::quantityLeft);
    // Enter sets the amount just as leaving the field does, without waiting for the focus to move.
    connect(ui->edtSalesQty, &TBrellinEdit::keyPressed, this, [this](QChar c) {
        if (c == QChar('\r')) quantityLeft();
    });
    // Only a change the person makes: the field's own formatting is none.
    connect(ui->edtSalesAmount, &QLineEdit::textEdited, this, [this] { amountTyped_ = true; });
    // Starts with amountTyped_ false and both fields at 0.
    clearInputs();
}

TfrmArvoInventoryLedgerSales::~TfrmArvoInventoryLedgerSales() = default;

void TfrmArvoInventoryLedgerSales::clearInputs() {
    // Resetting amountTyped_ lets the amount follow the quantity again on a new line.
    amountTyped_ = false;
    ui->edtSalesQty->setAsFloat(0);
    ui->edtSalesAmount->setAsFloat(0);
}

void TfrmArvoInventoryLedgerSales::showLineInputs(const LedgerLine& l) {
    const auto& s = std::get<SalesLine>(l);
    ui->edtSalesQty->setAsFloat(s.SalesQty);
    ui->edtSalesAmount->setAsFloat(s.SalesAmt.toDouble());
    amountTyped_ = true;  // a line's amount is not recomputed behind the person's back
}

void TfrmArvoInventoryLedgerSales::quantityLeft() {
    // The amount follows the quantity at the item's Price 1 until the person types one.
    if (!viewMode() && shownItem() && !amountTyped_)
        ui->edtSalesAmount->setAsFloat(shownItem()->price1.mulQty(ui->edtSalesQty->AsFloat()).toDouble());
    preview();
}

ValueSet TfrmArvoInventoryLedgerSales::previewNew(const ValueSet& old) {
    // The quantity sold is removed as entered, with no negation as in an adjustment, and the
    // amount plays no part in the preview.
    return entry::previewRemoval(ledger(), currentFacility(), currentItem(), old, ui->edtSalesQty->AsFloat());
}

entry::LineInput TfrmArvoInventoryLedgerSales::lineInput(double item, int facility) {
    SalesLine s;
    s.ItemID = item;
    s.FacilityID = facility;
    s.SalesQty = ui->edtSalesQty->AsFloat();
    s.SalesAmt = Money::fromDouble(ui->edtSalesAmount->AsFloat());
    entry::LineInput in;
    in.line = s;
    return in;
}

bool TfrmArvoInventoryLedgerSales::completeLine(LedgerLine& line) {
    auto& s = std::get<SalesLine>(line);
    // New is worked out from the line's stored Old, with the line's own facility and item rather
    // than the window's current ones; a sales line is never refused.
    s.New = entry::previewRemoval(ledger(), s.FacilityID, s.ItemID, s.Old, s.SalesQty);
    return true;
}

QWidget* TfrmArvoInventoryLedgerSales::fieldWidget(entry::LineField field) {
    switch (field) {
    case entry::LineField::Quantity: return ui->edtSalesQty;
    case entry::LineField::Amount: return ui->edtSalesAmount;
    default: return EntryWindow::fieldWidget(field);
    }
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerSales::printout(const std::vector<LedgerLine>& lines,
                                                                            Timestamp when) {
    // Unlike the receive and adjust reports, this report is built without the costing system.
    return printoutOf(report::TqrArvoInventoryRptSalesRpt::build(ledger().database(), lines, when),
                      keys::report::Sales);
}

}  // namespace arvo
