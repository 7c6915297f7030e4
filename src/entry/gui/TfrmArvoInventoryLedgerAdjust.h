// The adjustment window ("Adjust Items"): signed quantities with a reason.
// An addition takes the cost per unit entered, or the item's current cost
// when the field was left alone; a removal is valued from the layers and
// its cost field stays read-only. OK on an entry without lines cancels it.
#pragma once

#include <memory>

#include "entry/gui/EnteredCost.h"
#include "entry/gui/EntryWindow.h"

namespace Ui {
class TfrmArvoInventoryLedgerAdjust;
}

namespace arvo {

class TfrmArvoInventoryLedgerAdjust : public EntryWindow {
    Q_OBJECT

public:
    TfrmArvoInventoryLedgerAdjust(tInventory& inventory, costing::LedgerService& ledger, QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedgerAdjust() override;

    Ui::TfrmArvoInventoryLedgerAdjust* form() const { return ui.get(); }

protected:
    void clearInputs() override;
    void showLineInputs(const costing::LedgerLine& line) override;
    ValueSet previewNew(const ValueSet& old) override;
    entry::LineInput lineInput(double item, int facility) override;
    bool completeLine(costing::LedgerLine& line) override;
    QWidget* fieldWidget(entry::LineField field) override;
    std::optional<Printout> printout(const std::vector<costing::LedgerLine>& lines, Timestamp when) override;

private:
    void quantityLeft();

    std::unique_ptr<Ui::TfrmArvoInventoryLedgerAdjust> ui;
    EnteredCost* cost_ = nullptr;
};

}  // namespace arvo
