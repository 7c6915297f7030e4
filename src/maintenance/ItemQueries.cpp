/*
 * Builds the item list's sort orders, the catalogue of search fields and the database criteria of
 * a search, and works out prices from cost. nextItemSort() gives the order a click on a column
 * header moves to. A FieldCriterion picks a field by its index in one of the two field vectors,
 * and addFieldCriterion() turns it into a comparison on that field's column. updatePrices()
 * collects the listed keys first, then recomputes and writes each item's prices through
 * priceFromCost() in one transaction.
 */
#include "maintenance/ItemQueries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Frontend.h"
#include "store/ItemList.h"

namespace arvo::maint {

// Both orders are ascending, with facility first, so an item's rows at different facilities are
// apart in the list.
SortOrder itemListOrder() { return {{"FacilityID", false}, {"ItemID", false}}; }

// Identifier first, so the same item at each facility comes together in find results.
SortOrder itemFindOrder() { return {{"ItemID", false}, {"FacilityID", false}}; }

// A second click on the leading field reverses it; any other field starts ascending. Example:
// {Price1 ascending} clicked on Price1 gives {Price1 descending, ItemID ascending}.
SortOrder nextItemSort(const SortOrder& current, const std::string& field) {
    const bool sameField = !current.empty() && current.front().field == field;
    const bool descending = sameField && !current.front().descending;
    // Item ID is the leading field here, so facility breaks ties instead of item ID.
    if (field == "ItemID") return {{"ItemID", descending}, {"FacilityID", false}};
    return {{field, descending}, {"ItemID", false}};
}

namespace {

using K = FindKind;
using S = FindField::Source;

std::vector<FindField> makeItemFields() {
    std::vector<FindField> f{
        {"Comment 1", "Comment1", K::Text},
        {"Comment 2", "Comment2", K::Text},
        {"Comment 3", "Comment3", K::Text},
        {"Manafacturer", "Mfg", K::Text},
        {"Manafacturer ID", "MfgsID", K::Text},
        {"Re-Order Unit 1", "ReOrderUnit1", K::Text},
        {"Re-Order Unit 2", "ReOrderUnit2", K::Text},
        {"Re-Order Unit 3", "ReOrderUnit3", K::Text},
        {"On Order", "OnOrder", K::Number},
        {"Package Quantity 1", "PackageQty1", K::Number},
        {"Package Quantity 2", "PackageQty2", K::Number},
        {"Package Quantity 3", "PackageQty3", K::Number},
        {"Profit Percent 1", "ProfitPercent1", K::Number},
        {"Profit Percent 2", "ProfitPercent2", K::Number},
        {"Profit Percent 3", "ProfitPercent3", K::Number},
        {"Profit Percent 4", "ProfitPercent4", K::Number},
        {"Profit Percent 5", "ProfitPercent5", K::Number},
        {"Profit Percent 6", "ProfitPercent6", K::Number},
        {"Quantity On Hand", "QuantityOnHand", K::Number},
        {"Re-Order From ID", "ReOrderFromID", K::Number},
        {"Re-Order Quantity", "ReOrderQty", K::Number},
        {"Sales Unit", "SalesUnit", K::Number},
        {"Standing Quantity", "StandingQty", K::Number},
        {"Default Cost", "DefaultCost", K::Money},
        {"Price 1", "Price1", K::Money},
        {"Price 2", "Price2", K::Money},
        {"Price 3", "Price3", K::Money},
        {"Price 4", "Price4", K::Money},
        {"Price 5", "Price5", K::Money},
        {"Price 6", "Price6", K::Money},
        {"LowPoint", "LowPoint", K::YesNo},
        {"Not To Be Exported", "NotExport", K::YesNo},
        {"Re-Order Point", "ReOrderPoint", K::YesNo},
        {"Scalable Item", "FractionalItem", K::YesNo},
        {"Standing", "Standing", K::YesNo},
        {"Department ID", "DepartmentID", K::Identifier, S::Department},
        {"Item Type ID", "ItemTypeID", K::Identifier, S::ItemType},
        {"Location ID", "LocationID", K::Identifier, S::Location},
        {"Primary Vendor ID", "PrimaryVendorID", K::Identifier, S::Vendor},
        {"Secondary Vendor ID", "SecondaryVendorID", K::Identifier, S::Vendor},
        {"Tertiary Vendor ID", "TertiaryVendorID", K::Identifier, S::Vendor},
        // A name entry tests the identifier column of the entry above it.
        {"Department Name", "DepartmentID", K::Name, S::Department},
        {"Item Type Name", "ItemTypeID", K::Name, S::ItemType},
        {"Location Name", "LocationID", K::Name, S::Location},
        {"Primary Vendor Name", "PrimaryVendorID", K::Name, S::Vendor},
        {"Secondary Vendor Name", "SecondaryVendorID", K::Name, S::Vendor},
        {"Tertiary Vendor Name", "TertiaryVendorID", K::Name, S::Vendor},
    };
    // The list shows them alphabetically, so each name entry follows its
    // identifier entry.
    std::stable_sort(f.begin(), f.end(), [](const FindField& a, const FindField& b) {
        // Comparison is by label, so "Department ID" sorts before "Department Name", since 'I'
        // comes before 'N'.
        return std::strcmp(a.label, b.label) < 0;
    });
    return f;
}

}  // namespace

// Built once; a FieldCriterion's index refers to positions in this sorted vector.
const std::vector<FindField>& itemFindFields() {
    static const std::vector<FindField> fields = makeItemFields();
    return fields;
}

// The same entries without the four columns filtered out below. Indices shift, so an index must be
// used with the vector it was chosen from.
const std::vector<FindField>& itemTypeFindFields() {
    static const std::vector<FindField> fields = [] {
        std::vector<FindField> f;
        for (const FindField& x : itemFindFields()) {
            std::string col = x.column;
            // ItemTypeID is dropped by column, which removes both the identifier entry and the
            // name entry.
            if (col == "OnOrder" || col == "QuantityOnHand" || col == "ReOrderFromID" || col == "ItemTypeID")
                continue;
            f.push_back(x);
        }
        return f;
    }();
    return fields;
}

// Adds at most one comparison, chosen by the field's kind.
void addFieldCriterion(Criteria& c, const std::vector<FindField>& fields, const FieldCriterion& f) {
    // A negative index means no field was chosen, and adds nothing.
    if (f.field < 0) return;
    // The index must come from this vector; an index past its end throws instead of reading beyond
    // it.
    if (f.field >= static_cast<int>(fields.size())) throw std::invalid_argument("Unknown search field");
    const FindField& field = fields[static_cast<size_t>(f.field)];
    // Refuses NaN, infinities and magnitudes above the bound before the value reaches the
    // database.
    auto checkNumber = [&](double max) {
        if (!std::isfinite(f.number) || std::fabs(f.number) > max)
            throw std::invalid_argument(std::string(field.label) + ": the value is out of range");
    };
    switch (field.kind) {
        case K::Text:
            // An empty text searches for a blank column rather than matching everything.
            if (f.text.empty())
                c.blank(field.column);
            else
                c.contains(field.column, f.text);
            break;
        case K::Number:
            checkNumber(1e14);
            // Profit percentages are kept as money in the record but stored
            // as numbers in the table; the comparison is on the stored value.
            c.equals(field.column, db::Value(f.number));
            break;
        case K::Money:
            checkNumber(1e14);
            // Money columns hold whole units, so the typed amount is converted to units before
            // comparing.
            c.equals(field.column, db::Value(Money::fromDouble(f.number).units()));
            break;
        case K::YesNo:
            // Yes and No are stored as 1 and 0.
            c.equals(field.column, db::Value(std::int64_t{f.yes ? 1 : 0}));
            break;
        case K::Identifier:
        case K::Name:
            // A name entry compares the chosen record's identifier, so both kinds test the same
            // identifier column.
            c.equals(field.column, db::Value(std::int64_t{f.id}));
            break;
    }
}

// Each part that is given adds one condition; the name always adds a contains condition.
Criteria itemFindCriteria(const ItemFindCriteria& f) {
    Criteria c;
    if (f.itemId) {
        // Here a value of exactly 1e14 is refused as well, while checkNumber() allows it.
        if (!std::isfinite(*f.itemId) || std::fabs(*f.itemId) >= 1e14)
            throw std::invalid_argument("Item ID: the value is out of range");
        c.equals("ItemID", db::Value(*f.itemId));
    }
    c.contains("ItemName", f.name);
    // The facility and status are compared as integers.
    if (f.facility) c.equals("FacilityID", db::Value(std::int64_t{*f.facility}));
    addFieldCriterion(c, itemFindFields(), f.field);
    if (f.status) c.equals("ItemStatus", db::Value(std::int64_t{*f.status}));
    return c;
}

// Worked example with 1e6 for 100%: a cost of 10.00 (100000 units) at 25% markup gives 100000 ×
// 1250000 / 1e6 = 125000 units, which is 12.50. As a 25% margin it gives 100000 × 1e6 / 750000 =
// 133333 with remainder 250000, which is below half, so the price is 13.3333.
Money priceFromCost(Money cost, Money profitPercent, bool margin) {
    // Percentages are money values: p units of 1/10000 percent, so the
    // factor is (1e6 ± p) / 1e6. Exact in 128 bits, rounded once.
    constexpr __int128 hundredPercent = 100 * Money::Scale;
    __int128 num, den;
    if (margin) {
        // With a margin the profit is part of the price, so the cost is divided by the share that
        // remains.
        den = hundredPercent - profitPercent.units();
        // A margin of 100% would divide by zero, and one above it would give a negative price.
        if (den <= 0) throw PriceError("a margin of 100% or more gives no price");
        num = static_cast<__int128>(cost.units()) * hundredPercent;
    } else {
        num = static_cast<__int128>(cost.units()) * (hundredPercent + profitPercent.units());
        den = hundredPercent;
    }
    // Rounding works on the magnitude and the sign is restored afterwards, so negative results
    // round the same way as positive ones.
    const bool negative = num < 0;
    if (negative) num = -num;
    __int128 q = num / den, r = num % den;
    // Rounds half to even: a remainder of exactly half raises only an odd quotient.
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    if (negative) q = -q;
    // The 128-bit result is checked before narrowing to Money's 64-bit units.
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw PriceError("the price is beyond the money range");
    return Money::fromUnits(static_cast<std::int64_t>(q));
}

// Returns the number of rows written. A failure for any item throws before commit, so none of the
// listed items gets new prices.
std::size_t updatePrices(store::tInventoryItemList& items, ListQuery& rows, bool margin) {
    store::TableAccess t = items.access();
    const std::int64_t total = rows.count();
    // Moves from 0 up to the row count; the progress may be null.
    auto progress = makeProgress("Updating Prices", 0, total);
    db::Transaction tx(t.database());
    std::size_t saved = 0;
    // Key columns are located in the list's definition, so the positions do not depend on the
    // list's column layout.
    const int itemCol = rows.definition().fieldIndex("ItemID");
    const int facCol = rows.definition().fieldIndex("FacilityID");
    // Keys first: the rows are paged in the list's order, which a price
    // change may itself reorder (a list sorted by price).
    std::vector<std::pair<double, int>> keys;
    // The row count from before paging sizes the buffer; paging reads the rows in steps of kPage.
    keys.reserve(static_cast<size_t>(total));
    constexpr int kPage = 2000;
    for (std::int64_t off = 0; off < total; off += kPage)
        for (auto& r : rows.rows(off, kPage))
            keys.emplace_back(std::get<double>(r[itemCol]), static_cast<int>(std::get<std::int64_t>(r[facCol])));
    // Each item is read afresh by key rather than taken from the list row.
    for (const auto& [item, facility] : keys) {
        auto rec = items.GetItem(facility, item);
        // A key whose row has gone since the list was read is skipped and not counted.
        if (!rec) continue;
        // The default cost is used only when the per-unit cost is not above zero.
        Money cost = rec->CostPerUnit() > Money() ? rec->CostPerUnit() : rec->DefaultCost;
        try {
            // Prices whose profit percent is the blank marker keep their present value.
            for (int n = 1; n <= 6; ++n)
                if (rec->ProfitPercentAt(n) != store::tInventoryItem::BlankProfitPercent)
                    rec->PriceAt(n) = priceFromCost(cost, rec->ProfitPercentAt(n), margin);
        } catch (const PriceError& e) {
            // Adds the item and facility to the message, so the user can see which record stopped
            // the update.
            throw PriceError("Item " + store::numberText(item) + " at facility " + std::to_string(facility) +
                             ": " + e.what() + "; no prices were changed");
        }
        // All six prices are written back, including those left unchanged.
        t.update({{"ItemID", db::Value(item)}, {"FacilityID", db::Value(std::int64_t{facility})}},
                 [&](store::RowWriter& w) {
                     for (int n = 1; n <= 6; ++n) w.setMoney("Price" + std::to_string(n), rec->PriceAt(n));
                 });
        ++saved;
        // The position counts written rows, so skipped keys leave it short of the total.
        if (progress) progress->setPosition(static_cast<std::int64_t>(saved));
    }
    // Only reached when every item was priced and written.
    tx.commit();
    return saved;
}

}  // namespace arvo::maint
