// Export and import of the master tables as text files: facilities,
// departments, items, item types, locations, super items and vendors.
//
// Export writes the chosen fields of a range of identifiers, with a header
// line and the comma as delimiter. Super items are written through a
// temporary table of one row per component item (super items without
// components get one row with ItemID and FacilityID 0), unless only the
// identifier and name are chosen.
//
// Import reads the whole file into a temporary table of the database (it
// vanishes with the import) and then merges it row by row into the real
// table under the rules of each entity:
//   - facility, location, vendor, department: an existing record takes the
//     fields that the header named, a new one every field of the line; a
//     new facility without polling settings gets a record with every switch
//     off;
//   - item type: looked up by ItemTypeID; an update copies the named fields
//     from ItemTypeName to DateTo (never Changed, ReOrderFromID,
//     NotMaintain), keeps a stored profit percentage the file leaves empty,
//     and sets Changed; a new type gets those fields and Changed False;
//   - item: lines whose ItemID is not above 0 are passed over; stock,
//     valuation, status and the dates are never taken from the file; prices
//     and profit percentages that are zero become empty; ItemMarkChanged
//     stamps DateLastChanged (and DateCreated of new items);
//   - super item: the super item is added or renamed, and a component row
//     is added for an item that exists at that facility with a sales unit,
//     keeping all components of a super item in one facility.
// A file without a header carries every field in table order, so every
// field counts as named.
//
// Each row is merged whole or not at all. A failure ends the import with
// "Failed to complete importing <entities> from <file>"; the rows merged
// before it stay (merging the same file again is harmless). An import that
// stopped at a bad line merges the lines before it and still reports the
// failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/SettingsKeys.h"
#include "platform/Session.h"
#include "store/Catalogue.h"
#include "textio/Results.h"

namespace arvo::textio {

using keys::Entity;

struct MasterEntity {
    Entity entity;
    const char* name;          // command-line name: "facility", "itemtype", ...
    const char* table;         // the real table
    const char* tempTable;     // the import's temporary table
    const char* keyField;      // identifier, also the export's range field
    const char* emptyText;     // "No Facilities to Export"
    const char* mergeCaption;  // "Updating Facility List"
    const char* word;          // "Facilities", in the result messages
};

const std::vector<MasterEntity>& masterEntities();
const MasterEntity& masterEntity(Entity e);
std::optional<Entity> entityByName(std::string_view name);

// The temporary table of an import: the real table's fields with the
// primary key of the import (ItemTypeID alone for item types); for super
// items SuperItemID, ItemID, FacilityID and SuperItemName.
store::TableDef tempTableDef(Entity e);

struct ExportOptions {
    std::string fileName;  // relative names are taken below the data directory
    double from = 1;
    double to = 999999;
    std::uint32_t fields = 0;   // positions 0-31; both 0: every field
    std::uint32_t fields2 = 0;  // positions 32-63
    // The E-prefixed keys of section Maintenance, with their defaults.
    static ExportOptions fromSettings(Entity e);
};

struct ImportOptions {
    std::string fileName;
    bool header = true;
    bool markChanged = false;  // items: ItemMarkChanged
    static ImportOptions fromSettings(Entity e);
};

enum class Outcome { Completed, NothingToExport, Failed };

struct MasterResult {
    Outcome outcome = Outcome::Failed;
    std::filesystem::path file;  // the resolved file name
    std::size_t rows = 0;        // rows written, or temporary rows merged
    std::size_t inserted = 0;
    std::size_t updated = 0;
    std::size_t skipped = 0;
};

// Errors of the export (a file that cannot be written) are thrown to the
// caller; the import reports its own failures and returns Failed.
MasterResult ExportMasterData(Session& session, Entity e, const ExportOptions& options, Results& results);
MasterResult ImportMasterData(Session& session, Entity e, const ImportOptions& options, Results& results);

// The field positions of a selection given by field names (letter case
// ignored); throws std::invalid_argument naming an unknown field.
void selectFieldsByName(const store::TableDef& def, const std::vector<std::string>& names, std::uint32_t& fields,
                        std::uint32_t& fields2);

// The table an export of the entity writes with the given field set: the
// temporary super item table unless only identifier and name are chosen.
store::TableDef exportTableDef(Entity e);

}  // namespace arvo::textio
