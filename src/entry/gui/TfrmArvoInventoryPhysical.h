// The physical inventory window ("Physical Inventory"): what was counted on
// the shelves, item by item. A count above the quantity on hand may carry
// the unit cost of the difference (otherwise the item's current cost under
// the costing system values it). Posting brings each item to its count
// against the quantity on hand when OK is pressed, not when the line was
// entered. OK on an entry without lines cancels it.
//
// Two printouts: the count form (the items to count, chosen and ordered in
// its options window) and the difference report of the lines, those in the
// window for a new entry, the stored ones in view mode.
#pragma once

#include <memory>

#include "entry/gui/EnteredCost.h"
#include "entry/gui/EntryWindow.h"

namespace Ui {
class TfrmArvoInventoryPhysical;
}

namespace arvo {

class TfrmArvoInventoryPhysical : public EntryWindow {
    Q_OBJECT

public:
    TfrmArvoInventoryPhysical(tInventory& inventory, costing::LedgerService& ledger, QWidget* parent = nullptr);
    ~TfrmArvoInventoryPhysical() override;

    Ui::TfrmArvoInventoryPhysical* form() const { return ui.get(); }

protected:
    void clearInputs() override;
    void showLineInputs(const costing::LedgerLine& line) override;
    ValueSet previewNew(const ValueSet& old) override;
    entry::LineInput lineInput(double item, int facility) override;
    bool completeLine(costing::LedgerLine& line) override;
    QWidget* fieldWidget(entry::LineField field) override;
    // "Form Re&port" (Ctrl+P): the count form, after its options window.
    void printPreview() override;

private:
    // "Differe&nce Report" (Ctrl+N): the counted lines against their quantities on hand.
    void differenceReport();
    void countLeft();
    ValueSet previewOf(const ValueSet& old, double count, std::optional<Money> cost);

    std::unique_ptr<Ui::TfrmArvoInventoryPhysical> ui;
    EnteredCost* cost_ = nullptr;
};

}  // namespace arvo
