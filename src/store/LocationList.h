// Storage locations: the record class tInventoryLocation and the list
// tInventoryLocationList over the table tInventoryLocationList, in the
// pattern of TableAccess.h. LocatedAtID names the location that contains
// this one (0 for none).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

struct tInventoryLocation {
    int LocationId = 0;
    std::string LocationName;
    int LocatedAtID = 0;
    std::string Comment1, Comment2, Comment3;

    void Assign(const tInventoryLocation& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryLocation&) const = default;
};

class tInventoryLocationList : public RecordList<tInventoryLocation> {
public:
    explicit tInventoryLocationList(Session& session);

    std::string LocationTableName() const { return tableFileName(); }

    std::optional<tInventoryLocation> GetLocation(int id) { return getRecord(id); }
    void SaveLocation(int id, const tInventoryLocation& record) { saveRecord(id, record); }
    void DeleteLocation(int id) { deleteRecord(id); }
    std::vector<std::string> GetLocationList() { return idList(); }
    std::vector<std::string> GetLocationNameList() { return nameList(); }
    std::vector<std::pair<std::string, tInventoryLocation>> GetLocationObjectList() { return objectList(); }
};

}  // namespace arvo::store
