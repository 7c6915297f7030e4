/*
 * Builds the maintenance hub. After the designer form is set up, a menu bar is placed in the
 * dialog's layout, and each master table gets one command shared by its button, its Maintenance
 * menu entry and, where one is given, a Ctrl key. Every command opens its list window through
 * showModal and comes back when that window closes.
 */
#include "maintenance/gui/TfrmArvoInventoryMaintenance.h"

#include <QMenu>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

#include "controls/WindowCommands.h"
#include "maintenance/gui/RecordListWindow.h"
#include "maintenance/gui/TfrmArvoInventoryItemList.h"
#include "ui_TfrmArvoInventoryMaintenance.h"

namespace arvo::maint {

TfrmArvoInventoryMaintenance::TfrmArvoInventoryMaintenance(tInventory* inventory, QWidget* parent)
    : QDialog(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryMaintenance>()) {
    ui->setupUi(this);

    // The layout hosts the menu bar, so it sits above the form's buttons.
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    QMenu* maintenance = menuBar_->addMenu("&Maintenance");
    // The hidden "Shortcuts" menu: its actions live on the window so their
    // keys work without the menu being shown.
    QMenu* shortcuts = new QMenu("Shortcuts", this);

    addCommand(maintenance, "&Facility", QKeySequence("Ctrl+F"), ui->btnFacility,
               &TfrmArvoInventoryMaintenance::openList<TfrmArvoInventoryFacilityList>);
    addCommand(maintenance, "&Item", QKeySequence("Ctrl+I"), ui->btnItem, &TfrmArvoInventoryMaintenance::openItems);
    addCommand(maintenance, "Item &Type", QKeySequence("Ctrl+T"), ui->btnItemType,
               &TfrmArvoInventoryMaintenance::openList<TfrmArvoInventoryItemTypeList>);
    addCommand(maintenance, "&Vendor", QKeySequence("Ctrl+V"), ui->btnVendor,
               &TfrmArvoInventoryMaintenance::openList<TfrmArvoInventoryVendorList>);
    addCommand(maintenance, "Locatio&n", QKeySequence("Ctrl+N"), ui->btnLocation,
               &TfrmArvoInventoryMaintenance::openList<TfrmArvoInventoryLocationList>);
    // Departments and super items have a button and a menu entry but no key
    // of their own.
    addCommand(maintenance, "&Departments", QKeySequence(), ui->btnDepartments,
               &TfrmArvoInventoryMaintenance::openList<TfrmArvoInventoryDepartmentList>);
    addCommand(maintenance, "&Super Item", QKeySequence(), ui->btnSuperItem,
               &TfrmArvoInventoryMaintenance::openList<TfrmArvoInventorySuperItemList>);
    // Close has three routes, the button, the menu entry and Ctrl+L, and all of them end in
    // reject.
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    QAction* close = maintenance->addAction("C&lose");
    connect(close, &QAction::triggered, this, &QDialog::reject);
    QAction* closeKey = shortcuts->addAction("Close");
    closeKey->setShortcut(QKeySequence("Ctrl+L"));
    connect(closeKey, &QAction::triggered, this, &QDialog::reject);
    addAction(closeKey);
}

TfrmArvoInventoryMaintenance::~TfrmArvoInventoryMaintenance() = default;

// The member pointer is captured and called on this hub, so one helper can bind openList for any
// list type as well as openItems.
void TfrmArvoInventoryMaintenance::addCommand(QMenu* menu, const QString& text, const QKeySequence& key,
                                              QPushButton* button, void (TfrmArvoInventoryMaintenance::*slot)()) {
    // The hub's commands are there from the start.
    addWindowCommand(*this, menu, button, text, key, [this, slot] { (this->*slot)(); }, true);
}

// The list window lives on the stack for the length of the modal run and is destroyed when
// openList returns.
template <class ListWindow>
void TfrmArvoInventoryMaintenance::openList() {
    ListWindow w(InventoryObj, this);
    showModal(w);
}

void TfrmArvoInventoryMaintenance::openItems() {
    TfrmArvoInventoryItemList w(InventoryObj, this);
    showModal(w);
}

}  // namespace arvo::maint
