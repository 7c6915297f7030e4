/*
 * A modal facility picker: the caller fills the two drop-downs with setFacilities, shows the
 * dialog, then reads chosenFacility. The drop-downs follow each other by index, and OK and Cancel
 * work by button and by Ctrl+O and Ctrl+L.
 */
#include "maintenance/gui/TfrmArvoInventoryGetFacility.h"

#include "ui_TfrmArvoInventoryGetFacility.h"

namespace arvo::maint {

TfrmArvoInventoryGetFacility::TfrmArvoInventoryGetFacility(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryGetFacility>()) {
    ui->setupUi(this);
    connect(ui->cbxID, &QComboBox::currentIndexChanged, ui->cbxName, &QComboBox::setCurrentIndex);
    connect(ui->cbxName, &QComboBox::currentIndexChanged, ui->cbxID, &QComboBox::setCurrentIndex);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The hidden "Shortcuts" menu.
    auto* ok = new QAction("OK", this);
    ok->setShortcut(QKeySequence("Ctrl+O"));
    connect(ok, &QAction::triggered, this, &QDialog::accept);
    auto* cancel = new QAction("Cancel", this);
    cancel->setShortcut(QKeySequence("Ctrl+L"));
    connect(cancel, &QAction::triggered, this, &QDialog::reject);
    // Added to the dialog itself rather than to a visible menu, so the shortcuts work while it has
    // focus.
    addActions({ok, cancel});
}

TfrmArvoInventoryGetFacility::~TfrmArvoInventoryGetFacility() = default;

// Entries pair up by index only when both vectors have the same length.
void TfrmArvoInventoryGetFacility::setFacilities(const std::vector<int>& ids, const std::vector<std::string>& names) {
    ids_ = ids;
    ui->cbxID->clear();
    ui->cbxName->clear();
    for (int id : ids) ui->cbxID->addItem(QString::number(id));
    for (const auto& n : names) ui->cbxName->addItem(QString::fromStdString(n));
}

// The ID drop-down's index picks from ids_; -1 when nothing is selected.
int TfrmArvoInventoryGetFacility::chosenFacility() const {
    const int i = ui->cbxID->currentIndex();
    return i >= 0 && i < static_cast<int>(ids_.size()) ? ids_[static_cast<size_t>(i)] : -1;
}

// Each showing starts at the first entry, whatever was chosen the last time.
void TfrmArvoInventoryGetFacility::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ui->cbxID->count() > 0) ui->cbxID->setCurrentIndex(0);
    if (ui->cbxName->count() > 0) ui->cbxName->setCurrentIndex(0);
}

}  // namespace arvo::maint
