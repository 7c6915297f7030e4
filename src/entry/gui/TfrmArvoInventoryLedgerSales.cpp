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

std::optional<LedgerLine> TfrmArvoInventoryLedgerSales::checkedLine(double item, int facility,
                                                                    const entry::ItemInfo& info,
                                                                    const ValueSet& old, const ValueSet&) {
    const double q = ui->edtSalesQty->AsFloat();
    if (q == 0) {
        refuse("Please enter a Sales Quantity", ui->edtSalesQty);
        return std::nullopt;
    }
    if (info.status != store::ItemState::Active) {
        LogMessageDlg("This item is inactive or dead", MsgType::Information, Btn::OK);
        return std::nullopt;
    }
    SalesLine s;
    s.ItemID = item;
    s.FacilityID = facility;
    s.SalesQty = q;
    s.SalesAmt = Money::fromDouble(ui->edtSalesAmount->AsFloat());
    s.Old = old;
    s.New = entry::previewRemoval(ledger(), facility, item, old, q);
    return s;
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerSales::printout(const std::vector<LedgerLine>& lines,
                                                                            Timestamp when) {
    return printoutOf(report::TqrArvoInventoryRptSalesRpt::build(ledger().database(), lines, when),
                      keys::report::Sales);
}

}  // namespace arvo
