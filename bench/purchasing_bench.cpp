// Low stock generation over 10,000 items at 10 facilities (100,000 item
// records, a tenth of them low): the bulk rule and the generation of one
// order per facility and vendor in one transaction, beside a bare scan of
// the item table with the same filter in the same run, and the ratio
// (target: generation costs no more than 5 scans).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/Inventory.h"
#include "platform/Database.h"
#include "purchasing/OrderBuilder.h"
#include "store/ItemList.h"
#include "store/POList.h"
#include "store/VendorList.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 10000;
constexpr int kFacilities = 10;
constexpr int kVendors = 20;

void fill(tInventory& inv) {
    for (int v = 1; v <= kVendors; ++v) {
        store::tInventoryVendor r;
        r.VendorId = v;
        r.VendorName = "Vendor " + std::to_string(v);
        inv.VendorList->SaveVendor(v, r);
    }
    inv.ItemList->OpenTable();
    inv.POList->OpenTable();
    inv.POList->PO.OpenTable();
    auto& db = inv.session().db();
    db::Transaction tx(db);
    auto st = db.prepare(
        "INSERT INTO tInventoryItemList (ItemID, FacilityID, ItemName, ItemStatus, LowPoint, ReOrderPoint, "
        "ReOrderQty, ReOrderFromID, QuantityOnHand, OnOrder, DefaultCost, PrimaryVendorID, SalesUnit) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 10, 24, 0, ?6, 0, 15000, ?7, 1)");
    for (int i = 0; i < kItems; ++i)
        for (int f = 1; f <= kFacilities; ++f) {
            const int k = i * kFacilities + f;
            st.bind(1, 100000.0 + i).bind(2, f).bind(3, "Item " + std::to_string(i));
            st.bind(4, k % 50 == 0 ? 1 : 0);       // a few inactive
            st.bind(5, i % 4 == 0 ? 0 : 1);        // most re-ordered when low
            st.bind(6, k % 10 == 0 ? 2.0 : 40.0);  // a tenth below the point
            st.bind(7, 1 + i % kVendors);
            st.run();
        }
    tx.commit();
}

void BM_LowStockGeneration(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("arvo_bench_po_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        tInventory inv(dir, tInventory::Access::Command);
        fill(inv);
        auto ms = [](Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); };
        double generation = 0;
        int lines = 0, orders = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            purchasing::OrderBuilder b(inv, 0, purchasing::OrderBuilder::Mode::New);
            b.addLowStock();
            lines = static_cast<int>(b.lines().size());
            orders = static_cast<int>(b.generate().orders.size());
            generation = ms(start);
        }
        // The floor: the same rows read with the same filter, nothing else.
        auto& db = inv.session().db();
        const auto start = Clock::now();
        {
            auto st = db.prepare(
                "SELECT ItemID, FacilityID, ItemStatus, Standing, StandingQty, LowPoint, ReOrderPoint, ReOrderQty, "
                "ReOrderFromID, QuantityOnHand, OnOrder, DefaultCost, PrimaryVendorID, DateFrom, DateTo, DefaultType "
                "FROM tInventoryItemList WHERE COALESCE(ItemStatus, 0) NOT IN (1, 2) AND LowPoint <> 0 "
                "AND COALESCE(ReOrderFromID, 0) = 0 ORDER BY ItemID, FacilityID");
            double sum = 0;
            while (st.step()) sum += st.getDouble(9);
            benchmark::DoNotOptimize(sum);
        }
        const double scan = ms(start);
        state.counters["generation_ms"] = generation;
        state.counters["scan_ms"] = scan;
        state.counters["scans_per_generation"] = generation / scan;
        state.counters["target_scans"] = 5;
        state.counters["lines"] = lines;
        state.counters["orders"] = orders;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LowStockGeneration)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
