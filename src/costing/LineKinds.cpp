/*
 * Turns each compile-time Layout into a run-time LineKind, built once, and builds the SQL
 * fragments used for ordering, side matching and stored-value reads over any kind. describe copies
 * a layout's names and resolves each side's Old and New field sets through detail::sideFields. It
 * also composes the posted-column list that readPostedLine reads by position.
 */
#include "costing/LineKinds.h"

#include "costing/Posting.h"

namespace arvo::costing::kinds {

namespace {

template <class L>
LineKind describe() {
    using K = Layout<L>;
    LineKind k{K::type, K::table, K::key.name, K::descriptor, K::progressCaption, K::amtWord, {}, {}, K::countIsInput, {}};
    std::apply([&](const auto&... f) { (k.order.push_back(f.name), ...); }, K::order);
    for (size_t s = 0; s < K::sides.size(); ++s) {
        const auto& side = K::sides[s];
        const auto& [before, after] = detail::sideFields<L>()[s];
        k.sides.push_back({side.item.name, side.facility.name, side.prefix, before, after, side.direction});
    }
    k.quantity = K::quantity;
    k.amountIn = K::amountIn;
    // Example: a sales line gives "LedgerID, LineNumber, FacilityID, ItemID, SalesQty", since
    // SalesAmt is not posted; this order must match readPostedLine's column counter.
    k.postedColumns = std::string("LedgerID, ") + K::key.name;
    std::apply([&](const auto&... f) { ((f.posted ? void(k.postedColumns += std::string(", ") + f.name) : void()), ...); },
               K::fields);
    // A physical line's count is in its New set, so NewQty goes last, where readPostedLine reads
    // it.
    if (K::countIsInput) k.postedColumns += ", " + k.sides.front().after->qty;
    return k;
}

}  // namespace

// Listed in the order the consistency check reports the tables in.
const std::vector<LineKind>& lineKinds() {
    static const std::vector<LineKind> all{describe<ReceiveLine>(),  describe<SalesLine>(),
                                           describe<AdjustLine>(),   describe<PhysicalLine>(),
                                           describe<TransferLine>(), describe<SuperManualTransferLine>()};
    return all;
}

const LineKind& lineKind(EntryType type) {
    for (const LineKind& k : lineKinds())
        if (k.type == type) return k;
    // unknownType never returns, so a type with no kind throws instead of falling off the end.
    unknownType(type);
}

void unknownType(EntryType type) {
    throw PostingError("Unknown entry type " + std::to_string(static_cast<int>(type)));
}

std::string LineKind::orderTerms(std::string_view alias) const {
    std::string out;
    for (const char* f : order) out += std::string(alias) + "." + db::Database::quote(f) + ", ";
    out += std::string(alias) + "." + db::Database::quote(key);
    // Example: a receive line has two order fields, giving "a.Facility, a.ItemID, a.LineNumber,
    // 0"; the constant padding keeps every kind at four terms without changing the sort.
    for (size_t n = order.size() + 1; n < 4; ++n) out += ", 0";
    return out;
}

std::string LineKind::otherSideIs(size_t side, std::string_view itemAlias, std::string_view lineAlias) const {
    if (sides.size() < 2) return {};
    // 1 - side picks the other side, so side must be 0 or 1.
    const SideInfo& o = sides[1 - side];
    const std::string i(itemAlias), l(lineAlias);
    return i + ".ItemID = " + l + "." + db::Database::quote(o.item) + " AND " + i + ".FacilityID = " + l + "." +
           db::Database::quote(o.facility);
}

std::string storedValueColumns(const LineKind& kind, std::string_view alias) {
    std::string out;
    for (const SideInfo& side : kind.sides) {
        if (!out.empty()) out += ", ";
        // Each side adds its Old then its New set, fourteen columns, matching readStoredValues'
        // offsets.
        out += rows::valueColumns(*side.before, alias) + ", " + rows::valueColumns(*side.after, alias);
    }
    return out;
}

}  // namespace arvo::costing::kinds
