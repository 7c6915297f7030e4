// The sales window ("Sales"): lines of items sold, each previewed as a
// removal from the item's layers. OK on an entry without lines cancels it.
#pragma once

#include <memory>

#include "entry/gui/EntryWindow.h"

namespace Ui {
class TfrmArvoInventoryLedgerSales;
}

namespace arvo {

class TfrmArvoInventoryLedgerSales : public EntryWindow {
    Q_OBJECT

public:
    TfrmArvoInventoryLedgerSales(tInventory& inventory, costing::LedgerService& ledger, QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedgerSales() override;

    Ui::TfrmArvoInventoryLedgerSales* form() const { return ui.get(); }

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

    std::unique_ptr<Ui::TfrmArvoInventoryLedgerSales> ui;
    bool amountTyped_ = false;  // the person typed the amount: it no longer follows the quantity
};

}  // namespace arvo
