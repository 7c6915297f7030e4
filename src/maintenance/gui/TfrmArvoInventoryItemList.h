// The item list: every item at every facility in a grid that reads its rows
// as they scroll, with the record counter, Find, Filter, a sort by any
// column title, and Update Prices.
//
// New, Maintain and Duplicate open the item maintenance window (Duplicate
// on a copy of the current item at facility 0, where the user chooses its
// facility); Maintain and Duplicate only while the list has rows. Items have
// no Delete (they are retired through their status). Import, Export and
// Print Preview have their option windows.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Database.h"

class QAction;
class QMenuBar;
class QPushButton;

namespace Ui {
class TfrmArvoInventoryItemList;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class ListTableModel;

class TfrmArvoInventoryItemList : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryItemList(tInventory* inventory, QWidget* parent = nullptr);
    ~TfrmArvoInventoryItemList() override;

    tInventory* InventoryObj = nullptr;

    // The find window (and the filter, which is the find window captioned
    // "Filter") is shown through this seam; tests drive it there. Defaults
    // to QDialog::exec().
    std::function<void(QDialog&)> showModal;

    ListTableModel* model() const { return model_.get(); }
    QMenuBar* menuBar() const { return menuBar_; }
    // The grid's current row, -1 when none.
    int currentRow() const;
    // Moves the grid to an item; false (and the grid stays) when the item is
    // not in the current list.
    bool moveTo(const std::vector<db::Value>& key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Command {
        QPushButton* button = nullptr;
        QAction* entry = nullptr;
        QAction* shortcut = nullptr;
        void setEnabled(bool on) const;
    };
    Command addCommand(QMenu* menu, QPushButton* button, const QString& text, const char* key,
                       void (TfrmArvoInventoryItemList::*slot)());

    void firstActivation();
    void updateCounter();
    void find();
    void filter();
    void sortBy(int column);
    void updatePrices();
    void exportFile();
    void importFile();
    void reloadKeepingPlace();
    void newItem();
    void maintainItem();
    void duplicateItem();
    void printPreview();
    void openMaint(int facility, double item);
    void updateRowCommands();

    std::unique_ptr<Ui::TfrmArvoInventoryItemList> ui;
    std::unique_ptr<ListTableModel> model_;
    QMenuBar* menuBar_ = nullptr;
    bool firstActivation_ = true;
    std::vector<Command> enabledOnActivation_;
    std::vector<Command> rowCommands_;  // Maintain and Duplicate
};

}  // namespace arvo::maint
