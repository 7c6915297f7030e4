// The list window of the master tables other than items: the table in a
// grid that reads its rows as they scroll, the record counter, Delete with
// its question and its entity's rules, Find and Filter through the
// entity's find window. Each entity has its named subclass.
//
// New, Maintain (also a double click) and Duplicate open the entity's
// record maintenance window; Duplicate first makes the copy with the
// entity's rules (a facility's items when the user wants them, a super
// item's components from another facility). Import, Export and Print
// Preview go through their option windows.
#pragma once

#include <memory>
#include <vector>

#include "controls/ListWindowBase.h"
#include "maintenance/RecordQueries.h"

namespace Ui {
class RecordListForm;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class ListTableModel;

class RecordListWindow : public ListWindowBase {
    Q_OBJECT

public:
    RecordListWindow(Entity entity, tInventory* inventory, QWidget* parent);
    ~RecordListWindow() override;

    tInventory* InventoryObj = nullptr;
    Entity entity() const { return entity_; }

    ListTableModel* model() const { return model_.get(); }
    bool moveTo(std::int64_t id);
    // The rows as the record maintenance windows walk them.
    int rowCount() const;
    std::int64_t idAt(int row) const;
    void selectRowAt(int row);
    // Reads the rows again after a record window wrote the table.
    void reloadRows();

    // Closing the item type list copies changed types into their items.
    void done(int result) override;

protected:
    void firstActivation() override;

private:
    void find();
    void filter();
    void deleteCurrent();
    void newRecord();
    void maintain();
    void duplicate();
    void openRecord(std::int64_t id, bool duplicate);
    void exportFile();
    void printPreview();
    void importFile();

    Entity entity_;
    std::unique_ptr<Ui::RecordListForm> ui;
    std::unique_ptr<ListTableModel> model_;
    bool activated_ = false;
};

#define ARVO_LIST_WINDOW(Name, E)                                        \
    class Name : public RecordListWindow {                               \
    public:                                                              \
        explicit Name(tInventory* inventory, QWidget* parent = nullptr) \
            : RecordListWindow(E, inventory, parent) {}                 \
    };

ARVO_LIST_WINDOW(TfrmArvoInventoryFacilityList, Entity::Facility)
ARVO_LIST_WINDOW(TfrmArvoInventoryItemTypeList, Entity::ItemType)
ARVO_LIST_WINDOW(TfrmArvoInventoryLocationList, Entity::Location)
ARVO_LIST_WINDOW(TfrmArvoInventoryVendorList, Entity::Vendor)
ARVO_LIST_WINDOW(TfrmArvoInventoryDepartmentList, Entity::Department)
ARVO_LIST_WINDOW(TfrmArvoInventorySuperItemList, Entity::SuperItem)

#undef ARVO_LIST_WINDOW

}  // namespace arvo::maint
