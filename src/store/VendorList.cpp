/*
 * Binds each member of the vendor record to a column name of its table through one static field
 * map that both ReadFromDB and WriteToDB go through, and sets up the vendor list over that table.
 */
#include "store/VendorList.h"

namespace arvo::store {

namespace {

// The map is built on the first call and shared by every later read and write; the column named
// "State" fills the member StateAb.
const FieldMap<tInventoryVendor>& fields() {
    using R = tInventoryVendor;
    static const FieldMap<R> map{
        {"VendorID", &R::VendorId},     {"VendorName", &R::VendorName}, {"Contact1", &R::Contact1},
        {"Contact2", &R::Contact2},     {"Address1", &R::Address1},     {"Address2", &R::Address2},
        {"City", &R::City},             {"State", &R::StateAb},         {"Zip", &R::Zip},
        {"Country", &R::Country},       {"Phone", &R::Phone},           {"CellPhone", &R::CellPhone},
        {"Fax", &R::Fax},               {"Email", &R::Email},           {"Comment1", &R::Comment1},
        {"Comment2", &R::Comment2},     {"Comment3", &R::Comment3},
    };
    return map;
}

}  // namespace

void tInventoryVendor::ReadFromDB(const RowReader& row) { fields().read(*this, row); }
void tInventoryVendor::WriteToDB(RowWriter& row) const { fields().write(*this, row); }

tInventoryVendorList::tInventoryVendorList(Session& session)
    : RecordList(session, "tInventoryVendorList", "VendorID", "VendorName", "vendor") {}

}  // namespace arvo::store
