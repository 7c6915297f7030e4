// Private to the costing engine: each kind of ledger line described once.
//
// A description (Layout<Line>) names the line's table and key, its fields
// and the columns that hold them (and which of them a posting reads), the
// items the line moves -- one side per item, each with the fields naming the
// item and its facility and the Old and New value sets written for it -- and
// the order in which the lines of an entry are posted. The ledger service
// reads, writes, orders and matches lines through it; the recalculation and
// the consistency check build their queries from its run-time form
// (LineKind), so a kind of line is described in this file and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "costing/LedgerRows.h"
#include "costing/LedgerTypes.h"
#include "platform/Database.h"

namespace arvo::costing::kinds {

// A field of a line struct and the column that holds it.
template <class L, class T>
struct Column {
    const char* name;
    T L::*member;
    // Read by a posting. The replay's read-ahead reads only these; the
    // others (a sale's amount, an adjustment's reason) are for display.
    bool posted = true;
};

template <class L, class T>
constexpr Column<L, T> column(const char* name, T L::*member, bool posted = true) {
    return {name, member, posted};
}

// One item a line moves: the fields naming the item and its facility, and
// the value sets the posting writes for it.
template <class L>
struct Side {
    Column<L, double> item;
    Column<L, int> facility;
    const char* prefix;  // of the value set fields: "", "From" or "To"
    ValueSet L::*before;  // "Old"
    ValueSet L::*after;   // "New"
    // How the line's quantity moves this item's stock: +1 adds it, -1 takes
    // it away, 0 says nothing (a count; a super transfer's destination,
    // which receives the quantity in its own pack size).
    int direction = 0;
};

template <class L>
struct Layout;

template <>
struct Layout<ReceiveLine> {
    using L = ReceiveLine;
    static constexpr EntryType type = EntryType::Receive;
    static constexpr const char* table = "tInventoryLedgerReceiveList";
    static constexpr const char* descriptor = "Receive Items";
    static constexpr const char* progressCaption = "Calculating Receives";
    static constexpr const char* amtWord = "Amt";
    static constexpr auto key = column("LineNumber", &L::LineNumber);
    static constexpr auto facility = column("Facility", &L::Facility);
    static constexpr auto item = column("ItemID", &L::ItemID);
    static constexpr auto fields =
        std::tuple{facility, item, column("ReceiveQ", &L::ReceiveQ), column("TotalAmount", &L::TotalAmount)};
    static constexpr const char* quantity = "ReceiveQ";
    static constexpr const char* amountIn = "TotalAmount";
    static constexpr std::array<Side<L>, 1> sides{{{item, facility, "", &L::Old, &L::New, +1}}};
    static constexpr auto order = std::tuple{facility, item};
    static constexpr bool countIsInput = false;
};

template <>
struct Layout<SalesLine> {
    using L = SalesLine;
    static constexpr EntryType type = EntryType::Sales;
    static constexpr const char* table = "tInventoryLedgerSalesList";
    static constexpr const char* descriptor = "Sales";
    static constexpr const char* progressCaption = "Calculating Sales";
    static constexpr const char* amtWord = "Amt";
    static constexpr auto key = column("LineNumber", &L::LineNumber);
    static constexpr auto facility = column("FacilityID", &L::FacilityID);
    static constexpr auto item = column("ItemID", &L::ItemID);
    static constexpr auto fields =
        std::tuple{facility, item, column("SalesQty", &L::SalesQty), column("SalesAmt", &L::SalesAmt, false)};
    static constexpr const char* quantity = "SalesQty";
    static constexpr const char* amountIn = nullptr;
    static constexpr std::array<Side<L>, 1> sides{{{item, facility, "", &L::Old, &L::New, -1}}};
    static constexpr auto order = std::tuple{facility, item};
    static constexpr bool countIsInput = false;
};

template <>
struct Layout<AdjustLine> {
    using L = AdjustLine;
    static constexpr EntryType type = EntryType::Adjust;
    static constexpr const char* table = "tInventoryLedgerAdjustList";
    static constexpr const char* descriptor = "Adjustment";
    static constexpr const char* progressCaption = "Calculating Adjusts";
    static constexpr const char* amtWord = "Amt";
    static constexpr auto key = column("LineNumber", &L::LineNumber);
    static constexpr auto facility = column("Facility", &L::Facility);
    static constexpr auto item = column("ItemID", &L::ItemID);
    static constexpr auto fields =
        std::tuple{facility, item, column("Reason", &L::Reason, false), column("AdjustQ", &L::AdjustQ),
                   column("CostPer", &L::CostPer), column("Amount", &L::Amount, false)};
    static constexpr const char* quantity = "AdjustQ";  // signed
    static constexpr const char* amountIn = nullptr;
    static constexpr std::array<Side<L>, 1> sides{{{item, facility, "", &L::Old, &L::New, +1}}};
    static constexpr auto order = std::tuple{facility, item};
    static constexpr bool countIsInput = false;
};

// The count of a physical line is entered in its New set (NewQty): an input
// the posting reads, not a result it writes.
template <>
struct Layout<PhysicalLine> {
    using L = PhysicalLine;
    static constexpr EntryType type = EntryType::Physical;
    static constexpr const char* table = "tInventoryPhysicalList";
    static constexpr const char* descriptor = "Physical Inventory";
    static constexpr const char* progressCaption = "";
    static constexpr const char* amtWord = "Total";
    static constexpr auto key = column("PhysicalID", &L::PhysicalID);
    static constexpr auto facility = column("FacilityID", &L::FacilityID);
    static constexpr auto item = column("ItemID", &L::ItemID);
    static constexpr auto fields = std::tuple{item, facility, column("CostPer", &L::CostPer)};
    static constexpr const char* quantity = nullptr;
    static constexpr const char* amountIn = nullptr;
    static constexpr std::array<Side<L>, 1> sides{{{item, facility, "", &L::Old, &L::New}}};
    static constexpr auto order = std::tuple{facility, item};
    static constexpr bool countIsInput = true;
};

template <>
struct Layout<TransferLine> {
    using L = TransferLine;
    static constexpr EntryType type = EntryType::Transfer;
    static constexpr const char* table = "tInventoryLedgerTransferList";
    static constexpr const char* descriptor = "Transfer";
    static constexpr const char* progressCaption = "Calculating Transfers";
    static constexpr const char* amtWord = "TotalAmt";
    static constexpr auto key = column("LineNumber", &L::LineNumber);
    static constexpr auto from = column("FromFacility", &L::FromFacility);
    static constexpr auto to = column("ToFacility", &L::ToFacility);
    static constexpr auto item = column("ItemID", &L::ItemID);
    static constexpr auto fields =
        std::tuple{from, to, item, column("TransferQty", &L::TransferQty), column("CostPer", &L::CostPer)};
    static constexpr const char* quantity = "TransferQty";
    static constexpr const char* amountIn = nullptr;
    static constexpr std::array<Side<L>, 2> sides{{{item, from, "From", &L::FromOld, &L::FromNew, -1},
                                                   {item, to, "To", &L::ToOld, &L::ToNew, +1}}};
    static constexpr auto order = std::tuple{from, to, item};
    static constexpr bool countIsInput = false;
};

// ItemID is the working field the posting sets to the item whose layers it
// touched last.
template <>
struct Layout<SuperManualTransferLine> {
    using L = SuperManualTransferLine;
    static constexpr EntryType type = EntryType::SuperManualTransfer;
    static constexpr const char* table = "tInventorySuperManualTransferList";
    static constexpr const char* descriptor = "Super Manual Transfer";
    static constexpr const char* progressCaption = "Progress";
    static constexpr const char* amtWord = "TotalAmt";
    static constexpr auto key = column("LineNumber", &L::LineNumber);
    static constexpr auto facility = column("FacilityID", &L::FacilityID);
    static constexpr auto fromItem = column("FromItemID", &L::FromItemID);
    static constexpr auto toItem = column("ToItemID", &L::ToItemID);
    static constexpr auto fields = std::tuple{fromItem,
                                              toItem,
                                              facility,
                                              column("ItemID", &L::ItemID),
                                              column("TransferQty", &L::TransferQty),
                                              column("CostPer", &L::CostPer)};
    static constexpr const char* quantity = "TransferQty";  // in units of the from item
    static constexpr const char* amountIn = nullptr;
    static constexpr std::array<Side<L>, 2> sides{{{fromItem, facility, "From", &L::FromOld, &L::FromNew, -1},
                                                   {toItem, facility, "To", &L::ToOld, &L::ToNew}}};
    static constexpr auto order = std::tuple{facility, fromItem, toItem};
    static constexpr bool countIsInput = false;
};

// ---- The run-time form, for code that builds SQL over every kind

struct SideInfo {
    const char* item;
    const char* facility;
    const char* prefix;
    const rows::ValueFields* before;  // the field names of its Old set
    const rows::ValueFields* after;   // and of its New set
    int direction;                    // as Side::direction
};

struct LineKind {
    EntryType type;
    const char* table;
    const char* key;
    const char* descriptor;
    const char* progressCaption;
    const char* amtWord;
    std::vector<const char*> order;  // the fields the lines are posted in the order of, before the key
    std::vector<SideInfo> sides;
    bool countIsInput;
    // The columns a posting reads, as the read-ahead selects them: LedgerID,
    // the key, the posted fields and, for a count, the counted quantity.
    std::string postedColumns;
    // The quantity the line moves (null for a count), and the money it
    // brings into the item's values (a receipt's cost; null for the others).
    const char* quantity = nullptr;
    const char* amountIn = nullptr;

