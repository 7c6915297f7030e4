// The item type window: a template whose defined fields the items of the
// type take over when the item type list closes. A blank control is a
// field the type does not define (stored as its blank marker, see
// store/ItemTypeList.h), so the items keep their own value there.
//
// Pricing: a level defines either a price or a profit percentage; typing a
// percentage empties and greys the price of its level.
// Seasonal range: month and day pickers; a chosen month and day are stored
// in the current year when they differ from the stored date.
// Saving marks the type Changed when any template field differs from what
// was loaded. OK alone refuses Standing or Low Point orders without a
// primary vendor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "maintenance/gui/RecordMaintWindow.h"
#include "store/ItemTypeList.h"

class QComboBox;

namespace Ui {
class ItemTypeMaintForm;
}

namespace arvo {
class TBrellinEdit;
}

namespace arvo::maint {

class TfrmArvoInventoryItemTypeMaint : public RecordMaintWindow {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryItemTypeMaint(tInventory* inventory, RecordListWindow* list = nullptr,
                                            QWidget* parent = nullptr);
    ~TfrmArvoInventoryItemTypeMaint() override;
    std::int64_t recordId() const override { return record_.ItemTypeID; }
    const store::tInventoryItemType& record() const { return record_; }

protected:
    bool readRecord(std::int64_t id) override;
    void fillControls() override;
    bool saveRecord() override;
    QLineEdit* nameEdit() const override;
    void printRecord() override;
    bool okAllowed() override;

private:
    struct Choice {
        QComboBox* ids;
        QComboBox* names;
        const char* word;  // "Primary Vendor " ...
        const char* none;  // " not found, using no Vendor instead"
        std::vector<int>* list;
        int store::tInventoryItemType::*field;
    };
    void fillDays(QComboBox* month, QComboBox* day);
    void profitChanged(int level);
    void showDate(Timestamp t, QComboBox* month, QComboBox* day);
    // false when the chosen day is no date this year (refused, shown).
    bool readDate(QComboBox* month, QComboBox* day, Timestamp& into);

    std::unique_ptr<Ui::ItemTypeMaintForm> ui;
    store::tInventoryItemType record_;
    store::tInventoryItemType loaded_;
    std::vector<int> vendorIds_, locationIds_, departmentIds_;
    std::vector<Choice> choices_;
    std::vector<TBrellinEdit*> prices_, profits_;
};

}  // namespace arvo::maint
