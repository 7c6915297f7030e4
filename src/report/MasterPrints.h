// The printouts of the master lists: facilities, vendors, locations,
// departments, item types and super items, each over the records whose
// identifier lies in a range.
//
// Field choice: a bit set as the print option windows store it (bit n the
// n-th field of the entity's print list, masterPrintFields()). Facilities,
// vendors and locations have an all-fields layout (every field) and a
// chosen-fields layout: identifier and name always, the other chosen
// fields two to a row (caption and value), each chosen comment on a row of
// its own below them, so no row is left empty. Departments print identifier
// and name always and each chosen comment. Item types print identifier and
// name and then rows of related fields (vendor identifier and name, the
// prices of two levels, ...), a row when any of its fields is chosen, under
// the headings "Pricing" and "Re-Order". Super items print their component
// rows: identifier and name, and item and facility when bit 2 is chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/SettingsKeys.h"
#include "platform/Database.h"
#include "report/Report.h"

namespace arvo::report {

struct PrintField {
    const char* caption;  // as the option window and the layout show it
    const char* column;   // the table field ("" for a field printed with another)
};
// The entity's print fields, bit 0 first (identifier and name included).
const std::vector<PrintField>& masterPrintFields(keys::Entity e);
// Every bit of the entity's fields.
std::uint32_t allPrintFields(keys::Entity e);

struct MasterPrintOptions {
    std::uint32_t fields = 0;
    std::int64_t from = 1, to = 999999;
    bool allFields = false;  // the all-fields layout
};

// Every entity but items has its printout here.
bool hasMasterPrint(keys::Entity e);
Report buildMasterPrint(db::Database& db, keys::Entity e, const MasterPrintOptions& options);

}  // namespace arvo::report
