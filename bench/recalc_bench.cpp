// Inventory recalculation on a generated ledger (by default 100,000 entries
// of 10 lines over 10 facilities and 20,000 item records; set
// ARVO_RECALC_BENCH_ENTRIES for another size, the lines and items scale with
// it):
//   (a) a replay of the whole ledger from empty beside the floor, the time
//       SQLite alone needs to rewrite the Old/New fields of every line, as a
//       ratio;
//   (b) a recalculation after an entry inserted among the 30 newest;
//   (c) the peak resident memory of (a): of the whole process, and above what
//       it held when (a) started;
//   (d) a receive of 10 items dated before the first entry, recalculated
//       item-scoped, beside the full replay of the same ledger (as a ratio,
//       target at least 50) and beside the floor of SQLite reading the lines
//       of the items the run reaches and nothing else (target at most 5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Inventory.h"
#include "costing/Check.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "costing/ScopedRecalc.h"
#include "store/Catalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;
using namespace arvo::costing;
using Clock = std::chrono::steady_clock;

constexpr int kFacilities = 10;
constexpr int kLinesPerEntry = 10;

long long benchEntries() {
    if (const char* v = std::getenv("ARVO_RECALC_BENCH_ENTRIES")) {
        long long n = std::atoll(v);
        if (n >= 100) return n;
    }
    return 100'000;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Peak resident memory since the last reset, in MB (Linux).
double peakMB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            in >> kb;
            return kb / 1024;
        }
        in.ignore(4096, '\n');
    }
    return 0;
}
double currentMB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            in >> kb;
            return kb / 1024;
        }
        in.ignore(4096, '\n');
    }
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

Timestamp base() { return makeTimestamp(2020, 1, 1); }

// The generated ledger, made once per run of the program.
class BenchLedger {
public:
    static BenchLedger& get() {
        static BenchLedger b;
        return b;
    }

    tInventory& inv() { return *inv_; }
    LedgerService& ledger() { return *ledger_; }
    db::Database& db() { return inv_->session().db(); }
    long long entries() const { return entries_; }
    int plus() const { return plus_; }
    std::mt19937& rng() { return rng_; }

