/*
 * Maps the super item and kid records onto their table fields, and gives the kid list its queries,
 * each built on the TableAccess helpers of the list's own table. Every lookup, save and delete by
 * full key goes through kidKey, so the three key parts always name the same fields. The
 * per-super-item queries match on SuperItemID alone, and SuperItemOf matches on ItemID and
 * FacilityID.
 */
#include "store/SuperItemList.h"

namespace arvo::store {

namespace {

const FieldMap<tInventorySuperItem>& superItemFields() {
    using R = tInventorySuperItem;
    // This function-local static is built on the first call and then shared by every read and
    // write of a super item.
    static const FieldMap<R> map{{"SuperItemID", &R::SuperItemId}, {"SuperItemName", &R::SuperItemName}};
    return map;
}

const FieldMap<tInventorySuperKids>& kidFields() {
    using R = tInventorySuperKids;
    static const FieldMap<R> map{
        {"SuperItemID", &R::SuperItemID}, {"ItemID", &R::ItemID}, {"FacilityID", &R::FacilityID}};
    return map;
}

// ItemID is matched as a double, so a row matches only when its stored number is exactly equal.
// For example, kidKey(3, 12345, 1) gives SuperItemID = 3 AND ItemID = 12345.0 AND FacilityID = 1.
Match kidKey(int superItem, double item, int facility) {
    return {{"SuperItemID", db::Value(std::int64_t(superItem))},
            {"ItemID", db::Value(item)},
            {"FacilityID", db::Value(std::int64_t(facility))}};
}

}  // namespace

void tInventorySuperItem::ReadFromDB(const RowReader& row) { superItemFields().read(*this, row); }
void tInventorySuperItem::WriteToDB(RowWriter& row) const { superItemFields().write(*this, row); }
void tInventorySuperKids::ReadFromDB(const RowReader& row) { kidFields().read(*this, row); }
void tInventorySuperKids::WriteToDB(RowWriter& row) const { kidFields().write(*this, row); }

tInventorySuperItemList::tInventorySuperItemList(Session& session)
    : RecordList(session, "tInventorySuperItemList", "SuperItemID", "SuperItemName", "super item"),
      SuperKidsList(session) {}

tInventorySuperKidsList::tInventorySuperKidsList(Session& session)
    : TableList(session, table("tInventorySuperKidsList")) {}

std::optional<tInventorySuperKids> tInventorySuperKidsList::GetSuperKids(int superItem, double item, int facility) {
    std::optional<tInventorySuperKids> out;
    // findFirst runs the callback at most once because of LIMIT 1, so out stays empty when no row
    // has this key.
    access().findFirst(kidKey(superItem, item, facility), [&](const RowReader& row) {
        out.emplace();
        out->ReadFromDB(row);
    });
    return out;
}

// As an example, SaveSuperKids(1, 50, 2, record{4, 50, 2}) finds row (1, 50, 2) and rewrites it as
// (4, 50, 2). With no row (1, 50, 2), it inserts (4, 50, 2).
void tInventorySuperKidsList::SaveSuperKids(int superItem, double item, int facility,
                                            const tInventorySuperKids& record) {
    // Any clash here breaks the one-super-item rule: a repeated key repeats
    // its (ItemID, FacilityID) pair too.
    access().save(
        kidKey(superItem, item, facility), [&](RowWriter& w) { record.WriteToDB(w); },
        [](const RowWriter&) { return std::string(kSuperKidClash); });
}

// Deletes at most one row. The false that deleteFirst returns for a missing key is dropped, so
// deleting an absent kid does nothing.
void tInventorySuperKidsList::DeleteSuperKids(int superItem, double item, int facility) {
    access().deleteFirst(kidKey(superItem, item, facility));
}

std::vector<std::string> tInventorySuperKidsList::GetSuperKidsList() {
    std::vector<std::string> out;
    // The empty Match walks the whole table. numberText prints an ItemID of 12345.0 as "12345".
    access().forEach({}, [&](const RowReader& row) { out.push_back(numberText(row.getDouble("ItemID"))); });
    return out;
}

std::vector<std::string> tInventorySuperKidsList::GetSuperKidsList(int superItem) {
    std::vector<std::string> out;
    // Reads the full rows through GetKidsOf and keeps only each ItemID, so the order is the same.
    for (const tInventorySuperKids& k : GetKidsOf(superItem)) out.push_back(numberText(k.ItemID));
    return out;
}

std::vector<tInventorySuperKids> tInventorySuperKidsList::GetKidsOf(int superItem) {
    std::vector<tInventorySuperKids> out;
    access().forEach({{"SuperItemID", db::Value(std::int64_t(superItem))}}, [&](const RowReader& row) {
        out.emplace_back().ReadFromDB(row);
    });
    return out;
}

std::optional<int> tInventorySuperKidsList::SuperItemOf(double item, int facility) {
    std::optional<int> out;
    access().findFirst({{"ItemID", db::Value(item)}, {"FacilityID", db::Value(std::int64_t(facility))}},
                       [&](const RowReader& row) { out = static_cast<int>(row.getInt("SuperItemID")); });
    return out;
}

std::size_t tInventorySuperKidsList::DeleteKidsOf(int superItem) {
    // Returns the number of rows the DELETE removed, which is 0 for a super item without kids.
    return access().deleteAll({{"SuperItemID", db::Value(std::int64_t(superItem))}});
}

}  // namespace arvo::store
