/*
 * Runs the purchase order list dialog: orders_ holds the headers shown, row for row with model_,
 * and reload rebuilds both from the view combo while keeping the selected order. Each command
 * reads the selected order through currentPO, calls the matching purchasing operation, shows any
 * exception with LogMessageDlg and reloads. Nested dialogs all run through showModal, which
 * defaults to exec and can be replaced before the dialog is shown.
 */
#include "purchasing/gui/TfrmArvoInventoryPO.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "config/SettingsKeys.h"
#include "purchasing/OrderBuilder.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/gui/TfrmArvoInventoryPOCreate.h"
#include "purchasing/gui/TfrmArvoInventoryPOGetShipTo.h"
#include "purchasing/gui/TfrmDelPOItem.h"
#include "purchasing/report/PurchaseOrderReport.h"
#include "report/gui/ReportPreview.h"
#include "store/VendorList.h"
#include "ui_TfrmArvoInventoryPO.h"

namespace arvo {

using namespace arvo::purchasing;

namespace {

// The combo's current index selects from this array, so its entries must follow the combo's item
// order; index 1 is Open, the constructor's default.
constexpr View kViews[] = {View::All, View::Open, View::Pending, View::Received, View::Deleted, View::Modified};

// A missing timestamp shows as an empty cell.
QString dateText(OptTimestamp t) {
    return t ? QString::fromStdString(formatTimestamp(*t)) : QString();
}

}  // namespace

TfrmArvoInventoryPO::TfrmArvoInventoryPO(tInventory* inventory, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryPO>()), inventory_(inventory) {
    ui->setupUi(this);
    // Replaceable runner for this dialog's nested windows; the default blocks in exec and returns
    // its result.
    showModal = [](QDialog& d) { return d.exec(); };
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels(
        {tr("PO #"), tr("Status"), tr("Vendor"), tr("Facility"), tr("Order Date"), tr("Receive Date"), tr("Reason")});
    ui->grdPO->setModel(model_);
    ui->grdPO->horizontalHeader()->setStretchLastSection(true);
    ui->cbxView->setCurrentIndex(1);  // "View Open Orders"
    connect(ui->cbxView, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(ui->grdPO->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateRecord(); });
    connect(ui->grdPO, &QTableView::doubleClicked, this, [this] { btnEditViewClick(); });

    addActions({ui->actShipTo, ui->actNew, ui->actEditView, ui->actDelete, ui->actFinalize, ui->actPrintPreview,
                ui->actClose});
    // Buttons and handlers pair by position, so both arrays must keep the same length and order.
    const std::pair<QPushButton*, QAction*> commands[] = {
        {ui->btnNew, ui->actNew},         {ui->btnEditView, ui->actEditView},
        {ui->btnDelete, ui->actDelete},   {ui->btnFinalize, ui->actFinalize},
        {ui->btnPrintPreview, ui->actPrintPreview}, {ui->btnShipTo, ui->actShipTo},
        {ui->btnClose, ui->actClose}};
    const std::function<void()> handlers[] = {
        [this] { btnNewClick(); },      [this] { btnEditViewClick(); },     [this] { btnDeleteClick(); },
        [this] { btnFinalizeClick(); }, [this] { btnPrintPreviewClick(); }, [this] { btnShipToClick(); },
        [this] { accept(); }};
    for (size_t i = 0; i < std::size(commands); ++i) {
        auto [button, action] = commands[i];
        connect(button, &QPushButton::clicked, this, handlers[i]);
        connect(action, &QAction::triggered, this, [button, h = handlers[i]] {
            // A shortcut acts only while its button is enabled, so actions follow the enabling
            // done in updateRecord.
            if (button->isEnabled()) h();
        });
    }
    // Summary has no action and is never disabled, since it does not need a selected order.
    connect(ui->btnSummary, &QPushButton::clicked, this, [this] { btnSummaryClick(); });
}

TfrmArvoInventoryPO::~TfrmArvoInventoryPO() = default;

// The list loads only on the first show; later shows keep the rows until a command reloads.
void TfrmArvoInventoryPO::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    reload();
}

