// Posting throughput and the snapshot roll.
//
// Posting: a 1,000-line receive entry and a 1,000-line sales entry committed
// on a data set of 10,000 items at 5 facilities, each printed with the rate
// of single-row UPDATEs of the item table measured in the same run (the
// floor a line's writes cannot beat) and the cost of a line in such updates
// (target: 10 or less).
// Snapshot roll: one roll of the generations with 4,000 and with 400,000
// layers on file (target: under 20 ms and the same for both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/Inventory.h"
#include "costing/Ledger.h"
#include "costing/Snapshots.h"
#include "platform/Session.h"
#include "store/Catalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;
using namespace arvo::costing;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 10'000;
constexpr int kFacilities = 5;
constexpr int kLines = 1'000;

fs::path scratchDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("arvo_bench_" + name + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void addItems(db::Database& db) {
    const auto& items = store::table("tInventoryItemList");
    store::checkTable(db, items);
    db::Transaction t(db);
    auto st = db.prepare("INSERT INTO " + items.quotedName() +
                         " (ItemID, FacilityID, ItemName, SalesUnit, DefaultCost, QuantityOnHand) "
                         "VALUES (?1, ?2, ?3, 1, 5000, 0)");
    for (int f = 1; f <= kFacilities; ++f)
        for (int i = 1; i <= kItems; ++i) st.bindAll(1000.0 + i, f, "Item " + std::to_string(i)).run();
    t.commit();
}

// The posting data set: items, a root object and a ledger service on a
// file-backed database, every item in stock, with a snapshot generation
// taken after the stock arrived, so that removals journal the layers they
// change as they do in daily use.
struct PostingData {
    fs::path dir = scratchDir("costing");
    std::unique_ptr<tInventory> inv;
    std::unique_ptr<LedgerService> ledger;
    int round = 0;

    PostingData() {
        {
            Session s(dir);
            addItems(s.db());
        }
        inv = std::make_unique<tInventory>(dir);
        ledger = std::make_unique<LedgerService>(*inv);
        ledger->posting().setCosting(Costing::FIFO);
        // Stock with a layer for every item at every facility, then a
        // generation: removals from these older layers are journaled.
        for (int r = 0; r < kItems * kFacilities / kLines; ++r) ledger->commit(receiveEntry(r));
        ledger->snapshots().TakeSnapShots(ledger->count(), std::nullopt, std::nullopt);
    }
    ~PostingData() {
        ledger.reset();
        inv.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The n-th (item, facility) pair of a round: every round takes other pairs.
    std::pair<double, int> pair(int r, int n) const {
        int k = (r * kLines + n) % (kItems * kFacilities);
        return {1001.0 + k / kFacilities, 1 + k % kFacilities};
    }

    std::int64_t receiveEntry(int r) {
        auto h = ledger->createEntry(EntryType::Receive);
        for (int n = 0; n < kLines; ++n) {
            ReceiveLine l;
            std::tie(l.ItemID, l.Facility) = pair(r, n);
            l.ReceiveQ = 10;
            l.TotalAmount = Money::fromUnits(123456 + n);
            ledger->addLine(h.LedgerID, l);
        }
        return h.LedgerID;
    }

    std::int64_t salesEntry(int r) {
        auto h = ledger->createEntry(EntryType::Sales);
        for (int n = 0; n < kLines; ++n) {
            SalesLine l;
            std::tie(l.ItemID, l.FacilityID) = pair(r, n);
            l.SalesQty = 7;
            ledger->addLine(h.LedgerID, l);
        }
        return h.LedgerID;
    }

    // Single-row UPDATEs of the item table by its key, 1,000 to a
    // transaction like the lines of an entry: updates per second, the best
    // of several rounds (the machine may be busy with other work).
    double updateFloor() {
        auto& db = inv->session().db();
        auto st = db.prepare("UPDATE tInventoryItemList SET QuantityOnHand = ?1 WHERE ItemID = ?2 AND FacilityID = ?3");
        double best = 0;
        for (int round = 0; round < 10; ++round) {
            auto t0 = Clock::now();
            db::Transaction t(db);
            for (int n = 0; n < kLines; ++n) {
                auto [item, fac] = pair(round, n);
                st.bindAll(static_cast<double>(n), item, fac).run();
            }
            t.commit();
            best = std::max(best, kLines / std::chrono::duration<double>(Clock::now() - t0).count());
        }
        return best;
    }
};

PostingData& data() {
    static PostingData d;
    return d;
}

// The posting rate beside the floor measured right after it.
void report(benchmark::State& state, double seconds, std::int64_t lines) {
    const double floor = data().updateFloor();
    const double rate = lines / seconds;
    state.counters["lines_per_s"] = rate;
    state.counters["updates_per_s"] = floor;
    state.counters["line_in_updates"] = floor / rate;
}

void BM_PostReceiveEntry(benchmark::State& state) {
    auto& d = data();
    double seconds = 0;
    std::int64_t lines = 0;
    for (auto _ : state) {
        const std::int64_t id = d.receiveEntry(d.round++);
        auto t0 = Clock::now();
        d.ledger->commit(id);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        lines += kLines;
    }
    report(state, seconds, lines);
}
BENCHMARK(BM_PostReceiveEntry)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PostSalesEntry(benchmark::State& state) {
    auto& d = data();
    double seconds = 0;
    std::int64_t lines = 0;
    for (auto _ : state) {
        const int r = d.round++;
        d.ledger->commit(d.receiveEntry(r));  // stock to sell, outside the figure
        const std::int64_t id = d.salesEntry(r);
        auto t0 = Clock::now();
        d.ledger->commit(id);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        lines += kLines;
    }
    report(state, seconds, lines);
}
BENCHMARK(BM_PostSalesEntry)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor on its own, in the usual form (items_per_second).
void BM_ItemUpdateFloor(benchmark::State& state) {
    auto& db = data().inv->session().db();
    auto st = db.prepare("UPDATE tInventoryItemList SET QuantityOnHand = ?1 WHERE ItemID = ?2 AND FacilityID = ?3");
    int n = 0;
    for (auto _ : state) {
        db::Transaction t(db);
        for (int k = 0; k < kLines; ++k, ++n) {
            auto [item, fac] = data().pair(0, n % kLines);
            st.bindAll(static_cast<double>(n), item, fac).run();
        }
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ItemUpdateFloor)->Unit(benchmark::kMillisecond);

// ---- Snapshot roll

struct LayerData {
    fs::path dir;
    Session session;
    std::unique_ptr<Snapshots> snapshots;

    explicit LayerData(int layers) : dir(scratchDir("layers" + std::to_string(layers))), session(dir) {
        auto& db = session.db();
        db::Transaction t(db);
        const int perTable = layers / (2 * kFacilities);
        for (int f = 1; f <= kFacilities; ++f)
            for (auto m : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) {
                auto def = store::layerTable(f, m);
                store::checkTable(db, def);
                auto st = db.prepare("INSERT INTO " + def.quotedName() +
                                     " (ItemID, Quantity, Amount, CostPerUnit) VALUES (?1, ?2, ?3, ?4)");
                for (int i = 0; i < perTable; ++i)
                    st.bindAll(1000.0 + i % kItems, 3.5, std::int64_t{70000}, std::int64_t{20000}).run();
            }
        store::checkTable(db, store::table("tInventorySuperAutoTransferList"));
        t.commit();
        snapshots = std::make_unique<Snapshots>(db);
        for (int g = 0; g < kSnapshotGenerations; ++g) snapshots->TakeSnapShots(10 * g, std::nullopt, std::nullopt);
    }
    ~LayerData() {
        snapshots.reset();
        session.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_SnapshotRoll(benchmark::State& state) {
    LayerData d(static_cast<int>(state.range(0)));
    auto& db = d.session.db();
    auto touch = db.prepare("UPDATE \"1.FIFOHistory\" SET Quantity = Quantity - 0.5 WHERE HistoryID = ?1");
    std::int64_t n = 0, count = 100;
    for (auto _ : state) {
        // An entry's worth of changes to older layers between two rolls.
        state.PauseTiming();
        for (int k = 0; k < 100; ++k) touch.bind(1, 1 + (n++ % 1000)).run();
        state.ResumeTiming();
        d.snapshots->TakeSnapShots(count += 10, std::nullopt, std::nullopt);
    }
    state.counters["layers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SnapshotRoll)->Arg(4'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

}  // namespace
