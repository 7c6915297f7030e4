/*
 * Options dialog for the count form. On its first show it loads the stored options into the
 * widgets. Each All box enables or disables its From and To pair. options() reads the widgets
 * back, and accept saves them before closing.
 */
#include "entry/gui/TfrmArvoInventoryPhysicalFormOpt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>

#include "controls/TBrellinEdit.h"
#include "ui_TfrmArvoInventoryPhysicalFormOpt.h"

namespace arvo {

TfrmArvoInventoryPhysicalFormOpt::TfrmArvoInventoryPhysicalFormOpt(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryPhysicalFormOpt>()) {
    ui->setupUi(this);
    connect(ui->btnBox, &QDialogButtonBox::accepted, this, &TfrmArvoInventoryPhysicalFormOpt::accept);
    connect(ui->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Toggling any of the three All boxes recomputes which range fields are enabled.
    for (QCheckBox* c : {ui->chkAllFacilities, ui->chkAllVendors, ui->chkAllPLUs})
        connect(c, &QCheckBox::toggled, this, &TfrmArvoInventoryPhysicalFormOpt::syncRanges);
}

TfrmArvoInventoryPhysicalFormOpt::~TfrmArvoInventoryPhysicalFormOpt() = default;

void TfrmArvoInventoryPhysicalFormOpt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Options are loaded only on the first show, so later show events keep whatever the user has
    // changed.
    if (!activated_) {
        activated_ = true;
        show(reporting::CountFormOptions::load());
    }
}

void TfrmArvoInventoryPhysicalFormOpt::show(const reporting::CountFormOptions& o) {
    QRadioButton* sorts[] = {ui->rbSort0, ui->rbSort1, ui->rbSort2, ui->rbSort3, ui->rbSort4};
    // o.sort indexes the five radio buttons, so it has to lie in 0 to 4.
    sorts[static_cast<int>(o.sort)]->setChecked(true);
    ui->chkAllFacilities->setChecked(o.allFacilities);
    ui->edtFacilityFrom->setAsInteger(o.facilityFrom);
    ui->edtFacilityTo->setAsInteger(o.facilityTo);
    ui->chkAllVendors->setChecked(o.allVendors);
    ui->edtVendorFrom->setAsInteger(o.vendorFrom);
    ui->edtVendorTo->setAsInteger(o.vendorTo);
    ui->chkAllPLUs->setChecked(o.allPlus);
    ui->edtPLUFrom->setAsFloat(o.pluFrom);
    ui->edtPLUTo->setAsFloat(o.pluTo);
    // setChecked emits toggled only when the state changes, so the ranges are synced explicitly
    // here.
    syncRanges();
}

void TfrmArvoInventoryPhysicalFormOpt::syncRanges() {
    ui->edtFacilityFrom->setEnabled(!ui->chkAllFacilities->isChecked());
    ui->edtFacilityTo->setEnabled(!ui->chkAllFacilities->isChecked());
    ui->edtVendorFrom->setEnabled(!ui->chkAllVendors->isChecked());
    ui->edtVendorTo->setEnabled(!ui->chkAllVendors->isChecked());
    ui->edtPLUFrom->setEnabled(!ui->chkAllPLUs->isChecked());
    ui->edtPLUTo->setEnabled(!ui->chkAllPLUs->isChecked());
}

reporting::CountFormOptions TfrmArvoInventoryPhysicalFormOpt::options() const {
    reporting::CountFormOptions o;
    const QRadioButton* sorts[] = {ui->rbSort0, ui->rbSort1, ui->rbSort2, ui->rbSort3, ui->rbSort4};
    // If no button is checked, o.sort keeps its default. The buttons are radio buttons, so at most
    // one normally wins.
    for (int i = 0; i < 5; ++i)
        if (sorts[i]->isChecked()) o.sort = static_cast<reporting::CountFormSort>(i);
    o.allFacilities = ui->chkAllFacilities->isChecked();
    // The ranges are read even while their All box is checked, so the stored From and To survive.
    o.facilityFrom = ui->edtFacilityFrom->AsInteger();
    o.facilityTo = ui->edtFacilityTo->AsInteger();
    o.allVendors = ui->chkAllVendors->isChecked();
    o.vendorFrom = ui->edtVendorFrom->AsInteger();
    o.vendorTo = ui->edtVendorTo->AsInteger();
    o.allPlus = ui->chkAllPLUs->isChecked();
    o.pluFrom = ui->edtPLUFrom->AsFloat();
    o.pluTo = ui->edtPLUTo->AsFloat();
    return o;
}

void TfrmArvoInventoryPhysicalFormOpt::accept() {
    // Saved before closing, so the next load sees them. This happens on every OK, changed or not.
    options().save();
    QDialog::accept();
}

}  // namespace arvo
