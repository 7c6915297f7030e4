/*
 * Builds the state dump by reading the tables through SQL and appending everything to one string.
 * jsonString and jsonValue turn each stored column into JSON according to its field's catalogue
 * type. Writer.rows turns a query's rows into objects, and selectList names the columns so that
 * their positions match the field list. dumpStateJson writes the sections in a fixed order:
 * totals, items, layers, ledger, autotransfers. A section whose table is missing keeps its
 * brackets with nothing between them.
 */
#include "costing/StateDump.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "costing/LedgerTypes.h"
#include "platform/DateTime.h"
#include "store/Catalogue.h"

namespace arvo::costing {

namespace {

using store::FieldType;

std::string jsonString(const std::string& text) {
    // Text stored before every input was made UTF-8 may hold other bytes;
    // they are read as the files are, so the dump is always valid JSON.
    const std::string s = toUtf8(text);
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double d) {
    // -0 compares equal to 0, so both print as 0. A dump never shows -0, and two dumps of equal
    // values stay identical.
    if (d == 0) return "0";  // also -0
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// One stored value as JSON, by the field's catalogue type.
std::string jsonValue(const store::FieldDef& f, const db::Statement& st, int col) {
    // A NULL is shown as its type's empty value, so in the dump a NULL looks the same as a stored
    // empty text, false or zero. Only a timestamp shows null.
    if (st.isNull(col)) {
        switch (f.type) {
        case FieldType::Alpha:
        case FieldType::Memo: return "\"\"";
        case FieldType::Timestamp: return "null";
        case FieldType::Logical: return "false";
        case FieldType::Money: return "\"0.0000\"";
        default: return "0";
        }
    }
    switch (f.type) {
    // Money is stored as an integer count of units. It goes out as Money's own text inside a
    // string, so a JSON reader's floating point cannot lose digits.
    case FieldType::Money: return jsonString(Money::fromUnits(st.getInt(col)).toString());
    case FieldType::Number: return jsonNumber(st.getDouble(col));
    case FieldType::Logical: return st.getInt(col) ? "true" : "false";
    case FieldType::Timestamp: return jsonString(formatTimestamp(st.getInt(col), true));
    case FieldType::Alpha:
    case FieldType::Memo: return jsonString(st.getText(col));
    // Every type not named above prints as the stored integer.
    default: return std::to_string(st.getInt(col));
    }
}

// Accumulates JSON text in out. A separate Writer is used wherever the caller must know whether
// any row was written before it adds a separator.
class Writer {
public:
    std::string out;

    // Rows of a query as objects; `fields` names the columns in order.
    void rows(db::Statement& st, const std::vector<const store::FieldDef*>& fields, const std::string& indent,
              const std::string& prefix = {}) {
        // Appends nothing at all when the query has no rows, which callers test with out.empty().
        // Each object starts on its own line. prefix goes first inside every object, and a comma
        // follows it only when it is not empty.
        bool first = true;
        while (st.step()) {
            out += first ? "\n" : ",\n";
            first = false;
            out += indent + "{" + prefix;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i || !prefix.empty()) out += ", ";
                out += jsonString(fields[i]->name) + ": " + jsonValue(*fields[i], st, static_cast<int>(i));
            }
            out += "}";
        }
    }
};

// Quoted column names joined by ", ", in field order, so that column i of the result matches
// fields[i] in Writer.rows.
std::string selectList(const std::vector<const store::FieldDef*>& fields) {
    std::string s;
    for (const auto* f : fields) s += (s.empty() ? "" : ", ") + db::Database::quote(f->name);
    return s;
}

// Holds pointers into def.fields, so def must outlive the returned vector.
std::vector<const store::FieldDef*> allFields(const store::TableDef& def) {
    std::vector<const store::FieldDef*> out;
    for (const auto& f : def.fields) out.push_back(&f);
    return out;
}

}  // namespace

