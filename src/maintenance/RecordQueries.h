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

// Copies every changed item type into its items (the item type list does
// this when it closes): each field of the type that is not blank goes to
// every item of that type, whose DateLastChanged is stamped; the type's
// Changed flag is then cleared. One transaction with a progress window
// "Updating Items": a failure leaves items and types as they were. Returns
// the number of item records written.
std::size_t applyChangedItemTypes(tInventory& inv);

}  // namespace arvo::maint
