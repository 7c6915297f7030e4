/*
 * Dialog for choosing which kind of transfer entry to create. OK and Cancel close it through
 * accept and reject. The caller reads choice() afterwards and can grey out either option
 * beforehand.
 */
#include "entry/gui/TfrmArvoInventoryLedgerTransferOpt.h"

#include <QDialogButtonBox>

#include "ui_TfrmArvoInventoryLedgerTransferOpt.h"

namespace arvo {

TfrmArvoInventoryLedgerTransferOpt::TfrmArvoInventoryLedgerTransferOpt(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryLedgerTransferOpt>()) {
    ui->setupUi(this);
    connect(ui->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fixed to its laid-out size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

TfrmArvoInventoryLedgerTransferOpt::~TfrmArvoInventoryLedgerTransferOpt() = default;

// Any state other than rbBetweenItems checked, including neither button checked, counts as
// BetweenFacilities.
TfrmArvoInventoryLedgerTransferOpt::Choice TfrmArvoInventoryLedgerTransferOpt::choice() const { return ui->rbBetweenItems->isChecked() ? BetweenItems : BetweenFacilities; }

void TfrmArvoInventoryLedgerTransferOpt::setChoiceEnabled(Choice c, bool enabled) { (c == BetweenItems ? ui->rbBetweenItems : ui->rbBetweenFacilities)->setEnabled(enabled); }

}  // namespace arvo
