// Departments: the record class tInventoryDepartment and the list
// tInventoryDepartmentList over the table tInventoryDepartmentList, in the
// pattern of TableAccess.h. The import of departments from the polling
// packages belongs to the polling link.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

struct tInventoryDepartment {
    int DepartmentID = 0;
    std::string DepartmentName;
    std::string Comment1, Comment2, Comment3;

    void Assign(const tInventoryDepartment& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryDepartment&) const = default;
};

class tInventoryDepartmentList : public RecordList<tInventoryDepartment> {
public:
    explicit tInventoryDepartmentList(Session& session);

    std::string DepartmentTableName() const { return tableFileName(); }

    std::optional<tInventoryDepartment> GetDepartment(int id) { return getRecord(id); }
    void SaveDepartment(int id, const tInventoryDepartment& record) { saveRecord(id, record); }
    void DeleteDepartment(int id) { deleteRecord(id); }
    std::vector<std::string> GetDepartmentList() { return idList(); }
    std::vector<std::string> GetDepartmentNameList() { return nameList(); }
    std::vector<std::pair<std::string, tInventoryDepartment>> GetDepartmentObjectList() { return objectList(); }
};

}  // namespace arvo::store
