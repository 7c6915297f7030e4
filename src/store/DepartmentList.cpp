/*
 * Binds tInventoryDepartment to its table: a column map built on first use copies the five
 * properties to and from rows. The list's constructor hands RecordList the table name, the ID and
 * name columns, and the word "department".
 */
#include "store/DepartmentList.h"

namespace arvo::store {

namespace {

const FieldMap<tInventoryDepartment>& fields() {
    using R = tInventoryDepartment;
    static const FieldMap<R> map{
        {"DepartmentID", &R::DepartmentID}, {"DepartmentName", &R::DepartmentName},
        {"Comment1", &R::Comment1},         {"Comment2", &R::Comment2},
        {"Comment3", &R::Comment3},
    };
    return map;
}

}  // namespace

void tInventoryDepartment::ReadFromDB(const RowReader& row) { fields().read(*this, row); }
void tInventoryDepartment::WriteToDB(RowWriter& row) const { fields().write(*this, row); }

tInventoryDepartmentList::tInventoryDepartmentList(Session& session)
    : RecordList(session, "tInventoryDepartmentList", "DepartmentID", "DepartmentName", "department") {}

}  // namespace arvo::store
