/*
 * Binds tInventoryFacility to the table tInventoryFacilityList: a column map built on first use
 * copies all seventeen properties to and from rows. The constructor hands RecordList the table
 * name, the ID and name columns, and the word "facility".
 */
#include "store/FacilityList.h"

namespace arvo::store {

namespace {

const FieldMap<tInventoryFacility>& fields() {
    using R = tInventoryFacility;
    // Two column names differ from their members: FacilityID fills FacilityId and State fills
    // StateAb.
    static const FieldMap<R> map{
        {"FacilityID", &R::FacilityId}, {"FacilityName", &R::FacilityName}, {"Contact1", &R::Contact1},
        {"Contact2", &R::Contact2},     {"Address1", &R::Address1},         {"Address2", &R::Address2},
        {"City", &R::City},             {"State", &R::StateAb},             {"Zip", &R::Zip},
        {"Country", &R::Country},       {"Phone", &R::Phone},               {"CellPhone", &R::CellPhone},
        {"Fax", &R::Fax},               {"Email", &R::Email},               {"Comment1", &R::Comment1},
        {"Comment2", &R::Comment2},     {"Comment3", &R::Comment3},
    };
    return map;
}

}  // namespace

void tInventoryFacility::ReadFromDB(const RowReader& row) { fields().read(*this, row); }
void tInventoryFacility::WriteToDB(RowWriter& row) const { fields().write(*this, row); }

tInventoryFacilityList::tInventoryFacilityList(Session& session)
    : RecordList(session, "tInventoryFacilityList", "FacilityID", "FacilityName", "facility") {}

}  // namespace arvo::store
