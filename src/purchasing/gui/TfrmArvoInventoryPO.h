// The purchase order window ("Purchase Order"): the orders of one view,
// newest first, and the commands on the current one: New and Edit/View open
// the detail window, Finalize makes an open order pending and previews its
// printout, Print Preview previews a pending one, Delete takes an open or
// pending order out (a pending one with a reason) and gives back what its
// lines still had on order, Ship To edits an open order's address, Summary
// shows the money still out on order. Each command is one transaction of
// the purchasing core; the window writes nothing itself.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "store/POList.h"

class QStandardItemModel;

namespace Ui {
class TfrmArvoInventoryPO;
}

namespace arvo {

class tInventory;

class TfrmArvoInventoryPO : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryPO(tInventory* inventory, QWidget* parent = nullptr);
    ~TfrmArvoInventoryPO() override;

    // Windows this one opens are shown through this seam (tests replace it).
    std::function<int(QDialog&)> showModal;

    Ui::TfrmArvoInventoryPO* form() const { return ui.get(); }
    QStandardItemModel* model() const { return model_; }
    // The order of the current row (0: none).
    int currentPO() const;
    // Makes the order with this number current, when the view lists it.
    void goTo(int po);

    void btnNewClick();
    void btnEditViewClick();
    void btnDeleteClick();
    void btnFinalizeClick();
    void btnPrintPreviewClick();
    void btnShipToClick();
    void btnSummaryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void updateRecord();
    void openDetail(int po, bool isNew);
    void preview(int po);

    std::unique_ptr<Ui::TfrmArvoInventoryPO> ui;
    tInventory* inventory_;
    QStandardItemModel* model_ = nullptr;
    std::vector<store::tInventoryPOHeader> orders_;
    bool activated_ = false;
};

}  // namespace arvo
