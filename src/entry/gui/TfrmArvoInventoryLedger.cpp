/*
 * Wires each command's button, menu action and hidden shortcut action to one handler. On the first
 * show, setup is deferred to firstActivation, which creates the ledger service and the paged grid
 * model, opens the facility and item tables, and sets ready_. Each command disables the commands,
 * runs its window through showModal, reloads the model and selects a record. It may then offer a
 * recalculation before re-enabling the commands. Closing passes through confirmClose, which runs
 * any pending recalculation before the ledger service is released.
 */
#include "entry/gui/TfrmArvoInventoryLedger.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "entry/gui/LedgerTableModel.h"
#include "entry/gui/TfrmArvoInventoryLedgerAdjust.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceiveOpt.h"
#include "entry/gui/TfrmArvoInventoryLedgerSales.h"
#include "entry/gui/TfrmArvoInventoryLedgerSuperTransfer.h"
#include "entry/gui/TfrmArvoInventoryLedgerTransfer.h"
#include "entry/gui/TfrmArvoInventoryLedgerTransferOpt.h"
#include "entry/gui/TfrmArvoInventoryPhysical.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "ui_TfrmArvoInventoryLedger.h"

namespace arvo {

using namespace arvo::costing;

TfrmArvoInventoryLedger::TfrmArvoInventoryLedger(tInventory* inventory, QWidget* parent)
    : QDialog(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryLedger>()) {
    ui->setupUi(this);

    // The menu bar is built in code and attached with the layout's setMenuBar, so it sits above
    // the form's widgets.
    auto* bar = new QMenuBar(this);
    QMenu* ledgerMenu = bar->addMenu(tr("Ledger"));
    ledgerMenu->addActions({ui->actReceive, ui->actSales, ui->actAdjust, ui->actTransfer, ui->actView});
    bar->addMenu(tr("Purchase Order"))->addAction(ui->actPurchaseOrder);
    bar->addMenu(tr("Physical Inventory"))->addAction(ui->actPhysical);
    bar->addMenu(tr("Close"))->addAction(ui->actClose);
    layout()->setMenuBar(bar);
    // The hidden "Shortcuts" menu.
    addActions({ui->actShortReceive, ui->actShortSales, ui->actShortAdjust, ui->actShortTransfer, ui->actShortView,
                ui->actShortPurchaseOrder, ui->actShortPhysical, ui->actShortClose});

    // Connects a button, its menu action and its shortcut action to the same member slot, so all
    // three routes behave alike.
    auto both = [this](QAbstractButton* b, QAction* a, QAction* s, void (TfrmArvoInventoryLedger::*f)()) {
        connect(b, &QAbstractButton::clicked, this, f);
        connect(a, &QAction::triggered, this, f);
        connect(s, &QAction::triggered, this, f);
    };
    both(ui->btnReceive, ui->actReceive, ui->actShortReceive, &TfrmArvoInventoryLedger::receive);
    both(ui->btnTransfer, ui->actTransfer, ui->actShortTransfer, &TfrmArvoInventoryLedger::transfer);
    both(ui->btnPurchaseOrder, ui->actPurchaseOrder, ui->actShortPurchaseOrder, &TfrmArvoInventoryLedger::purchaseOrder);
    both(ui->btnView, ui->actView, ui->actShortView, &TfrmArvoInventoryLedger::view);
    // Same as both, but binds an entry type into each lambda because newEntry takes it as an
    // argument.
    auto kind = [this](QAbstractButton* b, QAction* a, QAction* s, EntryType t) {
        connect(b, &QAbstractButton::clicked, this, [this, t] { newEntry(t); });
        connect(a, &QAction::triggered, this, [this, t] { newEntry(t); });
        connect(s, &QAction::triggered, this, [this, t] { newEntry(t); });
    };
    kind(ui->btnSales, ui->actSales, ui->actShortSales, EntryType::Sales);
    kind(ui->btnAdjust, ui->actAdjust, ui->actShortAdjust, EntryType::Adjust);
    kind(ui->btnPhysical, ui->actPhysical, ui->actShortPhysical, EntryType::Physical);
    for (QObject* o : {static_cast<QObject*>(ui->btnClose), static_cast<QObject*>(ui->actClose),
                       static_cast<QObject*>(ui->actShortClose)}) {
        // The list mixes one button with two actions; qobject_cast picks the button, and the rest
        // must be actions with their own signal.
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            connect(b, &QAbstractButton::clicked, this, &QWidget::close);
        else
            connect(static_cast<QAction*>(o), &QAction::triggered, this, &QWidget::close);
    }
    connect(ui->btnFirst, &QToolButton::clicked, this, [this] { goTo(0); });
    connect(ui->btnPrior, &QToolButton::clicked, this, [this] { goTo(currentRow() - 1); });
    connect(ui->btnNext, &QToolButton::clicked, this, [this] { goTo(currentRow() + 1); });
    // Last aims at total() - 1 rather than the loaded row count, so goTo fetches pages until the
    // final record is loaded.
    connect(ui->btnLast, &QToolButton::clicked, this, [this] { goTo(static_cast<int>(model_ ? model_->total() : 0) - 1); });
}

TfrmArvoInventoryLedger::~TfrmArvoInventoryLedger() = default;

QList<QAbstractButton*> TfrmArvoInventoryLedger::commandButtons() const {
    return {ui->btnPurchaseOrder, ui->btnReceive, ui->btnSales, ui->btnAdjust,
            ui->btnTransfer,      ui->btnView,    ui->btnPhysical, ui->btnClose};
}

QList<QAction*> TfrmArvoInventoryLedger::commandActions() const {
    return {ui->actReceive,      ui->actSales,       ui->actAdjust,     ui->actTransfer,
            ui->actView,         ui->actPurchaseOrder, ui->actPhysical, ui->actClose,
            ui->actShortReceive, ui->actShortSales,  ui->actShortAdjust, ui->actShortTransfer,
            ui->actShortView,    ui->actShortPurchaseOrder, ui->actShortPhysical, ui->actShortClose};
}

std::unique_ptr<EntryWindow> TfrmArvoInventoryLedger::makeEntryWindow(EntryType type) {
    std::unique_ptr<EntryWindow> w;
    switch (type) {
    // Every entry window gets the same inventory and ledger service. ledger_ is dereferenced, so
    // this is only valid after firstActivation created it; newEntry and view both check ready_
    // first.
    case EntryType::Receive: w = std::make_unique<TfrmArvoInventoryLedgerReceive>(*InventoryObj, *ledger_, this); break;
    case EntryType::Sales: w = std::make_unique<TfrmArvoInventoryLedgerSales>(*InventoryObj, *ledger_, this); break;
    case EntryType::Adjust: w = std::make_unique<TfrmArvoInventoryLedgerAdjust>(*InventoryObj, *ledger_, this); break;
    case EntryType::Physical: w = std::make_unique<TfrmArvoInventoryPhysical>(*InventoryObj, *ledger_, this); break;
    case EntryType::Transfer: w = std::make_unique<TfrmArvoInventoryLedgerTransfer>(*InventoryObj, *ledger_, this); break;
    case EntryType::SuperManualTransfer:
        w = std::make_unique<TfrmArvoInventoryLedgerSuperTransfer>(*InventoryObj, *ledger_, this);
        break;
    // Callers treat null as "nothing to open" and return without disabling anything.
    default: return nullptr;
    }
    // The windows it opens in turn are shown the same way.
    w->showModal = showModal;
    return w;
}

long long TfrmArvoInventoryLedger::RecalculateFrom() const {
    // The marker is read from the ledger on each call; before the first activation, or after close
    // has reset ledger_, this is -1.
    return ledger_ ? pendingRecalculationPosition(*ledger_) : -1;
}

int TfrmArvoInventoryLedger::currentRow() const {
    auto i = ui->grdLedger->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmArvoInventoryLedger::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent fires on every show, so activated_ limits setup to one run. The zero timer runs it
    // from the event loop after the show completes, not inside showEvent.
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TfrmArvoInventoryLedger::firstActivation);
    }
}

