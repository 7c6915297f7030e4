#include "costing/Ledger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>

#include "costing/InventoryTotals.h"
#include "costing/LedgerRows.h"
#include "platform/Frontend.h"
#include "store/Catalogue.h"

namespace arvo::costing {

namespace {

using rows::Row;

template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

struct Kind {
    EntryType type;
    const char* table;
    const char* key;
    const char* descriptor;
    const char* progressCaption;

    // The (item field, facility field) pairs naming the items a line posts to.
    std::vector<std::pair<const char*, const char*>> itemPairs() const {
        switch (type) {
        case EntryType::Transfer: return {{"ItemID", "FromFacility"}, {"ItemID", "ToFacility"}};
        case EntryType::Receive:
        case EntryType::Adjust: return {{"ItemID", "Facility"}};
        case EntryType::SuperManualTransfer: return {{"FromItemID", "FacilityID"}, {"ToItemID", "FacilityID"}};
        default: return {{"ItemID", "FacilityID"}};
        }
    }
};

const Kind kKinds[] = {
    {EntryType::Transfer, "tInventoryLedgerTransferList", "LineNumber", "Transfer", "Calculating Transfers"},
    {EntryType::Receive, "tInventoryLedgerReceiveList", "LineNumber", "Receive Items", "Calculating Receives"},
    {EntryType::Adjust, "tInventoryLedgerAdjustList", "LineNumber", "Adjustment", "Calculating Adjusts"},
    {EntryType::Sales, "tInventoryLedgerSalesList", "LineNumber", "Sales", "Calculating Sales"},
    {EntryType::Physical, "tInventoryPhysicalList", "PhysicalID", "Physical Inventory", ""},
    {EntryType::SuperManualTransfer, "tInventorySuperManualTransferList", "LineNumber", "Super Manual Transfer",
     "Progress"},
};

const Kind& kindOf(EntryType t) {
    for (const Kind& k : kKinds)
        if (k.type == t) return k;
    throw PostingError("Unknown entry type " + std::to_string(static_cast<int>(t)));
}

constexpr std::int64_t kMinKey = std::numeric_limits<std::int64_t>::min();

const rows::ValueFields& oldAmt() {
    static const auto f = rows::valueFields("Old", "Amt");
    return f;
}
const rows::ValueFields& newAmt() {
    static const auto f = rows::valueFields("New", "Amt");
    return f;
}
const rows::ValueFields& oldTotal() {
    static const auto f = rows::valueFields("Old", "Total");
    return f;
}
const rows::ValueFields& newTotal() {
    static const auto f = rows::valueFields("New", "Total");
    return f;
}
// The four value sets of a transfer line, looked up once (a replay asks for
// them on every line).
const rows::ValueFields& side(const char* prefix) {
    static const rows::ValueFields& fromOld = rows::fieldsOf("FromOld", "TotalAmt");
    static const rows::ValueFields& fromNew = rows::fieldsOf("FromNew", "TotalAmt");
    static const rows::ValueFields& toOld = rows::fieldsOf("ToOld", "TotalAmt");
    static const rows::ValueFields& toNew = rows::fieldsOf("ToNew", "TotalAmt");
    const std::string_view p = prefix;
    if (p == "FromOld") return fromOld;
    if (p == "FromNew") return fromNew;
    if (p == "ToOld") return toOld;
    if (p == "ToNew") return toNew;
    return rows::fieldsOf(prefix, "TotalAmt");
}

// Every field of a line except LedgerID and its key.
Row lineFields(const LedgerLine& line) {
    Row r;
    std::visit(overloaded{
                   [&](const ReceiveLine& l) {
                       r = {{"Facility", rows::integer(l.Facility)},
                            {"ItemID", rows::number(l.ItemID)},
                            {"ReceiveQ", rows::number(l.ReceiveQ)},
                            {"TotalAmount", rows::money(l.TotalAmount)}};
                       rows::addValues(r, oldAmt(), l.Old);
                       rows::addValues(r, newAmt(), l.New);
                   },
                   [&](const SalesLine& l) {
                       r = {{"FacilityID", rows::integer(l.FacilityID)},
                            {"ItemID", rows::number(l.ItemID)},
                            {"SalesQty", rows::number(l.SalesQty)},
                            {"SalesAmt", rows::money(l.SalesAmt)}};
                       rows::addValues(r, oldAmt(), l.Old);
                       rows::addValues(r, newAmt(), l.New);
                   },
                   [&](const AdjustLine& l) {
                       store::checkTextSize(store::table("tInventoryLedgerAdjustList"), "Reason", l.Reason);
                       r = {{"Facility", rows::integer(l.Facility)},
                            {"ItemID", rows::number(l.ItemID)},
                            {"Reason", rows::text(l.Reason)},
                            {"AdjustQ", rows::number(l.AdjustQ)},
                            {"CostPer", rows::money(l.CostPer)},
                            {"Amount", rows::money(l.Amount)}};
                       rows::addValues(r, oldAmt(), l.Old);
                       rows::addValues(r, newAmt(), l.New);
                   },
                   [&](const PhysicalLine& l) {
                       r = {{"ItemID", rows::number(l.ItemID)},
                            {"FacilityID", rows::integer(l.FacilityID)},
                            {"CostPer", rows::money(l.CostPer)}};
                       rows::addValues(r, oldTotal(), l.Old);
                       rows::addValues(r, newTotal(), l.New);
                   },
                   [&](const TransferLine& l) {
                       r = {{"FromFacility", rows::integer(l.FromFacility)},
                            {"ToFacility", rows::integer(l.ToFacility)},
                            {"ItemID", rows::number(l.ItemID)},
                            {"TransferQty", rows::number(l.TransferQty)},
                            {"CostPer", rows::money(l.CostPer)}};
                       rows::addValues(r, side("FromOld"), l.FromOld);
                       rows::addValues(r, side("FromNew"), l.FromNew);
                       rows::addValues(r, side("ToOld"), l.ToOld);
                       rows::addValues(r, side("ToNew"), l.ToNew);
                   },
                   [&](const SuperManualTransferLine& l) {
                       r = {{"FromItemID", rows::number(l.FromItemID)},
                            {"ToItemID", rows::number(l.ToItemID)},
                            {"FacilityID", rows::integer(l.FacilityID)},
                            {"ItemID", rows::number(l.ItemID)},
                            {"TransferQty", rows::number(l.TransferQty)},
                            {"CostPer", rows::money(l.CostPer)}};
                       rows::addValues(r, side("FromOld"), l.FromOld);
                       rows::addValues(r, side("FromNew"), l.FromNew);
                       rows::addValues(r, side("ToOld"), l.ToOld);
                       rows::addValues(r, side("ToNew"), l.ToNew);
                   },
               },
               line);
    return r;
}

// The items a line posts to, in the order of its kind's item pairs.
// One or two (item, facility) pairs, without allocating.
struct ItemsOfLine {
    ItemsOfLine(std::initializer_list<std::pair<double, int>> l) {
        for (const auto& x : l) v[n++] = x;
    }
    const std::pair<double, int>* begin() const { return v.data(); }
    const std::pair<double, int>* end() const { return v.data() + n; }
    const std::pair<double, int>& front() const { return v[0]; }
    std::array<std::pair<double, int>, 2> v{};
    size_t n = 0;
};
ItemsOfLine itemsOf(const ReceiveLine& l) { return {{l.ItemID, l.Facility}}; }
ItemsOfLine itemsOf(const SalesLine& l) { return {{l.ItemID, l.FacilityID}}; }
ItemsOfLine itemsOf(const AdjustLine& l) { return {{l.ItemID, l.Facility}}; }
ItemsOfLine itemsOf(const PhysicalLine& l) { return {{l.ItemID, l.FacilityID}}; }
ItemsOfLine itemsOf(const TransferLine& l) { return {{l.ItemID, l.FromFacility}, {l.ItemID, l.ToFacility}}; }
ItemsOfLine itemsOf(const SuperManualTransferLine& l) { return {{l.FromItemID, l.FacilityID}, {l.ToItemID, l.FacilityID}}; }
ItemsOfLine itemsOf(const LedgerLine& line) {
    return std::visit([](const auto& l) { return itemsOf(l); }, line);
}

// A line's place in its entry's "FacItemIndex" order (after LedgerID),
// with the line's key last.
using LineOrderKey = std::tuple<double, double, double, std::int64_t>;
LineOrderKey facilityItemOrder(const LedgerLine& line) {
    return std::visit(overloaded{
                          [](const TransferLine& l) {
                              return LineOrderKey{double(l.FromFacility), double(l.ToFacility), double(l.ItemID), l.LineNumber};
                          },
                          [](const SuperManualTransferLine& l) {
                              return LineOrderKey{double(l.FacilityID), double(l.FromItemID), double(l.ToItemID), l.LineNumber};
                          },
                          [](const ReceiveLine& l) { return LineOrderKey{double(l.Facility), double(l.ItemID), 0.0, l.LineNumber}; },
                          [](const AdjustLine& l) { return LineOrderKey{double(l.Facility), double(l.ItemID), 0.0, l.LineNumber}; },
                          [](const SalesLine& l) { return LineOrderKey{double(l.FacilityID), double(l.ItemID), 0.0, l.LineNumber}; },
                          [](const PhysicalLine& l) { return LineOrderKey{double(l.FacilityID), double(l.ItemID), 0.0, l.PhysicalID}; },
                      },
                      line);
}

LedgerLine readLine(EntryType type, const rows::Columns& c) {
    switch (type) {
    case EntryType::Receive: {
        ReceiveLine l;
        l.LedgerID = c.integer("LedgerID");
        l.LineNumber = c.integer("LineNumber");
        l.Facility = static_cast<int>(c.integer("Facility"));
        l.ItemID = c.number("ItemID");
        l.ReceiveQ = c.number("ReceiveQ");
        l.TotalAmount = c.money("TotalAmount");
        l.Old = c.values(oldAmt());
        l.New = c.values(newAmt());
        return l;
    }
    case EntryType::Sales: {
        SalesLine l;
        l.LedgerID = c.integer("LedgerID");
        l.LineNumber = c.integer("LineNumber");
        l.FacilityID = static_cast<int>(c.integer("FacilityID"));
        l.ItemID = c.number("ItemID");
        l.SalesQty = c.number("SalesQty");
        l.SalesAmt = c.money("SalesAmt");
        l.Old = c.values(oldAmt());
        l.New = c.values(newAmt());
        return l;
    }
    case EntryType::Adjust: {
        AdjustLine l;
        l.LedgerID = c.integer("LedgerID");
        l.LineNumber = c.integer("LineNumber");
        l.Facility = static_cast<int>(c.integer("Facility"));
        l.ItemID = c.number("ItemID");
        l.Reason = c.text("Reason");
        l.AdjustQ = c.number("AdjustQ");
        l.CostPer = c.money("CostPer");
        l.Amount = c.money("Amount");
        l.Old = c.values(oldAmt());
        l.New = c.values(newAmt());
        return l;
    }
    case EntryType::Physical: {
        PhysicalLine l;
        l.LedgerID = c.integer("LedgerID");
        l.PhysicalID = c.integer("PhysicalID");
        l.ItemID = c.number("ItemID");
        l.FacilityID = static_cast<int>(c.integer("FacilityID"));
        l.CostPer = c.money("CostPer");
        l.Old = c.values(oldTotal());
        l.New = c.values(newTotal());
        return l;
    }
    case EntryType::Transfer: {
        TransferLine l;
        l.LedgerID = c.integer("LedgerID");
        l.LineNumber = c.integer("LineNumber");
        l.FromFacility = static_cast<int>(c.integer("FromFacility"));
        l.ToFacility = static_cast<int>(c.integer("ToFacility"));
        l.ItemID = c.number("ItemID");
        l.TransferQty = c.number("TransferQty");
        l.CostPer = c.money("CostPer");
        l.FromOld = c.values(side("FromOld"));
        l.FromNew = c.values(side("FromNew"));
        l.ToOld = c.values(side("ToOld"));
        l.ToNew = c.values(side("ToNew"));
        return l;
    }
    case EntryType::SuperManualTransfer: {
        SuperManualTransferLine l;
        l.LedgerID = c.integer("LedgerID");
        l.LineNumber = c.integer("LineNumber");
        l.FromItemID = c.number("FromItemID");
        l.ToItemID = c.number("ToItemID");
        l.FacilityID = static_cast<int>(c.integer("FacilityID"));
        l.ItemID = c.number("ItemID");
        l.TransferQty = c.number("TransferQty");
        l.CostPer = c.money("CostPer");
        l.FromOld = c.values(side("FromOld"));
        l.FromNew = c.values(side("FromNew"));
        l.ToOld = c.values(side("ToOld"));
        l.ToNew = c.values(side("ToNew"));
        return l;
    }
    }
    throw PostingError("Unknown entry type");
}

// The columns of a kind of line that a posting reads, as prefetchLines
// selects them (the rowid after them), and the line read from them by
// position. Fields a posting does not read (a sale's SalesAmt, an
// adjustment's Reason and Amount) and the Old/New sets it recomputes are
// left at their defaults, except the count of a physical line (NewQty).
const char* postedColumns(EntryType type) {
    switch (type) {
    case EntryType::Receive: return "LedgerID, LineNumber, Facility, ItemID, ReceiveQ, TotalAmount";
    case EntryType::Sales: return "LedgerID, LineNumber, FacilityID, ItemID, SalesQty";
    case EntryType::Adjust: return "LedgerID, LineNumber, Facility, ItemID, AdjustQ, CostPer";
    case EntryType::Physical: return "LedgerID, PhysicalID, ItemID, FacilityID, CostPer, NewQty";
    case EntryType::Transfer: return "LedgerID, LineNumber, FromFacility, ToFacility, ItemID, TransferQty, CostPer";
    case EntryType::SuperManualTransfer:
        return "LedgerID, LineNumber, FromItemID, ToItemID, FacilityID, ItemID, TransferQty, CostPer";
    }
    throw PostingError("Unknown entry type");
}

LedgerLine readPostedLine(EntryType type, const db::Statement& st) {
    auto money = [&](int c) { return Money::fromUnits(st.getInt(c)); };
    switch (type) {
    case EntryType::Receive: {
        ReceiveLine l;
        l.LedgerID = st.getInt(0);
        l.LineNumber = st.getInt(1);
        l.Facility = static_cast<int>(st.getInt(2));
        l.ItemID = st.getDouble(3);
        l.ReceiveQ = st.getDouble(4);
        l.TotalAmount = money(5);
        return l;
    }
    case EntryType::Sales: {
        SalesLine l;
        l.LedgerID = st.getInt(0);
        l.LineNumber = st.getInt(1);
        l.FacilityID = static_cast<int>(st.getInt(2));
        l.ItemID = st.getDouble(3);
        l.SalesQty = st.getDouble(4);
        return l;
    }
    case EntryType::Adjust: {
        AdjustLine l;
        l.LedgerID = st.getInt(0);
        l.LineNumber = st.getInt(1);
        l.Facility = static_cast<int>(st.getInt(2));
        l.ItemID = st.getDouble(3);
        l.AdjustQ = st.getDouble(4);
        l.CostPer = money(5);
        return l;
    }
    case EntryType::Physical: {
        PhysicalLine l;
        l.LedgerID = st.getInt(0);
        l.PhysicalID = st.getInt(1);
        l.ItemID = st.getDouble(2);
        l.FacilityID = static_cast<int>(st.getInt(3));
        l.CostPer = money(4);
        l.New.Qty = st.getDouble(5);
        return l;
    }
    case EntryType::Transfer: {
        TransferLine l;
        l.LedgerID = st.getInt(0);
        l.LineNumber = st.getInt(1);
        l.FromFacility = static_cast<int>(st.getInt(2));
        l.ToFacility = static_cast<int>(st.getInt(3));
        l.ItemID = st.getDouble(4);
        l.TransferQty = st.getDouble(5);
        l.CostPer = money(6);
        return l;
    }
    case EntryType::SuperManualTransfer: {
        SuperManualTransferLine l;
        l.LedgerID = st.getInt(0);
        l.LineNumber = st.getInt(1);
        l.FromItemID = st.getDouble(2);
        l.ToItemID = st.getDouble(3);
        l.FacilityID = static_cast<int>(st.getInt(4));
        l.ItemID = st.getDouble(5);
        l.TransferQty = st.getDouble(6);
        l.CostPer = money(7);
        return l;
    }
    }
    throw PostingError("Unknown entry type");
}

void setLedgerId(LedgerLine& line, std::int64_t id) {
    std::visit([&](auto& l) { l.LedgerID = id; }, line);
}

std::int64_t ledgerIdOf(const LedgerLine& line) {
    return std::visit([](const auto& l) { return l.LedgerID; }, line);
}

LedgerHeader readHeader(const db::Statement& st) {
    LedgerHeader h;
    h.LedgerID = st.getInt(0);
    h.Type = static_cast<EntryType>(st.getInt(1));
    h.Descriptor = st.getText(2);
    h.EntryDateTime = st.getOptInt(3);
    h.DateTime = st.getOptInt(4);
    return h;
}

std::string lineLabel(const LedgerLine& line) {
    return "line " + std::to_string(lineKey(line));
}

}  // namespace

// ---- LedgerTypes helpers

const char* defaultDescriptor(EntryType type) { return kindOf(type).descriptor; }
const char* detailTableName(EntryType type) { return kindOf(type).table; }
bool isEntryType(int value) { return value >= 1 && value <= 6; }

EntryType entryTypeOf(const LedgerLine& line) {
    return std::visit(overloaded{
                          [](const TransferLine&) { return EntryType::Transfer; },
                          [](const ReceiveLine&) { return EntryType::Receive; },
                          [](const AdjustLine&) { return EntryType::Adjust; },
                          [](const SalesLine&) { return EntryType::Sales; },
                          [](const PhysicalLine&) { return EntryType::Physical; },
                          [](const SuperManualTransferLine&) { return EntryType::SuperManualTransfer; },
                      },
                      line);
}

std::int64_t lineKey(const LedgerLine& line) {
    return std::visit(overloaded{
                          [](const PhysicalLine& l) { return l.PhysicalID; },
                          [](const auto& l) { return l.LineNumber; },
                      },
                      line);
}

const char* recalculateQuestion(EntryType type, bool redated) {
    switch (type) {
    case EntryType::Receive:
        return redated ? "Receive moved in relation to other transactions, recalculate Inventory now?"
                       : "Receive inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Sales:
        return redated ? "Sale moved in relation to other transactions, recalculate Inventory now?"
                       : "Sale inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Adjust:
        return redated ? "Adjust moved in relation to other transactions, recalculate Inventory now?"
                       : "Adjust inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Transfer:
        return redated ? "Transfer moved in relation to other transactions, recalculate Inventory now?"
                       : "Transfer inserted before the last transaction, recalculate Inventory now?";
    case EntryType::SuperManualTransfer:
        return redated ? "Super Manual Transfer moved in relation to other transactions, recalculate Inventory now?"
                       : "Transfer inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Physical:
        return redated ? "Physical Inventory moved in relation to other transactions, recalculate Inventory now?"
                       : "Physical Inventory inserted before the last transaction, recalculate Inventory now?";
    }
    return "";
}

// ---- LedgerService

LedgerService::LedgerService(InventoryTotals& inventory)
    : inventory_(inventory), db_(inventory.session().db()), posting_(inventory), snapshots_(db_), statements_(db_) {}

void LedgerService::forgetTables() {
    posting_.forgetTables();
    updates_.clear();
    statements_.clear();
    prefetched_.clear();
    prefetchedRowids_.clear();
    tablesChecked_ = false;
}

void LedgerService::prefetchLines(const std::vector<const LedgerHeader*>& entries) {
    ensureTables();
    // A line read, with its entry, its rowid and its place in the entry.
    struct Read {
        std::int64_t ledgerId;
        std::int64_t rowid;
        LineOrderKey order;
        LedgerLine line;
    };
    std::vector<Read> read;
    std::vector<std::uint32_t> order;
    for (const Kind& kind : kKinds) {
        std::vector<std::int64_t> ids;
        for (const LedgerHeader* h : entries)
            if (h->Type == kind.type && !prefetched_.count(h->LedgerID)) ids.push_back(h->LedgerID);
        if (ids.empty()) continue;
        const auto& def = store::table(kind.table);
        const std::string columns = postedColumns(kind.type);
        // Up to this many entries in one statement; prepared once per size.
        constexpr size_t kChunk = 256;
        for (size_t from = 0; from < ids.size(); from += kChunk) {
            const size_t n = std::min(kChunk, ids.size() - from);
            std::vector<std::int64_t> wanted(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                             ids.begin() + static_cast<std::ptrdiff_t>(from + n));
            std::sort(wanted.begin(), wanted.end());
            wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
            // Where each entry's lines lie by rowid: its first and last from
            // the entry index (which holds the rowid), one search each.
            // Lines entered together lie together: the spans of the entries
            // are then merged and read straight from the table, the lines of
            // other entries in them passed over, instead of finding every
            // line's row from the index. An entry whose lines lie far apart
            // (more than twice as many other rows between them, counted when
            // its span is wide) is read through the index instead.
            const std::string t = def.quotedName();
            auto& span = statements_.get("SELECT (SELECT min(rowid) FROM " + t + " WHERE LedgerID = ?1), (SELECT max(rowid) FROM " + t + " WHERE LedgerID = ?1)");
            std::vector<std::pair<std::int64_t, std::int64_t>> spans;  // of the entries read by range
            std::vector<std::int64_t> byRange, byIndex;                  // ascending
            std::int64_t expected = 0;
            for (std::int64_t id : wanted) {
                std::int64_t lo = 0, hi = 0;
                {
                    span.bind(1, id);
                    StepGuard guard(span);
                    if (!span.step() || span.isNull(0)) continue;  // no lines
                    lo = span.getInt(0);
                    hi = span.getInt(1);
                }
                constexpr std::int64_t kSlack = 64;
                if (hi - lo >= kSlack) {
                    auto& count = statements_.get("SELECT count(*) FROM " + t + " WHERE LedgerID = ?1");
                    count.bind(1, id);
                    StepGuard guard(count);
                    const std::int64_t lines = count.step() ? count.getInt(0) : 0;
                    if (hi - lo >= 2 * lines + kSlack) {
                        byIndex.push_back(id);
                        expected += lines;
                        continue;
                    }
                }
                spans.emplace_back(lo, hi);
                byRange.push_back(id);
                expected += hi - lo + 1;
            }
            // Spans that overlap or lie at most this many rows apart are read as one.
            constexpr std::int64_t kGap = 16;
            std::sort(spans.begin(), spans.end());
            std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
            for (const auto& sp : spans) {
                if (!ranges.empty() && sp.first <= ranges.back().second + 1 + kGap)
                    ranges.back().second = std::max(ranges.back().second, sp.second);
                else
                    ranges.push_back(sp);
            }
            read.clear();
            read.reserve(static_cast<size_t>(expected));
            auto take = [&](db::Statement& st, bool filter) {
                StepGuard guard(st);
                const int rowidCol = st.columnCount() - 1;
                while (st.step()) {
                    const std::int64_t id = st.getInt(0);  // LedgerID
                    if (filter && !std::binary_search(byRange.begin(), byRange.end(), id)) continue;
                    LedgerLine line = readPostedLine(kind.type, st);
                    const LineOrderKey key = facilityItemOrder(line);
                    read.push_back({id, st.getInt(rowidCol), key, std::move(line)});
                }
            };
            if (!ranges.empty()) {
                auto& st = statements_.get("SELECT " + columns + ", rowid FROM " + t + " WHERE rowid BETWEEN ?1 AND ?2");
                for (const auto& [lo, hi] : ranges) {
                    st.bind(1, lo).bind(2, hi);
                    take(st, true);
                }
            }
            if (!byIndex.empty()) {
                auto& st = statements_.get("SELECT " + columns + ", rowid FROM " + t + " WHERE LedgerID = ?1");
                for (std::int64_t id : byIndex) {
                    st.bind(1, id);
                    take(st, false);
                }
            }
            // Each entry's lines in the order linesOf gives them (the key is
            // unique within an entry, so the order is total).
            order.resize(read.size());
            for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
            std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
                return std::tie(read[a].ledgerId, read[a].order) < std::tie(read[b].ledgerId, read[b].order);
            });
            size_t k = 0;
            for (std::int64_t id : wanted) {  // entries without lines too
                auto& lines = prefetched_[id];
                auto& rowids = prefetchedRowids_[id];
                lines.clear();
                rowids.clear();
                size_t end = k;
                while (end < order.size() && read[order[end]].ledgerId == id) ++end;
                lines.reserve(end - k);
                rowids.reserve(end - k);
                for (; k < end; ++k) {
                    lines.push_back(std::move(read[order[k]].line));
                    rowids.push_back(read[order[k]].rowid);
                }
            }
        }
    }
}

