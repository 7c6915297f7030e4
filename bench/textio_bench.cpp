// Export and import of 100,000 item rows as a text file, beside the floor:
// a plain SQLite insert of the same rows in one transaction. All figures are
// rows per second (items_per_second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/Frontend.h"
#include "platform/Session.h"
#include "store/Catalogue.h"
#include "textio/MasterData.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;

// Each benchmark reports throughput as iterations times this value, and export and import compare
// their row counts with it. Changing it therefore changes the fill and the counts that are
// expected.
constexpr int kRows = 100'000;

// Keeps messages off the terminal and out of the log.
class QuietResults : public textio::Results {
protected:
    void show(const textio::ResultMessage&) override {}
};

// One fixture shared by all three benchmarks. Its directory name carries the process id, so two
// runs of the binary at the same time do not share files.
struct BenchData {
    fs::path dir;
    Session session;
    // The default member initializer binds this reference before the constructor body runs, so the
    // constructor can already check the table.
    const store::TableDef& items = store::table("tInventoryItemList");

    BenchData()
        : dir(fs::temp_directory_path() / ("arvo_bench_textio_" + std::to_string(::getpid()))),
          session((fs::create_directories(dir), dir)) {
        // Creates the item table or checks it before any benchmark deletes from it or inserts into
        // it.
        store::checkTable(session.db(), items);
    }
    ~BenchData() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Empties the item table only. The file and the table layout stay, so fill() can follow at
    // once.
    void clear() { session.db().exec("DELETE FROM " + items.quotedName()); }

    // The rows every figure works with: a typical item with names, prices,
    // units and a date; stock fields empty.
    void fill() {
        db::Database& db = session.db();
        const auto& f = items.fields;
        std::string params;
        // Builds one numbered placeholder per field of the definition, in the order of
        // items.fields. For three fields the result is "?1, ?2, ?3".
        for (std::size_t i = 0; i < f.size(); ++i) params += (i ? ", ?" : "?") + std::to_string(i + 1);
        // All kRows inserts share this one transaction, which is committed after the loop.
        db::Transaction t(db);
        auto st = db.prepare("INSERT INTO " + items.quotedName() + " (" + store::columnList(items) + ") VALUES (" +
                             params + ")");
        for (int n = 1; n <= kRows; ++n) {
            st.reset();
            // Every column is bound to NULL first, so each field this loop does not set is empty.
            for (std::size_t i = 0; i < f.size(); ++i) st.bindNull(static_cast<int>(i + 1));
            // Field indexes start at zero and placeholders at one, hence the +1. For n = 1 to
            // 100000, ItemID runs from 100000001 to 100100000.
            st.bind(items.fieldIndex("ItemID") + 1, 100000000.0 + n);
            st.bind(items.fieldIndex("FacilityID") + 1, 1);
            st.bind(items.fieldIndex("ItemName") + 1, "Item number " + std::to_string(n) + ", \"std\"");
            // DepartmentID cycles through 0 to 39.
            st.bind(items.fieldIndex("DepartmentID") + 1, n % 40);
            st.bind(items.fieldIndex("Mfg") + 1, "Maker");
            // Price1 stays between 19900 and 20899. For example, n = 1 gives 19901 and n = 1000
            // gives 19900.
            st.bind(items.fieldIndex("Price1") + 1, std::int64_t(19900 + n % 1000));
            st.bind(items.fieldIndex("Price2") + 1, std::int64_t(17900));
            st.bind(items.fieldIndex("Comment1") + 1, "A comment of a usual length for a shelf label");
            st.bind(items.fieldIndex("DefaultCost") + 1, std::int64_t(9950));
            st.bind(items.fieldIndex("SalesUnit") + 1, 1.0);
            st.bind(items.fieldIndex("ReOrderUnit1") + 1, "Case");
            st.bind(items.fieldIndex("PackageQty1") + 1, 24.0);
            st.bind(items.fieldIndex("Standing") + 1, 0);
            st.bind(items.fieldIndex("ProfitPercent1") + 1, 33.3);
            // 45000 times 86,400,000, the number of milliseconds in a day, gives
            // 3,888,000,000,000. That is beyond 32 bits, hence the int64 factor.
            st.bind(items.fieldIndex("DateFrom") + 1, std::int64_t(45000) * 86'400'000);
            st.run();
        }
        t.commit();
    }
};

// A function-local static: the first benchmark that runs builds the fixture, and program exit
// removes it.
BenchData& data() {
    static BenchData d;
    return d;
}

// Sets the range from 1 to a bound above every ItemID that fill() writes, so each filled row falls
// inside it.
textio::ExportOptions allFields(const fs::path& file) {
    textio::ExportOptions o;
    o.fileName = file.string();
    o.from = 1;
    o.to = 99999999999999.0;
    o.fields = 0xFFFFFFFFu;
    o.fields2 = 1048575u;
    return o;
}

void BM_PlainSqliteInsertItems(benchmark::State& state) {
    BenchData& d = data();
    for (auto _ : state) {
        // Clearing the table happens outside the timing, so only fill() is measured.
        state.PauseTiming();
        d.clear();
        state.ResumeTiming();
        d.fill();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteInsertItems)->Unit(benchmark::kMillisecond);

void BM_ExportItems(benchmark::State& state) {
    BenchData& d = data();
    // Fills the table once before the loop. Every round then exports the same rows and overwrites
    // the same file.
    d.clear();
    d.fill();
    QuietResults results;
    for (auto _ : state) {
        auto r = textio::ExportMasterData(d.session, textio::Entity::Item, allFields(d.dir / "items.txt"), results);
        if (r.rows != kRows) state.SkipWithError("not every row was written");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ExportItems)->Unit(benchmark::kMillisecond);

// Argument 0: into an empty table (every row inserted); 1: over the same rows
// (every row updated).
void BM_ImportItems(benchmark::State& state) {
    BenchData& d = data();
    d.clear();
    d.fill();
    QuietResults results;
    // Exports the file that every round imports, once and untimed.
    textio::ExportMasterData(d.session, textio::Entity::Item, allFields(d.dir / "items.txt"), results);
    textio::ImportOptions o;
    o.fileName = (d.dir / "items.txt").string();
    state.SetLabel(state.range(0) ? "update" : "insert");
    for (auto _ : state) {
        // Argument 0 empties the table, untimed, before each round, so every row is inserted.
        // Argument 1 keeps the rows from the previous round, so every row is updated.
        if (state.range(0) == 0) {
            state.PauseTiming();
            d.clear();
            state.ResumeTiming();
        }
        auto r = textio::ImportMasterData(d.session, textio::Entity::Item, o, results);
        // An import that stops short or imports fewer rows marks the benchmark as failed instead
        // of reporting a rate.
        if (r.outcome != textio::Outcome::Completed || r.rows != kRows) state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
