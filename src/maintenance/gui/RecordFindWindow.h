// The find window of the master tables other than items: the identifier,
// the entity's "contains" texts, its drop-down of a related record, its
// choice of fields (super items: a component's item, name and facility);
// the rows found in a grid; OK returns the chosen row's identifier. Each
// entity has its named subclass; shown with the caption "Filter" its
// criteria become the list's filter.
#pragma once

#include <memory>
#include <vector>

class QComboBox;

#include "controls/FindWindowBase.h"
#include "maintenance/RecordQueries.h"

namespace Ui {
class RecordFindForm;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class ListTableModel;

class RecordFindWindow : public FindWindowBase {
    Q_OBJECT

public:
    RecordFindWindow(Entity entity, tInventory* inventory, QWidget* parent);
    ~RecordFindWindow() override;

    tInventory* InventoryObj = nullptr;
    Entity entity() const { return entity_; }

    // After OK: the chosen row's identifier.
    std::int64_t RecordID() const { return recordId_; }
    const Criteria& criteria() const { return criteria_; }
    void search() override;
    ListTableModel* results() const { return model_.get(); }

protected:
    void takeRow(int row) override;

private:
    void fieldChosen(int index);
    RecordFindCriteria readCriteria() const;
    void fillChoice(QComboBox* ids, QComboBox* names, const std::vector<std::string>& idList,
                    const std::vector<std::string>& nameList, std::vector<int>& out, const QString& blankName);

    Entity entity_;
    std::unique_ptr<Ui::RecordFindForm> ui;
    std::unique_ptr<ListTableModel> model_;
    Criteria criteria_;
    std::int64_t recordId_ = 0;
    std::vector<int> choiceIds_, facilityIds_;
    std::vector<int> deptIds_, locIds_, vendIds_;
    std::vector<std::string> deptNames_, locNames_, vendNames_;
};

#define ARVO_FIND_WINDOW(Name, E)                                                     \
    class Name : public RecordFindWindow {                                            \
    public:                                                                           \
        explicit Name(tInventory* inventory, QWidget* parent = nullptr)              \
            : RecordFindWindow(E, inventory, parent) {}                              \
    };

ARVO_FIND_WINDOW(TfrmArvoInventoryFacilityFind, Entity::Facility)
ARVO_FIND_WINDOW(TfrmArvoInventoryItemTypeFind, Entity::ItemType)
ARVO_FIND_WINDOW(TfrmArvoInventoryLocationFind, Entity::Location)
ARVO_FIND_WINDOW(TfrmArvoInventoryVendorFind, Entity::Vendor)
ARVO_FIND_WINDOW(TfrmArvoInventoryDepartmentFind, Entity::Department)
ARVO_FIND_WINDOW(TfrmArvoInventorySuperItemFind, Entity::SuperItem)

#undef ARVO_FIND_WINDOW

}  // namespace arvo::maint
