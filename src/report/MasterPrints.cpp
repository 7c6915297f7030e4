#include "report/MasterPrints.h"

#include "store/Catalogue.h"

namespace arvo::report {

namespace {

const std::vector<PrintField> kAddress{
    {"ID", "*Id"},           {"Name", "*Name"},     {"Contact Name 1", "Contact1"}, {"Contact Name 2", "Contact2"},
    {"Address 1", "Address1"}, {"Address 2", "Address2"}, {"City", "City"},       {"State", "State"},
    {"Zip", "Zip"},           {"Country", "Country"}, {"Phone", "Phone"},         {"Cell Phone", "CellPhone"},
    {"Fax", "Fax"},           {"Email", "Email"},     {"Comment 1", "Comment1"},  {"Comment 2", "Comment2"},
    {"Comment 3", "Comment3"}};
const std::vector<PrintField> kLocation{{"ID", "LocationID"},
                                        {"Name", "LocationName"},
                                        {"Located within other Location Location ID and Name", "LocatedAtID"},
                                        {"Comment 1", "Comment1"},
                                        {"Comment 2", "Comment2"},
                                        {"Comment 3", "Comment3"}};
const std::vector<PrintField> kDepartment{{"ID", "DepartmentID"},
                                          {"Name", "DepartmentName"},
                                          {"Comment 1", "Comment1"},
                                          {"Comment 2", "Comment2"},
                                          {"Comment 3", "Comment3"}};

struct EntityPrint {
    const char* table;
    const char* key;
    const char* name;
    const char* title;
};

EntityPrint entityPrint(keys::Entity e) {
    switch (e) {
        case keys::Entity::Facility: return {"tInventoryFacilityList", "FacilityID", "FacilityName", "Facilities"};
        case keys::Entity::Vendor: return {"tInventoryVendorList", "VendorID", "VendorName", "Vendors"};
        case keys::Entity::Location: return {"tInventoryLocationList", "LocationID", "LocationName", "Locations"};
        case keys::Entity::Department:
            return {"tInventoryDepartmentList", "DepartmentID", "DepartmentName", "Departments"};
        default: throw ReportError("This list has no printout yet");
    }
}

std::string columnOf(const PrintField& f, const EntityPrint& p) {
    const std::string c = f.column;
    if (c == "*Id") return p.key;
    if (c == "*Name") return p.name;
    return c;
}

bool isComment(const std::string& column) { return column.rfind("Comment", 0) == 0; }

// The records of the range, every field, in identifier order.
Table readRows(db::Database& db, const EntityPrint& p, std::int64_t from, std::int64_t to) {
    const store::TableDef& def = store::table(p.table);
    auto st = db.prepare("SELECT " + store::columnList(def) + " FROM " + def.quotedName() + " WHERE " +
                         db::Database::quote(p.key) + " BETWEEN ? AND ? ORDER BY " + db::Database::quote(p.key));
    st.bindAll(from, to);
    Table t;
    for (const auto& f : def.fields) t.columns.push_back(f.name);
    while (st.step()) {
        std::vector<Value> row;
        for (int c = 0; c < st.columnCount(); ++c) {
            const db::Value v = st.getValue(c);
            if (const auto* i = std::get_if<std::int64_t>(&v)) row.emplace_back(*i);
            else if (const auto* d = std::get_if<double>(&v)) row.emplace_back(*d);
            else if (const auto* s = std::get_if<std::string>(&v)) row.emplace_back(*s);
            else row.emplace_back(std::monostate{});
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace

const std::vector<PrintField>& masterPrintFields(keys::Entity e) {
    switch (e) {
        case keys::Entity::Location: return kLocation;
        case keys::Entity::Department: return kDepartment;
        default: return kAddress;
    }
}

std::uint32_t allPrintFields(keys::Entity e) {
    return static_cast<std::uint32_t>((1ull << masterPrintFields(e).size()) - 1);
}

bool hasMasterPrint(keys::Entity e) {
    return e == keys::Entity::Facility || e == keys::Entity::Vendor || e == keys::Entity::Location ||
           e == keys::Entity::Department;
}

Report buildMasterPrint(db::Database& db, keys::Entity e, const MasterPrintOptions& o) {
    const EntityPrint p = entityPrint(e);
    const auto& fields = masterPrintFields(e);
    // Departments always print identifier and name; the all-fields layout
    // every field.
    std::uint32_t chosen = o.allFields ? allPrintFields(e) : o.fields;
    chosen |= 3u;

    Layout l;
    l.name = p.title;
    l.pageHeader.lines.push_back(Line{{Cell::printedAt(260), Cell::pageNumber(280).right()}});
    l.title.lines.push_back(Line{{Cell::label(p.title, 540)}}.asBold().sized(14));
    l.detail.lines.push_back(Line{{Cell::field(p.key, 60, Format::Integer).exportAs("ID"),
                                   Cell::field(p.name, 480).exportAs("Name")}}
                                 .asBold()
                                 .withRule());
    // The other chosen fields two to a row, the comments on rows of their own.
    std::vector<const PrintField*> paired, comments;
    for (size_t bit = 2; bit < fields.size(); ++bit)
        if (chosen & (1u << bit)) (isComment(fields[bit].column) ? comments : paired).push_back(&fields[bit]);
    for (size_t i = 0; i < paired.size(); i += 2) {
        Line line;
        for (size_t j = i; j < i + 2 && j < paired.size(); ++j) {
            const std::string column = columnOf(*paired[j], p);
            line.cells.push_back(Cell::label(std::string(paired[j]->caption) + ":", 90));
            Cell value = column == "LocatedAtID"
                             ? Cell::field(column, 180, Format::Integer)
                             : Cell::field(column, 180);
            line.cells.push_back(value.exportAs(paired[j]->caption));
        }
        l.detail.lines.push_back(line);
    }
    for (const PrintField* c : comments)
        l.detail.lines.push_back(
            Line{{Cell::label(std::string(c->caption) + ":", 90), Cell::field(c->column, 450).exportAs(c->caption)}});
    l.emptyText = "No records in the range.";
    return Report{l, readRows(db, p, o.from, o.to)};
}

}  // namespace arvo::report