std::string dumpStateJson(db::Database& db, const DumpTotals& totals) {
    Writer w;
    w.out = "{\n  \"totals\": {\"FIFOValue\": " + jsonString(totals.FIFOValue.toString()) +
            ", \"LIFOValue\": " + jsonString(totals.LIFOValue.toString()) +
            ", \"AVGValue\": " + jsonString(totals.AVGValue.toString()) + "},\n";

    // Items: keys, quantity, the six valuation fields, OnOrder.
    w.out += "  \"items\": [";
    {
        // Ordered by ItemID, then FacilityID, so one item's facilities sit side by side.
        const auto& def = store::table("tInventoryItemList");
        if (db.tableExists(def.name)) {
            std::vector<const store::FieldDef*> fields;
            for (const char* n : {"ItemID", "FacilityID", "QuantityOnHand", "FIFOTotalAmount", "LIFOTotalAmount",
                                  "AvgTotalAmount", "FIFOCostPerUnit", "LIFOCostPerUnit", "AVGCostPerUnit", "OnOrder"})
                fields.push_back(&def.field(n));
            auto st = db.prepare("SELECT " + selectList(fields) + " FROM " + def.quotedName() +
                                 " ORDER BY ItemID, FacilityID");
            w.rows(st, fields, "    ");
        }
    }
    w.out += "\n  ],\n";

    // Layers: every layer table, facility by facility, FIFO before LIFO.
    w.out += "  \"layers\": [";
    {
        // Layer tables are found by name in the schema rather than from a list of facilities, so
        // every facility that has such a table is dumped.
        std::vector<std::pair<int, store::LayerMethod>> tables;
        auto st = db.prepare(
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
            "(name GLOB '*.FIFOHistory' OR name GLOB '*.LIFOHistory')");
        while (st.step()) {
            std::string name = st.getText(0);
            const size_t dot = name.find('.');
            if (dot == std::string::npos) continue;
            for (auto m : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) {
                int fac = 0;
                // A name is kept only when everything before its first dot parses wholly as a
                // number and layerTableName rebuilds exactly that name for one of the two methods.
                // A name like abc.FIFOHistory fails the parse and is skipped.
                auto [p, ec] = std::from_chars(name.data(), name.data() + dot, fac);
                if (ec == std::errc() && p == name.data() + dot && store::layerTableName(fac, m) == name)
                    tables.emplace_back(fac, m);
            }
        }
        // The (facility, method) pairs sort by facility, then by the enum value of LayerMethod.
        std::sort(tables.begin(), tables.end());
        bool first = true;
        for (auto [fac, method] : tables) {
            const store::TableDef def = store::layerTable(fac, method);
            auto fields = allFields(def);
            auto rows = db.prepare("SELECT " + selectList(fields) + " FROM " + def.quotedName() + " ORDER BY HistoryID");
            std::string prefix = "\"FacilityID\": " + std::to_string(fac) + ", \"Method\": \"" +
                                 (method == store::LayerMethod::FIFO ? "FIFO" : "LIFO") + "\"";
            // Each table's rows go to their own Writer, so an empty table adds nothing. A comma is
            // put only between non-empty parts, and since each part begins with a newline, the
            // result keeps one object per line.
            Writer part;
            part.rows(rows, fields, "    ", prefix);
            if (part.out.empty()) continue;
            w.out += first ? part.out : "," + part.out;
            first = false;
        }
    }
    w.out += "\n  ],\n";

    // The ledger: headers by LedgerID, each with its lines in key order.
    w.out += "  \"ledger\": [";
    {
        const auto& def = store::table("tInventoryLedger");
        if (db.tableExists(def.name)) {
            auto fields = allFields(def);
            auto st = db.prepare("SELECT " + selectList(fields) + " FROM " + def.quotedName() + " ORDER BY LedgerID");
            bool first = true;
            while (st.step()) {
                w.out += first ? "\n" : ",\n";
                first = false;
                w.out += "    {";
                for (size_t i = 0; i < fields.size(); ++i) {
                    if (i) w.out += ", ";
                    w.out += jsonString(fields[i]->name) + ": " + jsonValue(*fields[i], st, static_cast<int>(i));
                }
                // Column 1, the second catalogue field of the ledger table, is read as the entry
                // type. An unknown type, or a missing detail table, gives an empty lines array.
                const int type = static_cast<int>(st.getInt(1));
                w.out += ", \"lines\": [";
                if (isEntryType(type)) {
                    const auto& ldef = store::table(detailTableName(static_cast<EntryType>(type)));
                    if (db.tableExists(ldef.name)) {
                        auto lfields = allFields(ldef);
                        auto lines = db.prepare("SELECT " + selectList(lfields) + " FROM " + ldef.quotedName() +
                                                " WHERE LedgerID = ?1 ORDER BY " + store::orderByColumns(ldef));
                        // Column 0 of the header row is its LedgerID, so only that entry's lines
                        // are selected.
                        lines.bind(1, st.getInt(0));
                        Writer part;
                        part.rows(lines, lfields, "      ");
                        // With lines present, the newline and indent put the closing bracket on
                        // its own line; with none the array stays [].
                        if (!part.out.empty()) w.out += part.out + "\n    ";
                    }
                }
                w.out += "]}";
            }
        }
    }
    w.out += "\n  ],\n";

    w.out += "  \"autotransfers\": [";
    {
        const auto& def = store::table("tInventorySuperAutoTransferList");
        if (db.tableExists(def.name)) {
            auto fields = allFields(def);
            // Automatic transfer records are listed by LineNumber.
            auto st = db.prepare("SELECT " + selectList(fields) + " FROM " + def.quotedName() + " ORDER BY LineNumber");
            w.rows(st, fields, "    ");
        }
    }
    w.out += "\n  ]\n}\n";
    return w.out;
}

}  // namespace arvo::costing
