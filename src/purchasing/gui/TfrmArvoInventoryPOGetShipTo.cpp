/*
 * Ship-to dialog for one order header. The sold-to side shows the facility's address, looked up by
 * the header's facility. The ship-to side shows the header's six address fields, editable only
 * while the order is open. header() returns the header given at construction with those six fields
 * taken from the edits.
 */
#include "purchasing/gui/TfrmArvoInventoryPOGetShipTo.h"

#include "app/Inventory.h"
#include "purchasing/PurchaseOrders.h"
#include "store/FacilityList.h"
#include "ui_TfrmArvoInventoryPOGetShipTo.h"

namespace arvo {

TfrmArvoInventoryPOGetShipTo::TfrmArvoInventoryPOGetShipTo(tInventory& inventory,
                                                           const store::tInventoryPOHeader& header, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryPOGetShipTo>()), header_(header) {
    ui->setupUi(this);
    addActions({ui->actOK, ui->actCancel});
    ui->edtSoldID->setText(QString::number(header.Facility));
    if (auto f = inventory.FacilityList->GetFacility(header.Facility)) {
        ui->edtSoldName->setText(QString::fromStdString(f->FacilityName));
        ui->edtSoldAdd1->setText(QString::fromStdString(f->Address1));
        ui->edtSoldAdd2->setText(QString::fromStdString(f->Address2));
        ui->edtSoldCity->setText(QString::fromStdString(f->City));
        ui->edtSoldState->setText(QString::fromStdString(f->StateAb));
        ui->edtSoldZip->setText(QString::fromStdString(f->Zip));
    }
    // Pairs each edit with its header field, so filling and read-only setting happen in one loop.
    const std::pair<QLineEdit*, const std::string*> ship[] = {
        {ui->edtShipName, &header.ShipName}, {ui->edtShipAdd1, &header.ShipAdd1}, {ui->edtShipAdd2, &header.ShipAdd2},
        {ui->edtShipCity, &header.ShipCity}, {ui->edtShipState, &header.ShipState}, {ui->edtShipZip, &header.ShipZip}};
    editable_ = purchasing::isStatus(header.Status, purchasing::status::Open);
    for (auto [edit, value] : ship) {
        edit->setText(QString::fromStdString(*value));
        edit->setReadOnly(!editable_);
    }
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->actOK, &QAction::triggered, this, &QDialog::accept);
    connect(ui->actCancel, &QAction::triggered, this, &QDialog::reject);
}

TfrmArvoInventoryPOGetShipTo::~TfrmArvoInventoryPOGetShipTo() = default;

// Other fields come unchanged from the construction copy. For a non-open order the edits are
// read-only, so the ship fields come back as they were.
store::tInventoryPOHeader TfrmArvoInventoryPOGetShipTo::header() const {
    store::tInventoryPOHeader h = header_;
    h.ShipName = ui->edtShipName->text().toStdString();
    h.ShipAdd1 = ui->edtShipAdd1->text().toStdString();
    h.ShipAdd2 = ui->edtShipAdd2->text().toStdString();
    h.ShipCity = ui->edtShipCity->text().toStdString();
    h.ShipState = ui->edtShipState->text().toStdString();
    h.ShipZip = ui->edtShipZip->text().toStdString();
    return h;
}

}  // namespace arvo