    // The posting order as four terms of alias's columns: the order fields
    // and the key, padded with 0.
    std::string orderTerms(std::string_view alias) const;
    // For a line of two sides: "item.ItemID = line.<item> AND
    // item.FacilityID = line.<facility>" of the side other than `side`
    // (a replay passes a line over when either item is missing). Empty for
    // a line of one side.
    std::string otherSideIs(size_t side, std::string_view itemAlias, std::string_view lineAlias) const;
};

// Every kind of line, each once.
const std::vector<LineKind>& lineKinds();
// Throws PostingError for a type that is no kind of line.
const LineKind& lineKind(EntryType type);

// ---- Typed access

// f(std::type_identity<Line>{}) for the line struct of `type`; R is what f
// returns. Throws PostingError for a type that is no kind of line.
[[noreturn]] void unknownType(EntryType type);

template <class R, class F, size_t... I>
R withLineTypeOf(EntryType type, F&& f, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        const bool found =
            ((Layout<std::variant_alternative_t<I, LedgerLine>>::type == type &&
              (f(std::type_identity<std::variant_alternative_t<I, LedgerLine>>{}), true)) ||
             ...);
        if (!found) unknownType(type);
    } else {
        std::optional<R> r;
        ((Layout<std::variant_alternative_t<I, LedgerLine>>::type == type &&
          (r.emplace(f(std::type_identity<std::variant_alternative_t<I, LedgerLine>>{})), true)) ||
         ...);
        if (!r) unknownType(type);
        return std::move(*r);
    }
}

