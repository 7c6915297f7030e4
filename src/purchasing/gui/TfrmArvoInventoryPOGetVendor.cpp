/*
 * Fills both vendor boxes from the same vendor list in the same order, so one index means the same
 * vendor in each and each item's data holds the vendor id. Activating either box moves the other
 * to that index and enables OK only while a vendor is chosen; the OK shortcut checks the button
 * first. vendor() reads the id box and setVendor() selects by id in both boxes.
 */
#include "purchasing/gui/TfrmArvoInventoryPOGetVendor.h"

#include "purchasing/PurchaseOrders.h"
#include "ui_TfrmArvoInventoryPOGetVendor.h"

namespace arvo {

TfrmArvoInventoryPOGetVendor::TfrmArvoInventoryPOGetVendor(tInventory& inventory, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryPOGetVendor>()) {
    ui->setupUi(this);
    addActions({ui->actOK, ui->actCancel});
    for (const auto& v : purchasing::allVendors(inventory)) {
        ui->cbxVendorID->addItem(QString::number(v.id), v.id);
        ui->cbxVendorName->addItem(QString::fromStdString(v.name), v.id);
    }
    // Starts with nothing chosen: id 0 gives index -1, which clears both boxes and disables OK.
    setVendor(0);
    auto follow = [this](QComboBox* other) {
        return [this, other](int i) {
            other->setCurrentIndex(i);
            ui->btnOK->setEnabled(i >= 0);
        };
    };
    connect(ui->cbxVendorID, &QComboBox::activated, this, follow(ui->cbxVendorName));
    connect(ui->cbxVendorName, &QComboBox::activated, this, follow(ui->cbxVendorID));
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->actOK, &QAction::triggered, this, [this] {
        if (ui->btnOK->isEnabled()) accept();
    });
    connect(ui->actCancel, &QAction::triggered, this, &QDialog::reject);
}

TfrmArvoInventoryPOGetVendor::~TfrmArvoInventoryPOGetVendor() = default;

int TfrmArvoInventoryPOGetVendor::vendor() const {
    // Index -1 (nothing chosen) reports 0 instead of reading the data of no item.
    return ui->cbxVendorID->currentIndex() < 0 ? 0 : ui->cbxVendorID->currentData().toInt();
}

void TfrmArvoInventoryPOGetVendor::setVendor(int id) {
    // Id 0 is never searched; an id missing from the list also gets -1 from findData, so both
    // leave nothing chosen and OK disabled.
    const int at = id ? ui->cbxVendorID->findData(id) : -1;
    ui->cbxVendorID->setCurrentIndex(at);
    ui->cbxVendorName->setCurrentIndex(at);
    ui->btnOK->setEnabled(at >= 0);
}

}  // namespace arvo
