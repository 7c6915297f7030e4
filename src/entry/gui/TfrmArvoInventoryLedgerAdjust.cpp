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
    cost_ = new EnteredCost(ui->edtCostPer, this);
    using M = EntryLinesModel;
    setUp(formWidgets(ui.get(), {ui->edtAdjustQty, ui->edtReason, ui->edtCostPer}),
          {M::itemColumn("ItemID", &AdjustLine::ItemID), M::numberColumn("Facility", &AdjustLine::Facility),
           M::qtyColumn("AdjustQ", &AdjustLine::AdjustQ), M::textColumn("Reason", &AdjustLine::Reason),
           M::qtyColumn("OldQty", &AdjustLine::Old), M::qtyColumn("NewQty", &AdjustLine::New)});
    connect(ui->edtAdjustQty, &TBrellinEdit::exited, this, &TfrmArvoInventoryLedgerAdjust::quantityLeft);
    previewOnLeave(ui->edtCostPer, false);
    clearInputs();
}

TfrmArvoInventoryLedgerAdjust::~TfrmArvoInventoryLedgerAdjust() = default;

void TfrmArvoInventoryLedgerAdjust::clearInputs() {
    ui->edtAdjustQty->setAsFloat(0);
    ui->edtReason->clear();
    cost_->reset();
    ui->edtCostPer->setReadOnly(false);
}

void TfrmArvoInventoryLedgerAdjust::showLineInputs(const LedgerLine& l) {
    const auto& a = std::get<AdjustLine>(l);
    ui->edtAdjustQty->setAsFloat(a.AdjustQ);
    ui->edtReason->setText(QString::fromStdString(a.Reason));
    cost_->show(a.CostPer);
    ui->edtCostPer->setReadOnly(viewMode() || a.AdjustQ < 0);
}

void TfrmArvoInventoryLedgerAdjust::quantityLeft() {
    // A removal is valued from the layers: no cost to enter.
    const bool removal = ui->edtAdjustQty->AsFloat() < 0;
    ui->edtCostPer->setReadOnly(viewMode() || removal);
    if (removal) {
        cost_->reset();
    }
    preview();
}

ValueSet TfrmArvoInventoryLedgerAdjust::previewNew(const ValueSet& old) {
    const double q = ui->edtAdjustQty->AsFloat();
    if (q < 0) return entry::previewRemoval(ledger(), currentFacility(), currentItem(), old, -q);
    return entry::previewAddition(old, q, cost_->entered());
}

std::optional<LedgerLine> TfrmArvoInventoryLedgerAdjust::checkedLine(double item, int facility,
                                                                     const entry::ItemInfo& info,
                                                                     const ValueSet& old, const ValueSet&) {
    if (info.status != store::ItemState::Active) {
        LogMessageDlg("Item is inactive or dead.", MsgType::Information, Btn::OK);
        return std::nullopt;
    }
    const double q = ui->edtAdjustQty->AsFloat();
    if (q == 0) {
        refuse("Adjust Quantity cannot be 0", ui->edtAdjustQty);
        return std::nullopt;
    }
    const std::string reason = ui->edtReason->text().trimmed().toStdString();
    if (reason.empty()) {
        refuse("Must have a reason", ui->edtReason);
        return std::nullopt;
    }
    const auto cost = q > 0 ? cost_->entered() : std::nullopt;
    if (cost && *cost == Money() &&
        LogMessageDlg("Cost Per Unit = 0, continue?", MsgType::Error, Btn::YesNo) != Mr::Yes) {
        ui->edtCostPer->setFocus();
        return std::nullopt;
    }
    AdjustLine a;
    a.ItemID = item;
    a.Facility = facility;
    a.AdjustQ = q;
    a.Reason = reason;
    a.CostPer = cost.value_or(currentCostMarker());
    a.Old = old;
    a.New = q < 0 ? entry::previewRemoval(ledger(), facility, item, old, -q) : entry::previewAddition(old, q, cost);
    return a;
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerAdjust::printout(const std::vector<LedgerLine>& lines,
                                                                             Timestamp when) {
    return printoutOf(report::TqrArvoInventoryRptAdjustRpt::build(ledger().database(), costingSystem(), lines, when),
                      keys::report::Adjust);
}

}  // namespace arvo
