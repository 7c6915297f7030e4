// Backup of a large data set beside a plain copy of the same database file
// in the same run: the target is at most twice the plain copy.
//
// The data set holds ARVO_BACKUP_BENCH_LINES ledger lines (1,000,000 by
// default) in 100,000 entries, every field of every line filled, written
// straight into the tables (a backup does not care whether the lines were
// posted). The plain copy is a file copy flushed to disk, as a backup must
// be; the backup adds the manifest's checksum, row counts and values.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "app/Inventory.h"
#include "backup/Backup.h"
#include "platform/Engine.h"
#include "store/Catalogue.h"

namespace fs = std::filesystem;
using namespace arvo;
using Clock = std::chrono::steady_clock;

namespace {

// Reads the line count from ARVO_BACKUP_BENCH_LINES; a value under 1,000, or text that std::atoll
// reads as 0, falls back to 1,000,000 (for example "500" gives 1,000,000).
long long benchLines() {
    if (const char* v = std::getenv("ARVO_BACKUP_BENCH_LINES")) {
        long long n = std::atoll(v);
        if (n >= 1000) return n;
    }
    return 1'000'000;
}

// Binds every field of def, in field order, to parameter i+1, so the INSERT built from the same
// def's column list must name its columns in this order. LedgerID takes the entry id whatever its
// type, AutoInc fields take NULL, and each timestamp is a fixed base plus one minute per entry.
void fillRow(db::Statement& st, const store::TableDef& def, std::int64_t ledgerId, std::mt19937& rng) {
    std::uniform_int_distribution<int> small(1, 5000);
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const auto& f = def.fields[i];
        const int p = static_cast<int>(i + 1);
        if (f.name == "LedgerID") {
            st.bind(p, ledgerId);
            continue;
        }
        switch (f.type) {
        case store::FieldType::AutoInc: st.bindNull(p); break;
        case store::FieldType::Alpha:
        case store::FieldType::Memo: st.bind(p, std::string("Line ") + std::to_string(small(rng))); break;
        case store::FieldType::Number: st.bind(p, small(rng) / 7.0); break;
        case store::FieldType::Logical: st.bind(p, small(rng) % 2); break;
        case store::FieldType::Timestamp: st.bind(p, static_cast<std::int64_t>(44'000LL * 86'400'000 + ledgerId * 60'000)); break;
        default: st.bind(p, static_cast<std::int64_t>(small(rng)) * 10000); break;
        }
    }
    st.run();
}

// Process-wide data set built on first use and shared by every iteration, so the fill is never
// part of a measured time.
class BenchStore {
public:
    static BenchStore& get() {
        static BenchStore s;
        return s;
    }
    tInventory& inv() { return *inv_; }
    const fs::path& dir() const { return dir_; }
    long long lines() const { return lines_; }

private:
    BenchStore() : dir_(fs::temp_directory_path() / ("arvo_bench_backup_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        inv_ = std::make_unique<tInventory>(dir_, tInventory::Access::Command);
        auto& db = inv_->session().db();
        lines_ = benchLines();
        std::mt19937 rng(424);
        const auto& ledger = store::table("tInventoryLedger");
        const auto& sales = store::table("tInventoryLedgerSalesList");
        const auto& receive = store::table("tInventoryLedgerReceiveList");
        for (const auto* def : {&ledger, &sales, &receive}) store::checkTable(db, *def);
        auto insert = [&](const store::TableDef& def) {
            std::string params;
            // Numbered placeholders, one per field: three fields give "?1, ?2, ?3".
            for (size_t i = 0; i < def.fields.size(); ++i) params += (i ? ", ?" : "?") + std::to_string(i + 1);
            return db.prepare("INSERT INTO " + def.quotedName() + " (" + store::columnList(def) + ") VALUES (" +
                              params + ")");
        };
        auto header = insert(ledger), sale = insert(sales), receipt = insert(receive);
        db::Transaction tx(db);
        // One header per ten lines, at least one: 1,000,000 lines give 100,000 entries.
        const std::int64_t entries = std::max<long long>(1, lines_ / 10);
        for (std::int64_t e = 1; e <= entries; ++e) {
            fillRow(header, ledger, e, rng);
            // Ten lines per entry. k = 0, 3, 6 and 9 go to the receive list, the other six to the
            // sales list. Each line is bound with its own table's definition.
            for (int k = 0; k < 10 && (e - 1) * 10 + k < lines_; ++k) fillRow(k % 3 ? sale : receipt, k % 3 ? sales : receive, e, rng);
        }
        tx.commit();
        // The TRUNCATE checkpoint copies the write-ahead log into the main file and empties the
        // log, so the plain copy of the database file holds every row written above.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        // Taken after the fill; writeBackup needs this lock, which is why lock_ is public.
        lock_ = InstanceLock::acquire(dir_, "bench");
    }
    // The lock is released before the inventory, and removal errors are ignored through ec.
    ~BenchStore() {
        lock_.reset();
        inv_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::remove_all(dir_.string() + "-out", ec);
    }

    fs::path dir_;
    long long lines_ = 0;
    std::unique_ptr<tInventory> inv_;

public:
    std::unique_ptr<InstanceLock> lock_;
};

// The earlier copy is removed first because copy_file fails when the target exists. The time
// covers the copy and the fsync of the new file.
double plainCopy(const fs::path& from, const fs::path& to) {
    fs::remove(to);
    const auto t0 = Clock::now();
    fs::copy_file(from, to);
    int fd = ::open(to.c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_BackupBesidePlainCopy(benchmark::State& state) {
    BenchStore& s = BenchStore::get();
    const fs::path out = s.dir().string() + "-out";
    fs::create_directories(out);
    // The settings and transfer places sit in the output directory and are not created here.
    backup::Places places{s.dir(), out / "no-settings", out / "no-transfer"};
    double backupSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        copySeconds += plainCopy(s.dir() / kDatabaseFile, out / "plain.db");
        // Clears the last iteration's backup so each backup is written into an empty place.
        fs::remove_all(out / "backup");
        const auto t0 = Clock::now();
        backup::writeBackup(s.inv(), *s.lock_, places, out / "backup");
        const double b = std::chrono::duration<double>(Clock::now() - t0).count();
        backupSeconds += b;
        // Only the backup time is reported as the iteration time; the copy time is kept for the
        // counters.
        state.SetIterationTime(b);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(s.lines());
    state.counters["MB"] = static_cast<double>(fs::file_size(s.dir() / kDatabaseFile)) / 1e6;
    state.counters["backup_s"] = backupSeconds / n;
    state.counters["plain_copy_s"] = copySeconds / n;
    // Total backup time over total copy time, for example 3 s of backup beside 2 s of copying
    // gives 1.5, against the target of 2.
    state.counters["ratio"] = backupSeconds / copySeconds;
}
// Three iterations, timed by hand and shown in seconds.
BENCHMARK(BM_BackupBesidePlainCopy)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