void LedgerService::prefetchRows(EntryType type, const std::vector<std::int64_t>& rowids) {
    ensureTables();
    const Kind& kind = kindOf(type);
    auto& st = statements_.get(std::string("SELECT ") + postedColumns(type) + " FROM " +
                               db::Database::quote(kind.table) + " WHERE rowid = ?1");
    struct Read {
        std::int64_t ledgerId;
        LineOrderKey order;
        std::int64_t rowid;
        LedgerLine line;
    };
    std::vector<Read> read;
    read.reserve(rowids.size());
    for (std::int64_t rowid : rowids) {
        st.bind(1, rowid);
        StepGuard guard(st);
        if (!st.step()) continue;
        LedgerLine line = readPostedLine(type, st);
        read.push_back({st.getInt(0), facilityItemOrder(line), rowid, std::move(line)});
    }
    std::sort(read.begin(), read.end(),
              [](const Read& a, const Read& b) { return std::tie(a.ledgerId, a.order) < std::tie(b.ledgerId, b.order); });
    for (auto& r : read) {
        prefetched_[r.ledgerId].push_back(std::move(r.line));
        prefetchedRowids_[r.ledgerId].push_back(r.rowid);
    }
}

LedgerService::~LedgerService() = default;

void LedgerService::ensureTables() {
    if (tablesChecked_) return;
    for (const char* t : {"tInventoryLedger", "tInventoryItemList", "tInventorySuperKidsList",
                          "tInventorySuperAutoTransferList"})
        store::checkTable(db_, store::table(t));
    for (const Kind& k : kKinds) store::checkTable(db_, store::table(k.table));
    tablesChecked_ = true;
}

