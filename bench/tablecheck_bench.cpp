// The table check of a table that already matches its definition runs on
// every open that follows a close; set side by side with the bare engine on
// the same file-backed connection.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/Database.h"
#include "store/Catalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;

struct BenchDb {
    fs::path dir;
    db::Database db;
    explicit BenchDb(const char* tag)
        : dir(fs::temp_directory_path() /
              ("arvo_bench_" + std::string(tag) + "_" + std::to_string(::getpid()))),
          db((fs::create_directories(dir), dir / "arvo.db")) {}
    ~BenchDb() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_SelectOneFile(benchmark::State& state) {
    BenchDb b("select");
    auto st = b.db.prepare("SELECT 1");
    for (auto _ : state) {
        st.step();
        st.reset();
    }
}
BENCHMARK(BM_SelectOneFile)->Unit(benchmark::kMicrosecond);

// The same with the statement prepared each time, as a check must.
void BM_SelectOneFilePrepared(benchmark::State& state) {
    BenchDb b("prepare");
    for (auto _ : state) {
        auto st = b.db.prepare("SELECT 1");
        benchmark::DoNotOptimize(st.step());
    }
}
BENCHMARK(BM_SelectOneFilePrepared)->Unit(benchmark::kMicrosecond);

// Argument: the number of the table in the catalogue (0 tInventory, 2 the
// 61-field item table, 3 the ledger).
void BM_TableCheckMatching(benchmark::State& state) {
    BenchDb b("check");
    for (const store::TableDef& t : store::catalogue()) store::checkTable(b.db, t);
    const store::TableDef& t = store::catalogue()[static_cast<size_t>(state.range(0))];
    state.SetLabel(t.name);
    for (auto _ : state) {
        if (store::checkTable(b.db, t) != store::CheckResult::Unchanged)
            state.SkipWithError("the table did not match");
    }
    // The bare engine on this very connection, prepared each time as the
    // check prepares its query: the floor beside the figure above.
    constexpr int kRounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        auto st = b.db.prepare("SELECT 1");
        benchmark::DoNotOptimize(st.step());
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["select1_us"] = spent.count() / kRounds;
}
BENCHMARK(BM_TableCheckMatching)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
