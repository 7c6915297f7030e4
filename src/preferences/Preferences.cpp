/*
 * Moves the Preferences window's values between the settings keys and a PreferenceValues. load and
 * save handle the same keys, with the maintenance-page keys written through one Settings object.
 * It also sums the item table into stock totals and reads and updates one facility's polling row.
 * Each database function first checks that its table exists. A missing table gives empty totals,
 * no polling record, or false, rather than an error.
 */
#include "preferences/Preferences.h"

#include <algorithm>

#include "app/Inventory.h"
#include "store/Catalogue.h"

namespace arvo::prefs {

PreferenceValues PreferenceValues::load() {
    PreferenceValues v;
    v.costingSystem = keys::read(keys::CostingSystem);
    // Index i in the three show arrays always means kPageEntities[i]; the window's check-box order
    // relies on this.
    for (int i = 0; i < kEntities; ++i) {
        keys::EntityKeys k = keys::entityKeys(kPageEntities[i]);
        v.printShow[i] = keys::read(k.PrintShow);
        v.exportShow[i] = keys::read(k.ExportShow);
        v.importShow[i] = keys::read(k.ImportShow);
    }
    v.changesOnly = keys::read(keys::ChangesOnlyPreferences);
    v.itemDifferentNames = keys::read(keys::ItemDifferentNames);
    v.maintainUPC = keys::read(keys::MaintainUPC);
    v.margin = keys::read(keys::Margin);
    v.viewDelete = keys::read(keys::ViewDelete);
    v.printOnHand = keys::read(keys::PrintOnHand);
    v.nearShort = keys::read(keys::NearShort);
    v.backupOnExit = keys::read(keys::BackupOnExit);
    v.backupOptionsShow = keys::read(keys::BackupOptionsShow);
    return v;
}

void PreferenceValues::save() const {
    keys::write(keys::CostingSystem, costingSystem);
    {
        // This Settings object on the maintenance section carries every per-entity key and the two
        // following ones. The block ends it before the remaining single-key writes.
        Settings s(settingsFilePath(), keys::kMaintenance);
        for (int i = 0; i < kEntities; ++i) {
            keys::EntityKeys k = keys::entityKeys(kPageEntities[i]);
            keys::write(s, k.PrintShow, printShow[i]);
            keys::write(s, k.ExportShow, exportShow[i]);
            keys::write(s, k.ImportShow, importShow[i]);
        }
        keys::write(s, keys::ChangesOnlyPreferences, changesOnly);
        keys::write(s, keys::ItemDifferentNames, itemDifferentNames);
    }
    keys::write(keys::MaintainUPC, maintainUPC);
    keys::write(keys::Margin, margin);
    keys::write(keys::ViewDelete, viewDelete);
    keys::write(keys::PrintOnHand, printOnHand);
    keys::write(keys::NearShort, nearShort);
    keys::write(keys::BackupOnExit, backupOnExit);
    keys::write(keys::BackupOptionsShow, backupOptionsShow);
}

StockTotals walkItemTotals(tInventory& inventory) {
    auto& db = inventory.session().db();
    StockTotals t;
    // Without the table, all four totals keep their default Money values.
    if (!db.tableExists("tInventoryItemList")) return t;
    // Read in one transaction, so the four sums describe one state.
    db::Transaction tx(db);
    auto st = db.prepare(
        "SELECT FIFOTotalAmount, LIFOTotalAmount, AvgTotalAmount, Price1, QuantityOnHand FROM tInventoryItemList");
    while (st.step()) {
        // The amount columns are integers read as Money units.
        t.FIFO += Money::fromUnits(st.getInt(0));
        t.LIFO += Money::fromUnits(st.getInt(1));
        t.AVG += Money::fromUnits(st.getInt(2));
        // Quantity is read as a double, so a fractional on-hand count scales Price1 by that
        // fraction.
        t.retail += mulDiv(Money::fromUnits(st.getInt(3)), st.getDouble(4), 1.0);
    }
    return t;
}

std::optional<PollingSettings> readPolling(tInventory& inventory, int facilityId) {
    auto& db = inventory.session().db();
    // Both a missing table and a facility without a row give nullopt.
    if (!db.tableExists("tInventoryPollingList")) return std::nullopt;
    auto st = db.prepare(
        "SELECT Machines, NewReports, ExportPLU, ImportPLU, ZXReports, AreaReports FROM tInventoryPollingList "
        "WHERE FacilityID = ?1");
    st.bind(1, facilityId);
    if (!st.step()) return std::nullopt;
    PollingSettings p;
    p.Machines = st.getText(0);
    // Flags are stored as integers; any nonzero value reads as true.
    p.NewReports = st.getInt(1) != 0;
    p.ExportPLU = st.getInt(2) != 0;
    p.ImportPLU = st.getInt(3) != 0;
    p.ZXReports = st.getInt(4) != 0;
    p.AreaReports = static_cast<int>(st.getInt(5));
    return p;
}

bool writePolling(tInventory& inventory, int facilityId, const PollingSettings& p) {
    auto& db = inventory.session().db();
    if (!db.tableExists("tInventoryPollingList")) return false;
    // The Machines text is checked against the column's size before the transaction opens.
    store::checkTextSize(store::table("tInventoryPollingList"), "Machines", p.Machines);
    db::Transaction tx(db);
    db.prepare("UPDATE tInventoryPollingList SET Machines = ?1, NewReports = ?2, ExportPLU = ?3, ImportPLU = ?4, "
               "ZXReports = ?5, AreaReports = ?6 WHERE FacilityID = ?7")
        .bindAll(p.Machines, int(p.NewReports), int(p.ExportPLU), int(p.ImportPLU), int(p.ZXReports),
                 std::clamp(p.AreaReports, 0, 4), facilityId)
        .run();
    // UPDATE never inserts. No matching row means zero changes and a false result, although the
    // transaction is still committed.
    bool written = db.changes() > 0;
    tx.commit();
    return written;
}

}  // namespace arvo::prefs
