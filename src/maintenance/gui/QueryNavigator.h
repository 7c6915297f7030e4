// The list that the item window's Prev and Next walk, and the one it walks
// when opened from another window (QueryNavigator: every item in the item
// list's order).
#pragma once

#include <memory>
#include <utility>

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class ListQuery;

// The list that Prev and Next walk: the item list's grid, or the list
// ShowItemMaint opens. Rows are (facility, item) keys.
class ItemMaintNavigator {
public:
    virtual ~ItemMaintNavigator() = default;
    virtual int count() = 0;
    virtual int row() = 0;  // -1 when none
    virtual std::pair<int, double> keyAt(int row) = 0;
    virtual void setRow(int row) = 0;
    // After a save: the list reads its rows again and moves to the item.
    virtual void reloadAt(int facility, double item) = 0;
};

// Prev and Next over every item, in the item list's order.
class QueryNavigator : public ItemMaintNavigator {
public:
    explicit QueryNavigator(tInventory& inv);
    ~QueryNavigator() override;
    int count() override;
    int row() override { return row_; }
    std::pair<int, double> keyAt(int row) override;
    void setRow(int row) override { row_ = row; }
    void reloadAt(int facility, double item) override;

private:
    void open();
    tInventory& inv_;
    std::unique_ptr<ListQuery> query_;
    int row_ = -1;
};

}  // namespace arvo::maint
