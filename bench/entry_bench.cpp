// The ledger window's grid on a ledger of 100,000 entries: the count and
// the first page (what opening the window reads), and a page from the
// oldest end, each beside reading the whole ledger in the same order.
//
// A physical count of 10,000 items posted in one OK, on a sample store of
// one facility and 10,000 items (entry/SampleStore.h): lines per second
// beside single-row UPDATEs of the item table in the same run, and the
// ratio (floor: a line costs no more than 10 UPDATEs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/Inventory.h"
#include "costing/Ledger.h"
#include "entry/EntryDraft.h"
#include "entry/LedgerPager.h"
#include "entry/SampleStore.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;
using namespace arvo::costing;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 10000;

void BM_PhysicalCountPosting(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("arvo_bench_count_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        tInventory inv(dir, tInventory::Access::Command);
        entry::SampleOptions o;
        o.facilities = 1;
        o.items = kItems;
        o.entries = 1;  // the opening stock
        o.progress = false;
        entry::fillSampleStore(inv, o);
        LedgerService ledger(inv);

        entry::EntryDraft count(EntryType::Physical);
        for (int i = 0; i < kItems; ++i) {
            PhysicalLine l;
            l.ItemID = entry::samplePlu(i);
            l.FacilityID = 1;
            auto x = ledger.posting().GetItem(1, l.ItemID);
            l.Old = x->values();
            l.New.Qty = x->QuantityOnHand + (i % 3) - 1;  // one short, right, one over
            if (l.New.Qty < 0) l.New.Qty = 0;
            l.CostPer = currentCostMarker();
            count.put(l);
        }
        double lineSeconds = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            auto posted = entry::postDraft(ledger, count, makeTimestamp(2027, 1, 1));
            lineSeconds = std::chrono::duration<double>(Clock::now() - start).count() / kItems;
            benchmark::DoNotOptimize(posted.ledgerId);
        }
        // The floor: one UPDATE of one item row by its key, in one transaction.
        auto& db = inv.session().db();
        const auto start = Clock::now();
        {
            db::Transaction tx(db);
            auto st = db.prepare("UPDATE tInventoryItemList SET QuantityOnHand = QuantityOnHand + 0 "
                                 "WHERE ItemID = ?1 AND FacilityID = 1");
            for (int i = 0; i < kItems; ++i) {
                st.bind(1, entry::samplePlu(i));
                st.run();
            }
            tx.commit();
        }
        const double updateSeconds = std::chrono::duration<double>(Clock::now() - start).count() / kItems;
        state.counters["lines_per_s"] = 1 / lineSeconds;
        state.counters["updates_per_s"] = 1 / updateSeconds;
        state.counters["updates_per_line"] = lineSeconds / updateSeconds;
        state.counters["floor_updates_per_line"] = 10;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PhysicalCountPosting)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LedgerGridPages(benchmark::State& state) {
    constexpr int kEntries = 100000;
    const fs::path dir = fs::temp_directory_path() / ("arvo_bench_pages_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        tInventory inv(dir, tInventory::Access::Command);
        LedgerService ledger(inv);
        auto& db = inv.session().db();
        {
            db::Transaction tx(db);
            for (int i = 0; i < kEntries; ++i)
                ledger.createEntry(EntryType::Sales, std::nullopt, makeTimestamp(2020, 1, 1) + i * 60000LL);
            tx.commit();
        }
        entry::LedgerPager pager(db);
        auto ms = [](Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); };
        double open = 0, deep = 0;
        for (auto _ : state) {
            auto start = Clock::now();
            benchmark::DoNotOptimize(pager.count());
            auto first = pager.page(std::nullopt, 256);
            open = ms(start);
            costing::LedgerHeader before;
            before.DateTime = makeTimestamp(2020, 1, 1) + 300 * 60000LL;  // the 300 oldest remain
            start = Clock::now();
            auto last = pager.page(before, 256);
            deep = ms(start);
            benchmark::DoNotOptimize(first.size() + last.size());
        }
        auto start = Clock::now();
        benchmark::DoNotOptimize(ledger.headersDescending().size());
        state.counters["open_ms"] = open;
        state.counters["oldest_page_ms"] = deep;
        state.counters["whole_ledger_ms"] = ms(start);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LedgerGridPages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
