/*
 * Maps purchase order headers and lines to their columns, some of whose names contain spaces, and
 * implements the line operations on the three-part key POID, ItemID, Facility. Single-line reads,
 * saves and deletes all build that key with lineKey, so its value types agree. Saves report a
 * taken key through lineClash. InsertPOLines skips the per-line save and writes a batch through
 * one prepared INSERT inside a transaction.
 */
#include "store/POList.h"

namespace arvo::store {

namespace {

const FieldMap<tInventoryPOHeader>& headerFields() {
    using R = tInventoryPOHeader;
    static const FieldMap<R> map{
        {"POID", &R::POID},
        {"Status", &R::Status},
        {"VendorID", &R::VendorID},
        {"Facility", &R::Facility},
        {"ShipName", &R::ShipName},
        {"ShipAdd1", &R::ShipAdd1},
        {"ShipAdd2", &R::ShipAdd2},
        {"ShipCity", &R::ShipCity},
        {"ShipState", &R::ShipState},
        {"ShipZip", &R::ShipZip},
        {"Order Date", &R::OrderDate},
        {"Receive Date", &R::ReceiveDate},
        {"Reason", &R::Reason},
        {"ItemsDeleted", &R::ItemsDeleted},
        {"ItemsModified", &R::ItemsModified},
    };
    return map;
}

const FieldMap<tInventoryPOLine>& lineFields() {
    using R = tInventoryPOLine;
    static const FieldMap<R> map{
        {"POID", &R::POID},
        {"ItemID", &R::ItemID},
        {"Facility", &R::Facility},
        {"VendorID", &R::VendorID},
        {"Order Unit", &R::OrderUnit},
        {"Order Qty", &R::OrderQty},
        {"Received Qty", &R::ReceivedQty},
        {"Cost", &R::Cost},
        {"Order Date", &R::OrderDate},
        {"Receive Date", &R::ReceiveDate},
        {"Reason", &R::Reason},
        {"Status", &R::Status},
        {"ChangedQty", &R::ChangedQty},
        {"QtyModified", &R::QtyModified},
    };
    return map;
}

Match lineKey(int po, double item, int facility) {
    // POID and Facility go in as 64-bit integers and ItemID as a double.
    return {{"POID", db::Value(std::int64_t(po))},
            {"ItemID", db::Value(item)},
            {"Facility", db::Value(std::int64_t(facility))}};
}

std::string lineClash(const RowWriter& w) {
    // Renders a key field whether the row holds it as an integer or as a double, and gives "?"
    // when the field is absent or of another type.
    auto text = [&](const char* field) {
        const db::Value* v = w.value(field);
        if (!v) return std::string("?");
        if (const auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
        if (const auto* d = std::get_if<double>(v)) return numberText(*d);
        return std::string("?");
    };
    return "Item " + text("ItemID") + " of facility " + text("Facility") + " is already on purchase order " +
           text("POID");
}

}  // namespace

void tInventoryPOHeader::ReadFromDB(const RowReader& row) { headerFields().read(*this, row); }
void tInventoryPOHeader::WriteToDB(RowWriter& row) const { headerFields().write(*this, row); }
void tInventoryPOLine::ReadFromDB(const RowReader& row) { lineFields().read(*this, row); }
void tInventoryPOLine::WriteToDB(RowWriter& row) const { lineFields().write(*this, row); }

tInventoryPO::tInventoryPO(Session& session) : TableList(session, table("tInventoryPO")) {}

std::optional<tInventoryPOLine> tInventoryPO::GetPOLine(int po, double item, int facility) {
    std::optional<tInventoryPOLine> out;
    // The callback runs only when a row matches, so the result stays empty for a missing line.
    access().findFirst(lineKey(po, item, facility), [&](const RowReader& row) {
        out.emplace();
        out->ReadFromDB(row);
    });
    return out;
}

void tInventoryPO::SavePOLine(int po, double item, int facility, const tInventoryPOLine& record) {
    access().save(lineKey(po, item, facility), [&](RowWriter& w) { record.WriteToDB(w); }, lineClash);
}

void tInventoryPO::DeletePOLine(int po, double item, int facility) {
    access().deleteFirst(lineKey(po, item, facility));
}

std::vector<tInventoryPOLine> tInventoryPO::GetPOLines(int po) {
    std::vector<tInventoryPOLine> out;
    // Every line whose POID matches is read, each into a new element.
    access().forEach({{"POID", db::Value(std::int64_t(po))}},
                     [&](const RowReader& row) { out.emplace_back().ReadFromDB(row); });
    return out;
}

std::size_t tInventoryPO::DeletePOLines(int po) {
    return access().deleteAll({{"POID", db::Value(std::int64_t(po))}});
}

void tInventoryPO::InsertPOLines(const std::vector<tInventoryPOLine>& lines) {
    // An empty batch returns before any transaction is opened.
    if (lines.empty()) return;
    TableAccess a = access();
    db::Database& db = a.database();
    const TableDef& def = definition();
    db::Transaction tx(db);
    std::optional<db::Statement> st;
    for (const auto& l : lines) {
        RowWriter w(def, true);
        l.WriteToDB(w);
        // The column list and the numbered placeholders are built from the first line only; three
        // fields give "?1, ?2, ?3".
        if (!st) {
            // Every line sets the same fields in the same order.
            std::string columns, params;
            int n = 0;
            for (const auto& [field, value] : w.values()) {
                columns += (n ? ", " : "") + db::Database::quote(def.fields[static_cast<size_t>(field)].name);
                params += (n ? ", ?" : "?") + std::to_string(n + 1);
                ++n;
            }
            st.emplace(db.prepare("INSERT INTO " + def.quotedName() + " (" + columns + ") VALUES (" + params + ")"));
        }
        int i = 1;
        // Values are bound by position in the writer's order, which is why every line must set the
        // same fields in the same order as the first.
        for (const auto& [field, value] : w.values()) st->bind(i++, value);
        st->run();
    }
    // This line is reached only when every insert has run.
    tx.commit();
}

// Headers have no name column, so the list gets an empty name field, and PO is built on the same
// session.
tInventoryPOList::tInventoryPOList(Session& session)
    : RecordList(session, "tInventoryPOList", "POID", "", "purchase order"), PO(session) {}

}  // namespace arvo::store
