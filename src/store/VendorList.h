// Vendors: the record class tInventoryVendor (the facility's properties with
// VendorId and VendorName) and the list tInventoryVendorList over the table
// tInventoryVendorList, in the pattern of TableAccess.h.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

struct tInventoryVendor {
    int VendorId = 0;
    std::string VendorName;
    std::string Contact1, Contact2;
    std::string Address1, Address2, City;
    std::string StateAb;  // field State
    std::string Zip, Country;
    std::string Phone, CellPhone, Fax, Email;
    std::string Comment1, Comment2, Comment3;

    void Assign(const tInventoryVendor& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryVendor&) const = default;
};

class tInventoryVendorList : public RecordList<tInventoryVendor> {
public:
    explicit tInventoryVendorList(Session& session);

    std::string VendorTableName() const { return tableFileName(); }

    std::optional<tInventoryVendor> GetVendor(int id) { return getRecord(id); }
    void SaveVendor(int id, const tInventoryVendor& record) { saveRecord(id, record); }
    void DeleteVendor(int id) { deleteRecord(id); }
    std::vector<std::string> GetVendorList() { return idList(); }
    std::vector<std::string> GetVendorNameList() { return nameList(); }
    std::vector<std::pair<std::string, tInventoryVendor>> GetVendorObjectList() { return objectList(); }
};

}  // namespace arvo::store
