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
          {M::itemColumn("ItemID", &SalesLine::ItemID), M::numberColumn("FacilityID", &SalesLine::FacilityID),
           M::qtyColumn("SalesQty", &SalesLine::SalesQty), M::moneyColumn("SalesAmt", &SalesLine::SalesAmt),
           M::qtyColumn("OldQty", &SalesLine::Old), M::qtyColumn("NewQty", &SalesLine::New)});
    for (TBrellinEdit* e : {ui->edtSalesQty, ui->edtSalesAmount}) previewOnLeave(e, true);
    clearInputs();
}

TfrmArvoInventoryLedgerSales::~TfrmArvoInventoryLedgerSales() = default;

void TfrmArvoInventoryLedgerSales::clearInputs() {
    ui->edtSalesQty->setAsFloat(0);
    ui->edtSalesAmount->setAsFloat(0);
}

void TfrmArvoInventoryLedgerSales::showLineInputs(const LedgerLine& l) {
    const auto& s = std::get<SalesLine>(l);
    ui->edtSalesQty->setAsFloat(s.SalesQty);
    ui->edtSalesAmount->setAsFloat(s.SalesAmt.toDouble());
}

ValueSet TfrmArvoInventoryLedgerSales::previewNew(const ValueSet& old) {
    return entry::previewRemoval(ledger(), currentFacility(), currentItem(), old, ui->edtSalesQty->AsFloat());
}

entry::LineInput TfrmArvoInventoryLedgerSales::lineInput(double item, int facility) {
    SalesLine s;
    s.ItemID = item;
    s.FacilityID = facility;
    s.SalesQty = ui->edtSalesQty->AsFloat();
    s.SalesAmt = Money::fromDouble(ui->edtSalesAmount->AsFloat());
    return {s};
}

bool TfrmArvoInventoryLedgerSales::completeLine(LedgerLine& line) {
    auto& s = std::get<SalesLine>(line);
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
    return printoutOf(report::TqrArvoInventoryRptSalesRpt::build(ledger().database(), lines, when),
                      keys::report::Sales);
}

}  // namespace arvo