LedgerHeader LedgerService::createEntry(EntryType type, std::optional<std::string> descriptor,
                                        std::optional<Timestamp> at) {
    ensureTables();
    const Kind& kind = kindOf(type);
    LedgerHeader h;
    h.Type = type;
    h.Descriptor = descriptor ? *descriptor : kind.descriptor;
    store::checkTextSize(store::table("tInventoryLedger"), "Descriptor", h.Descriptor);
    h.EntryDateTime = nowTimestamp();
    db::Transaction tx(db_);
    db_.prepare("INSERT INTO tInventoryLedger (EntryType, Descriptor, EntryDateTime) VALUES (?1, ?2, ?3)")
        .bindAll(static_cast<std::int64_t>(type), h.Descriptor, *h.EntryDateTime)
        .run();
    h.LedgerID = db_.lastInsertRowId();
    h.DateTime = SetLedgerDateTime(h.LedgerID, at.value_or(*h.EntryDateTime));
    tx.commit();
    return h;
}

Timestamp LedgerService::SetLedgerDateTime(std::int64_t ledgerId, Timestamp t) {
    ensureTables();
    db::Transaction tx(db_);
    auto taken = db_.prepare("SELECT 1 FROM tInventoryLedger WHERE DateTime = ?1 AND LedgerID <> ?2");
    for (;;) {
        taken.bindAll(t, ledgerId);
        bool clash = taken.step();
        taken.reset();
        if (!clash) break;
        t += 1000;
    }
    db_.prepare("UPDATE tInventoryLedger SET DateTime = ?1 WHERE LedgerID = ?2").bindAll(t, ledgerId).run();
    if (db_.changes() != 1) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    tx.commit();
    return t;
}

