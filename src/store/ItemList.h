// Items: one record per item (PLU number, ItemID) and facility that carries
// it. The record class tInventoryItem and the list tInventoryItemList over
// the table tInventoryItemList.
//
// Record rules:
// - A blank profit percentage reads as the marker -200 and a percentage of
//   -200 is written blank.
// - DateCreated and DateStatusChanged are one value under two names, read
//   from and written to the field DateStatusChanged. The field DateCreated
//   is stamped with the current date and time when the record is inserted
//   and never changed afterwards.
// - CostPerUnit and TotalAmount follow the program's costing system: LIFO
//   values for LIFO, average values for Average, FIFO values otherwise.
// - The field NotMaintain has no property and is left untouched.
// A new tInventoryItem has its profit percentages blank (-200) and every
// other property zero, empty or false.
//
// List rules:
// - SaveItem edits the record of (facility, item) or inserts one, writing
//   every field from the record, its key included. Unless the setting
//   Maintenance/ItemDifferentNames is true, the record's name is then
//   given to the same ItemID at every facility. Both happen in one
//   transaction.
// - The three list walks go in key order (ItemID, FacilityID) and report
//   their progress record by record ("Loading Item List...").
//
// Posting (receipts, sales, adjustments, transfers, super items) and the
// exchange with the registers are added to this list by the costing engine
// and the polling link; the cost layer lists it owns come with them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

class tInventoryItem {
public:
    static constexpr Money BlankProfitPercent = Money::fromUnits(-2000000);  // -200

    double ItemID = 0;
    int FacilityID = 0;
    std::string ItemName;
    int ItemTypeID = 0;
    int DepartmentID = 0;
    std::string Mfg, MfgsID;
    int PrimaryVendorID = 0, SecondaryVendorID = 0, TertiaryVendorID = 0;
    int LocationID = 0;
    Money Price1, Price2, Price3, Price4, Price5, Price6;
    std::string Comment1, Comment2, Comment3;
    double QuantityOnHand = 0;
    Money FIFOTotalAmount, LIFOTotalAmount, AvgTotalAmount;
    Money FIFOCostPerUnit, LIFOCostPerUnit;
    Money AvgCostPerUnit;  // field AVGCostPerUnit
    double OnOrder = 0;
    Money DefaultCost;
    double SalesUnit = 0;
    std::string ReOrderUnit1;
    double PackageQty1 = 0;
    std::string ReOrderUnit2;
    double PackageQty2 = 0;
    std::string ReOrderUnit3;
    double PackageQty3 = 0;
    bool Standing = false;
    double StandingQty = 0;
    bool LowPoint = false;
    double ReOrderPoint = 0;
    double ReOrderQty = 0;
    Money ProfitPercent1 = BlankProfitPercent, ProfitPercent2 = BlankProfitPercent,
          ProfitPercent3 = BlankProfitPercent;
    Money ProfitPercent4 = BlankProfitPercent, ProfitPercent5 = BlankProfitPercent,
          ProfitPercent6 = BlankProfitPercent;
    bool FractionalItem = false;
    bool NotExport = false;
    OptTimestamp DateFrom, DateTo;
    double ReOrderFromID = 0;
    int ItemStatus = 0;  // an ItemState (ItemState.h)
    OptTimestamp DateLastChanged;
    OptTimestamp DateLastSent;
    double OldItemID = 0;
    int ItemUPCType = 0;
    int DefaultType = 0;

    // One value under two names.
    OptTimestamp DateCreated() const { return statusDate_; }
    void setDateCreated(OptTimestamp t) { statusDate_ = t; }
    OptTimestamp DateStatusChanged() const { return statusDate_; }
    void setDateStatusChanged(OptTimestamp t) { statusDate_ = t; }

    // The values of the program's costing system.
    Money CostPerUnit() const;
    Money TotalAmount() const;

    // PriceN and ProfitPercentN by level 1 to 6.
    Money& PriceAt(int level);
    Money& ProfitPercentAt(int level);

    void Assign(const tInventoryItem& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryItem&) const = default;

private:
    OptTimestamp statusDate_;
};

class tInventoryItemList : public TableList {
public:
    explicit tInventoryItemList(Session& session);

    std::string ItemTableName() const { return tableFileName(); }

    // Nothing when the pair is not in the table.
    std::optional<tInventoryItem> GetItem(int facility, double item);
    void SaveItem(int facility, const tInventoryItem& record, double item);
    // Deletes that facility's record only.
    void DeleteItem(int facility, double item);

    std::vector<std::string> GetItemList();
    std::vector<std::string> GetItemNameList();
    std::vector<std::pair<std::string, tInventoryItem>> GetItemObjectList();
};

}  // namespace arvo::store
