#include "maintenance/gui/TfrmArvoInventoryMaintenance.h"

#include <QMenu>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

#include "maintenance/gui/TfrmArvoInventoryItemList.h"
#include "ui_TfrmArvoInventoryMaintenance.h"

namespace arvo::maint {

TfrmArvoInventoryMaintenance::TfrmArvoInventoryMaintenance(tInventory* inventory, QWidget* parent)
    : QDialog(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryMaintenance>()) {
    ui->setupUi(this);
    showModal = [](QDialog& d) { d.exec(); };

    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    QMenu* maintenance = menuBar_->addMenu("&Maintenance");
    // The hidden "Shortcuts" menu: its actions live on the window so their
    // keys work without the menu being shown.
    QMenu* shortcuts = new QMenu("Shortcuts", this);

    addCommand(maintenance, "&Item", QKeySequence("Ctrl+I"), ui->btnItem, &TfrmArvoInventoryMaintenance::openItems);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    QAction* close = maintenance->addAction("C&lose");
    connect(close, &QAction::triggered, this, &QDialog::reject);
    QAction* closeKey = shortcuts->addAction("Close");
    closeKey->setShortcut(QKeySequence("Ctrl+L"));
    connect(closeKey, &QAction::triggered, this, &QDialog::reject);
    addAction(closeKey);

    // The other list windows arrive with their own work; until then their
    // commands stay disabled rather than pretend to work.
    for (QPushButton* b : {ui->btnVendor, ui->btnLocation, ui->btnFacility, ui->btnItemType, ui->btnDepartments,
                           ui->btnSuperItem})
        b->setEnabled(false);
}

TfrmArvoInventoryMaintenance::~TfrmArvoInventoryMaintenance() = default;

QAction* TfrmArvoInventoryMaintenance::addCommand(QMenu* menu, const QString& text, const QKeySequence& key,
                                                  QWidget* button, void (TfrmArvoInventoryMaintenance::*slot)()) {
    QAction* entry = menu->addAction(text);
    connect(entry, &QAction::triggered, this, slot);
    QAction* shortcut = new QAction(text, this);
    shortcut->setShortcut(key);
    addAction(shortcut);
    connect(shortcut, &QAction::triggered, this, slot);
    connect(static_cast<QPushButton*>(button), &QPushButton::clicked, this, slot);
    return entry;
}

void TfrmArvoInventoryMaintenance::openItems() {
    TfrmArvoInventoryItemList w(InventoryObj, this);
    showModal(w);
}

}  // namespace arvo::maint