std::optional<LedgerHeader> LedgerService::header(std::int64_t ledgerId) {
    ensureTables();
    // Kept prepared: an entry window's OK adds its lines one by one, asking each time.
    auto& st = statements_.get(
        "SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime FROM tInventoryLedger WHERE LedgerID = ?1");
    StepGuard guard(st);
    st.bind(1, ledgerId);
    if (!st.step()) return std::nullopt;
    return readHeader(st);
}

std::optional<LedgerHeader> LedgerService::latest() {
    ensureTables();
    const auto& def = store::table("tInventoryLedger");
    auto st = db_.prepare("SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime FROM tInventoryLedger ORDER BY " +
                          store::orderByColumns(def, def.index("Descending")) + " LIMIT 1");
    if (!st.step()) return std::nullopt;
    return readHeader(st);
}

std::vector<LedgerHeader> LedgerService::headersDescending() {
    ensureTables();
    const auto& def = store::table("tInventoryLedger");
    auto st = db_.prepare("SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime FROM tInventoryLedger ORDER BY " +
                          store::orderByColumns(def, def.index("Descending")));
    std::vector<LedgerHeader> out;
    while (st.step()) out.push_back(readHeader(st));
    return out;
}

std::int64_t LedgerService::addLine(std::int64_t ledgerId, LedgerLine line) {
    auto h = header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    if (entryTypeOf(line) != h->Type)
        throw PostingError("A line of another kind cannot be added to ledger entry " + std::to_string(ledgerId));
    setLedgerId(line, ledgerId);
    Row r{{"LedgerID", rows::integer(ledgerId)}};
    for (auto& f : lineFields(line)) r.push_back(std::move(f));
    const Kind& kind = kindOf(h->Type);
    auto& st = statements_.get(rows::insertSql(db::Database::quote(kind.table), r));
    rows::bindRow(st, r);
    st.run();
    return db_.lastInsertRowId();
}

