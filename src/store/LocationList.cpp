/*
 * Maps the six location fields to their columns (the property LocationId goes to column
 * LocationID) with no blank markers, and binds the location list to table tInventoryLocationList,
 * keyed by LocationID with LocationName as its name column.
 */
#include "store/LocationList.h"

namespace arvo::store {

namespace {

const FieldMap<tInventoryLocation>& fields() {
    using R = tInventoryLocation;
    static const FieldMap<R> map{
        {"LocationID", &R::LocationId}, {"LocationName", &R::LocationName}, {"LocatedAtID", &R::LocatedAtID},
        {"Comment1", &R::Comment1},     {"Comment2", &R::Comment2},         {"Comment3", &R::Comment3},
    };
    return map;
}

}  // namespace

void tInventoryLocation::ReadFromDB(const RowReader& row) { fields().read(*this, row); }
void tInventoryLocation::WriteToDB(RowWriter& row) const { fields().write(*this, row); }

tInventoryLocationList::tInventoryLocationList(Session& session)
    : RecordList(session, "tInventoryLocationList", "LocationID", "LocationName", "location") {}

}  // namespace arvo::store