template <class R, class F>
R withLineType(EntryType type, F&& f) {
    return withLineTypeOf<R>(type, std::forward<F>(f), std::make_index_sequence<std::variant_size_v<LedgerLine>>{});
}

namespace detail {
template <class T>
db::Value toValue(const T& v) {
    if constexpr (std::is_same_v<T, Money>) return rows::money(v);
    else if constexpr (std::is_same_v<T, double>) return rows::number(v);
    else if constexpr (std::is_same_v<T, std::string>) return rows::text(v);
    else return rows::integer(v);
}

template <class T>
T fromColumns(const rows::Columns& c, const char* name) {
    if constexpr (std::is_same_v<T, Money>) return c.money(name);
    else if constexpr (std::is_same_v<T, double>) return c.number(name);
    else if constexpr (std::is_same_v<T, std::string>) return c.text(name);
    else return static_cast<T>(c.integer(name));
}

template <class T>
T fromStatement(const db::Statement& st, int col) {
    if constexpr (std::is_same_v<T, Money>) return Money::fromUnits(st.getInt(col));
    else if constexpr (std::is_same_v<T, double>) return st.getDouble(col);
    else if constexpr (std::is_same_v<T, std::string>) return st.getText(col);
    else return static_cast<T>(st.getInt(col));
}

// The value field names of a side's Old and New sets, looked up once.
template <class L>
const std::array<std::pair<const rows::ValueFields*, const rows::ValueFields*>, Layout<L>::sides.size()>&
sideFields() {
    static const auto f = [] {
        std::array<std::pair<const rows::ValueFields*, const rows::ValueFields*>, Layout<L>::sides.size()> out{};
        for (size_t s = 0; s < out.size(); ++s) {
            const std::string p = Layout<L>::sides[s].prefix;
            out[s] = {&rows::fieldsOf(p + "Old", Layout<L>::amtWord), &rows::fieldsOf(p + "New", Layout<L>::amtWord)};
        }
        return out;
    }();
    return f;
}
}  // namespace detail

// Every field of a line except LedgerID and its key, as a row to write.
// `checkText` is called for every text field with its column and value.
template <class L, class CheckText>
rows::Row lineFields(const L& l, CheckText&& checkText) {
    using K = Layout<L>;
    rows::Row r;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if constexpr (std::is_same_v<std::decay_t<decltype(l.*(f.member))>, std::string>)
                        checkText(f.name, l.*(f.member));
                    r.emplace_back(f.name, detail::toValue(l.*(f.member)));
                }(),
                ...);
        },
        K::fields);
    for (size_t s = 0; s < K::sides.size(); ++s) {
        rows::addValues(r, *detail::sideFields<L>()[s].first, l.*(K::sides[s].before));
        rows::addValues(r, *detail::sideFields<L>()[s].second, l.*(K::sides[s].after));
    }
    return r;
}

