// The item list and item find in the core: the list's order and its column
// sort, the criteria of the item find with its choice of 47 fields, and
// Update Prices. The windows only fill these in and show the results.
//
// Update Prices (margin or mark-up) runs as one transaction: when any item
// cannot be priced (a margin of 100 % or more, a price beyond the money
// range) nothing is changed and PriceError names the item.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "maintenance/ListQuery.h"
#include "platform/Money.h"

namespace arvo::store {
class tInventoryItemList;
}

namespace arvo::maint {

// The item list's order when it opens: by facility, then item.
SortOrder itemListOrder();
// The order after a click on the title of `field`: the same field again
// toggles ascending and descending; ItemID sorts with FacilityID second,
// every other field with ItemID second.
SortOrder nextItemSort(const SortOrder& current, const std::string& field);

// One entry of the item find's field choice.
enum class FindKind { Text, Number, Money, YesNo, Identifier, Name };
struct FindField {
    const char* label;   // as the list shows it
    const char* column;  // the item field the condition tests
    FindKind kind;
    // Identifier and name entries: which list supplies the choices.
    enum class Source { None, Department, ItemType, Location, Vendor } source = Source::None;
};
// The 47 fields in the order the list offers them (after its empty entry).
const std::vector<FindField>& itemFindFields();
// The item type find offers the same fields without those only items have.
const std::vector<FindField>& itemTypeFindFields();

// The value entered for the chosen field. Text: the text (empty matches a
// blank field); Number/Money: the number; YesNo: true or false;
// Identifier/Name: the identifier chosen (by id or by name).
struct FieldCriterion {
    int field = -1;  // index into the field list; -1 when none is chosen
    std::string text;
    double number = 0;
    bool yes = false;
    int id = 0;
};

// Adds the condition of the chosen field to `c`, the value converted to the
// column's stored form (money in ten-thousandths, yes/no as 0 or 1).
// Throws std::invalid_argument for a number that is not finite or out of
// the field's range.
void addFieldCriterion(Criteria& c, const std::vector<FindField>& fields, const FieldCriterion& f);

struct ItemFindCriteria {
    std::optional<double> itemId;
    std::string name;               // contains, case-insensitive
    std::optional<int> facility;
    FieldCriterion field;
    std::optional<int> status;      // 0 Active, 1 Inactive, 2 Dead
};
Criteria itemFindCriteria(const ItemFindCriteria& c);
// The find's order: by item, then facility.
SortOrder itemFindOrder();

class PriceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Price at one level from the cost and the profit percentage: with margin
// cost / (1 - p/100), else cost × (1 + p/100), rounded to the money grid
// half to even. Throws PriceError when the price cannot be formed.
Money priceFromCost(Money cost, Money profitPercent, bool margin);

// Reprices every item of `rows` in its order: the cost is the item's cost
// per unit under the costing system in use when above 0, else its default
// cost; each price level whose percentage is set gets its new price. One
// transaction, with a progress window. Returns the number of items saved.
std::size_t updatePrices(store::tInventoryItemList& items, ListQuery& rows, bool margin);

}  // namespace arvo::maint
