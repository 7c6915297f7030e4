/*
 * Shows a fixed-size dialog with two radio choices, with OK wired to accept and Cancel to reject.
 * choice() reads the purchase order button, and setChoiceEnabled turns either button on or off.
 */
#include "entry/gui/TfrmArvoInventoryLedgerReceiveOpt.h"

#include <QDialogButtonBox>

#include "ui_TfrmArvoInventoryLedgerReceiveOpt.h"

namespace arvo {

TfrmArvoInventoryLedgerReceiveOpt::TfrmArvoInventoryLedgerReceiveOpt(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryLedgerReceiveOpt>()) {
    ui->setupUi(this);
    connect(ui->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fixed at its size hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

TfrmArvoInventoryLedgerReceiveOpt::~TfrmArvoInventoryLedgerReceiveOpt() = default;

// When the purchase order button is not checked, Items is returned.
TfrmArvoInventoryLedgerReceiveOpt::Choice TfrmArvoInventoryLedgerReceiveOpt::choice() const { return ui->rbPurchaseOrder->isChecked() ? PurchaseOrder : Items; }

void TfrmArvoInventoryLedgerReceiveOpt::setChoiceEnabled(Choice c, bool enabled) { (c == PurchaseOrder ? ui->rbPurchaseOrder : ui->rbItems)->setEnabled(enabled); }

}  // namespace arvo
