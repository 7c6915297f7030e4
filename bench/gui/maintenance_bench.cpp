// The item list over 100,000 items (10 facilities × 10,000), each figure
// beside its floor in the same run:
//   (a) opening the list's model (its row count) and reading the first
//       screen of rows as the grid asks for them, beside a bare SELECT of the
//       same first screen in the same order (target: at most 10×); then the
//       last screen, and how many pages the model read to show it;
//   (b) an item find by a name fragment (count and first page, as the find
//       window shows them), beside the same parameterised query stepped to
//       its end alone in SQLite (target: at most 2×).
// Each pair is the best of the run's iterations; "ratio" is figure over floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "maintenance/ItemQueries.h"
#include "maintenance/ListQuery.h"
#include "maintenance/gui/ListTableModel.h"
#include "platform/Database.h"
#include "store/Catalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;
using Clock = std::chrono::steady_clock;

constexpr int kFacilities = 10, kPerFacility = 10'000, kScreenRows = 30;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Items {
    fs::path dir = fs::temp_directory_path() / ("arvo_bench_maint_" + std::to_string(::getpid()));
    db::Database db{(fs::create_directories(dir), dir / "arvo.db")};
    const store::TableDef& def = store::table("tInventoryItemList");
    Items() {
        store::checkTable(db, def);
        db::Transaction tx(db);
        auto st = db.prepare(
            "INSERT INTO tInventoryItemList (ItemID, FacilityID, ItemName, DepartmentID, Price1, QuantityOnHand, "
            "Comment1) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int f = 1; f <= kFacilities; ++f)
            for (int n = 0; n < kPerFacility; ++n) {
                st.bindAll(100000000.0 + n, f, "Item " + std::to_string(n) + " standard pack", n % 40,
                           std::int64_t{12345 + n}, 1.0 * (n % 97), "Aisle " + std::to_string(n % 12));
                st.run();
            }
        tx.commit();
    }
    ~Items() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Items& items() {
    static Items i;
    return i;
}

// What a grid asks of its model for one screen: every cell's display text.
std::size_t readScreen(maint::ListTableModel& m, int first) {
    std::size_t chars = 0;
    for (int r = first; r < first + kScreenRows && r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c) chars += m.data(m.index(r, c)).toString().size();
    return chars;
}

double bareScreen(Items& it) {
    const auto t0 = Clock::now();
    auto st = it.db.prepare("SELECT " + store::columnList(it.def) +
                            " FROM tInventoryItemList ORDER BY FacilityID ASC, ItemID ASC LIMIT ?");
    st.bind(1, kScreenRows);
    std::size_t n = 0;
    while (st.step())
        for (int c = 0; c < st.columnCount(); ++c) n += st.getValue(c).index();
    benchmark::DoNotOptimize(n);
    return seconds(Clock::now() - t0);
}

void BM_ItemListFirstScreen(benchmark::State& state) {
    Items& it = items();
    double best = 1e9, floor = 1e9, last = 1e9;
    int pages = 0;
    for (auto _ : state) {
        floor = std::min(floor, bareScreen(it));
        auto t0 = Clock::now();
        maint::ListTableModel m(std::make_unique<maint::ListQuery>(
            it.db, it.def, std::vector<std::string>{"ItemID", "FacilityID"}, maint::itemListOrder()));
        benchmark::DoNotOptimize(readScreen(m, 0));
        best = std::min(best, seconds(Clock::now() - t0));
        t0 = Clock::now();
        benchmark::DoNotOptimize(readScreen(m, m.rowCount() - kScreenRows));
        last = std::min(last, seconds(Clock::now() - t0));
        pages = m.pagesRead();
    }
    state.counters["open_ms"] = best * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio"] = best / floor;
    state.counters["target"] = 10;
    state.counters["last_ms"] = last * 1e3;
    state.counters["pages_read"] = pages;
}
BENCHMARK(BM_ItemListFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ItemFindByName(benchmark::State& state) {
    Items& it = items();
    maint::ItemFindCriteria c;
    c.name = "m 4321 sta";  // "Item 4321 standard pack" at every facility
    double best = 1e9, floor = 1e9;
    std::int64_t found = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            auto q = std::make_unique<maint::ListQuery>(it.db, it.def, std::vector<std::string>{"ItemID", "FacilityID"},
                                                        maint::itemFindOrder());
            q->setCriteria(maint::itemFindCriteria(c));
            maint::ListTableModel m(std::move(q));
            found = m.rowCount();
            benchmark::DoNotOptimize(readScreen(m, 0));
        }
        best = std::min(best, seconds(Clock::now() - t0));
        // The floor: the same statement and parameters, alone.
        maint::ListQuery q(it.db, it.def, {"ItemID", "FacilityID"}, maint::itemFindOrder());
        q.setCriteria(maint::itemFindCriteria(c));
        const auto sql = q.selectSql();
        const auto params = q.parameters();
        t0 = Clock::now();
        auto st = it.db.prepare(sql);
        for (size_t i = 0; i < params.size(); ++i) st.bind(static_cast<int>(i + 1), params[i]);
        std::size_t n = 0;
        while (st.step()) ++n;
        benchmark::DoNotOptimize(n);
        floor = std::min(floor, seconds(Clock::now() - t0));
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["find_ms"] = best * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio"] = best / floor;
    state.counters["target"] = 2;
}
BENCHMARK(BM_ItemFindByName)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
