/*
 * Walks every item row of the item list's definition, in itemListOrder, through a ListQuery keyed
 * by ItemID then FacilityID, keeping only the current row index itself. The constructor opens the
 * query at once, so count and keyAt work before any setRow. reloadAt replaces the query and finds
 * the key's new row.
 */
#include "maintenance/gui/QueryNavigator.h"

#include "app/Inventory.h"
#include "maintenance/ItemQueries.h"
#include "maintenance/ListQuery.h"
#include "store/ItemList.h"

namespace arvo::maint {

QueryNavigator::QueryNavigator(tInventory& inv) : inv_(inv) { open(); }

QueryNavigator::~QueryNavigator() = default;

int QueryNavigator::count() { return static_cast<int>(query_->count()); }

std::pair<int, double> QueryNavigator::keyAt(int row) {
    const auto rows = query_->rows(row, 1);
    // A row past the end yields facility 0 and item -1.
    if (rows.empty()) return {0, -1};
    const auto& def = query_->definition();
    const auto& r = rows.front();
    return {static_cast<int>(integerValue(r[static_cast<size_t>(def.fieldIndex("FacilityID"))])),
            std::get<double>(r[static_cast<size_t>(def.fieldIndex("ItemID"))])};
}

void QueryNavigator::reloadAt(int facility, double item) {
    open();
    // The key goes item first, then facility, the order of the key fields open gives the
    // ListQuery; a key no longer listed leaves row_ at -1.
    const auto at = query_->rowOf({db::Value(item), db::Value(std::int64_t{facility})});
    row_ = at ? static_cast<int>(*at) : -1;
}

void QueryNavigator::open() {
    query_ = std::make_unique<ListQuery>(inv_.session().db(), inv_.ItemList->definition(),
                                         std::vector<std::string>{"ItemID", "FacilityID"}, itemListOrder());
}

}  // namespace arvo::maint