void LedgerService::addLines(std::int64_t ledgerId, const std::vector<LedgerLine>& lines) {
    if (lines.empty()) return;
    auto h = header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    const Kind& kind = kindOf(h->Type);
    db::Statement* st = nullptr;
    for (LedgerLine line : lines) {
        if (entryTypeOf(line) != h->Type)
            throw PostingError("A line of another kind cannot be added to ledger entry " + std::to_string(ledgerId));
        setLedgerId(line, ledgerId);
        Row r{{"LedgerID", rows::integer(ledgerId)}};
        for (auto& f : lineFields(line)) r.push_back(std::move(f));
        if (!st) st = &statements_.get(rows::insertSql(db::Database::quote(kind.table), r));
        rows::bindRow(*st, r);
        st->run();
    }
}

bool LedgerService::updateLine(const LedgerLine& line) {
    ensureTables();
    const Kind& kind = kindOf(entryTypeOf(line));
    Row r = lineFields(line);
    auto st = db_.prepare(rows::updateSql(db::Database::quote(kind.table), r, {"LedgerID", kind.key}));
    int next = rows::bindRow(st, r);
    st.bind(next, ledgerIdOf(line)).bind(next + 1, lineKey(line));
    st.run();
    return db_.changes() > 0;
}

bool LedgerService::removeLine(std::int64_t ledgerId, std::int64_t key) {
    auto h = header(ledgerId);
    if (!h) return false;
    const Kind& kind = kindOf(h->Type);
    db_.prepare("DELETE FROM " + db::Database::quote(kind.table) + " WHERE LedgerID = ?1 AND " +
                db::Database::quote(kind.key) + " = ?2")
        .bindAll(ledgerId, key)
        .run();
    return db_.changes() > 0;
}

std::vector<LedgerLine> LedgerService::lines(std::int64_t ledgerId, LineOrder order) {
    auto h = header(ledgerId);
    if (!h) return {};
    return linesOf(h->Type, ledgerId, order);
}

std::vector<LedgerLine> LedgerService::linesOf(EntryType type, std::int64_t ledgerId, LineOrder order) {
    const Kind& kind = kindOf(type);
    const auto& def = store::table(kind.table);
    const store::IndexDef* ix = order == LineOrder::FacilityItem ? def.index("FacItemIndex") : nullptr;
    auto& st = statements_.get("SELECT * FROM " + def.quotedName() + " WHERE LedgerID = ?1 ORDER BY " +
                               store::orderByColumns(def, ix));
    st.bind(1, ledgerId);
    StepGuard guard(st);
    rows::Columns cols(st);
    std::vector<LedgerLine> out;
    while (st.step()) out.push_back(readLine(type, cols));
    return out;
}

