/*
 * Lists pending orders in a grid whose rows match orders_ index for index, and runs the three
 * actions on the selected row. Receive Full calls receiveFull; Receive Part opens the receive
 * window on openReceiveLines and posts through receiveOrder from its hooks. After either,
 * afterReceipt records the ledger position, asks about recalculating when the entry is backdated,
 * and reloads. showModal runs every child window and is handed on to the detail, receive and
 * reason windows, so a caller can replace exec().
 */
#include "purchasing/gui/TfrmArvoInventoryReceivePO.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "costing/Ledger.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/gui/TfrmArvoInventoryPOCreate.h"
#include "purchasing/gui/TfrmDelPOItem.h"
#include "store/VendorList.h"
#include "ui_TfrmArvoInventoryReceivePO.h"

namespace arvo {

using namespace arvo::purchasing;

TfrmArvoInventoryReceivePO::TfrmArvoInventoryReceivePO(tInventory& inventory, costing::LedgerService& ledger,
                                                       QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryReceivePO>()), inventory_(inventory), ledger_(ledger) {
    ui->setupUi(this);
    // The default runner is exec(); replacing showModal after construction changes how every child
    // window is shown.
    showModal = [](QDialog& d) { return d.exec(); };
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({tr("PO #"), tr("Vendor"), tr("Vendor Name"), tr("Facility"), tr("Order Date")});
    ui->grdPO->setModel(model_);
    ui->grdPO->horizontalHeader()->setStretchLastSection(true);
    addActions({ui->actViewDetail, ui->actReceiveFull, ui->actReceivePart, ui->actCancel});
    connect(ui->btnViewDetail, &QPushButton::clicked, this, [this] { btnViewDetailClick(); });
    connect(ui->btnReceiveFull, &QPushButton::clicked, this, [this] { btnReceiveFullClick(); });
    connect(ui->btnReceivePart, &QPushButton::clicked, this, [this] { btnReceivePartClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->actViewDetail, &QAction::triggered, this, [this] { btnViewDetailClick(); });
    connect(ui->actReceiveFull, &QAction::triggered, this, [this] { btnReceiveFullClick(); });
    connect(ui->actReceivePart, &QAction::triggered, this, [this] { btnReceivePartClick(); });
    connect(ui->actCancel, &QAction::triggered, this, &QDialog::reject);
}

TfrmArvoInventoryReceivePO::~TfrmArvoInventoryReceivePO() = default;

void TfrmArvoInventoryReceivePO::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loads the list on the first show only; later shows keep the grid until a receipt or an error
    // reloads it.
    if (activated_) return;
    activated_ = true;
    reload();
}

void TfrmArvoInventoryReceivePO::reload() {
    // orders_ and the model are rebuilt together; currentPO() maps a grid row straight into
    // orders_, so both must keep the same order and length.
    orders_ = listOrders(inventory_, View::Pending, true);
    model_->removeRows(0, model_->rowCount());
    for (const auto& h : orders_) {
        // A vendor id without a vendor record leaves the name cell empty.
        auto v = inventory_.VendorList->GetVendor(h.VendorID);
        QList<QStandardItem*> row;
        for (const QString& t :
             {QString::number(h.POID), QString::number(h.VendorID),
              v ? QString::fromStdString(v->VendorName) : QString(), QString::number(h.Facility),
              h.OrderDate ? QString::fromStdString(formatTimestamp(*h.OrderDate)) : QString()})
            row.push_back(new QStandardItem(t));
        model_->appendRow(row);
    }
    // Selects the first row so the buttons act at once; with no orders they are disabled, since
    // currentPO() would give 0.
    if (!orders_.empty()) ui->grdPO->setCurrentIndex(model_->index(0, 0));
    for (QPushButton* b : {ui->btnViewDetail, ui->btnReceiveFull, ui->btnReceivePart}) b->setEnabled(!orders_.empty());
}

int TfrmArvoInventoryReceivePO::currentPO() const {
    const int row = ui->grdPO->currentIndex().row();
    // Row -1 (no selection) or a row past the list gives 0, which every action treats as nothing
    // chosen.
    return row >= 0 && row < static_cast<int>(orders_.size()) ? orders_[static_cast<size_t>(row)].POID : 0;
}

void TfrmArvoInventoryReceivePO::goTo(int po) {
    for (size_t i = 0; i < orders_.size(); ++i)
        if (orders_[i].POID == po) ui->grdPO->setCurrentIndex(model_->index(static_cast<int>(i), 0));
}

void TfrmArvoInventoryReceivePO::btnViewDetailClick() {
    const int po = currentPO();
    // Checked in the store again, as the order may have gone since the list was loaded.
    if (!po || !inventory_.POList->GetPO(po)) {
        LogMessageDlg("Not Found", MsgType::Error, Btn::OK);
        return;
    }
    TfrmArvoInventoryPOCreate detail(inventory_, po, TfrmArvoInventoryPOCreate::Mode::View, true, this);
    detail.showModal = showModal;
    showModal(detail);
}

// recalculate_ only records the answer and, once true, stays true for this window's life; the
// opener reads it through recalculate().
void TfrmArvoInventoryReceivePO::afterReceipt(std::int64_t position, bool backdated) {
    lastPosition_ = position;
    // Asked only for backdated entries; answering No leaves recalculate_ unchanged.
    if (backdated &&
        LogMessageDlg("Receive inserted before the last transaction, recalculate Inventory now?",
                      MsgType::Confirmation, Btn::YesNo) == Mr::Yes)
        recalculate_ = true;
    reload();
}

void TfrmArvoInventoryReceivePO::btnReceiveFullClick() {
    const int po = currentPO();
    if (!po) return;
    try {
        auto r = receiveFull(inventory_, ledger_, po, nowTimestamp());
        afterReceipt(r.posted.result.position, r.posted.result.backdated);
    } catch (const std::exception& e) {
        // Nothing of the receipt was kept.
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        // Reloading shows the order as the store now has it.
        reload();
    }
}

void TfrmArvoInventoryReceivePO::btnReceivePartClick() {
    const int po = currentPO();
    if (!po) return;
    try {
        // Thrown so a missing order takes the same message-and-reload path as any other failure.
        if (!inventory_.POList->GetPO(po)) throw OrderError("Not Found");
        TfrmArvoInventoryLedgerReceive w(inventory_, ledger_, this);
        w.showModal = showModal;
        TfrmArvoInventoryLedgerReceive::OrderHooks hooks;
        // An item and facility not on the order report an order quantity of 0.
        hooks.orderQty = [this, po](double item, int facility) {
            auto l = inventory_.POList->PO.GetPOLine(po, item, facility);
            return l ? l->OrderQty : 0.0;
        };
        // The reason window is parented to the receive window and run by the same showModal;
        // nullopt means cancelled.
        hooks.askReason = [this, &w](const QString& caption, const QString& prompt) {
            return TfrmDelPOItem::ask(&w, caption, prompt, showModal);
        };
        // Each change from the receive window becomes a LineChange: a removed line is Remove, any
        // other Modify with its new order quantity, both keeping the reason; only the posted part
        // of receiveOrder's result goes back to the window.
        hooks.post = [this, po](const entry::EntryDraft& draft, Timestamp at,
                                const std::vector<TfrmArvoInventoryLedgerReceive::OrderChange>& changes) {
            std::vector<LineChange> out;
            for (const auto& c : changes)
                out.push_back({c.item, c.facility, c.removed ? LineChange::Remove : LineChange::Modify, c.orderQty,
                               c.reason});
            return receiveOrder(inventory_, ledger_, po, draft, out, at).posted;
        };
        // The hooks capture this and w by reference, which holds because w lives only inside this
        // block.
        w.setPurchaseOrder(openReceiveLines(inventory_, ledger_, po), std::move(hooks));
        // Only a window closed with kPosted and holding a posted result counts as a receipt; any
        // other close just reloads, leaving lastPosition and recalculate unchanged.
        if (showModal(w) == EntryWindow::kPosted && w.posted())
            afterReceipt(w.posted()->result.position, w.posted()->result.backdated);
        else
            reload();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        reload();
    }
}

}  // namespace arvo
