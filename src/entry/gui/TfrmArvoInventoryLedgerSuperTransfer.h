// The super transfer window ("Transfer Between Items"): quantities moved
// from one component of a super item to another at one facility (a case
// opened into its single units, say), converted by the items' SalesUnit.
// While the window is open it remembers the quantity each added line leaves
// behind for its two items, so successive lines on one item continue from
// each other before anything is posted. OK on an entry without lines
// cancels it.
#pragma once

#include <map>
#include <memory>

#include "entry/gui/EnteredCost.h"
#include "entry/gui/EntryWindow.h"

namespace Ui {
class TfrmArvoInventoryLedgerSuperTransfer;
}

namespace arvo {

class TfrmArvoInventoryLedgerSuperTransfer : public EntryWindow {
    Q_OBJECT

public:
    TfrmArvoInventoryLedgerSuperTransfer(tInventory& inventory, costing::LedgerService& ledger,
                                         QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedgerSuperTransfer() override;

    Ui::TfrmArvoInventoryLedgerSuperTransfer* form() const { return ui.get(); }

protected:
    void clearInputs() override;
    void showLineInputs(const costing::LedgerLine& line) override;
    costing::LedgerLine probe(double item, int facility) const override;
    ValueSet previewNew(const ValueSet& old) override;
    entry::LineInput lineInput(double item, int facility) override;
    bool completeLine(costing::LedgerLine& line) override;
    QWidget* fieldWidget(entry::LineField field) override;
    std::optional<Printout> printout(const std::vector<costing::LedgerLine>& lines, Timestamp when) override;
    void lineChosen(const costing::LedgerLine& line) override;
    void itemFacilityShown(double item, int facility) override;
    void adjustOld(ValueSet& old) override;
    bool previewsValues() const override { return false; }

private:
    double toItem() const;
    // The to item's old quantity and its quantity after q from-units, or
    // nothing without a to item (or a SalesUnit to convert by).
    std::optional<std::pair<double, double>> toQuantities(double q);
    void showCost();

    std::unique_ptr<Ui::TfrmArvoInventoryLedgerSuperTransfer> ui;
    // The quantity the window's lines leave each item at, by identifier.
    std::map<double, double> running_;
    double kidsItem_ = 0;
    int kidsFacility_ = 0;
    bool settingTo_ = false;
    EnteredCost* cost_ = nullptr;
};

}  // namespace arvo