std::optional<LedgerLine> LedgerService::findLine(std::int64_t ledgerId, const LedgerLine& probe) {
    auto same = [&](const LedgerLine& l) {
        return std::visit(overloaded{
                              [&](const TransferLine& a) {
                                  auto& b = std::get<TransferLine>(probe);
                                  return a.ItemID == b.ItemID && a.FromFacility == b.FromFacility &&
                                         a.ToFacility == b.ToFacility;
                              },
                              [&](const SuperManualTransferLine& a) {
                                  auto& b = std::get<SuperManualTransferLine>(probe);
                                  return a.FromItemID == b.FromItemID && a.ToItemID == b.ToItemID &&
                                         a.FacilityID == b.FacilityID;
                              },
                              [&](const ReceiveLine& a) {
                                  auto& b = std::get<ReceiveLine>(probe);
                                  return a.ItemID == b.ItemID && a.Facility == b.Facility;
                              },
                              [&](const AdjustLine& a) {
                                  auto& b = std::get<AdjustLine>(probe);
                                  return a.ItemID == b.ItemID && a.Facility == b.Facility;
                              },
                              [&](const SalesLine& a) {
                                  auto& b = std::get<SalesLine>(probe);
                                  return a.ItemID == b.ItemID && a.FacilityID == b.FacilityID;
                              },
                              [&](const PhysicalLine& a) {
                                  auto& b = std::get<PhysicalLine>(probe);
                                  return a.ItemID == b.ItemID && a.FacilityID == b.FacilityID;
                              },
                          },
                          l);
    };
    for (auto& l : lines(ledgerId))
        if (l.index() == probe.index() && same(l)) return l;
    return std::nullopt;
}

void LedgerService::cancel(std::int64_t ledgerId) {
    auto h = header(ledgerId);
    if (!h) return;
    db::Transaction tx(db_);
    db_.prepare("DELETE FROM " + db::Database::quote(kindOf(h->Type).table) + " WHERE LedgerID = ?1")
        .bind(1, ledgerId)
        .run();
    db_.prepare("DELETE FROM tInventoryLedger WHERE LedgerID = ?1").bind(1, ledgerId).run();
    tx.commit();
}

std::int64_t LedgerService::count() {
    ensureTables();
    auto v = db_.scalar("SELECT count(*) FROM tInventoryLedger");
    return v ? std::get<std::int64_t>(*v) : 0;
}

std::int64_t LedgerService::position(std::int64_t ledgerId) {
    if (!header(ledgerId)) return 0;
    // NULL sorts below every value in the "Descending" walk, as blanks do.
    auto st = db_.prepare(
        "WITH e AS (SELECT coalesce(DateTime, ?2) AS d, coalesce(EntryDateTime, ?2) AS ed, LedgerID AS id "
        "FROM tInventoryLedger WHERE LedgerID = ?1) "
        "SELECT 1 + count(*) FROM tInventoryLedger l, e "
        "WHERE (coalesce(l.DateTime, ?2), coalesce(l.EntryDateTime, ?2), l.LedgerID) > (e.d, e.ed, e.id) "
        "AND EXISTS (SELECT 1 FROM e)");
    st.bindAll(ledgerId, kMinKey);
    return st.step() ? st.getInt(0) : 0;
}

int LedgerService::backFillEntryDateTimes() {
    auto first = latest();
    if (!first || first->EntryDateTime) return 0;
    db_.exec("UPDATE tInventoryLedger SET EntryDateTime = DateTime WHERE EntryDateTime IS NULL");
    return db_.changes();
}

CommitResult LedgerService::commit(std::int64_t ledgerId, const CommitOptions& options) {
    auto h = header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    const RunningValues saved = posting_.runningValues();
    try {
        db::Transaction tx(db_);
        postEntry(*h, {options.purchaseOrder, MissingItems::Refuse, true});
        CommitResult r;
        r.ledgerCount = count();
        if (options.rollSnapshots && r.ledgerCount > 0 && r.ledgerCount % 10 == 0) {
            auto newest = latest();
            r.rolled = snapshots_.TakeSnapShots(r.ledgerCount, newest->LedgerID, newest->DateTime, ledgerId);
        }
        inventory_.saveTotals();
        r.position = position(ledgerId);
        r.backdated = r.position > 1;
        tx.commit();
        return r;
    } catch (...) {
        // The stored record is back to where it was; let the root object see
        // that too, so that it does not store the same totals again.
        try {
            inventory_.loadTotals();
        } catch (...) {
        }
        posting_.setRunningValues(saved);
        forgetTables();
        throw;
    }
}

