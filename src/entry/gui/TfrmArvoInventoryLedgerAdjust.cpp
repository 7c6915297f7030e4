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
    w.import = nullptr;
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
    w.inputs = {ui->edtAdjustQty, ui->edtReason, ui->edtCostPer};
    auto line = [](const LedgerLine& l) -> const AdjustLine& { return std::get<AdjustLine>(l); };
    setUp(w, {{"ItemID", [=](const LedgerLine& l) { return QString::fromStdString(itemIdText(line(l).ItemID)); }},
              {"Facility", [=](const LedgerLine& l) { return QString::number(line(l).Facility); }},
              {"AdjustQ", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).AdjustQ); }},
              {"Reason", [=](const LedgerLine& l) { return QString::fromStdString(line(l).Reason); }},
              {"OldQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).Old.Qty); }},
              {"NewQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).New.Qty); }}});
    connect(ui->edtAdjustQty, &TBrellinEdit::exited, this, &TfrmArvoInventoryLedgerAdjust::quantityLeft);
    connect(ui->edtCostPer, &TBrellinEdit::changed, this, [this] {
        if (!settingCost_) costChanged_ = true;
    });
    connect(ui->edtCostPer, &TBrellinEdit::exited, this, [this] { preview(); });
    clearInputs();
}

TfrmArvoInventoryLedgerAdjust::~TfrmArvoInventoryLedgerAdjust() = default;

void TfrmArvoInventoryLedgerAdjust::setCost(double value) {
    settingCost_ = true;
    ui->edtCostPer->setAsFloat(value);
    settingCost_ = false;
}

std::optional<Money> TfrmArvoInventoryLedgerAdjust::enteredCost() const {
    if (!costChanged_) return std::nullopt;
    return Money::fromDouble(ui->edtCostPer->AsFloat());
}

void TfrmArvoInventoryLedgerAdjust::clearInputs() {
    ui->edtAdjustQty->setAsFloat(0);
    ui->edtReason->clear();
    setCost(0);
    costChanged_ = false;
    ui->edtCostPer->setReadOnly(false);
}

void TfrmArvoInventoryLedgerAdjust::showLineInputs(const LedgerLine& l) {
    const auto& a = std::get<AdjustLine>(l);
    ui->edtAdjustQty->setAsFloat(a.AdjustQ);
    ui->edtReason->setText(QString::fromStdString(a.Reason));
    costChanged_ = a.CostPer != currentCostMarker();
    setCost(costChanged_ ? a.CostPer.toDouble() : 0);
    ui->edtCostPer->setReadOnly(viewMode() || a.AdjustQ < 0);
}

std::pair<ValueSet, ValueSet> TfrmArvoInventoryLedgerAdjust::lineValues(const LedgerLine& l) const {
    const auto& a = std::get<AdjustLine>(l);
    return {a.Old, a.New};
}

LedgerLine TfrmArvoInventoryLedgerAdjust::probe(double item, int facility) const {
    AdjustLine a;
    a.ItemID = item;
    a.Facility = facility;
    return a;
}

void TfrmArvoInventoryLedgerAdjust::quantityLeft() {
    // A removal is valued from the layers: no cost to enter.
    const bool removal = ui->edtAdjustQty->AsFloat() < 0;
    ui->edtCostPer->setReadOnly(viewMode() || removal);
    if (removal) {
        setCost(0);
        costChanged_ = false;
    }
    preview();
}

ValueSet TfrmArvoInventoryLedgerAdjust::previewNew(const ValueSet& old) {
    const double q = ui->edtAdjustQty->AsFloat();
    if (q < 0) return entry::previewRemoval(ledger(), currentFacility(), currentItem(), old, -q);
    return entry::previewAddition(old, q, enteredCost());
}

std::optional<LedgerLine> TfrmArvoInventoryLedgerAdjust::checkedLine(double item, int facility,
                                                                     const entry::ItemInfo& info,
                                                                     const ValueSet& old, const ValueSet&) {
    if (info.status == 1 || info.status == 2) {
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
    const auto cost = q > 0 ? enteredCost() : std::nullopt;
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
