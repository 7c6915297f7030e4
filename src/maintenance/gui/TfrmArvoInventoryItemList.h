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

#include <memory>
#include <vector>

#include "controls/ListWindowBase.h"
#include "platform/Database.h"

namespace Ui {
class TfrmArvoInventoryItemList;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class ListTableModel;

class TfrmArvoInventoryItemList : public ListWindowBase {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryItemList(tInventory* inventory, QWidget* parent = nullptr);
    ~TfrmArvoInventoryItemList() override;

    tInventory* InventoryObj = nullptr;

    ListTableModel* model() const { return model_.get(); }
    // Moves the grid to an item; false (and the grid stays) when the item is
    // not in the current list.
    bool moveTo(const std::vector<db::Value>& key);

protected:
    void firstActivation() override;

private:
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

    std::unique_ptr<Ui::TfrmArvoInventoryItemList> ui;
    std::unique_ptr<ListTableModel> model_;
};

}  // namespace arvo::maint
