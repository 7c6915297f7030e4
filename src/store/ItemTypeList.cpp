/*
 * Maps each item type field to its column, along with the blank marker that an empty column stands
 * for where the field has one, and builds the item type list on that map. ReadFromDB and WriteToDB
 * both go through the one static map, so a column added there is read and written alike. PriceAt
 * and ProfitPercentAt pick a numbered field by level. clashText words the error raised when a
 * saved key is already taken.
 */
#include "store/ItemTypeList.h"

#include <stdexcept>

namespace arvo::store {

namespace {

// The map is built once, on the first call. An entry with a third value names the marker that a
// blank column reads as and that writes back as a blank column. Entries without one (strings,
// booleans, ItemTypeID) have no marker. ReOrderFromID is a double and takes the quantity marker
// -1.0.
const FieldMap<tInventoryItemType>& fields() {
    using R = tInventoryItemType;
    const Money price = R::BlankPrice, percent = R::BlankProfitPercent;
    const int id = R::BlankId;
    const double qty = R::BlankQuantity;
    static const FieldMap<R> map{
        {"ItemTypeID", &R::ItemTypeID},
        {"ItemTypeName", &R::ItemTypeName},
        {"Mfg", &R::Mfg},
        {"MfgsID", &R::MfgsID},
        {"PrimaryVendorID", &R::PrimaryVendorID, id},
        {"SecondaryVendorID", &R::SecondaryVendorID, id},
        {"TertiaryVendorID", &R::TertiaryVendorID, id},
        {"LocationID", &R::LocationID, id},
        {"Price1", &R::Price1, price},
        {"Price2", &R::Price2, price},
        {"Price3", &R::Price3, price},
        {"Price4", &R::Price4, price},
        {"Price5", &R::Price5, price},
        {"Price6", &R::Price6, price},
        {"Comment1", &R::Comment1},
        {"Comment2", &R::Comment2},
        {"Comment3", &R::Comment3},
        {"DefaultCost", &R::DefaultCost, R::BlankDefaultCost},
        {"SalesUnit", &R::SalesUnit, qty},
        {"ReOrderUnit1", &R::ReOrderUnit1},
        {"PackageQty1", &R::PackageQty1, qty},
        {"ReOrderUnit2", &R::ReOrderUnit2},
        {"PackageQty2", &R::PackageQty2, qty},
        {"ReOrderUnit3", &R::ReOrderUnit3},
        {"PackageQty3", &R::PackageQty3, qty},
        {"Standing", &R::Standing},
        {"StandingQty", &R::StandingQty, qty},
        {"LowPoint", &R::LowPoint},
        {"ReOrderPoint", &R::ReOrderPoint, qty},
        {"ReOrderQty", &R::ReOrderQty, qty},
        {"Changed", &R::Changed},
        {"ProfitPercent1", &R::ProfitPercent1, percent},
        {"ProfitPercent2", &R::ProfitPercent2, percent},
        {"ProfitPercent3", &R::ProfitPercent3, percent},
        {"ProfitPercent4", &R::ProfitPercent4, percent},
        {"ProfitPercent5", &R::ProfitPercent5, percent},
        {"ProfitPercent6", &R::ProfitPercent6, percent},
        {"DepartmentID", &R::DepartmentID, id},
        {"FractionalItem", &R::FractionalItem},
        {"NotExport", &R::NotExport},
        {"DateFrom", &R::DateFrom, R::BlankDate},
        {"DateTo", &R::DateTo, R::BlankDate},
        {"ReOrderFromID", &R::ReOrderFromID, qty},
    };
    return map;
}

}  // namespace

Money& tInventoryItemType::PriceAt(int level) {
    // Levels count from 1, so level 3 gives p[2], which is Price3. A level of 0 or 7 throws before
    // the array is indexed.
    Money* p[] = {&Price1, &Price2, &Price3, &Price4, &Price5, &Price6};
    if (level < 1 || level > 6) throw std::out_of_range("Price level " + std::to_string(level));
    return *p[level - 1];
}

Money& tInventoryItemType::ProfitPercentAt(int level) {
    Money* p[] = {&ProfitPercent1, &ProfitPercent2, &ProfitPercent3,
                  &ProfitPercent4, &ProfitPercent5, &ProfitPercent6};
    if (level < 1 || level > 6) throw std::out_of_range("Profit percent level " + std::to_string(level));
    return *p[level - 1];
}

void tInventoryItemType::ReadFromDB(const RowReader& row) { fields().read(*this, row); }
void tInventoryItemType::WriteToDB(RowWriter& row) const { fields().write(*this, row); }

// Binds the list to table tInventoryItemTypeList, with ItemTypeID and ItemTypeName as its key and
// name columns and "item type" as the wording for its records.
tInventoryItemTypeList::tInventoryItemTypeList(Session& session)
    : RecordList(session, "tInventoryItemTypeList", "ItemTypeID", "ItemTypeName", "item type") {}

// Reads the key back from the pending row. An absent or non-numeric ItemTypeID shows as "?" and an
// absent or non-text name shows as empty, so the message can always be built.
std::string tInventoryItemTypeList::clashText(const RowWriter& w) const {
    std::string id = "?", name;
    if (const db::Value* v = w.value("ItemTypeID"); v && std::holds_alternative<double>(*v))
        id = numberText(std::get<double>(*v));
    if (const db::Value* v = w.value("ItemTypeName"); v && std::holds_alternative<std::string>(*v))
        name = std::get<std::string>(*v);
    return "An item type with ID " + id + " and the name \"" + name + "\" already exists";
}

}  // namespace arvo::store
