// Item types: templates whose fields are the defaults of an item's fields
// of the same names. The record class tInventoryItemType and the list
// tInventoryItemTypeList over the table tInventoryItemTypeList, in the
// pattern of TableAccess.h.
//
// Blank markers: a template field may be left blank (not defined, so the
// items of the type keep their own value). A blank field reads as its
// marker and a property holding its marker is written as a blank field;
// the markers are the constants below. Strings are blank when empty;
// booleans and ItemTypeID have no blank state. A new tInventoryItemType is
// blank throughout.
//
// The primary key is the pair (ItemTypeID, ItemTypeName): Get, Save and
// Delete by identifier act on the first record with that ItemTypeID in key
// order. The field NotMaintain has no property and is left untouched.
// Changed marks a type whose values still have to be copied into its items.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

struct tInventoryItemType {
    static constexpr Timestamp BlankDate = -kMsPerDay;  // -1 as a day number
    static constexpr Money BlankDefaultCost = Money::fromUnits(-10000);    // -1.0000
    static constexpr Money BlankPrice = Money::fromUnits(-1);              // -0.0001
    static constexpr Money BlankProfitPercent = Money::fromUnits(-2000000);  // -200.0000
    static constexpr int BlankId = -1;
    static constexpr double BlankQuantity = -1.0;

    bool Changed = false;
    bool FractionalItem = false;
    bool LowPoint = false;
    bool NotExport = false;
    bool Standing = false;
    std::string Comment1, Comment2, Comment3;
    std::string ItemTypeName;
    std::string Mfg, MfgsID;
    std::string ReOrderUnit1, ReOrderUnit2, ReOrderUnit3;
    Timestamp DateFrom = BlankDate;
    Timestamp DateTo = BlankDate;
    Money DefaultCost = BlankDefaultCost;
    Money Price1 = BlankPrice, Price2 = BlankPrice, Price3 = BlankPrice;
    Money Price4 = BlankPrice, Price5 = BlankPrice, Price6 = BlankPrice;
    Money ProfitPercent1 = BlankProfitPercent, ProfitPercent2 = BlankProfitPercent,
          ProfitPercent3 = BlankProfitPercent;
    Money ProfitPercent4 = BlankProfitPercent, ProfitPercent5 = BlankProfitPercent,
          ProfitPercent6 = BlankProfitPercent;
    int DepartmentID = BlankId;
    int ItemTypeID = 0;
    int LocationID = BlankId;
    int PrimaryVendorID = BlankId, SecondaryVendorID = BlankId, TertiaryVendorID = BlankId;
    double PackageQty1 = BlankQuantity, PackageQty2 = BlankQuantity, PackageQty3 = BlankQuantity;
    double ReOrderFromID = BlankQuantity;
    double ReOrderPoint = BlankQuantity;
    double ReOrderQty = BlankQuantity;
    double SalesUnit = BlankQuantity;
    double StandingQty = BlankQuantity;

    // PriceN and ProfitPercentN by level 1 to 6.
    Money& PriceAt(int level);
    Money& ProfitPercentAt(int level);

    void Assign(const tInventoryItemType& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryItemType&) const = default;
};

class tInventoryItemTypeList : public RecordList<tInventoryItemType> {
public:
    explicit tInventoryItemTypeList(Session& session);

    std::string ItemTypeTableName() const { return tableFileName(); }

    std::optional<tInventoryItemType> GetItemType(int id) { return getRecord(id); }
    void SaveItemType(int id, const tInventoryItemType& record) { saveRecord(id, record); }
    void DeleteItemType(int id) { deleteRecord(id); }
    std::vector<std::string> GetItemTypeList() { return idList(); }
    std::vector<std::string> GetItemTypeNameList() { return nameList(); }
    std::vector<std::pair<std::string, tInventoryItemType>> GetItemTypeObjectList() { return objectList(); }

protected:
    std::string clashText(const RowWriter& w) const override;
};

}  // namespace arvo::store
