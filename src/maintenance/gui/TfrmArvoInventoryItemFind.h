// The item find window: criteria (item, name fragment, facility, one chosen
// field of 47, status) searched with bound parameters, the rows found in a
// grid, and the chosen row's ItemID and FacilityID returned on OK. Shown
// with the caption "Filter", its criteria become the item list's filter.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "controls/FindWindowBase.h"
#include "maintenance/ItemQueries.h"

namespace Ui {
class TfrmArvoInventoryItemFind;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class ListTableModel;

class TfrmArvoInventoryItemFind : public FindWindowBase {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryItemFind(tInventory* inventory, QWidget* parent = nullptr);
    ~TfrmArvoInventoryItemFind() override;

    tInventory* InventoryObj = nullptr;

    // After OK: the chosen row's key.
    double ItemID() const { return itemId_; }
    int FacilityID() const { return facilityId_; }
    // The criteria of the last successful search.
    const Criteria& criteria() const { return criteria_; }

    // Runs the search with the criteria as filled in (Enter in any field).
    void search() override;
    ListTableModel* results() const { return model_.get(); }

protected:
    void takeRow(int row) override;

private:
    void fillLists();
    void fieldChosen(int index);
    ItemFindCriteria readCriteria() const;

    std::unique_ptr<Ui::TfrmArvoInventoryItemFind> ui;
    std::unique_ptr<ListTableModel> model_;
    Criteria criteria_;
    double itemId_ = 0;
    int facilityId_ = 0;
    // Parallel identifier lists of the drop-downs (each led by 0).
    std::vector<int> facilityIds_;
    std::vector<int> deptIds_, typeIds_, locIds_, vendIds_;
    std::vector<std::string> deptNames_, typeNames_, locNames_, vendNames_;
};

}  // namespace arvo::maint
