// A 10,000-row valuation report, each figure beside its floor:
//   (a) rendered to PDF (layout, totals, formatting and painting) beside a
//       bare QPainter drawing the same cell texts at the same places on the
//       same number of pages, with the same fonts (no layout logic);
//   (b) exported as CSV beside a plain loop writing the same bytes, synced to
//       the disk as the export is (the loop without the sync is shown too).
// Each counter pair is the best of the run's iterations; "ratio" is figure
// over floor, to be read against "target" (at most 2).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "report/StockReports.h"

namespace {

using namespace arvo;
using namespace arvo::report;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10'000;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Painting text needs a QGuiApplication; the benchmarks run without a display.
void ensureGui() {
    static int argc = 1;
    static char name[] = "arvo_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

extern const NameMap kFacilities;
NameMap departmentNames();

// Rows as the valuation query returns them: 40 departments, two facilities.
const Report& valuation() {
    static const Report r = [] {
        Table t;
        t.columns = {"DepartmentID", "ItemID", "FacilityID", "ItemName", "QuantityOnHand", "CostPerUnit", "TotalAmount"};
        for (int n = 0; n < kRows; ++n) {
            const std::int64_t dept = n / (kRows / 40);
            const double qty = 1 + n % 97 + (n % 4) * 0.25;
            const Money cost = Money::fromUnits(12345 + n % 1000 * 7);
            t.rows.push_back({dept, 100000000.0 + n, std::int64_t(1 + n % 2),
                              "Item number " + std::to_string(n) + ", standard", qty, cost, cost.mulQty(qty)});
        }
        return Report{ValuationReport::layout(Costing::FIFO, std::nullopt, kFacilities, departmentNames()), t};
    }();
    return r;
}

RenderOptions options() {
    RenderOptions o;
    o.printedAt = makeTimestamp(2024, 3, 1, 9, 0);
    return o;
}

// The floor: the laid-out texts drawn straight, as little as a PDF of these
// pages can cost.
void drawFloor(const Document& doc, QPdfWriter& pdf) {
    pdf.setPageLayout(doc.pageLayout);
    QPainter p(&pdf);
    const double scale = pdf.logicalDpiX() / 72.0;
    QFont regular("DejaVu Sans"), bold("DejaVu Sans"), big("DejaVu Sans");
    regular.setPixelSize(8);
    bold.setPixelSize(8);
    bold.setBold(true);
    big.setPixelSize(14);
    big.setBold(true);
    for (std::size_t n = 0; n < doc.pages.size(); ++n) {
        if (n) pdf.newPage();
        p.resetTransform();
        p.scale(scale, scale);
        for (const PlacedLine& l : doc.pages[n].lines) {
            p.setFont(l.fontSize > 10 ? big : l.bold ? bold : regular);
            for (const PlacedCell& c : l.cells)
                if (!c.text.empty())
                    p.drawText(QRectF(c.x, l.y, c.width, l.height),
                               (c.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter |
                                   Qt::TextSingleLine | Qt::TextDontClip,
                               QString::fromStdString(c.text));
        }
    }
}

void BM_ReportPdf10k(benchmark::State& state) {
    ensureGui();
    const Report& r = valuation();
    const Document laidOut = paginate(r, pageLayoutOf(r.layout), options());
    double best = 1e9, bestFloor = 1e9;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        auto t0 = Clock::now();
        {
            QPdfWriter pdf(&out);
            pdf.setResolution(600);
            paint(paginate(r, pageLayoutOf(r.layout), options()), pdf);
        }
        const double s = seconds(Clock::now() - t0);
        state.SetIterationTime(s);
        best = std::min(best, s);

        QBuffer floorOut;
        floorOut.open(QIODevice::WriteOnly);
        t0 = Clock::now();
        {
            QPdfWriter pdf(&floorOut);
            pdf.setResolution(600);
            drawFloor(laidOut, pdf);
        }
        bestFloor = std::min(bestFloor, seconds(Clock::now() - t0));
    }
    state.counters["pages"] = static_cast<double>(laidOut.pages.size());
    state.counters["report_ms"] = best * 1000;
    state.counters["floor_ms"] = bestFloor * 1000;
    state.counters["ratio"] = best / bestFloor;
    state.counters["target"] = 2;
}
BENCHMARK(BM_ReportPdf10k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const NameMap kFacilities{{1, "Main Street"}, {2, "North Mall"}};
NameMap departmentNames() {
    NameMap departments;
    for (int d = 1; d < 40; ++d) departments[d] = "Department " + std::to_string(d);
    return departments;
}

// The floor: the same bytes as the export, written by a plain loop over the
// rows (names looked up in the same maps, no layout). With `sync` it is
// flushed to the disk before it counts as written, as the export's file is
// (a report that a crash can leave half-written is no report).
void writeCsvFloor(const Table& t, const std::string& file, bool sync) {
    static const NameMap departments = departmentNames();
    FILE* f = std::fopen(file.c_str(), "wb");
    std::string line = "Department ID,Department Name,Item ID,Item Name,Facility ID,Facility Name,On Hand,"
                       "Cur Cost/Unit,Total\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
    for (const auto& row : t.rows) {
        line.clear();
        char buf[64];
        const std::int64_t dept = std::get<std::int64_t>(row[0]);
        line += std::to_string(dept) + ",";
        auto d = departments.find(dept);
        line += dept == 0 ? "No Department Assigned" : d != departments.end() ? d->second : "Department Not Found";
        std::snprintf(buf, sizeof buf, ",%.0f,", std::get<double>(row[1]));
        line += buf;
        line += "\"" + std::get<std::string>(row[3]) + "\",";
        const std::int64_t fac = std::get<std::int64_t>(row[2]);
        line += std::to_string(fac) + "," + kFacilities.at(fac);
        std::snprintf(buf, sizeof buf, ",%.4f,", std::get<double>(row[4]));
        line += buf;
        line += std::get<Money>(row[5]).toString() + "," + std::get<Money>(row[6]).toString() + "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fflush(f);
    if (sync) ::fsync(::fileno(f));
    std::fclose(f);
}

std::string contents(const std::string& file) {
    std::string s;
    FILE* f = std::fopen(file.c_str(), "rb");
    char buf[65536];
    std::size_t n;
    while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    if (f) std::fclose(f);
    return s;
}

void BM_ReportCsv10k(benchmark::State& state) {
    const Report& r = valuation();
    const auto dir = std::filesystem::temp_directory_path();
    const std::string file = (dir / ("arvo_bench_report_" + std::to_string(::getpid()) + ".csv")).string();
    const std::string floorFile = file + ".floor";
    double best = 1e9, bestFloor = 1e9, bestUnsynced = 1e9;
    for (auto _ : state) {
        auto t0 = Clock::now();
        writeCsv(r, file);
        const double s = seconds(Clock::now() - t0);
        state.SetIterationTime(s);
        best = std::min(best, s);
        t0 = Clock::now();
        writeCsvFloor(r.rows, floorFile, true);
        bestFloor = std::min(bestFloor, seconds(Clock::now() - t0));
        t0 = Clock::now();
        writeCsvFloor(r.rows, floorFile, false);
        bestUnsynced = std::min(bestUnsynced, seconds(Clock::now() - t0));
    }
    if (contents(file) != contents(floorFile)) state.SkipWithError("the floor wrote other bytes");
    std::filesystem::remove(file);
    std::filesystem::remove(floorFile);
    state.counters["report_ms"] = best * 1000;
    state.counters["floor_ms"] = bestFloor * 1000;
    state.counters["ratio"] = best / bestFloor;
    state.counters["target"] = 2;
    state.counters["unsynced_floor_ms"] = bestUnsynced * 1000;
}
BENCHMARK(BM_ReportCsv10k)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
