// The receive window ("Receive Items"): lines of items received, each with
// its quantity and what the whole quantity cost, previewed against the
// item's stored values. OK posts the entry (an entry without lines is
// posted as it is). Purchase order receiving fills it with the order's
// lines and opens it in purchase order mode, where the lines can be edited
// but not added to.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

    // What purchase order receiving hands the window besides the lines: a
    // line's order quantity (in its unit), the reason window, and the
    // posting of the entry together with the changes made to the order's
    // lines here (a changed order quantity, a line taken out), which the
    // window only collects. One small state object, so the rest of the
    // window is untouched by it.
    struct OrderChange {
        double item = 0;
        int facility = 0;
        bool removed = false;
        double orderQty = 0;  // the new order quantity (not removed)
        std::string reason;
    };
    struct OrderHooks {
        std::function<double(double item, int facility)> orderQty;
        std::function<std::optional<std::string>(const QString& caption, const QString& prompt)> askReason;
        std::function<entry::PostedEntry(const entry::EntryDraft&, Timestamp, const std::vector<OrderChange>&)> post;
    };
    void setPurchaseOrder(const std::vector<costing::LedgerLine>& lines, OrderHooks hooks);
    const std::vector<OrderChange>& orderChanges() const { return order_.changes; }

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

    entry::PostedEntry postNew(Timestamp at) override;
    bool removing(size_t index) override;

private:
    void quantityLeft();
    // The order quantity a line has now: as changed here, else the order's.
    double orderQtyOf(double item, int facility) const;
    // Records a change of the order's line (the last one of a line counts).
    void recordChange(OrderChange c);

    struct OrderState {
        OrderHooks hooks;
        std::vector<OrderChange> changes;
        bool active() const { return static_cast<bool>(hooks.post); }
    } order_;

    std::unique_ptr<Ui::TfrmArvoInventoryLedgerReceive> ui;
    bool purchaseOrder_ = false;
    bool amountTyped_ = false;  // the person typed the amount: it no longer follows the quantity
};

}  // namespace arvo
