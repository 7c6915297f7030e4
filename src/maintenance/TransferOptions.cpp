/*
 * Builds the export field list and the file name rule for the transfer option windows, and reads
 * and writes their export and import choices in the maintenance settings. Each read or store opens
 * the settings with OpenSettings and uses the entity's keys from keys::entityKeys. Items and item
 * types also keep a second 32-bit field mask under a key of their own. storeExportChoice replaces
 * a non-custom choice with the defaults before it checks and writes it.
 */
#include "maintenance/TransferOptions.h"

#include <cmath>
#include <stdexcept>

#include "config/Settings.h"
#include "store/Catalogue.h"
#include "textio/MasterData.h"

namespace arvo::maint {

// Position is the field's index in the export table even when other fields are skipped, so it
// stays the field's bit in FieldMask. The key is always exported, and so is FacilityID for items.
// For entities other than items and item types, so is any field ending in "Name" that is longer
// than four letters, so a field named just "Name" is not forced.
std::vector<ExportFieldChoice> exportFieldChoices(keys::Entity e) {
    const store::TableDef def = textio::exportTableDef(e);
    const auto& me = textio::masterEntity(e);
    std::vector<ExportFieldChoice> out;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const std::string& name = def.fields[i].name;
        if (e == keys::Entity::ItemType && (name == "Changed" || name == "ReOrderFromID" || name == "NotMaintain"))
            continue;
        bool always = name == me.keyField;
        if (e == keys::Entity::Item) always = always || name == "FacilityID";
        else if (e != keys::Entity::ItemType) always = always || (name.size() > 4 && name.ends_with("Name"));
        out.push_back({static_cast<int>(i), name, always});
        // ReOrderFromID is added and then the item list ends, so it is the last item field
        // offered.
        if (e == keys::Entity::Item && name == "ReOrderFromID") break;
    }
    return out;
}

// Positions 0 to 31 live in fields and positions from 32 up live in fields2. For example, 35 tests
// bit 3 of fields2.
bool FieldMask::has(int p) const { return p < 32 ? (fields >> p) & 1u : (fields2 >> (p - 32)) & 1u; }

void FieldMask::set(int p, bool on) {
    std::uint32_t& m = p < 32 ? fields : fields2;
    const std::uint32_t bit = 1u << (p < 32 ? p : p - 32);
    m = on ? (m | bit) : (m & ~bit);
}

std::string normalizeFileName(const std::string& typed, keys::Entity e) {
    // An empty name returns the default file as it is, without the extension check.
    if (typed.empty()) return keys::entityKeys(e).ExportFileName.def;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Names shorter than four characters never match, so "ab" becomes "ab.txt", while "Stock.CSV"
    // is kept as typed.
    const std::string tail = typed.size() >= 4 ? lower(typed.substr(typed.size() - 4)) : "";
    return tail == ".txt" || tail == ".csv" ? typed : typed + ".txt";
}

namespace {

keys::IntKey fields2Key(keys::Entity e) {
    return e == keys::Entity::Item ? keys::ItemExportFields2 : keys::ItemTypeExportFields2;
}
bool hasFields2(keys::Entity e) { return e == keys::Entity::Item || e == keys::Entity::ItemType; }

}  // namespace

ExportChoice readExportChoice(keys::Entity e) {
    const keys::EntityKeys k = keys::entityKeys(e);
    auto s = OpenSettings(keys::kMaintenance);
    ExportChoice c;
    c.custom = keys::read(*s, k.ExportType) == 1;
    c.fileName = keys::read(*s, k.ExportFileName);
    c.from = keys::read(*s, k.ExportFrom);
    c.to = keys::read(*s, k.ExportTo);
    c.mask.fields = static_cast<std::uint32_t>(keys::read(*s, k.ExportFields));
    if (hasFields2(e)) c.mask.fields2 = static_cast<std::uint32_t>(keys::read(*s, fields2Key(e)));
    c.show = keys::read(*s, k.ExportShow);
    return c;
}

void storeExportChoice(keys::Entity e, const ExportChoice& c) {
    const keys::EntityKeys k = keys::entityKeys(e);
    ExportChoice v = c;
    // The default choice throws away what the window held: items start at 1 and other entities at
    // 0, and the upper end and both masks take their defaults.
    if (!v.custom) {
        v.fileName = k.ExportFileName.def;
        v.from = e == keys::Entity::Item ? 1 : 0;
        v.to = k.ExportTo.def;
        v.mask.fields = static_cast<std::uint32_t>(k.ExportFields.def);
        v.mask.fields2 = hasFields2(e) ? static_cast<std::uint32_t>(fields2Key(e).def) : 0;
    }
    // Both ends must be finite and between 0 and the ExportTo default, and From may not exceed To.
    // These checks run before any write, so a refused choice leaves the settings unchanged.
    for (auto [label, x] : {std::pair{"From", v.from}, std::pair{"To", v.to}})
        if (!std::isfinite(x) || x < 0 || x > k.ExportTo.def)
            throw std::invalid_argument(std::string(label) + ": the value is out of range");
    if (v.from > v.to) throw std::invalid_argument("From: the value is above To");
    auto s = OpenSettings(keys::kMaintenance);
    keys::write(*s, k.ExportFileName, normalizeFileName(v.fileName, e));
    keys::write(*s, k.ExportFrom, v.from);
    keys::write(*s, k.ExportTo, v.to);
    keys::write(*s, k.ExportFields, static_cast<int>(v.mask.fields));
    if (hasFields2(e)) keys::write(*s, fields2Key(e), static_cast<int>(v.mask.fields2));
    keys::write(*s, k.ExportType, v.custom ? 1 : 0);
    keys::write(*s, k.ExportShow, v.show);
}

ImportChoice readImportChoice(keys::Entity e) {
    const keys::EntityKeys k = keys::entityKeys(e);
    auto s = OpenSettings(keys::kMaintenance);
    ImportChoice c;
    c.custom = keys::read(*s, k.ImportType) == 1;
    c.fileName = keys::read(*s, k.ImportFileName);
    if (e == keys::Entity::Item) c.markChanged = keys::read(*s, keys::ItemMarkChanged);
    c.show = keys::read(*s, k.ImportShow);
    return c;
}

void storeImportChoice(keys::Entity e, const ImportChoice& c) {
    const keys::EntityKeys k = keys::entityKeys(e);
    auto s = OpenSettings(keys::kMaintenance);
    // A non-custom import writes the default file name instead of what was typed.
    keys::write(*s, k.ImportFileName, c.custom ? normalizeFileName(c.fileName, e) : std::string(k.ImportFileName.def));
    keys::write(*s, k.ImportType, c.custom ? 1 : 0);
    if (e == keys::Entity::Item) keys::write(*s, keys::ItemMarkChanged, c.markChanged);
    keys::write(*s, k.ImportShow, c.show);
}

}  // namespace arvo::maint
