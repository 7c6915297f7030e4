// The master tables other than items in the core: what each list and find
// window shows (table, key, captions, words), the criteria of each find
// window, and the deletes with their rules. The windows fill these in.
//
// Deleting is one transaction: a facility goes with its polling record, a
// super item with its component rows, whose items lose their ReOrderFromID;
// a failure midway leaves everything as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/ItemQueries.h"
#include "maintenance/ListQuery.h"

namespace arvo {
class tInventory;
}

namespace arvo::maint {

enum class Entity { Facility, ItemType, Location, Vendor, Department, SuperItem };

struct EntityInfo {
    Entity entity;
    const char* table;        // catalogue name
    const char* key;          // identifier field
    const char* listCaption;  // "Facilities"
    const char* findCaption;  // "Find Facility"
    const char* word;         // "Facility ": leads "... not in current list"
    const char* noResult;     // "No Facilities Found"
    SortOrder listOrder;      // the grid's order (empty: the key)
    SortOrder findOrder;      // the find's order (empty: the key)
    // Labels and fields of the find window's "contains" criteria, in order.
    std::vector<std::pair<const char*, const char*>> contains;
    // The find's drop-down of another record ("Located At", "Primary
    // Vendor", ...): its label and the field it tests; empty when none.
    const char* choiceLabel;
    const char* choiceField;
};
const EntityInfo& entityInfo(Entity e);
const std::vector<Entity>& allEntities();

// The find window's choice of fields: facilities and vendors their address
// and comment fields, locations their comments, item types the item find's
// fields without those only items have; none for the others.
const std::vector<FindField>& recordFindFields(Entity e);

struct RecordFindCriteria {
    std::optional<std::int64_t> id;
    std::vector<std::string> contains;  // one text per entityInfo().contains entry
    std::optional<int> choice;          // the chosen record of choiceField
    FieldCriterion field;
    // Super items: a component item, a fragment of its name, its facility.
    std::optional<double> itemId;
    std::string itemName;
    std::optional<int> facility;
};
Criteria recordFindCriteria(Entity e, const RecordFindCriteria& c);

// Deletes the record `id` with its entity's rules; false when it was not
// there (nothing deleted).
bool deleteRecord(tInventory& inv, Entity e, std::int64_t id);

// Duplicate, each one transaction (the record maintenance windows open the
// copy afterwards). Each returns the copy's identifier: the last identifier
// plus 1.
// - facility: with copyItems, every item of the source facility except
//   inactive and dead ones (status 1 and 2) is copied into the new facility
//   with its valuations, quantity on hand and on order at 0, under a
//   progress window "Adding to Item List";
// - super item: with a facility, each component of the source whose item
//   exists at that facility (and is no component there yet) becomes a
//   component of the copy at that facility; without one the copy has none;
// - the others: the record under its new identifier.
std::int64_t duplicateRecord(tInventory& inv, Entity e, std::int64_t id, bool copyItems = false,
                             std::optional<int> superFacility = std::nullopt);
// An item's copy for the maintenance window: the same ItemID at facility 0,
// valuations, quantity on hand and on order at 0.
void duplicateItem(tInventory& inv, int facility, double item);
// The facilities a super item's copy may take its components from: every
// facility but that of the source's first component.
std::vector<int> superDuplicateFacilities(tInventory& inv, std::int64_t superItem);

// Copies every changed item type into its items (the item type list does
// this when it closes): each field of the type that is not blank goes to
// every item of that type, whose DateLastChanged is stamped; the type's
// Changed flag is then cleared. One transaction with a progress window
// "Updating Items": a failure leaves items and types as they were. Returns
// the number of item records written.
std::size_t applyChangedItemTypes(tInventory& inv);

}  // namespace arvo::maint
