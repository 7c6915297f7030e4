// arvoinv report: the reports of the program rendered without a display, to
// PDF, CSV, Excel or plain text. Reads only, so it may run beside the program.
//
//   arvoinv report valuation [--facility N] --pdf v.pdf --xlsx v.xlsx
//   arvoinv report receive 12 --csv receipt.csv
//   arvoinv report top-usage --from 2024-03-01 --to 2024-03-31 --per-facility --csv top.csv
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "config/CostingSystem.h"
#include "config/OutputGuard.h"
#include "app/Inventory.h"
#include "cli/Cli.h"
#include "cli/ReadSnapshot.h"
#include "platform/DateTime.h"
#include "report/StockReports.h"
#include "report/UsageReports.h"

namespace arvo::cli {

namespace {

// Painting text needs a QGuiApplication; arvoinv makes one (on the
// offscreen platform) only for this command.
const GuiCommandRegistration gui("report");

// One file name per format, where an empty name means that format was not asked for. printedAt
// stays raw text until produce parses it.
struct Outputs {
    std::string pdf, csv, xlsx, text, printedAt;
};

// Each report subcommand gets the same five options, bound into the caller's Outputs, which must
// stay alive until its callback has run.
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
    // The inventory is opened without writes; an existing data file is read through readOneState,
    // otherwise the report reads an empty in-memory database.
    tInventory& inv = ctx.inventory(/*writes=*/false);
    if (std::filesystem::exists(inv.session().file())) {
        // state stays alive until the end of this branch, so every read f makes, and the totals
        // reloaded inside the transaction, see one committed state.
        const auto state = readOneState(inv);
        f(inv.session().db());
    } else {
        // The in-memory database has no tables, so each report builds empty rather than failing.
        auto empty = db::Database::memory();
        f(empty);
    }
}

// Returns false when the facility table does not exist yet, so --facility on a new directory is
// refused; otherwise it is true only when step finds a row for that id.
bool facilityExists(db::Database& db, std::int64_t id) {
    if (!db.tableExists("tInventoryFacilityList")) return false;
    auto st = db.prepare("SELECT 1 FROM tInventoryFacilityList WHERE FacilityID = ?1");
    st.bind(1, id);
    return st.step();
}

// Checks run in this order, before anything is written: at least one output, "-" only for --text,
// each file checked and all of them compared, then --printed-at. A usage problem sets the exit
// code and returns without throwing.
void produce(const report::Report& r, const Outputs& o, Context& ctx) {
    if (o.pdf.empty() && o.csv.empty() && o.xlsx.empty() && o.text.empty()) {
        std::cerr << "arvoinv: choose at least one of --pdf, --csv, --xlsx and --text\n";
        ctx.exitCode = Usage;
        return;
    }
    // Every output is checked before the first is written: a refused one
    // leaves no other half done.
    for (const auto& [option, file] : {std::pair{"--pdf", &o.pdf}, {"--csv", &o.csv}, {"--xlsx", &o.xlsx}}) {
        // Only --pdf, --csv and --xlsx are looped over here, so "-" is refused for them while
        // --text keeps it.
        if (*file == "-") {
            std::cerr << "arvoinv: " << option << " -: only --text prints on the terminal; give a file name\n";
            ctx.exitCode = Usage;
            return;
        }
    }
    std::vector<std::filesystem::path> files;
    for (const std::string* f : {&o.pdf, &o.csv, &o.xlsx, &o.text})
        if (!f->empty() && *f != "-") {
            checkOutputFile(*f);
            files.emplace_back(*f);
        }
    // All the output paths are passed together so they can be compared with one another, not just
    // checked one at a time.
    checkDistinctOutputs(files);
    report::RenderOptions options;
    if (!o.printedAt.empty()) {
        // An empty optional from parseTimestamp means the text did not parse. When --printed-at is
        // absent, printedAt stays unset. Only the PDF and text writers receive these options.
        options.printedAt = parseTimestamp(o.printedAt);
        if (!options.printedAt) {
            std::cerr << "arvoinv: --printed-at: not a date and time: " << o.printedAt << '\n';
            ctx.exitCode = Usage;
            return;
        }
    }
    // Files are written in a fixed order (PDF, CSV, Excel, text); if a later writer throws, the
    // files already written stay.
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
            // Text for the terminal is paginated with the report's own page layout and printed
            // directly, with no "Wrote" line.
            std::cout << report::renderText(report::paginate(r, report::pageLayoutOf(r.layout), options));
        } else {
            report::writeText(r, o.text, options);
            std::cout << "Wrote " << o.text << '\n';
        }
    }
}

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* rep = app.add_subcommand("report", "Render a report to PDF, CSV, Excel or text without a display");
    // `report --list` names every report with its options; otherwise one
    // report is chosen.
    rep->require_subcommand(0, 1);
    auto listed = std::make_shared<bool>(false);
    rep->add_flag("--list", *listed, "Name every report with its options");
    rep->callback([rep, listed, &ctx] {
        // When a report subcommand was chosen, this parent callback does nothing; that
        // subcommand's own callback does the work.
        if (!rep->get_subcommands().empty()) return;
        if (!*listed) {
            std::cerr << "arvoinv: report: choose a report (arvoinv report --list names them)\n";
            ctx.exitCode = Usage;
            return;
        }
        // An empty filter returns every registered report subcommand, not only the parsed ones, so
        // --list names them all.
        for (const CLI::App* r : rep->get_subcommands({})) {
            std::cout << r->get_name() << ": " << r->get_description() << '\n';
            for (const CLI::Option* opt : r->get_options()) {
                if (opt->get_name() == "--help") continue;
                // A type size of 0 marks a flag, which takes no value, so no option text follows
                // its name.
                std::cout << "    " << opt->get_name() << (opt->get_type_size() == 0 ? "" : " " + opt->get_option_text())
                          << "  " << opt->get_description() << '\n';
            }
        }
    });

    struct Valuation {
        Outputs out;
        std::int64_t facility = 0;
    };
    // The struct lives in a shared_ptr so the variables the options are bound to outlive
    // registration, as the callback needs.
    auto v = std::make_shared<Valuation>();
    auto* val = rep->add_subcommand("valuation", "Stock on hand valued by the costing system, by department");
    val->add_option("--facility", v->facility, "Only this facility (default: all)")
        ->option_text("N")
        ->check(CLI::Range(std::int64_t(1), std::int64_t(2147483647)));
    addOutputs(val, v->out);
    val->callback([v, val, &ctx] {
        std::optional<std::int64_t> facility;
        // Presence is decided by count, not by the value, so an unset optional means every
        // facility.
        if (val->count("--facility")) facility = v->facility;
        // The inventory is fetched before withDatabase, but the running value is read inside the
        // lambda, after readOneState has reloaded the totals within the read state.
        const tInventory& inv = ctx.inventory(/*writes=*/false);
        const Costing c = costingSystem();
        withDatabase(ctx, [&](db::Database& db) {
            if (facility && !facilityExists(db, *facility))
                throw std::runtime_error("There is no facility " + std::to_string(*facility) + ".");
            // The running values as the state read holds them.
            const Money running =
                c == Costing::LIFO ? inv.LIFOValue : c == Costing::Average ? inv.AVGValue : inv.FIFOValue;
            produce(report::ValuationReport::build(db, c, facility, running), v->out, ctx);
        });
    });

    // The usage reports, their options as the option window offers them.
    for (const bool top : {true, false}) {
        struct UsageArgs {
            Outputs out;
            std::string from, to;
            std::int64_t facilityFrom = 0, facilityTo = 0;
            bool perFacility = false, allItems = false;
            // Defaults: 100 rows, sort 0 (sales amount, then item).
            int items = 100, sort = 0;
        };
        auto u = std::make_shared<UsageArgs>();
        auto* cmd = rep->add_subcommand(top ? "top-usage" : "low-usage",
                                        top ? "The items sold most over a date range (Top Usage Items)"
                                            : "The items sold least over a date range (Low Usage Items)");
        cmd->add_option("--from", u->from, "First day (default today)")->option_text("YYYY-MM-DD");
        cmd->add_option("--to", u->to, "Last day, taken whole (default today)")->option_text("YYYY-MM-DD");
        cmd->add_option("--facility-from", u->facilityFrom, "Only facilities from this one (default all)")
            ->option_text("N")
            ->check(CLI::Range(std::int64_t(0), std::int64_t(999999999)));
        cmd->add_option("--facility-to", u->facilityTo, "... up to this one")
            ->option_text("N")
            ->check(CLI::Range(std::int64_t(0), std::int64_t(999999999)));
        cmd->add_flag("--per-facility", u->perFacility, "One row per item and facility (default: consolidated)");
        cmd->add_option("--items", u->items, "How many rows (default 100)")
            ->option_text("N")
            ->check(CLI::Range(1, 999999));
        cmd->add_flag("--all-items", u->allItems, "Every row");
        cmd->add_option("--sort", u->sort,
                        "0 sales amount, item; 1 sales amount, facility, item; 2 sales quantity, item; "
                        "3 sales quantity, facility, item")
            ->option_text("N")
            ->check(CLI::Range(0, 3));
        addOutputs(cmd, u->out);
        cmd->callback([u, cmd, top, &ctx] {
            reporting::UsageOptions o;
            o.top = top;
            o.consolidated = !u->perFacility;
            o.sort = u->sort;
            // --all-items overrides --items; an empty limit means every row.
            o.limit = u->allItems ? std::nullopt : std::optional<int>(u->items);
            const Timestamp today = nowTimestamp();
            // Both dates start as today, so an omitted one stays today. A bad date ends the whole
            // callback with a usage exit, before any database read.
            for (auto [text, into, name] : {std::tuple{&u->from, &o.from, "--from"}, {&u->to, &o.to, "--to"}}) {
                *into = today;
                if (text->empty()) continue;
                const auto t = parseTimestamp(*text);
                if (!t) {
                    std::cerr << "arvoinv: " << name << ": not a date: " << *text << '\n';
                    ctx.exitCode = Usage;
                    return;
                }
                *into = *t;
            }
            // A range is set only when either bound was given. --facility-from 4 alone gives 4 to
            // 4, and --facility-to 9 alone gives 0 to 9, because facilityFrom defaults to 0.
            if (cmd->count("--facility-from") || cmd->count("--facility-to")) {
                const std::int64_t to = cmd->count("--facility-to") ? u->facilityTo : u->facilityFrom;
                o.facilities = reporting::IdRange{u->facilityFrom, to};
            }
            withDatabase(ctx, [&](db::Database& db) { produce(report::UsageReport::build(db, o), u->out, ctx); });
        });
    }

    struct Receive {
        Outputs out;
        std::int64_t ledgerId = 0;
    };
    auto rc = std::make_shared<Receive>();
    auto* rcv = rep->add_subcommand("receive", "The receive report of one ledger entry (its print preview)");
    // The ledger id is a required positional argument, limited to 1 through 2147483647.
    rcv->add_option("LEDGERID", rc->ledgerId, "The receipt's ledger entry")
        ->required()
        ->check(CLI::Range(std::int64_t(1), std::int64_t(2147483647)));
    addOutputs(rcv, rc->out);
    rcv->callback([rc, &ctx] {
        withDatabase(ctx, [&](db::Database& db) {
            // The costing system is read when the callback runs, not when the command is
            // registered.
            produce(report::TqrArvoInventoryRptReceiveRpt::build(db, costingSystem(), rc->ledgerId), rc->out, ctx);
        });
    });
});

}  // namespace
}  // namespace arvo::cli
