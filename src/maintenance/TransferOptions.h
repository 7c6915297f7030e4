// What the export and import option windows of the list windows offer and
// store: the fields an export may choose (with those always exported), the
// file name rule, and the settings each window writes on OK. The windows
// only show these; the text core (textio/MasterData.h) reads the settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/SettingsKeys.h"

namespace arvo::maint {

struct ExportFieldChoice {
    int position;      // 0-based place in the exported table
    std::string name;  // the field's name
    bool always;       // identifier and name: always exported, box disabled
};
// In table order; items stop at ReOrderFromID, item types leave out
// Changed, ReOrderFromID and NotMaintain, super items offer the four
// fields of their export table.
std::vector<ExportFieldChoice> exportFieldChoices(keys::Entity e);

// The export's field set as its two 32-bit settings.
struct FieldMask {
    std::uint32_t fields = 0, fields2 = 0;
    bool has(int position) const;
    void set(int position, bool on);
};

// An empty name becomes the entity's default file; a name not ending in
// ".txt" or ".csv" (letter case ignored) gets ".txt".
std::string normalizeFileName(const std::string& typed, keys::Entity e);

struct ExportChoice {
    bool custom = false;
    std::string fileName;
    double from = 0, to = 0;
    FieldMask mask;
    bool show = true;
};
// Reads the window's preset from the settings.
ExportChoice readExportChoice(keys::Entity e);
// OK: with the custom choice what was chosen, with the default choice the
// default file, the whole range and every field; then the type and the
// show flag. From and To must be finite and in the range (checked by name).
void storeExportChoice(keys::Entity e, const ExportChoice& c);

struct ImportChoice {
    bool custom = false;
    std::string fileName;
    bool markChanged = false;  // items only
    bool show = true;
};
ImportChoice readImportChoice(keys::Entity e);
void storeImportChoice(keys::Entity e, const ImportChoice& c);

}  // namespace arvo::maint
