#include <gtest/gtest.h>

#include "store/Catalogue.h"

using namespace arvo::store;

namespace {

struct Shape {
    const char* table;
    size_t fields;
    size_t indexes;
};

// Field and index counts as the catalogue lists them; a slip in a long field
// list shows here first.
const Shape kShapes[] = {
    {"tInventory", 3, 0},
    {"tInventoryFacilityList", 17, 2},
    {"tInventoryItemList", 61, 6},
    {"tInventoryLedger", 5, 4},
    {"tInventoryLedgerTransferList", 35, 7},
    {"tInventoryLedgerReceiveList", 20, 4},
    {"tInventoryLedgerAdjustList", 22, 4},
    {"tInventoryLedgerSalesList", 20, 4},
    {"tInventoryPOList", 15, 4},
    {"tInventoryPO", 14, 5},
    {"tInventoryVendorList", 17, 2},
    {"tInventoryPhysicalList", 19, 4},
    {"tInventoryLocationList", 6, 2},
    {"tInventoryPollingList", 7, 1},
    {"tInventoryItemTypeList", 44, 3},
    {"tInventoryDepartmentList", 5, 3},
    {"tInventorySuperItemList", 2, 2},
    {"tInventorySuperKidsList", 3, 2},
    {"tInventorySuperAutoTransferList", 34, 5},
    {"tInventorySuperManualTransferList", 36, 7},
};

TEST(CatalogueTest, EveryTableHasItsListedShape) {
    ASSERT_EQ(catalogue().size(), std::size(kShapes));
    for (size_t i = 0; i < std::size(kShapes); ++i) {
        const TableDef& t = catalogue()[i];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.name, kShapes[i].table);
        EXPECT_EQ(t.fields.size(), kShapes[i].fields);
        EXPECT_EQ(t.indexes.size(), kShapes[i].indexes);
        if (!t.indexes.empty()) EXPECT_TRUE(t.indexes.front().primary);
    }
    TableDef layers = layerTable(3, LayerMethod::FIFO);
    EXPECT_EQ(layers.name, "3.FIFOHistory");
    EXPECT_EQ(layers.fields.size(), 5u);
    EXPECT_EQ(layers.indexes.size(), 2u);
}

}  // namespace
