#include "entry/gui/TfrmArvoInventoryPhysical.h"

#include "config/MessageLog.h"
#include "costing/CostingMath.h"
#include "entry/gui/TfrmArvoInventoryPhysicalFormOpt.h"
#include "report/EntryReports.h"
#include "ui_TfrmArvoInventoryPhysical.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryPhysical::TfrmArvoInventoryPhysical(tInventory& inventory, LedgerService& ledger, QWidget* parent)
    : EntryWindow(inventory, ledger, EntryType::Physical, parent), ui(std::make_unique<Ui::TfrmArvoInventoryPhysical>()) {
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
    w.printPreview = ui->btnFormReport;
    w.ok = ui->btnOK;
    w.cancel = ui->btnCancel;
    w.date = ui->dtpDate;
    w.time = ui->dtpTime;
    w.actFind = ui->actFind;
    w.actMaintain = ui->actMaintain;
    w.actAdd = ui->actAdd;
    w.actRemove = ui->actRemove;
    w.actImport = ui->actImport;
    w.actPrintPreview = ui->actFormReport;
    w.actOK = ui->actOK;
    w.actCancel = ui->actCancel;
    w.inputs = {ui->edtPhysicalCount, ui->edtCostPer};
    auto line = [](const LedgerLine& l) -> const PhysicalLine& { return std::get<PhysicalLine>(l); };
    setUp(w, {{"ItemID", [=](const LedgerLine& l) { return QString::fromStdString(itemIdText(line(l).ItemID)); }},
              {"FacilityID", [=](const LedgerLine& l) { return QString::number(line(l).FacilityID); }},
              {"OldQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).Old.Qty); }},
              {"NewQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).New.Qty); }},
              {"NewTotalAvg", [=](const LedgerLine& l) { return EntryLinesModel::moneyText(line(l).New.AmtAvg); }},
              {"NewTotalFifo", [=](const LedgerLine& l) { return EntryLinesModel::moneyText(line(l).New.AmtFifo); }},
              {"NewTotalLifo", [=](const LedgerLine& l) { return EntryLinesModel::moneyText(line(l).New.AmtLifo); }}});
    addAction(ui->actDifferenceReport);
    connect(ui->btnDifferenceReport, &QPushButton::clicked, this, &TfrmArvoInventoryPhysical::differenceReport);
    connect(ui->actDifferenceReport, &QAction::triggered, this, &TfrmArvoInventoryPhysical::differenceReport);
    connect(ui->edtPhysicalCount, &TBrellinEdit::exited, this, &TfrmArvoInventoryPhysical::countLeft);
    connect(ui->edtCostPer, &TBrellinEdit::changed, this, [this] {
        if (!settingCost_) costChanged_ = true;
    });
    connect(ui->edtCostPer, &TBrellinEdit::exited, this, [this] { preview(); });
    clearInputs();
}

TfrmArvoInventoryPhysical::~TfrmArvoInventoryPhysical() = default;

void TfrmArvoInventoryPhysical::setCost(double value) {
    settingCost_ = true;
    ui->edtCostPer->setAsFloat(value);
    settingCost_ = false;
}

std::optional<Money> TfrmArvoInventoryPhysical::enteredCost() const {
    if (!costChanged_) return std::nullopt;
    return Money::fromDouble(ui->edtCostPer->AsFloat());
}

void TfrmArvoInventoryPhysical::clearInputs() {
    ui->edtPhysicalCount->setAsFloat(0);
    setCost(0);
    costChanged_ = false;
    ui->edtCostPer->setReadOnly(true);  // editable only while the count is above 0
}

void TfrmArvoInventoryPhysical::showLineInputs(const LedgerLine& l) {
    const auto& p = std::get<PhysicalLine>(l);
    ui->edtPhysicalCount->setAsFloat(p.New.Qty);
    costChanged_ = p.CostPer != currentCostMarker();
    setCost(costChanged_ ? p.CostPer.toDouble() : 0);
    ui->edtCostPer->setReadOnly(viewMode() || !(p.New.Qty > 0));
}

std::pair<ValueSet, ValueSet> TfrmArvoInventoryPhysical::lineValues(const LedgerLine& l) const {
    const auto& p = std::get<PhysicalLine>(l);
    return {p.Old, p.New};
}

LedgerLine TfrmArvoInventoryPhysical::probe(double item, int facility) const {
    PhysicalLine p;
    p.ItemID = item;
    p.FacilityID = facility;
    return p;
}

void TfrmArvoInventoryPhysical::countLeft() {
    const bool positive = ui->edtPhysicalCount->AsFloat() > 0;
    ui->edtCostPer->setReadOnly(viewMode() || !positive);
    if (!positive) {
        setCost(0);
        costChanged_ = false;
    }
    preview();
}

ValueSet TfrmArvoInventoryPhysical::previewOf(const ValueSet& old, double count, std::optional<Money> cost) {
    const double d = count - old.Qty;
    if (d >= 0) {
        ValueSet n = entry::previewAddition(old, d, cost);
        n.Qty = count;
        return n;
    }
    return entry::previewRemoval(ledger(), currentFacility(), currentItem(), old, -d);
}

ValueSet TfrmArvoInventoryPhysical::previewNew(const ValueSet& old) {
    return previewOf(old, ui->edtPhysicalCount->AsFloat(), enteredCost());
}

std::optional<LedgerLine> TfrmArvoInventoryPhysical::checkedLine(double item, int facility,
                                                                 const entry::ItemInfo& info, const ValueSet& old,
                                                                 const ValueSet&) {
    if (info.status == 1 || info.status == 2) {
        LogMessageDlg("Item is inactive or dead.", MsgType::Information, Btn::OK);
        return std::nullopt;
    }
    const double count = ui->edtPhysicalCount->AsFloat();
    const auto cost = count > 0 ? enteredCost() : std::nullopt;
    if (cost && *cost == Money() &&
        LogMessageDlg("Cost Per Unit = 0, continue?", MsgType::Warning, Btn::YesNo) != Mr::Yes) {
        ui->edtCostPer->setFocus();
        return std::nullopt;
    }
    PhysicalLine p;
    p.ItemID = item;
    p.FacilityID = facility;
    p.CostPer = cost.value_or(currentCostMarker());
    p.Old = old;
    p.New = previewOf(old, count, cost);
    p.New.Qty = count;
    return p;
}

void TfrmArvoInventoryPhysical::printPreview() {
    TfrmArvoInventoryPhysicalFormOpt options(this);
    if (showModal(options) != QDialog::Accepted) return;
    const entry::CountFormOptions chosen = options.options();
    showReport([&] {
        return report::TqrArvoInventoryPhysicalFormRpt::build(ledger().database(), chosen, keys::read(keys::PrintOnHand));
    });
}

void TfrmArvoInventoryPhysical::differenceReport() {
    showReport([this] {
        std::vector<PhysicalLine> lines;
        for (const auto& l : entryLines())
            if (const auto* p = std::get_if<PhysicalLine>(&l)) lines.push_back(*p);
        return report::TqrArvoInventoryPhysicalDiff::build(entry::differenceReport(ledger().database(), lines));
    });
}

}  // namespace arvo
