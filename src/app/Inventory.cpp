/*
 * Opens the data directory for a run, reads the newest stored valuation totals and builds the list
 * objects on the shared session; destruction frees them and may store the totals. loadTotals and
 * saveTotals each bracket their SQL with OpenTable and CloseTable, and OpenTable runs the table
 * check only while the table is marked closed. loaded_ holds the totals last read or written, and
 * the destructor compares the running values with it. runRecord_ holds the rowid this run
 * inserted, so later saves update that record instead of adding more.
 */
#include "app/Inventory.h"

#include "config/MessageLog.h"
#include "platform/Engine.h"
#include "store/Catalogue.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/POList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"

namespace arvo {

tInventory::tInventory(std::optional<std::filesystem::path> dir, Access access)
    : session_(dir ? *dir : dataDir(),
               access == Access::ReadOnly ? db::Database::Mode::ReadOnly : db::Database::Mode::ReadWrite),
      access_(access) {
    // The totals are read before any list object exists, since loadTotals uses only the session.
    loadTotals();
    FacilityList = std::make_unique<store::tInventoryFacilityList>(session_);
    ItemList = std::make_unique<store::tInventoryItemList>(session_);
    ItemTypeList = std::make_unique<store::tInventoryItemTypeList>(session_);
    DepartmentList = std::make_unique<store::tInventoryDepartmentList>(session_);
    POList = std::make_unique<store::tInventoryPOList>(session_);
    VendorList = std::make_unique<store::tInventoryVendorList>(session_);
    LocationList = std::make_unique<store::tInventoryLocationList>(session_);
    SuperItemList = std::make_unique<store::tInventorySuperItemList>(session_);
}

tInventory::~tInventory() {
    FacilityList.reset();
    ItemList.reset();
    ItemTypeList.reset();
    DepartmentList.reset();
    POList.reset();
    VendorList.reset();
    LocationList.reset();
    SuperItemList.reset();
    // Destruction must not throw; the totals were stored with every change
    // that went through saveTotals(), so at worst the last store is repeated.
    if (access_ == Access::ReadOnly) return;
    // Compares with the values last read or written. A Command whose totals did not move writes
    // nothing, while a Run stores its record even when nothing changed.
    bool changed = FIFOValue != loaded_[0] || LIFOValue != loaded_[1] || AVGValue != loaded_[2];
    if (access_ == Access::Command && !changed) return;
    try {
        saveTotals();
    } catch (const std::exception& e) {
        // The user must hear of it: the next run would start from the
        // totals stored before this one.
        try {
            LogMessageDlg(std::string("The inventory totals could not be stored: ") + e.what(), MsgType::Error,
                          Btn::OK);
        } catch (...) {
        }
    } catch (...) {
    }
}

void tInventory::OpenTable() {
    // A second call while the flag is set skips the check; CloseTable only clears the flag.
    if (tableOpen_) return;
    store::checkTable(session_.db(), store::table("tInventory"));
    tableOpen_ = true;
}

void tInventory::CloseTable() { tableOpen_ = false; }

void tInventory::loadTotals() {
    if (access_ == Access::ReadOnly) {
        // No table check (it may write); a data directory without the table
        // simply has no totals yet.
        if (!std::filesystem::exists(session_.file()) || !session_.db().tableExists("tInventory")) return;
    } else {
        OpenTable();
    }
    // The newest record is the one with the highest rowid, that is, the last one inserted.
    auto st = session_.db().prepare(
        "SELECT FIFOValue, LIFOValue, AVGValue FROM tInventory ORDER BY rowid DESC LIMIT 1");
    if (st.step()) {
        FIFOValue = Money::fromUnits(st.getInt(0));
        LIFOValue = Money::fromUnits(st.getInt(1));
        AVGValue = Money::fromUnits(st.getInt(2));
    } else {
        FIFOValue = LIFOValue = AVGValue = Money();
    }
    // Recording what was read means the destructor sees no change until posting moves a total.
    loaded_[0] = FIFOValue;
    loaded_[1] = LIFOValue;
    loaded_[2] = AVGValue;
    CloseTable();
}

void tInventory::reloadStored() {
    // Without a rowid, the next save inserts a fresh record instead of updating a record that the
    // replaced data set may not hold.
    runRecord_.reset();
    loadTotals();
}

void tInventory::saveTotals() {
    OpenTable();
    auto& db = session_.db();
    db::Transaction tx(db);
    bool updated = false;
    if (runRecord_) {
        auto up = db.prepare("UPDATE tInventory SET FIFOValue = ?1, LIFOValue = ?2, AVGValue = ?3 WHERE rowid = ?4");
        up.bindAll(FIFOValue.units(), LIFOValue.units(), AVGValue.units(), *runRecord_).run();
        // If this run's record is gone, the UPDATE touches no row. The INSERT below then recreates
        // the record, and runRecord_ takes the new rowid.
        updated = db.changes() > 0;
    }
    if (!updated) {
        db.prepare("INSERT INTO tInventory (FIFOValue, LIFOValue, AVGValue) VALUES (?1, ?2, ?3)")
            .bindAll(FIFOValue.units(), LIFOValue.units(), AVGValue.units())
            .run();
        runRecord_ = db.lastInsertRowId();
    }
    // loaded_ moves forward only after the commit. If the save throws, the destructor still sees
    // the change and tries again.
    tx.commit();
    loaded_[0] = FIFOValue;
    loaded_[1] = LIFOValue;
    loaded_[2] = AVGValue;
    CloseTable();
}

}  // namespace arvo