// A whole line from a row of its table, by column name.
template <class L>
L readLine(const rows::Columns& c) {
    using K = Layout<L>;
    L l;
    l.LedgerID = c.integer("LedgerID");
    l.*(K::key.member) = c.integer(K::key.name);
    std::apply([&](const auto&... f) { ((l.*(f.member) = detail::fromColumns<std::decay_t<decltype(l.*(f.member))>>(c, f.name)), ...); },
               K::fields);
    for (size_t s = 0; s < K::sides.size(); ++s) {
        l.*(K::sides[s].before) = c.values(*detail::sideFields<L>()[s].first);
        l.*(K::sides[s].after) = c.values(*detail::sideFields<L>()[s].second);
    }
    return l;
}

// A line from the columns of LineKind::postedColumns, by position. The
// fields a posting does not read and the value sets it recomputes keep
// their defaults, except the count of a physical line.
template <class L>
L readPostedLine(const db::Statement& st) {
    using K = Layout<L>;
    L l;
    l.LedgerID = st.getInt(0);
    l.*(K::key.member) = st.getInt(1);
    int col = 2;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if (f.posted)
                        l.*(f.member) = detail::fromStatement<std::decay_t<decltype(l.*(f.member))>>(st, col++);
                }(),
                ...);
        },
        K::fields);
    if constexpr (K::countIsInput) (l.*(K::sides[0].after)).Qty = st.getDouble(col);
    return l;
}

// The Old/New values a line's row holds, from column `first` on, in the
// order storedValueColumns lists them (each side's Old, then its New, seven
// columns a set). A count keeps its counted quantity.
template <class L>
void readStoredValues(const db::Statement& st, int first, L& l) {
    using K = Layout<L>;
    for (size_t s = 0; s < K::sides.size(); ++s) {
        l.*(K::sides[s].before) = rows::readValues(st, first);
        first += rows::kValueColumns;
        const double count = (l.*(K::sides[s].after)).Qty;
        l.*(K::sides[s].after) = rows::readValues(st, first);
        first += rows::kValueColumns;
        if constexpr (K::countIsInput) (l.*(K::sides[s].after)).Qty = count;
    }
}
// The select list readStoredValues reads, for a kind's table under `alias`.
std::string storedValueColumns(const LineKind& kind, std::string_view alias);

// The items a line moves, one (item, facility) pair per side, without allocating.
struct ItemsOfLine {
    std::array<std::pair<double, int>, 2> v{};
    size_t n = 0;
    const std::pair<double, int>* begin() const { return v.data(); }
    const std::pair<double, int>* end() const { return v.data() + n; }
};

template <class L>
ItemsOfLine itemsOf(const L& l) {
    ItemsOfLine out;
    for (const auto& s : Layout<L>::sides) out.v[out.n++] = {l.*(s.item.member), l.*(s.facility.member)};
    return out;
}
inline ItemsOfLine itemsOf(const LedgerLine& line) {
    return std::visit([](const auto& l) { return itemsOf(l); }, line);
}

// A line's place in its entry's posting order ("FacItemIndex", after
// LedgerID): the order fields, padded with 0, and the key last.
using LineOrderKey = std::tuple<double, double, double, std::int64_t>;

template <class L>
LineOrderKey facilityItemOrder(const L& l) {
    std::array<double, 3> t{};
    size_t n = 0;
    std::apply([&](const auto&... f) { ((t[n++] = static_cast<double>(l.*(f.member))), ...); }, Layout<L>::order);
    return {t[0], t[1], t[2], l.*(Layout<L>::key.member)};
}
inline LineOrderKey facilityItemOrder(const LedgerLine& line) {
    return std::visit([](const auto& l) { return facilityItemOrder(l); }, line);
}

// Whether two lines of a kind move the same items at the same facilities.
template <class L>
bool sameItems(const L& a, const L& b) {
    for (const auto& s : Layout<L>::sides)
        if (a.*(s.item.member) != b.*(s.item.member) || a.*(s.facility.member) != b.*(s.facility.member))
            return false;
    return true;
}
inline bool sameItems(const LedgerLine& a, const LedgerLine& b) {
    return a.index() == b.index() &&
           std::visit([&](const auto& l) { return sameItems(l, std::get<std::decay_t<decltype(l)>>(b)); }, a);
}

}  // namespace arvo::costing::kinds
