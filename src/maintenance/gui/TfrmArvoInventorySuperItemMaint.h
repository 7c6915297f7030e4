// The super item window: a case or kit and its component items ("kids"),
// all in one facility, each item of a facility the component of at most
// one super item. The grid lists the components with their stock; "Total
// Quantity" is the components' stock added up in thousandths of a sales
// unit and shown in the unit of the component chosen under "In".
//
// The components change in the table only when the super item is saved
// (one transaction). A copy made by Duplicate, with the components it took
// from another facility, is removed again by Cancel until it is saved.
//
// Maintain Item opens the item window (ShowItemMaint) and brings the
// component's row up to date afterwards; an item without a sales unit is
// offered to the item window before it can be added.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "maintenance/gui/RecordMaintWindow.h"
#include "store/ItemList.h"
#include "store/SuperItemList.h"

namespace Ui {
class SuperItemMaintForm;
}

namespace arvo::maint {

class TfrmArvoInventorySuperItemMaint : public RecordMaintWindow {
    Q_OBJECT

public:
    explicit TfrmArvoInventorySuperItemMaint(tInventory* inventory, RecordListWindow* list = nullptr,
                                             QWidget* parent = nullptr);
    ~TfrmArvoInventorySuperItemMaint() override;
    std::int64_t recordId() const override { return record_.SuperItemId; }

    // Opens the item window for (facility, item); item -1 for a new item
    // of that facility. ShowItemMaint unless replaced (tests); an empty one
    // disables Maintain Item.
    using ItemMaintainer = std::function<void(QWidget* parent, int facility, double item)>;
    void setItemMaintainer(ItemMaintainer m);

    // The total in thousandths of a sales unit, and the components shown.
    std::int64_t total() const { return total_; }
    const std::vector<store::tInventoryItem>& kids() const { return kids_; }
    std::optional<int> facility() const { return facility_; }

protected:
    bool readRecord(std::int64_t id) override;
    void fillControls() override;
    bool saveRecord() override;
    QLineEdit* nameEdit() const override;
    void printRecord() override;
    bool duplicateRecord() override;

private:
    void selectRow(int row);
    void selectItem(const store::tInventoryItem& item);
    void clearSelection();
    void itemLeft();
    void facilityChosen(int index);
    void fillFacilities(double item, std::optional<int> choose);
    void unitChosen();
    void showTotal();
    void add();
    void remove();
    void findItem();
    void maintainItem();
    // Asks to maintain an item without a sales unit until it has one or the
    // user declines; true when it has one then.
    bool askForSalesUnit(store::tInventoryItem& item);
    void addRow(const store::tInventoryItem& item);
    int rowOf(const store::tInventoryItem& item) const;

    std::unique_ptr<Ui::SuperItemMaintForm> ui;
    store::tInventorySuperItem record_;
    std::vector<store::tInventoryItem> kids_;
    std::optional<store::tInventoryItem> selected_;
    std::optional<int> facility_;
    std::vector<int> facilityIds_;  // beside the facility drop-downs
    int shownFacility_ = -1;
    std::int64_t total_ = 0;
    ItemMaintainer maintainer_;
};

}  // namespace arvo::maint
