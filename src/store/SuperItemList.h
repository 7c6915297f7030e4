// Super items (cases and kits that replenish their component items) and
// their components ("kids").
//
// tInventorySuperItemList (table tInventorySuperItemList) follows the list
// pattern of TableAccess.h and owns the kid list SuperKidsList (table
// tInventorySuperKidsList), keyed by (SuperItemID, ItemID, FacilityID).
// The unique index ItemFacIndex lets an item of a facility be the component
// of at most one super item: a save that would break that throws
// KeyViolation "An item can belong to only one super item per facility".
// Deleting a super item leaves its kid rows alone; the caller decides what
// happens to them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

struct tInventorySuperItem {
    int SuperItemId = 0;
    std::string SuperItemName;

    void Assign(const tInventorySuperItem& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventorySuperItem&) const = default;
};

struct tInventorySuperKids {
    int SuperItemID = 0;
    double ItemID = 0;
    int FacilityID = 0;

    void Assign(const tInventorySuperKids& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventorySuperKids&) const = default;
};

inline constexpr const char* kSuperKidClash = "An item can belong to only one super item per facility";

class tInventorySuperKidsList : public TableList {
public:
    explicit tInventorySuperKidsList(Session& session);

    std::string SuperKidsTableName() const { return tableFileName(); }

    // The kid row with this three-part key, or nothing.
    std::optional<tInventorySuperKids> GetSuperKids(int superItem, double item, int facility);
    // Edits the kid row with this key or adds one, writing every field of
    // the record (its key included).
    void SaveSuperKids(int superItem, double item, int facility, const tInventorySuperKids& record);
    void DeleteSuperKids(int superItem, double item, int facility);

    // The ItemID of every kid row in key order (super item, item, facility).
    std::vector<std::string> GetSuperKidsList();
    // The same for the kids of one super item.
    std::vector<std::string> GetSuperKidsList(int superItem);
    // The kid rows of one super item in key order.
    std::vector<tInventorySuperKids> GetKidsOf(int superItem);
    // The super item whose component this item of this facility is, if any.
    std::optional<int> SuperItemOf(double item, int facility);
    // Deletes every kid row of a super item; returns their number.
    std::size_t DeleteKidsOf(int superItem);
};

class tInventorySuperItemList : public RecordList<tInventorySuperItem> {
public:
    explicit tInventorySuperItemList(Session& session);

    std::string SuperItemTableName() const { return tableFileName(); }

    std::optional<tInventorySuperItem> GetSuperItem(int id) { return getRecord(id); }
    void SaveSuperItem(int id, const tInventorySuperItem& record) { saveRecord(id, record); }
    void DeleteSuperItem(int id) { deleteRecord(id); }
    std::vector<std::string> GetSuperItemList() { return idList(); }
    std::vector<std::string> GetSuperItemNameList() { return nameList(); }
    std::vector<std::pair<std::string, tInventorySuperItem>> GetSuperItemObjectList() { return objectList(); }

    tInventorySuperKidsList SuperKidsList;
};

}  // namespace arvo::store
