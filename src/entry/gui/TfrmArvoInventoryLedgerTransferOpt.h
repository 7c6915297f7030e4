// The Transfer Options window: which kind of transfer entry the ledger
// window creates. The choice is read after OK.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmArvoInventoryLedgerTransferOpt;
}

namespace arvo {

class TfrmArvoInventoryLedgerTransferOpt : public QDialog {
    Q_OBJECT

public:
    enum Choice { BetweenFacilities = 0, BetweenItems = 1 };

    explicit TfrmArvoInventoryLedgerTransferOpt(QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedgerTransferOpt() override;

    Choice choice() const;
    // A choice whose window is not part of the program yet stays visible but disabled.
    void setChoiceEnabled(Choice c, bool enabled);

private:
    std::unique_ptr<Ui::TfrmArvoInventoryLedgerTransferOpt> ui;
};

}  // namespace arvo
