// The Receive Options window: which kind of receive entry the ledger
// window creates. The choice is read after OK.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmArvoInventoryLedgerReceiveOpt;
}

namespace arvo {

class TfrmArvoInventoryLedgerReceiveOpt : public QDialog {
    Q_OBJECT

public:
    enum Choice { Items = 0, PurchaseOrder = 1 };

    explicit TfrmArvoInventoryLedgerReceiveOpt(QWidget* parent = nullptr);
    ~TfrmArvoInventoryLedgerReceiveOpt() override;

    Choice choice() const;
    // A choice whose window is not part of the program yet stays visible but disabled.
    void setChoiceEnabled(Choice c, bool enabled);

private:
    std::unique_ptr<Ui::TfrmArvoInventoryLedgerReceiveOpt> ui;
};

}  // namespace arvo
