/*
 * Reads and writes item records through a column map, with the one status date handled by hand.
 * The list looks records up by the (ItemID, FacilityID) pair through TableAccess. A save may
 * rename the item at every facility, and the three whole-table walks report progress. Cost and
 * total getters choose among stored values by the configured costing system.
 */
#include "store/ItemList.h"

#include <stdexcept>

#include "config/CostingSystem.h"
#include "config/SettingsKeys.h"
#include "platform/Frontend.h"

namespace arvo::store {

namespace {

// Caption shared by all three list walks.
constexpr const char* kLoadingCaption = "Loading Item List...";

// Built once on first call. AVGCostPerUnit fills AvgCostPerUnit; DateStatusChanged and DateCreated
// are left to ReadFromDB and WriteToDB, and NotMaintain is absent, so it stays untouched.
const FieldMap<tInventoryItem>& fields() {
    using R = tInventoryItem;
    // Third value of the profit percentage entries: the marker a blank field reads as and that is
    // written back blank.
    const Money percent = R::BlankProfitPercent;
    static const FieldMap<R> map{
        {"ItemID", &R::ItemID},
        {"FacilityID", &R::FacilityID},
        {"ItemName", &R::ItemName},
        {"ItemTypeID", &R::ItemTypeID},
        {"DepartmentID", &R::DepartmentID},
        {"Mfg", &R::Mfg},
        {"MfgsID", &R::MfgsID},
        {"PrimaryVendorID", &R::PrimaryVendorID},
        {"SecondaryVendorID", &R::SecondaryVendorID},
        {"TertiaryVendorID", &R::TertiaryVendorID},
        {"LocationID", &R::LocationID},
        {"Price1", &R::Price1},
        {"Price2", &R::Price2},
        {"Price3", &R::Price3},
        {"Price4", &R::Price4},
        {"Price5", &R::Price5},
        {"Price6", &R::Price6},
        {"Comment1", &R::Comment1},
        {"Comment2", &R::Comment2},
        {"Comment3", &R::Comment3},
        {"QuantityOnHand", &R::QuantityOnHand},
        {"FIFOTotalAmount", &R::FIFOTotalAmount},
        {"LIFOTotalAmount", &R::LIFOTotalAmount},
        {"AvgTotalAmount", &R::AvgTotalAmount},
        {"FIFOCostPerUnit", &R::FIFOCostPerUnit},
        {"LIFOCostPerUnit", &R::LIFOCostPerUnit},
        {"AVGCostPerUnit", &R::AvgCostPerUnit},
        {"OnOrder", &R::OnOrder},
        {"DefaultCost", &R::DefaultCost},
        {"SalesUnit", &R::SalesUnit},
        {"ReOrderUnit1", &R::ReOrderUnit1},
        {"PackageQty1", &R::PackageQty1},
        {"ReOrderUnit2", &R::ReOrderUnit2},
        {"PackageQty2", &R::PackageQty2},
        {"ReOrderUnit3", &R::ReOrderUnit3},
        {"PackageQty3", &R::PackageQty3},
        {"Standing", &R::Standing},
        {"StandingQty", &R::StandingQty},
        {"LowPoint", &R::LowPoint},
        {"ReOrderPoint", &R::ReOrderPoint},
        {"ReOrderQty", &R::ReOrderQty},
        {"ProfitPercent1", &R::ProfitPercent1, percent},
        {"ProfitPercent2", &R::ProfitPercent2, percent},
        {"ProfitPercent3", &R::ProfitPercent3, percent},
        {"ProfitPercent4", &R::ProfitPercent4, percent},
        {"ProfitPercent5", &R::ProfitPercent5, percent},
        {"ProfitPercent6", &R::ProfitPercent6, percent},
        {"FractionalItem", &R::FractionalItem},
        {"NotExport", &R::NotExport},
        {"DateFrom", &R::DateFrom},
        {"DateTo", &R::DateTo},
        {"ReOrderFromID", &R::ReOrderFromID},
        {"ItemStatus", &R::ItemStatus},
        {"DateLastChanged", &R::DateLastChanged},
        {"DateLastSent", &R::DateLastSent},
        {"OldItemID", &R::OldItemID},
        {"ItemUPCType", &R::ItemUPCType},
        {"DefaultType", &R::DefaultType},
    };
    return map;
}

// ItemID is bound as a double and FacilityID as a 64-bit integer, the same value kinds itemClash
// looks for in a written row.
Match itemKey(int facility, double item) {
    return {{"ItemID", db::Value(item)}, {"FacilityID", db::Value(std::int64_t(facility))}};
}

// Builds the message for a key clash from the values the record wrote. A missing or differently
// typed value shows as "?", so facility 3 with no ItemID gives "Item ? already exists at facility
// 3".
std::string itemClash(const RowWriter& w) {
    std::string item = "?", facility = "?";
    if (const db::Value* v = w.value("ItemID"); v && std::holds_alternative<double>(*v))
        item = numberText(std::get<double>(*v));
    if (const db::Value* v = w.value("FacilityID"); v && std::holds_alternative<std::int64_t>(*v))
        facility = std::to_string(std::get<std::int64_t>(*v));
    return "Item " + item + " already exists at facility " + facility;
}

}  // namespace

// The costing setting is read on every call; any value other than LIFO and Average falls to the
// FIFO value.
Money tInventoryItem::CostPerUnit() const {
    switch (costingSystem()) {
    case Costing::LIFO: return LIFOCostPerUnit;
    case Costing::Average: return AvgCostPerUnit;
    default: return FIFOCostPerUnit;
    }
}

Money tInventoryItem::TotalAmount() const {
    switch (costingSystem()) {
    case Costing::LIFO: return LIFOTotalAmount;
    case Costing::Average: return AvgTotalAmount;
    default: return FIFOTotalAmount;
    }
}

// Returns a reference so callers can assign through it. Level 3 maps to p[2], which is Price3, and
// 0 or 7 throw before indexing.
Money& tInventoryItem::PriceAt(int level) {
    Money* p[] = {&Price1, &Price2, &Price3, &Price4, &Price5, &Price6};
    if (level < 1 || level > 6) throw std::out_of_range("Price level " + std::to_string(level));
    return *p[level - 1];
}

Money& tInventoryItem::ProfitPercentAt(int level) {
    Money* p[] = {&ProfitPercent1, &ProfitPercent2, &ProfitPercent3,
                  &ProfitPercent4, &ProfitPercent5, &ProfitPercent6};
    if (level < 1 || level > 6) throw std::out_of_range("Profit percent level " + std::to_string(level));
    return *p[level - 1];
}

// The status date is read apart from the map because one stored field backs both DateCreated and
// DateStatusChanged.
void tInventoryItem::ReadFromDB(const RowReader& row) {
    fields().read(*this, row);
    statusDate_ = row.getTimestamp("DateStatusChanged");
}

void tInventoryItem::WriteToDB(RowWriter& row) const {
    fields().write(*this, row);
    row.setTimestamp("DateStatusChanged", statusDate_);
    // Only an insert stamps DateCreated, with the current time rather than the record's
    // DateCreated() value, so edits never change it.
    if (row.inserting()) row.setTimestamp("DateCreated", nowTimestamp());
}

// table() throws CatalogueError if the catalogue has no such name.
tInventoryItemList::tInventoryItemList(Session& session) : TableList(session, table("tInventoryItemList")) {}

std::optional<tInventoryItem> tInventoryItemList::GetItem(int facility, double item) {
    std::optional<tInventoryItem> out;
    // The callback runs only for a found row, so out stays empty when the pair is absent.
    access().findFirst(itemKey(facility, item), [&](const RowReader& row) {
        out.emplace();
        out->ReadFromDB(row);
    });
    return out;
}

void tInventoryItemList::SaveItem(int facility, const tInventoryItem& record, double item) {
    TableAccess t = access();
    const bool differentNames = keys::read(keys::ItemDifferentNames);
    db::Transaction tx(t.database());
    // The key finds the row, but the record writes every field, its own ItemID and FacilityID
    // included, so a record keyed differently from (facility, item) moves that row. itemClash is
    // passed in to word a clash with an existing key.
    t.save(itemKey(facility, item), [&](RowWriter& w) { record.WriteToDB(w); }, itemClash);
    // Matching on ItemID alone reaches every facility's row, including the one just saved, using
    // the record's ItemID rather than the item argument.
    if (!differentNames)
        t.update({{"ItemID", db::Value(record.ItemID)}},
                 [&](RowWriter& w) { w.setText("ItemName", record.ItemName); });
    // If either step throws, commit is never reached.
    tx.commit();
}

void tInventoryItemList::DeleteItem(int facility, double item) { access().deleteFirst(itemKey(facility, item)); }

std::vector<std::string> tInventoryItemList::GetItemList() {
    TableAccess t = access();
    // count() sets the progress range from 0 to the record count, and the empty match takes every
    // row.
    auto progress = makeProgress(kLoadingCaption, 0, t.count());
    std::vector<std::string> out;
    t.forEach({}, [&](const RowReader& row) { out.push_back(numberText(row.getDouble("ItemID"))); }, nullptr,
              progress.get());
    return out;
}

std::vector<std::string> tInventoryItemList::GetItemNameList() {
    TableAccess t = access();
    auto progress = makeProgress(kLoadingCaption, 0, t.count());
    std::vector<std::string> out;
    t.forEach({}, [&](const RowReader& row) { out.push_back(row.getText("ItemName")); }, nullptr, progress.get());
    return out;
}

std::vector<std::pair<std::string, tInventoryItem>> tInventoryItemList::GetItemObjectList() {
    TableAccess t = access();
    auto progress = makeProgress(kLoadingCaption, 0, t.count());
    std::vector<std::pair<std::string, tInventoryItem>> out;
    t.forEach(
        {},
        [&](const RowReader& row) {
            tInventoryItem item;
            item.ReadFromDB(row);
            // std::move only casts, so numberText reads ItemID before the pair constructor moves
            // the item.
            out.emplace_back(numberText(item.ItemID), std::move(item));
        },
        nullptr, progress.get());
    return out;
}

}  // namespace arvo::store