void TfrmArvoInventoryLedger::firstActivation() {
    if (!InventoryObj) return;
    try {
        // Progress runs 0..4, one step each for the service, the grid, the facility table and the
        // item table.
        auto progress = makeProgress("Opening the Ledger", 0, 4);
        ledger_ = std::make_unique<LedgerService>(*InventoryObj);
        progress->setPosition(1);
        ledger_->backFillEntryDateTimes();
        model_ = new LedgerTableModel(ledger_->database(), this);
        model_->reload();
        ui->grdLedger->setModel(model_);
        ui->grdLedger->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        ui->grdLedger->verticalHeader()->setDefaultSectionSize(ui->grdLedger->fontMetrics().height() + 6);
        // setModel installs a new selection model, so this connection must follow it.
        connect(ui->grdLedger->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TfrmArvoInventoryLedger::updateRecord);
        // Each reload resets the model, and this keeps the record labels in step with it.
        connect(model_, &QAbstractItemModel::modelReset, this, &TfrmArvoInventoryLedger::updateRecord);
        goTo(0);
        progress->setPosition(2);
        InventoryObj->FacilityList->OpenTable();
        progress->setPosition(3);
        InventoryObj->ItemList->OpenTable();
        progress->setPosition(4);
        // ready_ is only set when every step succeeded. Since setCommandsEnabled ANDs with it, a
        // failure leaves every command off except the Close routes enabled below.
        ready_ = true;
        setCommandsEnabled(true);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        ui->btnClose->setEnabled(true);
        ui->actClose->setEnabled(true);
        ui->actShortClose->setEnabled(true);
    }
}

