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
    Widgets w;
    w.grid = ui->grdLines;
    w.itemId = ui->edtItemID;
    w.facility = ui->cbxFacilityID;
    w.facilityName = ui->cbxFacilityName;
    w.itemName = ui->edtItemName;
    w.mfgId = ui->edtMfgID;
    w.oldQty = ui->edtOldQty;
    w.newQty = ui->edtNewQty;
    w.oldCost = ui->edtOldCost;
    w.newCost = ui->edtNewCost;
    w.oldTotal = ui->edtOldTotal;
    w.newTotal = ui->edtNewTotal;
    w.add = ui->btnAdd;
    w.remove = ui->btnRemove;
    w.find = ui->btnFind;
    w.maintain = ui->btnMaintain;
    w.import = ui->btnImport;
    w.printPreview = ui->btnPrintPreview;
    w.ok = ui->btnOK;
    w.cancel = ui->btnCancel;
    w.date = ui->dtpDate;
    w.time = ui->dtpTime;
    w.actFind = ui->actFind;
    w.actMaintain = ui->actMaintain;
    w.actAdd = ui->actAdd;
    w.actRemove = ui->actRemove;
    w.actImport = ui->actImport;
    w.actPrintPreview = ui->actPrintPreview;
    w.actOK = ui->actOK;
    w.actCancel = ui->actCancel;
    w.inputs = {ui->edtSalesQty, ui->edtSalesAmount};
    auto line = [](const LedgerLine& l) -> const SalesLine& { return std::get<SalesLine>(l); };
    setUp(w, {{"ItemID", [=](const LedgerLine& l) { return QString::fromStdString(itemIdText(line(l).ItemID)); }},
              {"FacilityID", [=](const LedgerLine& l) { return QString::number(line(l).FacilityID); }},
              {"SalesQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).SalesQty); }},
              {"SalesAmt", [=](const LedgerLine& l) { return EntryLinesModel::moneyText(line(l).SalesAmt); }},
              {"OldQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).Old.Qty); }},
              {"NewQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).New.Qty); }}});
    for (TBrellinEdit* e : {ui->edtSalesQty, ui->edtSalesAmount}) {
        connect(e, &TBrellinEdit::exited, this, [this] { preview(); });
        connect(e, &TBrellinEdit::keyPressed, this, [this](QChar c) {
            if (c == QChar('\r')) preview();
        });
    }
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

std::pair<ValueSet, ValueSet> TfrmArvoInventoryLedgerSales::lineValues(const LedgerLine& l) const {
    const auto& s = std::get<SalesLine>(l);
    return {s.Old, s.New};
}

LedgerLine TfrmArvoInventoryLedgerSales::probe(double item, int facility) const {
    SalesLine s;
    s.ItemID = item;
    s.FacilityID = facility;
    return s;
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
    if (info.status == 1 || info.status == 2) {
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
