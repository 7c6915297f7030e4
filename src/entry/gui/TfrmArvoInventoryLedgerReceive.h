// The receive window ("Receive Items"): lines of items received, each with
// its quantity and what the whole quantity cost, previewed against the
// item's stored values. OK posts the entry (an entry without lines is
// posted as it is). Purchase order receiving fills it with the order's
// lines and opens it in purchase order mode, where the lines can be edited
// but not added to.
#pragma once

#include <memory>

#include "entry/gui/EntryWindow.h"

namespace Ui {
class TfrmArvoInventoryLedgerReceive;
}

namespace arvo {

class TfrmArvoInventoryLedgerReceive : public EntryWindow {
    Q_OBJECT

public:
    TfrmArvoInventoryLedgerReceive(tInventory& inventory, costing::LedgerService& ledger, QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedgerReceive() override;

    // Purchase order mode: the draft's lines are the order's; only they may be edited.
    void setPurchaseOrderLines(const std::vector<costing::LedgerLine>& lines);
    bool purchaseOrderMode() const { return purchaseOrder_; }

    Ui::TfrmArvoInventoryLedgerReceive* form() const { return ui.get(); }

protected:
    void clearInputs() override;
    void showLineInputs(const costing::LedgerLine& line) override;
    ValueSet previewNew(const ValueSet& old) override;
    entry::LineInput lineInput(double item, int facility) override;
    bool completeLine(costing::LedgerLine& line) override;
    QWidget* fieldWidget(entry::LineField field) override;
    std::optional<Printout> printout(const std::vector<costing::LedgerLine>& lines, Timestamp when) override;
    bool postsEmptyEntry() const override { return true; }
    costing::CommitOptions commitOptions() const override {
        costing::CommitOptions o;
        o.purchaseOrder = purchaseOrder_;
        return o;
    }

private:
    void quantityLeft();

    std::unique_ptr<Ui::TfrmArvoInventoryLedgerReceive> ui;
    bool purchaseOrder_ = false;
    bool amountTyped_ = false;  // the person typed the amount: it no longer follows the quantity
};

}  // namespace arvo
