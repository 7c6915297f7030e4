// Facilities (stores): the record class tInventoryFacility and the list
// tInventoryFacilityList over the table tInventoryFacilityList.
//
// The list follows the pattern of TableAccess.h. Its one extra operation,
// OpenBackupTable, opens the facility table of another folder's database
// (checking it there) so that backup and restore can read the facility
// identifiers of the folder they copy from; CloseTable returns the list to
// the data directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

struct tInventoryFacility {
    int FacilityId = 0;
    std::string FacilityName;
    std::string Contact1, Contact2;
    std::string Address1, Address2, City;
    std::string StateAb;  // field State
    std::string Zip, Country;
    std::string Phone, CellPhone, Fax, Email;
    std::string Comment1, Comment2, Comment3;

    void Assign(const tInventoryFacility& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryFacility&) const = default;
};

class tInventoryFacilityList : public RecordList<tInventoryFacility> {
public:
    explicit tInventoryFacilityList(Session& session);

    std::string FacilityTableName() const { return tableFileName(); }

    // Nothing when the identifier is not in the table.
    std::optional<tInventoryFacility> GetFacility(int id) { return getRecord(id); }
    void SaveFacility(int id, const tInventoryFacility& record) { saveRecord(id, record); }
    void DeleteFacility(int id) { deleteRecord(id); }
    // Identifiers and names in the same (identifier) order.
    std::vector<std::string> GetFacilityList() { return idList(); }
    std::vector<std::string> GetFacilityNameList() { return nameList(); }
    std::vector<std::pair<std::string, tInventoryFacility>> GetFacilityObjectList() { return objectList(); }

    // Opens the facility table of `directory` instead of the data directory.
    void OpenBackupTable(const std::filesystem::path& directory) { openIn(directory); }
};

}  // namespace arvo::store