    // Ten lines of a random kind at a random facility.
    std::pair<EntryType, std::vector<LedgerLine>> randomEntry(int kindOf20) {
        std::uniform_int_distribution<int> plu(1, plus_), fac(1, kFacilities), small(1, 5), big(1, 20),
            cents(50, 2000);
        const int f = fac(rng_);
        std::vector<LedgerLine> lines;
        EntryType type;
        for (int k = 0; k < kLinesPerEntry; ++k) {
            const double item = plu(rng_);
            if (kindOf20 < 6) {
                type = EntryType::Receive;
                ReceiveLine l;
                l.Facility = f;
                l.ItemID = item;
                l.ReceiveQ = big(rng_);
                l.TotalAmount = Money::fromUnits(static_cast<std::int64_t>(l.ReceiveQ) * cents(rng_) * 100);
                lines.push_back(l);
            } else if (kindOf20 < 15) {
                type = EntryType::Sales;
                SalesLine l;
                l.FacilityID = f;
                l.ItemID = item;
                l.SalesQty = small(rng_) * (k % 4 == 0 ? 0.5 : 1);
                lines.push_back(l);
            } else if (kindOf20 < 17) {
                type = EntryType::Adjust;
                AdjustLine l;
                l.Facility = f;
                l.ItemID = item;
                l.AdjustQ = (k % 2 ? 1 : -1) * small(rng_);
                l.Reason = "Count";
                lines.push_back(l);
            } else if (kindOf20 < 19) {
                type = EntryType::Transfer;
                TransferLine l;
                l.FromFacility = f;
                l.ToFacility = f % kFacilities + 1;
                l.ItemID = item;
                l.TransferQty = small(rng_);
                l.CostPer = Money::fromUnits(cents(rng_) * 100);
                lines.push_back(l);
            } else {
                type = EntryType::Physical;
                PhysicalLine l;
                l.FacilityID = f;
                l.ItemID = item;
                l.New.Qty = big(rng_);
                lines.push_back(l);
            }
        }
        return {type, lines};
    }

private:
    BenchLedger()
        : dir_(fs::temp_directory_path() / ("arvo_bench_recalc_" + std::to_string(::getpid()))),
          entries_(benchEntries()),
          plus_(static_cast<int>(std::max<long long>(20, entries_ / 5 / kFacilities))),
          rng_(20240601) {
        fs::create_directories(dir_);
        inv_ = std::make_unique<tInventory>(dir_, tInventory::Access::Command);
        ledger_ = std::make_unique<LedgerService>(*inv_);
        ledger_->posting().setCosting(Costing::FIFO);
        ledger_->posting().setToday(makeTimestamp(2020, 6, 1));
        generate();
        // The first replay fills every line's Old/New values, the layers,
        // the automatic transfers and the snapshot generations.
        Recalculation r(*inv_, *ledger_);
        r.showProgress = false;
        const auto t0 = Clock::now();
        r.recalculateAll();
        primeSeconds_ = seconds(Clock::now() - t0);
    }
    ~BenchLedger() {
        ledger_.reset();
        inv_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Headers and lines written directly (not posted): the replay posts them.
    void generate() {
        auto& db = inv_->session().db();
        for (const auto& def : store::catalogue()) store::checkTable(db, def);
        db::Transaction tx(db);
        {
            // Every hundredth PLU is a case feeding the next one.
            auto item = db.prepare(
                "INSERT INTO tInventoryItemList (ItemID, FacilityID, ItemName, SalesUnit, LowPoint, ReOrderPoint, "
                "ReOrderQty, ReOrderFromID, QuantityOnHand, FIFOTotalAmount, LIFOTotalAmount, AvgTotalAmount, "
                "FIFOCostPerUnit, LIFOCostPerUnit, AVGCostPerUnit, OnOrder, DefaultCost) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, 0, 0, 0, 0, 0, 0, 0, 10000)");
            auto kid = db.prepare("INSERT INTO tInventorySuperKidsList (SuperItemID, ItemID, FacilityID) VALUES (?1, ?2, ?3)");
            int superId = 0;
            for (int f = 1; f <= kFacilities; ++f) {
                for (int p = 1; p <= plus_; ++p) {
                    const bool isCase = p % 100 == 1 && p < plus_;
                    const bool isSingle = p % 100 == 2;
                    item.bindAll(static_cast<double>(p), f, "Item " + std::to_string(p), isCase ? 12.0 : 1.0,
                                 isSingle ? 1 : 0, isSingle ? 2.0 : 0.0, isSingle ? 12.0 : 0.0,
                                 isSingle ? static_cast<double>(p - 1) : 0.0)
                        .run();
                    if (isCase) {
                        ++superId;
                        kid.bindAll(superId, static_cast<double>(p), f).run();
                        kid.bindAll(superId, static_cast<double>(p + 1), f).run();
                    }
                }
            }
        }
        auto header = db.prepare(
            "INSERT INTO tInventoryLedger (LedgerID, EntryType, Descriptor, EntryDateTime, DateTime) "
            "VALUES (?1, ?2, ?3, ?4, ?4)");
        auto receive = db.prepare(
            "INSERT INTO tInventoryLedgerReceiveList (LedgerID, Facility, ItemID, ReceiveQ, TotalAmount) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        auto sales = db.prepare(
            "INSERT INTO tInventoryLedgerSalesList (LedgerID, FacilityID, ItemID, SalesQty, SalesAmt) "
            "VALUES (?1, ?2, ?3, ?4, 0)");
        auto adjust = db.prepare(
            "INSERT INTO tInventoryLedgerAdjustList (LedgerID, Facility, ItemID, Reason, AdjustQ, CostPer, Amount) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)");
        auto transfer = db.prepare(
            "INSERT INTO tInventoryLedgerTransferList (LedgerID, FromFacility, ToFacility, ItemID, TransferQty, "
            "CostPer) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        auto physical = db.prepare(
            "INSERT INTO tInventoryPhysicalList (LedgerID, ItemID, FacilityID, CostPer, NewQty) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        for (std::int64_t i = 1; i <= entries_; ++i) {
            auto [type, lines] = randomEntry(static_cast<int>(i % 20));
            header.bindAll(i, static_cast<std::int64_t>(type), defaultDescriptor(type), base() + i * 60'000).run();
            for (const auto& line : lines) {
                if (auto* l = std::get_if<ReceiveLine>(&line))
                    receive.bindAll(i, l->Facility, l->ItemID, l->ReceiveQ, l->TotalAmount.units()).run();
                else if (auto* l = std::get_if<SalesLine>(&line))
                    sales.bindAll(i, l->FacilityID, l->ItemID, l->SalesQty).run();
                else if (auto* l = std::get_if<AdjustLine>(&line))
                    adjust.bindAll(i, l->Facility, l->ItemID, l->Reason, l->AdjustQ, l->CostPer.units()).run();
                else if (auto* l = std::get_if<TransferLine>(&line))
                    transfer.bindAll(i, l->FromFacility, l->ToFacility, l->ItemID, l->TransferQty, l->CostPer.units())
                        .run();
                else if (auto* l = std::get_if<PhysicalLine>(&line))
                    physical.bindAll(i, l->ItemID, l->FacilityID, l->CostPer.units(), l->New.Qty).run();
            }
        }
        tx.commit();
    }

public:
    double primeSeconds_ = 0;

private:
    fs::path dir_;
    long long entries_;
    int plus_;
    std::mt19937 rng_;
    std::unique_ptr<tInventory> inv_;
    std::unique_ptr<LedgerService> ledger_;
};

// Rewrites the Old/New fields of every line with bound values, one UPDATE
// per line by its row number (the cheapest way to reach a row, and the way
// the replay writes them), in one transaction: what any replay must at least
// do. Only the UPDATEs are timed; the values are read beforehand, a slice at
// a time.
double rewriteOldNew(db::Database& db) {
    constexpr std::int64_t kSlice = 20'000;
    Clock::duration spent{};
    db::Transaction tx(db);
    for (auto type : {EntryType::Transfer, EntryType::Receive, EntryType::Adjust, EntryType::Sales,
                      EntryType::Physical, EntryType::SuperManualTransfer}) {
        const auto& def = store::table(detailTableName(type));
        // The value sets: fields named Old... or New..., also after From or To.
        std::vector<std::string> cols;
        for (const auto& f : def.fields) {
            std::string n = f.name;
            if (n.rfind("From", 0) == 0) n = n.substr(4);
            else if (n.rfind("To", 0) == 0) n = n.substr(2);
            if (n.rfind("Old", 0) == 0 || n.rfind("New", 0) == 0) cols.push_back(f.name);
        }
        std::string set, sel;
        for (size_t i = 0; i < cols.size(); ++i) {
            set += (i ? ", " : "") + db::Database::quote(cols[i]) + " = ?" + std::to_string(i + 1);
            sel += (i ? ", " : "") + db::Database::quote(cols[i]);
        }
        auto up = db.prepare("UPDATE " + def.quotedName() + " SET " + set + " WHERE rowid = ?" +
                             std::to_string(cols.size() + 1));
        auto read = db.prepare("SELECT " + sel + ", rowid FROM " + def.quotedName() +
                               " WHERE rowid > ?1 ORDER BY rowid LIMIT ?2");
        std::int64_t after = std::numeric_limits<std::int64_t>::min();
        for (;;) {
            std::vector<std::vector<db::Value>> rows;
            read.bindAll(after, kSlice);
            while (read.step()) {
                std::vector<db::Value> v;
                for (int c = 0; c < read.columnCount(); ++c) v.push_back(read.getValue(c));
                rows.push_back(std::move(v));
            }
            read.reset();
            if (rows.empty()) break;
            after = std::get<std::int64_t>(rows.back().back());
            const auto t0 = Clock::now();
            for (const auto& row : rows) {
                for (size_t c = 0; c < row.size(); ++c) up.bind(static_cast<int>(c + 1), row[c]);
                up.run();
            }
            spent += Clock::now() - t0;
        }
    }
    const auto t0 = Clock::now();
    tx.commit();
    spent += Clock::now() - t0;
    db.exec("PRAGMA cache_size = -2000");
    return seconds(spent);
}

// (a) and (c): the whole ledger replayed from empty, beside the floor.
void BM_RecalcAll(benchmark::State& state) {
    auto& b = BenchLedger::get();
    double replay = 0, floor = 0, peak = 0, before = 0;
    RecalcResult res;
    for (auto _ : state) {
        Recalculation r(b.inv(), b.ledger());
        r.showProgress = false;
        ::malloc_trim(0);  // what earlier work freed does not count
        before = currentMB();
        resetPeak();
        const auto t0 = Clock::now();
        res = r.recalculateAll();
        replay = seconds(Clock::now() - t0);
        peak = peakMB();
        state.SetIterationTime(replay);
        floor = rewriteOldNew(b.db());
    }
    state.counters["entries"] = static_cast<double>(res.replayed);
    state.counters["replay_s"] = replay;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = floor > 0 ? replay / floor : 0;
    state.counters["peak_MB"] = peak;
    state.counters["peak_over_start_MB"] = peak - before;
    state.counters["first_replay_s"] = b.primeSeconds_;
}
BENCHMARK(BM_RecalcAll)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// (b): an entry of 10 lines inserted among the 30 newest, then the run.
void BM_RecalcAfterInsertAmongNewest(benchmark::State& state) {
    auto& b = BenchLedger::get();
    std::uniform_int_distribution<int> where(2, 30), kind(0, 19);
    double worst = 0, replayed = 0, reverted = 0;
    for (auto _ : state) {
        // Dated between the entries at record numbers p - 1 and p, so that it
        // lands at record number p.
        const auto headers = b.ledger().headersDescending();
        int p = 0;
        Timestamp t = 0;
        do {
            p = where(b.rng());
            const Timestamp newer = *headers.at(static_cast<size_t>(p - 2)).DateTime;
            const Timestamp older = *headers.at(static_cast<size_t>(p - 1)).DateTime;
            t = older + (newer - older) / 2;
            if (t == older) p = 0;
        } while (p == 0);
        auto [type, lines] = b.randomEntry(kind(b.rng()));
        auto h = b.ledger().createEntry(type, std::nullopt, t);
        for (auto& l : lines) b.ledger().addLine(h.LedgerID, l);
        if (commitAndMark(b.ledger(), h.LedgerID).position != p) state.SkipWithError("the entry landed elsewhere");

        Recalculation r(b.inv(), b.ledger());
        r.showProgress = false;
        const auto t0 = Clock::now();
        auto res = r.recalculatePending();
        const double s = seconds(Clock::now() - t0);
        state.SetIterationTime(s);
        worst = std::max(worst, s);
        replayed += static_cast<double>(res.replayed);
        reverted += static_cast<double>(res.itemsReverted);
        if (!res.fromSnapshots) state.SkipWithError("the run replayed the whole ledger");
    }
    state.counters["worst_s"] = worst;
    state.counters["replayed"] = benchmark::Counter(replayed, benchmark::Counter::kAvgIterations);
    state.counters["items_reverted"] = benchmark::Counter(reverted, benchmark::Counter::kAvgIterations);
    state.counters["ledger"] = static_cast<double>(b.entries());
}
BENCHMARK(BM_RecalcAfterInsertAmongNewest)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Reads every column of the lines of these items (at their facilities)
// through the item indexes, each kind of line by each item it names: what an
// item-scoped run must at least read.
double readLinesOf(db::Database& db, const ItemSet& items) {
    struct Side {
        const char* table;
        const char* item;
        const char* facility;
    };
    const Side sides[] = {
        {"tInventoryLedgerReceiveList", "ItemID", "Facility"},
        {"tInventoryLedgerSalesList", "ItemID", "FacilityID"},
        {"tInventoryLedgerAdjustList", "ItemID", "Facility"},
        {"tInventoryPhysicalList", "ItemID", "FacilityID"},
        {"tInventoryLedgerTransferList", "ItemID", "FromFacility"},
        {"tInventoryLedgerTransferList", "ItemID", "ToFacility"},
        {"tInventorySuperManualTransferList", "FromItemID", "FacilityID"},
        {"tInventorySuperManualTransferList", "ToItemID", "FacilityID"},
    };
    std::vector<db::Statement> statements;
    for (const Side& s : sides)
        statements.push_back(db.prepare(std::string("SELECT * FROM ") + db::Database::quote(s.table) + " WHERE " +
                                        db::Database::quote(s.item) + " = ?1 AND " + db::Database::quote(s.facility) +
                                        " = ?2"));
    const auto t0 = Clock::now();
    std::int64_t sum = 0;
    for (const auto& [item, facility] : items)
        for (auto& st : statements) {
            st.bindAll(item, facility);
            while (st.step())
                for (int c = 0; c < st.columnCount(); ++c) sum += static_cast<std::int64_t>(st.getDouble(c));
            st.reset();
        }
    benchmark::DoNotOptimize(sum);
    return seconds(Clock::now() - t0);
}

// (d): a receipt of 10 items dated before the first entry.
void BM_RecalcItemScoped(benchmark::State& state) {
    auto& b = BenchLedger::get();
    double scoped = 0, full = 0, floor = 0;
    RecalcResult res;
    for (auto _ : state) {
        std::uniform_int_distribution<int> plu(1, b.plus()), fac(1, kFacilities), cents(50, 2000);
        const int f = fac(b.rng());
        auto h = b.ledger().createEntry(EntryType::Receive, std::nullopt, base() - 60'000);
        std::set<int> picked;
        while (picked.size() < 10) picked.insert(plu(b.rng()));
        for (int p : picked) {
            ReceiveLine l;
            l.Facility = f;
            l.ItemID = p;
            l.ReceiveQ = 5;
            l.TotalAmount = Money::fromUnits(5 * cents(b.rng()) * 100);
            b.ledger().addLine(h.LedgerID, l);
        }
        if (!commitAndMark(b.ledger(), h.LedgerID).backdated) state.SkipWithError("the receipt is not back-dated");

        // The floor: the lines of the items the run will reach. Working the
        // set out first brings their pages into the cache, so that the floor
        // and the run are both measured on a warm file.
        ItemSet reached;
        {
            ItemSet seeds;
            for (int p : picked) seeds.emplace(p, f);
            reached = planScope(b.ledger(), seeds).items;
        }
        floor = readLinesOf(b.db(), reached);

        Recalculation r(b.inv(), b.ledger());
        r.showProgress = false;
        const auto t0 = Clock::now();
        res = r.recalculatePending();
        scoped = seconds(Clock::now() - t0);
        state.SetIterationTime(scoped);
        if (!res.itemScoped) state.SkipWithError("the run was not item-scoped");

        const auto t1 = Clock::now();
        r.recalculateAll();
        full = seconds(Clock::now() - t1);
    }
    state.counters["items_reached"] = static_cast<double>(res.scopeItems);
    state.counters["lines"] = static_cast<double>(res.scopeLines);
    state.counters["scoped_s"] = scoped;
    state.counters["full_s"] = full;
    state.counters["full_ratio"] = scoped > 0 ? full / scoped : 0;
    state.counters["target_full_ratio"] = 50;
    state.counters["floor_s"] = floor;
    state.counters["floor_ratio"] = floor > 0 ? scoped / floor : 0;
    state.counters["target_floor_ratio"] = 5;
}
BENCHMARK(BM_RecalcItemScoped)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The consistency check of the whole data set beside the floor of a bare
// SELECT count(*) over every table it reads, and beside reading every row
// and column of those tables; SQLite's own quick_check, which the check
// runs first, is printed on its own.
void BM_CheckDataSet(benchmark::State& state) {
    auto& b = BenchLedger::get();
    double check = 0, floor = 0, readAll = 0, fileCheck = 0;
    CheckReport report;
    std::vector<std::string> tables = {"tInventoryLedger", "tInventoryItemList", "tInventorySuperAutoTransferList"};
    for (auto type : {EntryType::Transfer, EntryType::Receive, EntryType::Adjust, EntryType::Sales,
                      EntryType::Physical, EntryType::SuperManualTransfer})
        tables.push_back(detailTableName(type));
    for (int f = 1; f <= kFacilities; ++f)
        for (auto m : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) tables.push_back(store::layerTableName(f, m));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        report = checkDataSet(b.db());
        check = seconds(Clock::now() - t0);
        state.SetIterationTime(check);
        const auto t1 = Clock::now();
        for (const auto& t : tables) {
            if (!b.db().tableExists(t)) continue;
            auto st = b.db().prepare("SELECT count(*) FROM " + db::Database::quote(t));
            st.step();
            benchmark::DoNotOptimize(st.getInt(0));
        }
        floor = seconds(Clock::now() - t1);
        // A second floor: every row and column of the same tables read.
        const auto t2 = Clock::now();
        for (const auto& t : tables) {
            if (!b.db().tableExists(t)) continue;
            auto st = b.db().prepare("SELECT * FROM " + db::Database::quote(t));
            std::int64_t sum = 0;
            while (st.step())
                for (int c = 0; c < st.columnCount(); ++c) sum += static_cast<std::int64_t>(st.getDouble(c));
            benchmark::DoNotOptimize(sum);
        }
        readAll = seconds(Clock::now() - t2);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(b.db().scalar("PRAGMA quick_check"));
        fileCheck = seconds(Clock::now() - t3);
    }
    if (!report.violations.empty()) {
        for (size_t i = 0; i < report.violations.size() && i < 5; ++i) {
            const auto& v = report.violations[i];
            std::fprintf(stderr, "%s [%s]: expected %s, found %s\n", v.table.c_str(), v.key.c_str(),
                         v.expected.c_str(), v.found.c_str());
        }
        state.SkipWithError(("violations: " + std::to_string(report.violations.size())).c_str());
    }
    state.counters["lines"] = static_cast<double>(report.lines);
    state.counters["check_s"] = check;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = floor > 0 ? check / floor : 0;
    state.counters["target_ratio"] = 5;
    state.counters["read_all_s"] = readAll;
    state.counters["ratio_read_all"] = readAll > 0 ? check / readAll : 0;
    state.counters["quick_check_s"] = fileCheck;
}
BENCHMARK(BM_CheckDataSet)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
