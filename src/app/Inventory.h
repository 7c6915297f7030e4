// tInventory: the root object of a run.
//
// It owns the session on the data directory and one list object per table,
// and it carries the three valuation totals that the posting code moves.
// Between runs the totals live in the table tInventory, one record per run,
// newest first: creation reads the newest record (0, 0, 0 when there is
// none); saveTotals() writes this run's record — inserted ahead of the older
// ones the first time, updated in place afterwards — so the totals of a run
// are on disk as soon as they change and a crash cannot lose them.
//
// Errors: creation throws (EngineError for a missing alias or data
// directory, db::Error or CatalogueError for a failed table check); the
// caller decides what to show.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "costing/InventoryTotals.h"
#include "platform/Money.h"
#include "platform/Session.h"

namespace arvo::store {
class tInventoryFacilityList;
class tInventoryItemList;
class tInventoryItemTypeList;
class tInventoryDepartmentList;
class tInventoryPOList;
class tInventoryVendorList;
class tInventoryLocationList;
class tInventorySuperItemList;
}  // namespace arvo::store

namespace arvo {

class tInventory : public costing::InventoryTotals {
public:
    enum class Access {
        // The program's run: a record of totals is stored when the run ends.
        Run,
        // A command that may write: totals are stored only when they changed.
        Command,
        // Looks only: nothing is created or written (read-only commands may
        // run beside the program).
        ReadOnly,
    };

    // Uses the data directory of the run (arvo::dataDir()) unless one is given.
    explicit tInventory(std::optional<std::filesystem::path> dir = std::nullopt, Access access = Access::Run);
    ~tInventory();
    tInventory(const tInventory&) = delete;
    tInventory& operator=(const tInventory&) = delete;

    static constexpr const char* TableName = "tInventory.DB";

    // FIFOValue, LIFOValue and AVGValue, the running values, come from
    // InventoryTotals.

    // The list objects, created in this order and freed in the same order.
    std::unique_ptr<store::tInventoryFacilityList> FacilityList;
    std::unique_ptr<store::tInventoryItemList> ItemList;
    std::unique_ptr<store::tInventoryItemTypeList> ItemTypeList;
    std::unique_ptr<store::tInventoryDepartmentList> DepartmentList;
    std::unique_ptr<store::tInventoryPOList> POList;
    std::unique_ptr<store::tInventoryVendorList> VendorList;
    std::unique_ptr<store::tInventoryLocationList> LocationList;
    std::unique_ptr<store::tInventorySuperItemList> SuperItemList;

    Session& session() override { return session_; }
    Access access() const { return access_; }
    const std::filesystem::path& dataDirectory() const { return session_.dir(); }

    // Table operations of every list object.
    void OpenTable();
    void CloseTable();
    bool isTableOpen() const { return tableOpen_; }

    // Reads the totals of the newest record again (after a restore, say).
    void loadTotals() override;
    // After the data set was replaced underneath (a restore): reads the
    // stored totals afresh and forgets this run's record, so the totals in
    // memory never write over the restored ones.
    void reloadStored();
    // Stores the totals as this run's record.
    void saveTotals() override;

private:
    Session session_;
    Access access_;
    bool tableOpen_ = false;
    Money loaded_[3];
    std::optional<std::int64_t> runRecord_;  // rowid of this run's record
};

}  // namespace arvo