void TfrmArvoInventoryPO::reload() {
    // Remembered before the rows are replaced so the same order can be selected again.
    const int keep = currentPO();
    try {
        // max guards the -1 index the combo reports when nothing is selected.
        const View v = kViews[std::max(0, ui->cbxView->currentIndex())];
        orders_ = listOrders(*inventory_, v, keys::read(keys::ViewDelete));
    } catch (const std::exception& e) {
        // A failed load leaves an empty grid rather than rows out of step with orders_.
        orders_.clear();
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    model_->removeRows(0, model_->rowCount());
    for (const auto& h : orders_) {
        QList<QStandardItem*> row;
        // Vendor and facility show as identifiers; the selected vendor's name goes to
        // lblVendorName.
        for (const QString& t : {QString::number(h.POID), QString::fromStdString(h.Status), QString::number(h.VendorID),
                                 QString::number(h.Facility), dateText(h.OrderDate), dateText(h.ReceiveDate),
                                 QString::fromStdString(h.Reason)})
            row.push_back(new QStandardItem(t));
        model_->appendRow(row);
    }
    // Selects the first row, then goTo moves to the remembered order if this view still lists it.
    if (!orders_.empty()) ui->grdPO->setCurrentIndex(model_->index(0, 0));
    goTo(keep);
    updateRecord();
}

int TfrmArvoInventoryPO::currentPO() const {
    const int row = ui->grdPO->currentIndex().row();
    // Returns 0 when no row is current; every command treats 0 as no selection.
    return row >= 0 && row < static_cast<int>(orders_.size()) ? orders_[static_cast<size_t>(row)].POID : 0;
}

void TfrmArvoInventoryPO::goTo(int po) {
    for (size_t i = 0; i < orders_.size(); ++i)
        if (orders_[i].POID == po) ui->grdPO->setCurrentIndex(model_->index(static_cast<int>(i), 0));
}

// The record number is one-based; with no rows it shows 0 and the per-order buttons are disabled.
void TfrmArvoInventoryPO::updateRecord() {
    const int row = ui->grdPO->currentIndex().row();
    const bool any = row >= 0 && !orders_.empty();
    ui->lblRecordNo->setText(QString::number(any ? row + 1 : 0));
    ui->lblRecordCount->setText(QString::number(orders_.size()));
    QString vendor;
    if (any)
        if (auto v = inventory_->VendorList->GetVendor(orders_[static_cast<size_t>(row)].VendorID))
            vendor = QString::fromStdString(v->VendorName);
    ui->lblVendorName->setText(vendor);
    for (QPushButton* b : {ui->btnEditView, ui->btnDelete, ui->btnFinalize, ui->btnPrintPreview, ui->btnShipTo})
        b->setEnabled(any);
}

void TfrmArvoInventoryPO::openDetail(int po, bool isNew) {
    auto h = inventory_->POList->GetPO(po);
    if (!h) {
        LogMessageDlg("PO not found", MsgType::Error, Btn::OK);
        return;
    }
    // A new order opens in New mode, an Open one in Edit, any other status in View.
    const auto mode = isNew ? OrderBuilder::Mode::New
                            : isStatus(h->Status, status::Open) ? OrderBuilder::Mode::Edit : OrderBuilder::Mode::View;
    try {
        TfrmArvoInventoryPOCreate detail(*inventory_, po, mode, !isNew, this);
        detail.showModal = showModal;
        showModal(detail);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    // Reloads even after a failure, since the detail window may have saved before throwing.
    reload();
    goTo(po);
    updateRecord();
}

void TfrmArvoInventoryPO::btnNewClick() {
    int po = 0;
    try {
        // The order is created before its window opens; if creation fails nothing opens.
        po = OrderBuilder::newOrder(*inventory_);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    openDetail(po, true);
}

void TfrmArvoInventoryPO::btnEditViewClick() {
    if (const int po = currentPO()) openDetail(po, false);
}

void TfrmArvoInventoryPO::btnDeleteClick() {
    const int po = currentPO();
    if (!po) return;
    try {
        auto h = inventory_->POList->GetPO(po);
        if (!h) throw OrderError("PO not found");
        // Repeats deleteOrder's checks so a reason is asked only for Pending orders and refused
        // statuses fail before the prompt.
        const bool pending = isStatus(h->Status, status::Pending);
        if (!pending && !isStatus(h->Status, status::Open))
            throw OrderError("Only Open and Pending orders can be deleted");
        std::string reason;
        if (pending) {
            auto r = TfrmDelPOItem::ask(this, tr("Delete Purchase Order"), tr("Enter reason for deleting this PO"),
                                        showModal);
            // Cancelling the prompt returns without deleting or reloading.
            if (!r) return;
            reason = *r;
        }
        deleteOrder(*inventory_, po, reason);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    reload();
}

void TfrmArvoInventoryPO::btnFinalizeClick() {
    const int po = currentPO();
    if (!po) return;
    try {
        finalizeOrder(*inventory_, po);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    // Reloads first, as a finalized order leaves the Open view, then previews by number regardless
    // of the new selection.
    reload();
    preview(po);
}

void TfrmArvoInventoryPO::btnPrintPreviewClick() {
    const int po = currentPO();
    if (!po) return;
    auto h = inventory_->POList->GetPO(po);
    // A missing order gets the same message as one that is not pending.
    if (!h || !isStatus(h->Status, status::Pending)) {
        LogMessageDlg("Only pending orders can be printed", MsgType::Error, Btn::OK);
        return;
    }
    preview(po);
}

void TfrmArvoInventoryPO::preview(int po) {
    try {
        ReportPreview p(report::TqrArvoInventoryPO::build(printedOrder(*inventory_, po)), this);
        showModal(p);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

void TfrmArvoInventoryPO::btnShipToClick() {
    const int po = currentPO();
    if (!po) return;
    try {
        auto h = inventory_->POList->GetPO(po);
        if (!h) throw OrderError("PO not found");
        TfrmArvoInventoryPOGetShipTo w(*inventory_, *h, this);
        // Saves only when the window is accepted and reports its header editable; saveShipTo still
        // refuses any order that is not Open.
        if (showModal(w) == QDialog::Accepted && w.editable()) saveShipTo(*inventory_, w.header());
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    reload();
}

void TfrmArvoInventoryPO::btnSummaryClick() {
    try {
        const Summary s = summarize(*inventory_);
        auto money = [](Money m) { return m.toString(2); };
        // Amounts show with two decimals; the totals line adds the open and pending counts and
        // amounts.
        LogMessageDlg("PO Summary\n\nOpen PO's: " + std::to_string(s.openCount) + "   $" + money(s.openAmount) +
                          "\nPending PO's: " + std::to_string(s.pendingCount) + "   $" + money(s.pendingAmount) +
                          "\nTotals: " + std::to_string(s.openCount + s.pendingCount) + "   $" +
                          money(s.openAmount + s.pendingAmount),
                      MsgType::Information, Btn::OK);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

}  // namespace arvo
