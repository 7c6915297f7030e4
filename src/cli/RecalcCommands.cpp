// arvoinv recalc [--from N | --all | --explain]: recalculates the inventory
// from the stored marker (the default), from a record number of the ledger,
// or replays the whole ledger from empty; --explain says what a run from the
// marker would replay, changing nothing.
#include <charconv>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Inventory.h"
#include "cli/Cli.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"

namespace arvo::cli {

namespace {

// The option values live in shared_ptrs captured by the callback, because the callback runs after
// parsing, when this registration lambda has already returned and its locals are gone.
const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand(
        "recalc", "Recalculate the inventory: from the pending point (default), from a ledger record, or all");
    auto from = std::make_shared<std::int64_t>(0);
    auto all = std::make_shared<bool>(false);
    // The validator accepts only a whole decimal number of at least 1; returning an empty string
    // accepts the value, and any other string is the error shown. For example, "0" gives "record
    // numbers start at 1".
    auto* fromOpt = cmd->add_option("--from", *from, "Replay from record number N of the ledger (1 = latest entry)")
                        ->option_text("N")
                        ->check(CLI::Validator(
                            [](std::string& v) {
                                std::int64_t n = 0;
                                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                                // from_chars stops at the first character that is not a digit, so
                                // the end check is what rejects "12abc", which would otherwise
                                // parse as 12.
                                if (ec != std::errc() || end != v.data() + v.size()) return std::string("not a record number: " + v);
                                return n >= 1 ? std::string() : std::string("record numbers start at 1");
                            },
                            "", "record number"));
    auto explain = std::make_shared<bool>(false);
    // --all and --from exclude each other, and --explain excludes both, so --explain always
    // describes the default run from the pending point.
    auto* allOpt = cmd->add_flag("--all", *all, "Replay the whole ledger from empty layers")->excludes(fromOpt);
    cmd->add_flag("--explain", *explain,
                  "Print what a run from the pending point would replay (the items it reaches and their lines), "
                  "changing nothing")
        ->excludes(fromOpt)
        ->excludes(allOpt);
    // ctx is captured by reference, so the Context must outlive parsing and every callback.
    cmd->callback([&ctx, from, all, explain] {
        if (*explain) {
            // Writable: the ledger's tables and the indexes the reach set is
            // read through are brought in line first, as a run would.
            tInventory& inv = ctx.inventory(/*writes=*/true);
            costing::LedgerService ledger(inv);
            const costing::RecalcPlan p = costing::Recalculation(inv, ledger).explainPending();
            // When nothing is pending, none of the plan's other figures is printed.
            if (!p.pending) {
                std::cout << "Nothing to recalculate.\n";
                return;
            }
            // Without a recorded item set, the counts of items, lines and entries are not shown.
            if (p.setComputed)
                std::cout << "Items reached: " << p.items << " (items at their facilities), with " << p.lines
                          << (p.lines == 1 ? " line" : " lines") << " in " << p.entries
                          << (p.entries == 1 ? " entry" : " entries") << ".\n";
            else
                std::cout << "Items reached: unknown (the pending entries' items were not recorded).\n";
            // The full-replay figures are printed in both cases, next to the reach-set figures.
            std::cout << "Full replay: " << p.fullEntries << (p.fullEntries == 1 ? " entry" : " entries")
                      << ", about " << p.fullLines << " lines, "
                      << (p.fromSnapshots ? "after a snapshot generation" : "from empty layers") << ".\n";
            std::cout << "A run replays "
                      << (p.itemScoped ? "only the items reached." : "the ledger in full.") << "\n";
            return;
        }
        tInventory& inv = ctx.inventory(/*writes=*/true);
        costing::LedgerService ledger(inv);
        costing::Recalculation recalc(inv, ledger);
        costing::RecalcResult r;
        // Choice order: --all, then --from, then the default. *from stays 0 only when --from was
        // not given, since the validator refuses 0.
        if (*all) {
            r = recalc.recalculateAll();
        } else if (*from > 0) {
            std::int64_t start = *from;
            // The start is checked against the ledger's size before any replay begins. For
            // example, with 5 entries, --from 7 fails with "the ledger holds 5 entries; record
            // numbers run from 1 (the latest) to 5".
            const std::int64_t entries = ledger.count();
            if (start > entries)
                throw std::runtime_error(
                    "--from " + std::to_string(start) + ": the ledger holds " +
                    (entries == 0 ? std::string("no entries")
                                  : std::to_string(entries) + (entries == 1 ? " entry" : " entries") +
                                        "; record numbers run from 1 (the latest) to " + std::to_string(entries)));
            r = recalc.RecalculateInventory(start);
        } else {
            r = recalc.recalculatePending();
        }
        // A run that did nothing prints the same line as --explain with nothing pending.
        if (!r.ran) {
            std::cout << "Nothing to recalculate.\n";
            return;
        }
        std::cout << "Recalculated " << r.replayed << (r.replayed == 1 ? " entry" : " entries") << " of "
                  << r.ledgerCount << ", from record number " << r.start;
        // An item-scoped run is reported as such even if it also started from snapshots.
        // r.generation is read only on the snapshot branch.
        if (r.itemScoped)
            std::cout << " (only the " << r.scopeItems << " items reached, " << r.scopeLines << " lines)";
        else if (r.fromSnapshots)
            std::cout << " (after the snapshot of the " << r.generation->LedgerCount << " oldest entries)";
        else
            std::cout << " (the whole ledger from empty layers)";
        // The three values are printed as inv holds them after the run, whichever costing system
        // is configured.
        std::cout << ".\nInventory value: FIFO " << inv.FIFOValue.toString() << ", LIFO " << inv.LIFOValue.toString()
                  << ", average " << inv.AVGValue.toString() << ".\n";
    });
});

}  // namespace
}  // namespace arvo::cli