void TfrmArvoInventoryLedger::setCommandsEnabled(bool on) {
    // Until activation succeeded, any request to enable is turned into disable.
    on = on && ready_;
    for (QAbstractButton* b :
         {ui->btnReceive, ui->btnSales, ui->btnAdjust, ui->btnTransfer, ui->btnPhysical, ui->btnClose})
        b->setEnabled(on);
    for (QAction* a : {ui->actReceive, ui->actSales, ui->actAdjust, ui->actTransfer, ui->actPhysical, ui->actClose,
                       ui->actShortReceive, ui->actShortSales, ui->actShortAdjust, ui->actShortTransfer,
                       ui->actShortPhysical, ui->actShortClose})
        a->setEnabled(on);
    // The purchase order window comes from the opener; without it the command stays disabled.
    const bool orders = on && static_cast<bool>(purchaseOrders.list);
    ui->btnPurchaseOrder->setEnabled(orders);
    for (QAction* a : {ui->actPurchaseOrder, ui->actShortPurchaseOrder}) a->setEnabled(orders);
    // Recomputes View from the state just set; View requires btnReceive to be enabled, so turning
    // commands off also turns View off.
    updateRecord();
    if (!on) {
        ui->btnView->setEnabled(false);
        ui->actView->setEnabled(false);
        ui->actShortView->setEnabled(false);
    }
}

void TfrmArvoInventoryLedger::updateRecord() {
    const int row = currentRow();
    const long long total = model_ ? model_->total() : 0;
    // Record number is row + 1 and shows 0 for an empty ledger. With records but no current row,
    // row -1 also shows 0.
    ui->lblRecordNo->setText(QString::number(total == 0 ? 0 : row + 1));
    ui->lblRecordCount->setText(QString::number(total));
    // View opens the window of the current entry's kind, when there is one.
    bool viewable = false;
    // View needs activation, a current row, and commands enabled, with btnReceive standing in for
    // the last.
    if (ready_ && row >= 0 && ui->btnReceive->isEnabled()) {
        viewable = true;  // every kind of entry has its window
    }
    ui->btnView->setEnabled(viewable);
    ui->actView->setEnabled(viewable);
    ui->actShortView->setEnabled(viewable);
}

void TfrmArvoInventoryLedger::goTo(int row) {
    // Nothing to select before the model exists or when the ledger is empty.
    if (!model_ || model_->total() == 0) return;
    // Clamps to the stored count, e.g. total 1000 and row 1200 gives 999. fetchTo then reads three
    // more 256-row pages, since 999 is not below 256, 512 or 768 but is below 1024.
    row = std::clamp(row, 0, static_cast<int>(model_->total()) - 1);
    model_->fetchTo(row);
    // If fewer rows arrive than the count promised, the last loaded row is selected instead.
    if (row >= model_->rowCount()) row = model_->rowCount() - 1;
    ui->grdLedger->setCurrentIndex(model_->index(row, 0));
    ui->grdLedger->scrollTo(model_->index(row, 0));
    updateRecord();
}

void TfrmArvoInventoryLedger::showEntry(std::int64_t position) {
    // Position is the 1-based record number (1 = latest), so the row is position - 1. The reload
    // comes first because the change altered the count and the order.
    model_->reload();
    goTo(static_cast<int>(position) - 1);
}

bool TfrmArvoInventoryLedger::runRecalculation() {
    try {
        std::int64_t start = pendingRecalculationPosition(*ledger_);
        // The current row is remembered so the same row is selected again after the reload.
        const int row = currentRow();
        // Grid repainting stays off during the run; both the success and the failure path turn it
        // back on.
        ui->grdLedger->setUpdatesEnabled(false);
        Recalculation(*InventoryObj, *ledger_).RecalculateInventory(start);
        ui->grdLedger->setUpdatesEnabled(true);
        model_->reload();
        goTo(row);
        return true;
    } catch (const std::exception& e) {
        // Nothing of the run was kept; the marker stays, so closing asks again.
        ui->grdLedger->setUpdatesEnabled(true);
        ledger_->forgetTables();
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return false;
    }
}

