// Purchase orders: headers (table tInventoryPOList, one per order, key POID)
// and lines (table tInventoryPO, one per item and facility of an order, key
// POID, ItemID, Facility).
//
// tInventoryPOList is the header list; it owns the line list tInventoryPO as
// PO. Both follow the list pattern of TableAccess.h; the purchasing windows
// and receiving work through the operations below. Deleting a header
// leaves its lines (a deleted order keeps them for viewing);
// DeletePOLines removes them when that is wanted.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/TableAccess.h"

namespace arvo::store {

struct tInventoryPOHeader {
    int POID = 0;
    std::string Status;  // "Open", "Pending", "Received", "User Delete"
    int VendorID = 0;
    int Facility = 0;
    std::string ShipName, ShipAdd1, ShipAdd2, ShipCity, ShipState, ShipZip;
    OptTimestamp OrderDate;    // field "Order Date"
    OptTimestamp ReceiveDate;  // field "Receive Date"
    std::string Reason;
    bool ItemsDeleted = false;
    bool ItemsModified = false;

    void Assign(const tInventoryPOHeader& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryPOHeader&) const = default;
};

struct tInventoryPOLine {
    int POID = 0;
    double ItemID = 0;
    int Facility = 0;
    int VendorID = 0;
    std::string OrderUnit;     // field "Order Unit"
    double OrderQty = 0;       // field "Order Qty", in OrderUnit
    double ReceivedQty = 0;    // field "Received Qty"
    Money Cost;                // of one single unit
    OptTimestamp OrderDate;    // field "Order Date"
    OptTimestamp ReceiveDate;  // field "Receive Date"
    std::string Reason;
    std::string Status;
    double ChangedQty = 0;
    bool QtyModified = false;

    void Assign(const tInventoryPOLine& source) { *this = source; }
    void ReadFromDB(const RowReader& row);
    void WriteToDB(RowWriter& row) const;
    bool operator==(const tInventoryPOLine&) const = default;
};

// The line list.
class tInventoryPO : public TableList {
public:
    explicit tInventoryPO(Session& session);

    std::string POItemTableName() const { return tableFileName(); }

    // The order this list object stands for, as text.
    std::string POId;

    std::optional<tInventoryPOLine> GetPOLine(int po, double item, int facility);
    // Edits the line with this key or adds one, writing every field of the
    // record (its key included).
    void SavePOLine(int po, double item, int facility, const tInventoryPOLine& record);
    void DeletePOLine(int po, double item, int facility);
    // The lines of one order in key order (item, facility).
    std::vector<tInventoryPOLine> GetPOLines(int po);
    // Deletes every line of one order; returns their number.
    std::size_t DeletePOLines(int po);
    // Inserts new lines (keys not yet stored) with one prepared statement,
    // in one transaction: a generation writes thousands of them.
    void InsertPOLines(const std::vector<tInventoryPOLine>& lines);
};

// The header list.
class tInventoryPOList : public RecordList<tInventoryPOHeader> {
public:
    explicit tInventoryPOList(Session& session);

    std::string POTableName() const { return tableFileName(); }

    std::optional<tInventoryPOHeader> GetPO(int id) { return getRecord(id); }
    void SavePO(int id, const tInventoryPOHeader& record) { saveRecord(id, record); }
    void DeletePO(int id) { deleteRecord(id); }
    std::vector<std::string> GetPOList() { return idList(); }
    std::vector<std::pair<std::string, tInventoryPOHeader>> GetPOObjectList() { return objectList(); }

    tInventoryPO PO;
};

}  // namespace arvo::store