void LedgerService::postEntry(const LedgerHeader& entry, const PostOptions& options) {
    ensureTables();
    const Kind& kind = kindOf(entry.Type);
    PostingContext& p = posting_;
    std::vector<LedgerLine> all;
    std::vector<std::int64_t> rowids;  // when known, one for each line
    if (auto it = prefetched_.find(entry.LedgerID); it != prefetched_.end()) {
        all = std::move(it->second);
        prefetched_.erase(it);
        if (auto r = prefetchedRowids_.find(entry.LedgerID); r != prefetchedRowids_.end()) {
            if (r->second.size() == all.size()) rowids = std::move(r->second);
            prefetchedRowids_.erase(r);
        }
    } else {
        all = linesOf(entry.Type, entry.LedgerID, LineOrder::FacilityItem);
    }

    // Checks before anything is written. Which items are missing is asked
    // in one query per item-and-facility pair of the kind of line.
    std::map<std::int64_t, size_t> byKey;  // only asked without a working set
    if (!p.workingSetActive())
        for (size_t i = 0; i < all.size(); ++i) byKey[lineKey(all[i])] = i;
    std::vector<std::vector<std::string>> missingOf(all.size());
    auto missingText = [](double item, int facility) {
        return "item " + itemIdText(item) + " does not exist at facility " + std::to_string(facility);
    };
    if (p.workingSetActive()) {
        // The working set knows every item it has met; the others are read once.
        for (int step : {0, 1})
            for (const auto& line : all)
                for (const auto& [item, facility] : itemsOf(line)) p.prefetchItem(facility, item, step);
        for (size_t i = 0; i < all.size(); ++i)
            for (const auto& [item, facility] : itemsOf(all[i]))
                if (!p.ItemExists(facility, item)) missingOf[i].push_back(missingText(item, facility));
                else p.warmLayers(facility, item);
    }
    if (!p.workingSetActive()) for (const auto& [itemField, facilityField] : kind.itemPairs()) {
        auto& st = statements_.get("SELECT l." + db::Database::quote(kind.key) + ", l." + db::Database::quote(itemField) +
                              ", l." + db::Database::quote(facilityField) + " FROM " +
                              db::Database::quote(kind.table) +
                              " l WHERE l.LedgerID = ?1 AND NOT EXISTS (SELECT 1 FROM tInventoryItemList i "
                              "WHERE i.ItemID = l." +
                              db::Database::quote(itemField) + " AND i.FacilityID = l." +
                              db::Database::quote(facilityField) + ")");
        st.bind(1, entry.LedgerID);
        StepGuard guard(st);
        while (st.step()) {
            auto it = byKey.find(st.getInt(0));
            if (it != byKey.end())
                missingOf[it->second].push_back(missingText(st.getDouble(1), static_cast<int>(st.getInt(2))));
        }
    }
    std::vector<std::string> problems;
    std::vector<bool> skip(all.size(), false);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!missingOf[i].empty()) {
            if (options.missing == MissingItems::Skip) {
                skip[i] = true;
                continue;
            }
            for (const auto& m : missingOf[i]) problems.push_back(lineLabel(all[i]) + ": " + m);
            continue;
        }
        std::string refusal;
        std::visit(overloaded{
                       [&](const ReceiveLine& l) {
                           if (l.ReceiveQ < 0) refusal = "the quantity received is negative";
                       },
                       [&](const TransferLine& l) {
                           if (l.FromFacility == l.ToFacility) refusal = "it transfers to the same facility";
                       },
                       [&](const SuperManualTransferLine& l) {
                           if (l.FromItemID == l.ToItemID) {
                               refusal = "it transfers an item to itself";
                               return;
                           }
                           for (double id : {l.FromItemID, l.ToItemID})
                               if (!(p.requireItem(l.FacilityID, id).SalesUnit > 0))
                                   refusal = "item " + itemIdText(id) + " has no quantity sold in (SalesUnit)";
                       },
                       [](const auto&) {},
                   },
                   all[i]);
        if (!refusal.empty()) problems.push_back(lineLabel(all[i]) + ": " + refusal);
    }
    if (!problems.empty()) {
        std::string text = "The " + entry.Descriptor + " entry cannot be posted:";
        for (const auto& s : problems) text += "\n" + s;
        throw PostingError(text);
    }

    std::unique_ptr<Progress> ownProgress;
    Progress* progress = options.into;
    if (progress) {
        progress->setRange(0, static_cast<long long>(all.size()));
        progress->setPosition(0);
    } else if (options.progress) {
        ownProgress = makeProgress(kind.progressCaption, 0, static_cast<long long>(all.size()));
        progress = ownProgress.get();
    }

    const Costing costing = p.costing();
    std::vector<std::pair<std::string, std::string>> pairs;  // a working set holds the items already
    if (!p.workingSetActive())
        for (auto [item, facility] : kind.itemPairs()) pairs.emplace_back(item, facility);
    p.beginItemCache(kind.table, pairs, entry.LedgerID);
    struct EndCache {
        PostingContext& p;
        ~EndCache() { p.endItemCache(); }
    } endCache{p};
    // A line's new Old/New values: at most a working ItemID and four value
    // sets, held without allocating and bound straight from the sets.
    struct Values {
        struct Set {
            const rows::ValueFields* fields;
            ValueSet values;
            bool withQty;
        };
        std::optional<double> itemId;
        std::array<Set, 4> sets{};
        size_t count = 0;
        void add(const rows::ValueFields& f, const ValueSet& v, bool withQty = true) {
            sets[count++] = {&f, v, withQty};
        }
        void item(double id) { itemId = id; }
        size_t size() const {
            size_t n = itemId ? 1 : 0;
            for (size_t k = 0; k < count; ++k) n += sets[k].withQty ? 7 : 6;
            return n;
        }
        Row row() const {  // the names, for the statement's text
            Row r;
            if (itemId) r.emplace_back("ItemID", rows::number(*itemId));
            for (size_t k = 0; k < count; ++k) rows::addValues(r, *sets[k].fields, sets[k].values, sets[k].withQty);
            return r;
        }
        int bind(db::Statement& st) const {
            int p = 1;
            if (itemId) st.bind(p++, *itemId);
            for (size_t k = 0; k < count; ++k) {
                const ValueSet& v = sets[k].values;
                if (sets[k].withQty) st.bind(p++, v.Qty);
                st.bind(p, v.CostPerFifo.units()).bind(p + 1, v.CostPerLifo.units()).bind(p + 2, v.CostPerAvg.units());
                st.bind(p + 3, v.AmtFifo.units()).bind(p + 4, v.AmtLifo.units()).bind(p + 5, v.AmtAvg.units());
                p += 6;
            }
            return p;
        }
    };
    // One prepared UPDATE per kind and layout of value row (the layout of a
    // kind varies only in whether the working ItemID is written), kept with
    // the service's statements. A line read ahead is found by its rowid.
    const bool byRowid = !rowids.empty();
    size_t current = 0;  // the line being posted
    auto store = [&](const LedgerLine& line, const Values& values) {
        const auto key = std::make_tuple(static_cast<int>(kind.type), values.size(), byRowid);
        auto it = updates_.find(key);
        if (it == updates_.end()) {
            const std::vector<std::string> keys =
                byRowid ? std::vector<std::string>{"rowid"} : std::vector<std::string>{"LedgerID", kind.key};
            const auto& def = store::table(kind.table);  // only to make the statement
            it = updates_.emplace(key, &statements_.get(rows::updateSql(def.quotedName(), values.row(), keys))).first;
        }
        auto& st = *it->second;
        const int next = values.bind(st);
        if (byRowid) st.bind(next, rowids[current]);
        else st.bind(next, entry.LedgerID).bind(next + 1, lineKey(line));
        st.run();
    };
    auto resolve = [&](Money costPer, const PostingItem& item) {
        return costPer == currentCostMarker() ? item.costPerUnit(costing) : costPer;
    };

    // Whether a line's item (the source's, for a transfer) can be
    // replenished at all: LowPoint and ReOrderFromID are master data that
    // posting does not change, so an item without them is passed over by
    // AutoSuperTransfer at once and need not be read again.
    std::vector<bool> canRunLow(all.size(), false);
    auto replenishable = [](const PostingItem& x) { return x.LowPoint && x.ReOrderFromID != 0; };

    for (size_t i = 0; i < all.size(); ++i) {
        if (progress) progress->setPosition(static_cast<long long>(i + 1));
        if (skip[i]) continue;
        current = i;
        std::visit(overloaded{
                       [&](const ReceiveLine& l) {
                           ItemChange ch;
                           if (l.ReceiveQ > 0) {
                               ch = p.ReceiveItemToHistory(l.Facility, options.purchaseOrder ? 1 : 0, l.ItemID,
                                                           l.ReceiveQ, l.TotalAmount);
                           } else {  // a purchase order line received with nothing: no movement
                               ch.before = ch.after = p.requireItem(l.Facility, l.ItemID);
                           }
                           Values v;
                           v.add(oldAmt(), ch.before.values());
                           v.add(newAmt(), ch.after.values());
                           store(l, v);
                       },
                       [&](const SalesLine& l) {
                           ItemChange ch = p.SellItemFromHistory(l.FacilityID, l.ItemID, l.SalesQty);
                           canRunLow[i] = replenishable(ch.after);
                           Values v;
                           v.add(oldAmt(), ch.before.values());
                           v.add(newAmt(), ch.after.values());
                           store(l, v);
                       },
                       [&](const AdjustLine& l) {
                           PostingItem x = p.requireItem(l.Facility, l.ItemID);
                           const Money c = resolve(l.CostPer, x);
                           ItemChange ch = l.AdjustQ > 0
                                               ? p.ReceiveItemToHistory(l.Facility, 0, l.ItemID, l.AdjustQ,
                                                                        c.mulQty(l.AdjustQ))
                                               : p.AdjustItemFromHistory(l.Facility, l.ItemID, std::fabs(l.AdjustQ));
                           canRunLow[i] = replenishable(ch.after);
                           Values v;
                           v.add(oldAmt(), ch.before.values());
                           v.add(newAmt(), ch.after.values());
                           store(l, v);
                       },
                       [&](const PhysicalLine& l) {
                           PostingItem x = p.requireItem(l.FacilityID, l.ItemID);
                           const double count = l.New.Qty;
                           const double d = count - x.QuantityOnHand;
                           const Money c = resolve(l.CostPer, x);
                           ItemChange ch = d > 0 ? p.ReceiveItemToHistory(l.FacilityID, 0, l.ItemID, d, c.mulQty(d))
                                                 : p.SellItemFromHistory(l.FacilityID, l.ItemID, std::fabs(d));
                           // NewQty is the count itself and stays as entered.
                           Values v;
                           v.add(oldTotal(), ch.before.values());
                           v.add(newTotal(), ch.after.values(), false);
                           store(l, v);
                       },
                       [&](const TransferLine& l) {
                           PostingItem s = p.requireItem(l.FromFacility, l.ItemID);
                           TransferChange ch = p.TransferItemFromHistory(l.ToFacility, l.FromFacility, l.ItemID,
                                                                         l.TransferQty, resolve(l.CostPer, s));
                           canRunLow[i] = replenishable(ch.fromAfter);
                           Values v;
                           v.add(side("FromOld"), ch.fromBefore.values());
                           v.add(side("FromNew"), ch.fromAfter.values());
                           v.add(side("ToOld"), ch.toBefore.values());
                           v.add(side("ToNew"), ch.toAfter.values());
                           store(l, v);
                       },
                       [&](const SuperManualTransferLine& l) {
                           PostingItem f = p.requireItem(l.FacilityID, l.FromItemID);
                           TransferChange ch = p.SuperTransferItem(l.FacilityID, 0, l.ToItemID, l.FromItemID,
                                                                   l.TransferQty, resolve(l.CostPer, f));
                           Values v;
                           if (ch.workingItem) v.item(*ch.workingItem);
                           v.add(side("FromOld"), ch.fromBefore.values());
                           v.add(side("FromNew"), ch.fromAfter.values());
                           v.add(side("ToOld"), ch.toBefore.values());
                           v.add(side("ToNew"), ch.toAfter.values());
                           store(l, v);
                       },
                   },
                   all[i]);
    }

    // The replenishment pass, with the entry's time advanced by every
    // automatic transfer.
    if (entry.Type == EntryType::Physical || entry.Type == EntryType::SuperManualTransfer) return;
    if (progress) {
        progress->setCaption("Auto Transferring Stock");
        progress->setRange(0, static_cast<long long>(all.size() * (entry.Type == EntryType::Transfer ? 2 : 1)));
        progress->setPosition(0);
    }
    // CheckAndReplenish stops at once for an item that is no kid of a super
    // item; the kids among the lines' items are found in one query.
    std::set<std::pair<double, int>> kids;
    if (entry.Type != EntryType::Sales && p.workingSetActive()) {
        for (size_t i = 0; i < all.size(); ++i) {
            if (skip[i]) continue;
            const auto x = std::visit(overloaded{
                                          [](const TransferLine& l) { return std::make_pair(l.ItemID, l.ToFacility); },
                                          [](const auto& l) { return itemsOf(l).front(); },
                                      },
                                      all[i]);
            if (p.isSuperKid(x.first, x.second)) kids.insert(x);
        }
    } else if (entry.Type != EntryType::Sales) {
        auto up = entry.Type == EntryType::Transfer ? std::pair<const char*, const char*>{"ItemID", "ToFacility"}
                                                    : kind.itemPairs().front();
        auto& st = statements_.get("SELECT ItemID, FacilityID FROM tInventorySuperKidsList WHERE (ItemID, FacilityID) IN "
                              "(SELECT " + db::Database::quote(up.first) + ", " + db::Database::quote(up.second) +
                              " FROM " + db::Database::quote(kind.table) + " WHERE LedgerID = ?1)");
        st.bind(1, entry.LedgerID);
        StepGuard guard(st);
        while (st.step()) kids.emplace(st.getDouble(0), static_cast<int>(st.getInt(1)));
    }
    PassTime time(entry.DateTime.value_or(0));
    auto replenishUp = [&](double item, int facility) {
        if (kids.count({item, facility})) p.CheckAndReplenish(item, facility, time);
    };
    auto replenishDown = [&](size_t line, double item, int facility) {
        if (canRunLow[line]) p.AutoSuperTransfer(facility, time, item);
    };
    for (size_t i = 0; i < all.size(); ++i) {
        if (progress) progress->setPosition(static_cast<long long>(i + 1));
        if (skip[i]) continue;
        current = i;
        std::visit(overloaded{
                       [&](const ReceiveLine& l) { replenishUp(l.ItemID, l.Facility); },
                       [&](const SalesLine& l) { replenishDown(i, l.ItemID, l.FacilityID); },
                       [&](const AdjustLine& l) {
                           if (l.AdjustQ > 0)
                               replenishUp(l.ItemID, l.Facility);
                           else
                               replenishDown(i, l.ItemID, l.Facility);
                       },
                       [&](const TransferLine& l) { replenishDown(i, l.ItemID, l.FromFacility); },
                       [](const auto&) {},
                   },
                   all[i]);
    }
    if (entry.Type == EntryType::Transfer) {
        for (size_t i = 0; i < all.size(); ++i) {
            if (progress) progress->setPosition(static_cast<long long>(i + 1 + all.size()));
            if (skip[i]) continue;
            const auto& l = std::get<TransferLine>(all[i]);
            replenishUp(l.ItemID, l.ToFacility);
        }
    }
}

}  // namespace arvo::costing
