// An entry window with 10,000 lines: adding a line near the 10,000th costs
// no more than five times adding one of the first (no whole-grid refresh per
// line). Each figure is the mean of 100 lines typed and added with keys and
// clicks, at the start and at the end, printed side by side.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/CostingSystem.h"
#include "app/Inventory.h"
#include "controls/TBrellinEdit.h"
#include "costing/Ledger.h"
#include "entry/SampleStore.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"

namespace {

namespace fs = std::filesystem;
using namespace arvo;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 10000;
constexpr int kSample = 100;

void type(TBrellinEdit* e, const QString& text) {
    e->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

void BM_EntryWindowAddLine(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("arvo_bench_lines_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        tInventory inv(dir, tInventory::Access::Command);
        entry::SampleOptions o;
        o.facilities = 1;
        o.items = kLines + kLines / 20;
        o.entries = 0;
        o.progress = false;
        entry::fillSampleStore(inv, o);
        costing::LedgerService ledger(inv);
        // The sample has a few items out of the range; they cannot be received.
        std::vector<QString> plus;
        for (int i = 0; static_cast<int>(plus.size()) < kLines; ++i) {
            auto x = ledger.posting().GetItem(1, entry::samplePlu(i));
            if (x->ItemStatus == 0) plus.push_back(QString::number(static_cast<long long>(x->ItemID)));
        }
        for (auto _ : state) {
            TfrmArvoInventoryLedgerReceive w(inv, ledger);
            w.show();
            w.activateWindow();
            QTest::qWaitForWindowActive(&w);
            auto field = [&](const char* name) { return w.findChild<TBrellinEdit*>(name); };
            auto* add = w.findChild<QPushButton*>("btnAdd");
            double first = 0, last = 0;
            for (int i = 0; i < kLines; ++i) {
                const auto start = Clock::now();
                type(field("edtItemID"), plus[static_cast<size_t>(i)]);
                type(field("edtReceiveQty"), "2");
                type(field("edtTotalAmount"), "3");
                QTest::mouseClick(add, Qt::LeftButton);
                const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (i < kSample) first += spent;
                if (i >= kLines - kSample) last += spent;
            }
            if (w.draft().size() != static_cast<size_t>(kLines)) state.SkipWithError("lines were not added");
            state.counters["first_line_ms"] = first / kSample;
            state.counters["line_10000_ms"] = last / kSample;
            state.counters["ratio"] = last / first;
            state.counters["floor_ratio"] = 5;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_EntryWindowAddLine)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    setCostingSystem(Costing::FIFO);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
