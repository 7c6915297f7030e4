// "Receive Purchase Orders": the pending orders and their receipt. Receive
// Full posts everything still open on the order as one receive entry and
// marks the order "Received"; Receive Part opens the receive window in
// purchase order mode on those lines, where quantities can be changed and
// lines taken out (each with a reason), and OK posts the entry with those
// changes. Either way the entry, the order's lines and status and the
// items' OnOrder are one transaction. An entry dated before the latest one
// asks whether to recalculate now; the opener runs it (recalculate()).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "store/POList.h"

class QStandardItemModel;

namespace Ui {
class TfrmArvoInventoryReceivePO;
}

namespace arvo {

class tInventory;
namespace costing {
class LedgerService;
}

class TfrmArvoInventoryReceivePO : public QDialog {
    Q_OBJECT

public:
    TfrmArvoInventoryReceivePO(tInventory& inventory, costing::LedgerService& ledger, QWidget* parent = nullptr);
    ~TfrmArvoInventoryReceivePO() override;

    std::function<int(QDialog&)> showModal;

    // A receipt was dated before the latest entry and the user asked to
    // recalculate now.
    bool recalculate() const { return recalculate_; }
    // The ledger position of the last entry posted (1 = latest), 0: none.
    std::int64_t lastPosition() const { return lastPosition_; }

    Ui::TfrmArvoInventoryReceivePO* form() const { return ui.get(); }
    int currentPO() const;
    void goTo(int po);

    void btnViewDetailClick();
    void btnReceiveFullClick();
    void btnReceivePartClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void afterReceipt(std::int64_t position, bool backdated);

    std::unique_ptr<Ui::TfrmArvoInventoryReceivePO> ui;
    tInventory& inventory_;
    costing::LedgerService& ledger_;
    QStandardItemModel* model_ = nullptr;
    std::vector<store::tInventoryPOHeader> orders_;
    bool activated_ = false;
    bool recalculate_ = false;
    std::int64_t lastPosition_ = 0;
};

}  // namespace arvo
