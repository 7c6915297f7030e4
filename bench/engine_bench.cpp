// Floors that other figures are compared with: the cost of the bare engine.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/Database.h"

namespace {

void BM_SelectOne(benchmark::State& state) {
    auto db = arvo::db::Database::memory();
    auto st = db.prepare("SELECT 1");
    for (auto _ : state) {
        st.step();
        st.reset();
    }
}
BENCHMARK(BM_SelectOne);

}  // namespace

BENCHMARK_MAIN();
