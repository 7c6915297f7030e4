#include "entry/gui/TfrmArvoInventoryLedgerTransfer.h"

#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "costing/CostingMath.h"
#include "report/EntryReports.h"
#include "ui_TfrmArvoInventoryLedgerTransfer.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryLedgerTransfer::TfrmArvoInventoryLedgerTransfer(tInventory& inventory, LedgerService& ledger,
                                                                 QWidget* parent)
    : EntryWindow(inventory, ledger, EntryType::Transfer, parent),
      ui(std::make_unique<Ui::TfrmArvoInventoryLedgerTransfer>()) {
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
    w.inputs = {ui->edtTransferQty, ui->edtCostPer};
    auto line = [](const LedgerLine& l) -> const TransferLine& { return std::get<TransferLine>(l); };
    setUp(w, {{"ItemID", [=](const LedgerLine& l) { return QString::fromStdString(itemIdText(line(l).ItemID)); }},
              {"FromFacility", [=](const LedgerLine& l) { return QString::number(line(l).FromFacility); }},
              {"ToFacility", [=](const LedgerLine& l) { return QString::number(line(l).ToFacility); }},
              {"TransferQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).TransferQty); }},
              {"FromOldQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).FromOld.Qty); }},
              {"FromNewQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).FromNew.Qty); }},
              {"ToOldQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).ToOld.Qty); }},
              {"ToNewQty", [=](const LedgerLine& l) { return EntryLinesModel::qtyText(line(l).ToNew.Qty); }}});
    connect(ui->cbxToFacilityID, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingTo_) showItem();
    });
    connect(ui->edtTransferQty, &TBrellinEdit::exited, this, &TfrmArvoInventoryLedgerTransfer::quantityLeft);
    connect(ui->edtCostPer, &TBrellinEdit::changed, this, [this] {
        if (!settingCost_) costChanged_ = true;
    });
    clearInputs();
}

TfrmArvoInventoryLedgerTransfer::~TfrmArvoInventoryLedgerTransfer() = default;

int TfrmArvoInventoryLedgerTransfer::toFacility() const {
    return ui->cbxToFacilityID->currentIndex() < 0 ? 0 : ui->cbxToFacilityID->currentData().toInt();
}

void TfrmArvoInventoryLedgerTransfer::facilitiesFilled(const std::vector<entry::FacilityChoice>& facilities) {
    settingTo_ = true;
    ui->cbxToFacilityID->clear();
    for (const auto& f : facilities) ui->cbxToFacilityID->addItem(QString::number(f.id), f.id);
    // Another facility than the source, when there is one.
    if (ui->cbxToFacilityID->count() > 1) ui->cbxToFacilityID->setCurrentIndex(1);
    settingTo_ = false;
}

void TfrmArvoInventoryLedgerTransfer::lineChosen(const LedgerLine& l) {
    const auto& t = std::get<TransferLine>(l);
    settingTo_ = true;
    int at = ui->cbxToFacilityID->findData(t.ToFacility);
    if (at < 0) {
        ui->cbxToFacilityID->addItem(QString::number(t.ToFacility), t.ToFacility);
        at = ui->cbxToFacilityID->count() - 1;
    }
    ui->cbxToFacilityID->setCurrentIndex(at);
    settingTo_ = false;
}

void TfrmArvoInventoryLedgerTransfer::setCost(double value) {
    settingCost_ = true;
    ui->edtCostPer->setAsFloat(value);
    settingCost_ = false;
}

void TfrmArvoInventoryLedgerTransfer::showTo(double quantity) {
    const int to = toFacility();
    std::optional<entry::ItemInfo> dest;
    if (currentItem() != 0 && to != 0) dest = entry::itemInfo(ledger(), to, currentItem());
    if (!dest) {
        ui->edtToOldQty->clear();
        ui->edtToNewQty->clear();
        return;
    }
    ui->edtToOldQty->setText(EntryLinesModel::qtyText(dest->values.Qty));
    ui->edtToNewQty->setText(EntryLinesModel::qtyText(dest->values.Qty + quantity));
}

void TfrmArvoInventoryLedgerTransfer::clearInputs() {
    ui->edtTransferQty->setAsFloat(0);
    setCost(0);
    costChanged_ = false;
    ui->edtCostPer->setVisible(false);
    ui->lblCostPer->setVisible(false);
    showTo(0);
}

void TfrmArvoInventoryLedgerTransfer::showLineInputs(const LedgerLine& l) {
    const auto& t = std::get<TransferLine>(l);
    ui->edtTransferQty->setAsFloat(t.TransferQty);
    costChanged_ = t.CostPer != currentCostMarker();
    setCost(costChanged_ ? t.CostPer.toDouble() : 0);
    const bool shown = t.TransferQty > t.FromOld.Qty;
    ui->edtCostPer->setVisible(shown);
    ui->lblCostPer->setVisible(shown);
    ui->edtToOldQty->setText(EntryLinesModel::qtyText(t.ToOld.Qty));
    ui->edtToNewQty->setText(EntryLinesModel::qtyText(t.ToNew.Qty));
}

std::pair<ValueSet, ValueSet> TfrmArvoInventoryLedgerTransfer::lineValues(const LedgerLine& l) const {
    const auto& t = std::get<TransferLine>(l);
    return {t.FromOld, t.FromNew};
}

LedgerLine TfrmArvoInventoryLedgerTransfer::probe(double item, int facility) const {
    TransferLine t;
    t.ItemID = item;
    t.FromFacility = facility;
    t.ToFacility = toFacility();
    return t;
}

void TfrmArvoInventoryLedgerTransfer::quantityLeft() {
    // The cost matters only for what the source cannot cover.
    const bool shown = !viewMode() && ui->edtTransferQty->AsFloat() > oldValues().Qty;
    ui->edtCostPer->setVisible(shown);
    ui->lblCostPer->setVisible(shown);
    if (!shown) {
        setCost(0);
        costChanged_ = false;
    }
    preview();
}

ValueSet TfrmArvoInventoryLedgerTransfer::previewNew(const ValueSet& old) {
    const double q = ui->edtTransferQty->AsFloat();
    ValueSet n = old;
    n.Qty = old.Qty - q;
    showTo(q);
    return n;
}

std::optional<LedgerLine> TfrmArvoInventoryLedgerTransfer::checkedLine(double item, int facility,
                                                                       const entry::ItemInfo& info,
                                                                       const ValueSet& old, const ValueSet&) {
    const int to = toFacility();
    auto dest = to != 0 ? entry::itemInfo(ledger(), to, item) : std::nullopt;
    if (!dest) {
        refuse("Not a valid from or to facility", ui->cbxToFacilityID);
        return std::nullopt;
    }
    if (to == facility) {
        refuse("Can not transfer to same facility", ui->cbxToFacilityID);
        return std::nullopt;
    }
    const double q = ui->edtTransferQty->AsFloat();
    if (q == 0) {
        refuse("Transfer Quantity cannot be 0", ui->edtTransferQty);
        return std::nullopt;
    }
    const std::optional<Money> cost =
        costChanged_ && ui->edtCostPer->isVisible() ? std::optional<Money>(Money::fromDouble(ui->edtCostPer->AsFloat()))
                                                    : std::nullopt;
    const Money effective = cost.value_or(entry::shownCost(info.values));
    if ((old.Qty <= 0 || old.Qty < q) && effective == Money()) {
        ui->edtCostPer->setVisible(true);
        ui->lblCostPer->setVisible(true);
        refuse("Must enter a cost per unit", ui->edtCostPer);
        return std::nullopt;
    }
    if (info.status == 1 || info.status == 2) {
        LogMessageDlg("The from Item is inactive or dead", MsgType::Information, Btn::OK);
        return std::nullopt;
    }
    if (dest->status == 1 || dest->status == 2) {
        LogMessageDlg("The to Item is inactive or dead", MsgType::Information, Btn::OK);
        return std::nullopt;
    }
    TransferLine t;
    t.ItemID = item;
    t.FromFacility = facility;
    t.ToFacility = to;
    t.TransferQty = q;
    t.CostPer = cost.value_or(currentCostMarker());
    t.FromOld = old;
    t.ToOld = dest->values;
    t.FromNew = old;
    t.FromNew.Qty = old.Qty - q;
    t.ToNew = dest->values;
    t.ToNew.Qty = dest->values.Qty + q;
    return t;
}

std::optional<EntryWindow::Printout> TfrmArvoInventoryLedgerTransfer::printout(const std::vector<LedgerLine>& lines,
                                                                               Timestamp when) {
    return printoutOf(report::TqrArvoInventoryRptTransferRpt::build(ledger().database(), lines, when),
                      keys::report::Transfer);
}

}  // namespace arvo
