// The ledger window: every ledger entry, newest first, and one command per
// kind of entry. A command opens the entry window of its kind on a new
// entry; what OK posts is committed there in one transaction, and a
// cancelled window leaves nothing. An entry posted before the latest one,
// or re-dated so that it moved among the others, has raised the stored
// recalculation marker in the same transaction; the window then offers the
// recalculation, and while the marker is set it can only be closed by
// accepting it. Every tenth entry rolls the snapshots (the commit does).
//
// The window owns the ledger service (the data module the entry windows and
// the recalculation share) from its first activation until it closes.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "controls/ModalRunner.h"
#include "costing/LedgerTypes.h"

class QAbstractButton;
class QAction;

namespace Ui {
class TfrmArvoInventoryLedger;
}

namespace arvo {

class tInventory;
class EntryWindow;
class LedgerTableModel;
namespace costing {
class LedgerService;
}

class TfrmArvoInventoryLedger : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryLedger(tInventory* inventory, QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedger() override;

    tInventory* InventoryObj = nullptr;

    // The record number (1 = latest) from which the inventory must be
    // recalculated, -1 when none: the stored marker, read afresh.
    long long RecalculateFrom() const;

    // Windows are shown through this seam so tests can drive them without
    // a modal loop of their own. Defaults to QDialog::exec().
    ModalRunner showModal;

    // The purchase order windows, which are built on the entry windows and
    // so live above this library: the window's opener hands them over.
    // Without them the purchase order commands stay disabled.
    struct PurchaseOrderWindows {
        // "Purc&hase Order": the purchase order window.
        std::function<void(TfrmArvoInventoryLedger&)> list;
        // Receive with "Purchase Order" chosen: purchase order receiving;
        // true when a receipt asked to recalculate now.
        std::function<bool(TfrmArvoInventoryLedger&)> receive;
    };
    PurchaseOrderWindows purchaseOrders;

    // The entry window of a kind of entry; null for a kind whose window is
    // not part of the program yet.
    std::unique_ptr<EntryWindow> makeEntryWindow(costing::EntryType type);

    LedgerTableModel* model() const { return model_; }
    costing::LedgerService* ledger() const { return ledger_.get(); }
    int currentRow() const;
    QList<QAbstractButton*> commandButtons() const;
    QList<QAction*> commandActions() const;
    Ui::TfrmArvoInventoryLedger* form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void firstActivation();
    void newEntry(costing::EntryType type);
    void receive();
    void purchaseOrder();
    void transfer();
    void view();
    bool runRecalculation();
    bool confirmClose();
    void setCommandsEnabled(bool on);
    void updateRecord();
    void goTo(int row);
    void showEntry(std::int64_t position);

    std::unique_ptr<Ui::TfrmArvoInventoryLedger> ui;
    std::unique_ptr<costing::LedgerService> ledger_;
    LedgerTableModel* model_ = nullptr;
    bool activated_ = false;
    bool ready_ = false;
};

}  // namespace arvo
