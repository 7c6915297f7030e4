// The purchase order detail window ("Purchase Order Detail"): order lines
// collected one by one or in bulk from the items' standing and low stock
// settings, then "Generate PO's" (one order per facility and vendor) or, for
// an open order, "Update PO". The lines live in an OrderBuilder until then:
// nothing is stored while they are collected, so closing the window in any
// way leaves every item's OnOrder as it was. A new order closed without
// generating keeps its header as "User Cancel"; Cancel deletes it.
//
// Modes: NEW, EDIT (the order's facility and vendor only), VIEW (read-only).
// Each line shows the numbers behind its quantity under "Quantity Basis".
//
// Modal results: 1 generated or updated, 2 closed.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "purchasing/OrderBuilder.h"

class QStandardItemModel;

namespace Ui {
class TfrmArvoInventoryPOCreate;
}

namespace arvo {

class tInventory;

class TfrmArvoInventoryPOCreate : public QDialog {
    Q_OBJECT

public:
    using Mode = purchasing::OrderBuilder::Mode;
    static constexpr int kGenerated = 1;
    static constexpr int kClosed = 2;

    // `existed`: the order was stored before the window opened (EDIT, VIEW).
    TfrmArvoInventoryPOCreate(tInventory& inventory, int po, Mode mode, bool existed, QWidget* parent = nullptr);
    ~TfrmArvoInventoryPOCreate() override;

    // Windows this one opens (vendor selection, item find and maintenance)
    // are shown through this seam; tests replace it. Defaults to exec().
    std::function<int(QDialog&)> showModal;

    purchasing::OrderBuilder& builder() { return *builder_; }
    Ui::TfrmArvoInventoryPOCreate* form() const { return ui.get(); }
    QStandardItemModel* linesModel() const { return model_; }

    void btnAddClick();
    void btnRemoveClick();
    void btnGenerateClick();
    void btnCancelClick();
    void btnStandingClick();
    void btnReordersClick();
    void btnFindItemClick();
    void btnItemMaintClick();

protected:
    void showEvent(QShowEvent* event) override;  // FormActivate
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void reject() override;

private:
    void FormActivate();
    void loadItem(double item, int facility);
    void facilityChosen();
    void unitChosen();
    void quantityLeft();
    void costLeft();
    void clearEditor();
    void refreshLines(std::optional<size_t> select = std::nullopt);
    void rowChosen(int row);
    void showEditorValues();
    void bulkDone(const purchasing::BulkResult& r);
    void restoreOrderBoxes();
    bool confirmDiscard();
    // Ends the window without generating: a new
    // order keeps its header as "User Cancel" (`keepHeader`) or loses it.
    void leave(bool keepHeader);

    std::unique_ptr<Ui::TfrmArvoInventoryPOCreate> ui;
    tInventory& inventory_;
    std::unique_ptr<purchasing::OrderBuilder> builder_;
    QStandardItemModel* model_ = nullptr;
    int po_;
    Mode mode_;
    bool existed_;
    bool activated_ = false;
    bool finished_ = false;  // generated, cancelled or closed: nothing more to give back
    bool changed_ = false;   // lines added, changed or removed since the window opened
    double item_ = 0;
    double singleQty_ = 0;   // the editor's quantity in single units
    Money singleCost_;       // the editor's cost of one single unit
    bool syncing_ = false;
};

}  // namespace arvo
