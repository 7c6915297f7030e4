// The transfer window ("Transfer Items Between Facilities"): quantities of
// an item moved from one facility to another. The lines are kept in the
// window (in memory) until OK posts them. "Cost Per" values what the
// source cannot cover and is shown only while the quantity exceeds the
// source's quantity on hand; left alone it stands for the source's current
// cost per unit. OK on an entry without lines cancels it.
#pragma once

#include <memory>

#include "entry/gui/EnteredCost.h"
#include "entry/gui/EntryWindow.h"

namespace Ui {
class TfrmArvoInventoryLedgerTransfer;
}

namespace arvo {

class TfrmArvoInventoryLedgerTransfer : public EntryWindow {
    Q_OBJECT

public:
    TfrmArvoInventoryLedgerTransfer(tInventory& inventory, costing::LedgerService& ledger, QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedgerTransfer() override;

    Ui::TfrmArvoInventoryLedgerTransfer* form() const { return ui.get(); }

protected:
    void clearInputs() override;
    void showLineInputs(const costing::LedgerLine& line) override;
    costing::LedgerLine probe(double item, int facility) const override;
    ValueSet previewNew(const ValueSet& old) override;
    entry::LineInput lineInput(double item, int facility) override;
    bool completeLine(costing::LedgerLine& line) override;
    QWidget* fieldWidget(entry::LineField field) override;
    std::optional<Printout> printout(const std::vector<costing::LedgerLine>& lines, Timestamp when) override;
    void facilitiesFilled(const std::vector<entry::FacilityChoice>& facilities) override;
    void lineChosen(const costing::LedgerLine& line) override;
    bool previewsValues() const override { return false; }

private:
    int toFacility() const;
    void quantityLeft();
    void showTo(double quantity);

    std::unique_ptr<Ui::TfrmArvoInventoryLedgerTransfer> ui;
    EnteredCost* cost_ = nullptr;
    bool settingTo_ = false;
};

}  // namespace arvo
