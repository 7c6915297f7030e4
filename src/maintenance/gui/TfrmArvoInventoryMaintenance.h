// The maintenance hub: one button per master table, each opening that
// table's list window modally, with the same commands in the menu
// "Maintenance" and as Ctrl+letter shortcuts.
#pragma once

#include <QDialog>
#include <memory>

#include "controls/ModalRunner.h"

class QKeySequence;
class QMenu;
class QMenuBar;
class QPushButton;

namespace Ui {
class TfrmArvoInventoryMaintenance;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class TfrmArvoInventoryMaintenance : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryMaintenance(tInventory* inventory, QWidget* parent = nullptr);
    ~TfrmArvoInventoryMaintenance() override;

    tInventory* InventoryObj = nullptr;

    // List windows are shown through this seam so tests can see which one
    // a command opens.
    ModalRunner showModal;

    QMenuBar* menuBar() const { return menuBar_; }

private:
    void openItems();
    template <class ListWindow>
    void openList();
    void addCommand(QMenu* menu, const QString& text, const QKeySequence& key, QPushButton* button,
                    void (TfrmArvoInventoryMaintenance::*slot)());

    std::unique_ptr<Ui::TfrmArvoInventoryMaintenance> ui;
    QMenuBar* menuBar_ = nullptr;
};

}  // namespace arvo::maint
