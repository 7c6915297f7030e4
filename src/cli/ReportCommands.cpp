// arvoinv report: the reports of the program rendered without a display, to
// PDF, CSV, Excel or plain text. Reads only, so it may run beside the program.
//
//   arvoinv report valuation [--facility N] --pdf v.pdf --xlsx v.xlsx
//   arvoinv report receive 12 --csv receipt.csv
#include <filesystem>
#include <iostream>

#include "config/CostingSystem.h"
#include "app/Inventory.h"
#include "cli/Cli.h"
#include "cli/ReadSnapshot.h"
#include "platform/DateTime.h"
#include "report/StockReports.h"

namespace arvo::cli {

namespace {

// Painting text needs a QGuiApplication; arvoinv makes one (on the
// offscreen platform) only for this command.
const GuiCommandRegistration gui("report");

struct Outputs {
    std::string pdf, csv, xlsx, text, printedAt;
};

void addOutputs(CLI::App* cmd, Outputs& o) {
    cmd->add_option("--pdf", o.pdf, "Write the printed report as PDF to FILE")->option_text("FILE");
    cmd->add_option("--csv", o.csv, "Write the report's rows as CSV (UTF-8) to FILE")->option_text("FILE");
    cmd->add_option("--xlsx", o.xlsx, "Write the report's rows as an Excel workbook to FILE")->option_text("FILE");
    cmd->add_option("--text", o.text, "Write the pages as plain text to FILE (- for the terminal)")
        ->option_text("FILE");
    cmd->add_option("--printed-at", o.printedAt, "The date and time shown after \"Printed:\" (default now)")
        ->option_text("\"YYYY-MM-DD HH:MM:SS\"");
}

// The database of the data directory; a directory never used yet reads as
// one without tables (every report empty).
template <typename F>
void withDatabase(Context& ctx, F&& f) {
    tInventory& inv = ctx.inventory(/*writes=*/false);
    if (std::filesystem::exists(inv.session().file())) {
        const auto state = readOneState(inv);
        f(inv.session().db());
    } else {
        auto empty = db::Database::memory();
        f(empty);
    }
}

void produce(const report::Report& r, const Outputs& o, Context& ctx) {
    if (o.pdf.empty() && o.csv.empty() && o.xlsx.empty() && o.text.empty()) {
        std::cerr << "arvoinv: choose at least one of --pdf, --csv, --xlsx and --text\n";
        ctx.exitCode = Usage;
        return;
    }
    report::RenderOptions options;
    if (!o.printedAt.empty()) {
        options.printedAt = parseTimestamp(o.printedAt);
        if (!options.printedAt) {
            std::cerr << "arvoinv: --printed-at: not a date and time: " << o.printedAt << '\n';
            ctx.exitCode = Usage;
            return;
        }
    }
    if (!o.pdf.empty()) {
        report::writePdf(r, o.pdf, options);
        std::cout << "Wrote " << o.pdf << '\n';
    }
    if (!o.csv.empty()) {
        report::writeCsv(r, o.csv);
        std::cout << "Wrote " << o.csv << '\n';
    }
    if (!o.xlsx.empty()) {
        report::writeXlsx(r, o.xlsx);
        std::cout << "Wrote " << o.xlsx << '\n';
    }
    if (!o.text.empty()) {
        if (o.text == "-") {
            std::cout << report::renderText(report::paginate(r, report::pageLayoutOf(r.layout), options));
        } else {
            report::writeText(r, o.text, options);
            std::cout << "Wrote " << o.text << '\n';
        }
    }
}

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* rep = app.add_subcommand("report", "Render a report to PDF, CSV, Excel or text without a display");
    rep->require_subcommand(1);

    struct Valuation {
        Outputs out;
        std::int64_t facility = 0;
    };
    auto v = std::make_shared<Valuation>();
    auto* val = rep->add_subcommand("valuation", "Stock on hand valued by the costing system, by department");
    val->add_option("--facility", v->facility, "Only this facility (default: all)")
        ->check(CLI::Range(std::int64_t(1), std::int64_t(2147483647)));
    addOutputs(val, v->out);
    val->callback([v, val, &ctx] {
        std::optional<std::int64_t> facility;
        if (val->count("--facility")) facility = v->facility;
        const tInventory& inv = ctx.inventory(/*writes=*/false);
        const Costing c = costingSystem();
        withDatabase(ctx, [&](db::Database& db) {
            // The running values as the state read holds them.
            const Money running =
                c == Costing::LIFO ? inv.LIFOValue : c == Costing::Average ? inv.AVGValue : inv.FIFOValue;
            produce(report::ValuationReport::build(db, c, facility, running), v->out, ctx);
        });
    });

    struct Receive {
        Outputs out;
        std::int64_t ledgerId = 0;
    };
    auto rc = std::make_shared<Receive>();
    auto* rcv = rep->add_subcommand("receive", "The receive report of one ledger entry (its print preview)");
    rcv->add_option("LEDGERID", rc->ledgerId, "The receipt's ledger entry")
        ->required()
        ->check(CLI::Range(std::int64_t(1), std::int64_t(2147483647)));
    addOutputs(rcv, rc->out);
    rcv->callback([rc, &ctx] {
        withDatabase(ctx, [&](db::Database& db) {
            produce(report::TqrArvoInventoryRptReceiveRpt::build(db, costingSystem(), rc->ledgerId), rc->out, ctx);
        });
    });
});

}  // namespace
}  // namespace arvo::cli