void TfrmArvoInventoryLedger::receive() {
    // Returns unless activation succeeded and Receive is enabled, so a trigger while another
    // window is open does nothing.
    if (!ready_ || !ui->btnReceive->isEnabled()) return;
    setCommandsEnabled(false);
    TfrmArvoInventoryLedgerReceiveOpt opt(this);
    // The Purchase Order choice is offered only when the opener supplied the receive callback.
    opt.setChoiceEnabled(TfrmArvoInventoryLedgerReceiveOpt::PurchaseOrder, static_cast<bool>(purchaseOrders.receive));
    const bool go = showModal(opt) == QDialog::Accepted;
    const bool order = go && opt.choice() == TfrmArvoInventoryLedgerReceiveOpt::PurchaseOrder;
    if (order) {
        // Receiving a purchase order posts its own entries; the ledger shows
        // them afterwards and recalculates when a receipt asked for it.
        bool recalc = false;
        try {
            // A thrown error is only logged; the reload and selection below run either way.
            recalc = purchaseOrders.receive(*this);
        } catch (const std::exception& e) {
            LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        }
        model_->reload();
        // Row 0 is the newest record.
        goTo(0);
        if (recalc) runRecalculation();
    }
    // Commands are restored before an ordinary receipt opens; newEntry disables them again around
    // its own window.
    setCommandsEnabled(true);
    if (go && !order) newEntry(EntryType::Receive);
}

void TfrmArvoInventoryLedger::purchaseOrder() {
    if (!ready_ || !ui->btnPurchaseOrder->isEnabled() || !purchaseOrders.list) return;
    setCommandsEnabled(false);
    try {
        purchaseOrders.list(*this);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    // The grid is reloaded after the purchase order window whether or not it threw.
    model_->reload();
    setCommandsEnabled(true);
}

void TfrmArvoInventoryLedger::transfer() {
    if (!ready_ || !ui->btnTransfer->isEnabled()) return;
    setCommandsEnabled(false);
    TfrmArvoInventoryLedgerTransferOpt opt(this);
    const bool go = showModal(opt) == QDialog::Accepted;
    setCommandsEnabled(true);
    if (go)
        newEntry(opt.choice() == TfrmArvoInventoryLedgerTransferOpt::BetweenItems ? EntryType::SuperManualTransfer
                                                                                  : EntryType::Transfer);
}

void TfrmArvoInventoryLedger::newEntry(EntryType type) {
    if (!ready_) return;
    auto w = makeEntryWindow(type);
    if (!w) return;
    setCommandsEnabled(false);
    const int result = showModal(*w);
    // Only a window that returned kPosted with a posted result goes on. The result is copied out
    // before w is destroyed.
    if (result == EntryWindow::kPosted && w->posted()) {
        const auto posted = *w->posted();
        w.reset();
        showEntry(posted.result.position);
        // Only a backdated posting, one placed before the latest entry, prompts for a
        // recalculation.
        if (posted.result.backdated &&
            LogMessageDlg(recalculateQuestion(type, false), MsgType::Confirmation, Btn::YesNo) == Mr::Yes)
            runRecalculation();
    }
    setCommandsEnabled(true);
}

void TfrmArvoInventoryLedger::view() {
    const int row = currentRow();
    if (!ready_ || row < 0 || !ui->btnView->isEnabled()) return;
    // Copied by value because showEntry reloads rows_, while h.Type is still used afterwards.
    const LedgerHeader h = model_->header(row);
    auto w = makeEntryWindow(h.Type);
    if (!w) return;
    setCommandsEnabled(false);
    try {
        // An error from setView or the window is logged, and any re-dating it made is still read
        // below.
        w->setView(h.LedgerID);
        showModal(*w);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    const auto redated = w->redated();
    w.reset();
    if (redated) {
        showEntry(redated->newPosition);
        // A re-date that leaves the entry at the same place asks nothing.
        if (redated->moved() &&
            LogMessageDlg(recalculateQuestion(h.Type, true), MsgType::Confirmation, Btn::YesNo) == Mr::Yes)
            runRecalculation();
    }
    setCommandsEnabled(true);
}

bool TfrmArvoInventoryLedger::confirmClose() {
    if (!ledger_) return true;
    setCommandsEnabled(false);
    bool close = true;
    try {
        // -1 means no recalculation is pending. Declining, or a recalculation that fails, keeps
        // the window open.
        if (pendingRecalculationPosition(*ledger_) != -1) {
            if (LogMessageDlg("Inventory must be Recalculated. Do you want to Continue?", MsgType::Confirmation,
                              Btn::YesNo) != Mr::Yes)
                close = false;
            else
                close = runRecalculation();
        }
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        close = false;
    }
    // Commands come back only when the window stays open.
    if (!close) setCommandsEnabled(true);
    return close;
}

void TfrmArvoInventoryLedger::closeEvent(QCloseEvent* event) {
    if (confirmClose()) {
        // The ledger service is released only once the close has been accepted.
        ledger_.reset();
        event->accept();
    } else {
        event->ignore();
    }
}

// Escape and other rejects go through close(), so they pass the closeEvent confirmation instead of
// QDialog's default reject.
void TfrmArvoInventoryLedger::reject() { close(); }

}  // namespace arvo
