/*
 * Implements the physical count window for the base EntryWindow. The count is compared with the
 * quantity on hand: a gain is previewed as an addition valued by the entered cost, a shortfall as
 * a removal worked out by the ledger. The cost field is editable only while the count is above 0
 * and the window is not in view mode. completeLine recomputes each line's new values from its
 * stored old values at posting. There are two report commands: the count form after its options
 * dialog, and the difference report of the PhysicalLine entries.
 */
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
    // The EnteredCost wraps a widget that exists only after setupUi.
    cost_ = new EnteredCost(ui->edtCostPer, this);
    using M = EntryLinesModel;
    setUp(formWidgets(ui.get(), {ui->edtPhysicalCount, ui->edtCostPer}),
          {M::itemColumn(tr("Item"), &PhysicalLine::ItemID), itemNameColumn(tr("Item Name")),
           M::numberColumn(tr("Facility"), &PhysicalLine::FacilityID), M::qtyColumn(tr("Old Qty"), &PhysicalLine::Old),
           M::qtyColumn(tr("New Qty"), &PhysicalLine::New),
           M::moneyColumn(tr("New Total Avg"), &PhysicalLine::New, &ValueSet::AmtAvg),
           M::moneyColumn(tr("New Total FIFO"), &PhysicalLine::New, &ValueSet::AmtFifo),
           M::moneyColumn(tr("New Total LIFO"), &PhysicalLine::New, &ValueSet::AmtLifo)});
    addAction(ui->actDifferenceReport);
    connect(ui->btnDifferenceReport, &QPushButton::clicked, this, &TfrmArvoInventoryPhysical::differenceReport);
    connect(ui->actDifferenceReport, &QAction::triggered, this, &TfrmArvoInventoryPhysical::differenceReport);
    connect(ui->edtPhysicalCount, &TBrellinEdit::exited, this, &TfrmArvoInventoryPhysical::countLeft);
    previewOnLeave(ui->edtCostPer, false);
    clearInputs();
}

TfrmArvoInventoryPhysical::~TfrmArvoInventoryPhysical() = default;

void TfrmArvoInventoryPhysical::clearInputs() {
    ui->edtPhysicalCount->setAsFloat(0);
    cost_->reset();
    ui->edtCostPer->setReadOnly(true);  // editable only while the count is above 0
}

void TfrmArvoInventoryPhysical::showLineInputs(const LedgerLine& l) {
    const auto& p = std::get<PhysicalLine>(l);
    ui->edtPhysicalCount->setAsFloat(p.New.Qty);
    cost_->show(p.CostPer);
    // In view mode the cost is always read-only; otherwise it is editable only for a positive
    // count.
    ui->edtCostPer->setReadOnly(viewMode() || !(p.New.Qty > 0));
}

void TfrmArvoInventoryPhysical::countLeft() {
    const bool positive = ui->edtPhysicalCount->AsFloat() > 0;
    ui->edtCostPer->setReadOnly(viewMode() || !positive);
    if (!positive) {
        // A count of 0 or less carries no cost of its own, so a typed cost is cleared.
        cost_->reset();
    }
    preview();
}

ValueSet TfrmArvoInventoryPhysical::previewOf(const ValueSet& old, double count, std::optional<Money> cost) {
    const double d = count - old.Qty;
    // Gain: old 10 and count 14 give d = 4, added at the given cost. Qty is then set to the count
    // exactly.
    if (d >= 0) {
        ValueSet n = entry::previewAddition(old, d, cost);
        n.Qty = count;
        return n;
    }
    // Shortfall: old 10 and count 7 remove 3, valued through the ledger for the current facility
    // and item.
    return entry::previewRemoval(ledger(), currentFacility(), currentItem(), old, -d);
}

ValueSet TfrmArvoInventoryPhysical::previewNew(const ValueSet& old) {
    return previewOf(old, ui->edtPhysicalCount->AsFloat(), cost_->entered());
}

entry::LineInput TfrmArvoInventoryPhysical::lineInput(double item, int facility) {
    PhysicalLine p;
    p.ItemID = item;
    p.FacilityID = facility;
    // The count travels in New.Qty until completeLine reads it back.
    p.New.Qty = ui->edtPhysicalCount->AsFloat();
    entry::LineInput in;
    in.line = p;
    // The cost is passed even while its field is read-only. It has been reset then.
    in.cost = cost_->entered();
    return in;
}

bool TfrmArvoInventoryPhysical::completeLine(LedgerLine& line) {
    auto& p = std::get<PhysicalLine>(line);
    const double count = p.New.Qty;
    // A CostPer equal to currentCostMarker() means no cost was entered, so nullopt is passed.
    const std::optional<Money> cost =
        p.CostPer == currentCostMarker() ? std::nullopt : std::optional<Money>(p.CostPer);
    p.New = previewOf(p.Old, count, cost);
    // Qty is set to the count again because only the gain branch of previewOf sets it.
    p.New.Qty = count;
    return true;
}

QWidget* TfrmArvoInventoryPhysical::fieldWidget(entry::LineField field) {
    switch (field) {
    case entry::LineField::Quantity: return ui->edtPhysicalCount;
    case entry::LineField::Cost: return ui->edtCostPer;
    default: return EntryWindow::fieldWidget(field);
    }
}

void TfrmArvoInventoryPhysical::printPreview() {
    TfrmArvoInventoryPhysicalFormOpt options(this);
    // A cancelled options dialog prints nothing.
    if (showModal(options) != QDialog::Accepted) return;
    // The options are copied out before the dialog leaves scope, and the lambda captures the copy.
    const reporting::CountFormOptions chosen = options.options();
    showReport([&] {
        return report::TqrArvoInventoryPhysicalFormRpt::build(ledger().database(), chosen, keys::read(keys::PrintOnHand));
    });
}

void TfrmArvoInventoryPhysical::differenceReport() {
    showReport([this] {
        std::vector<PhysicalLine> lines;
        // Only PhysicalLine alternatives are collected; any other line kind is skipped.
        for (const auto& l : entryLines())
            if (const auto* p = std::get_if<PhysicalLine>(&l)) lines.push_back(*p);
        return report::TqrArvoInventoryPhysicalDiff::build(reporting::differenceReport(ledger().database(), lines));
    });
}

}  // namespace arvo
