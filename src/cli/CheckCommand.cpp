// arvoinv check [--full]: verifies what must always hold in the data set
// (see costing/Check.h) without changing anything. Exit 0 with a summary
// when all holds, 1 listing every violation otherwise.
#include <iostream>
#include <memory>

#include "app/Inventory.h"
#include "cli/Cli.h"
#include "cli/ReadSnapshot.h"
#include "costing/Check.h"
#include "platform/Frontend.h"

namespace arvo::cli {

namespace {

constexpr const char* kValuationTables[] = {
    "tInventory",           "tInventoryFacilityList",      "tInventoryItemList",
    "tInventoryLedger",     "tInventoryLedgerReceiveList", "tInventoryLedgerSalesList",
    "tInventoryLedgerAdjustList", "tInventoryPhysicalList", "tInventoryLedgerTransferList",
    "tInventorySuperManualTransferList", "tInventorySuperAutoTransferList"};

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("check", "Verify the stored data set: layers, totals, ledger chains, snapshots");
    auto full = std::make_shared<bool>(false);
    cmd->add_flag("--full", *full, "Also compare every index with its table (slower)");
    cmd->callback([&ctx, full] {
        tInventory& inv = ctx.inventory(/*writes=*/false);
        // A table the valuation stands on that is gone is damage, not an
        // empty table; the rest of the check would read through the gap.
        // (Tables of later subsystems, purchase orders and polling, are made
        // when first used and may be missing.)
        std::size_t missing = 0;
        for (const char* name : kValuationTables)
            if (!inv.session().db().tableExists(name)) {
                std::cout << name << ": expected the table, found none (the table is missing)\n";
                ++missing;
            }
        if (missing) {
            std::cout << missing << (missing == 1 ? " violation" : " violations") << " found.\n";
            ctx.exitCode = Failure;
            return;
        }
        const auto state = readOneState(inv);
        std::unique_ptr<Progress> bar = makeProgress("Checking the data set", 0, 10);
        costing::CheckOptions options;
        options.full = *full;
        options.progress = [&](const std::string& caption, int step, int steps) {
            if (!bar) return;
            bar->setRange(0, steps);
            bar->setCaption(caption);
            bar->setPosition(step);
        };
        costing::CheckReport r = costing::checkDataSet(inv.session().db(), options);
        bar.reset();
        if (!r.violations.empty()) {
            for (const auto& v : r.violations)
                std::cout << v.table << (v.key.empty() ? "" : " [" + v.key + "]") << ": expected " << v.expected
                          << ", found " << v.found << '\n';
            std::cout << r.violations.size() << (r.violations.size() == 1 ? " violation" : " violations")
                      << " found.\n";
            ctx.exitCode = Failure;
            return;
        }
        std::cout << "All holds: " << r.tables << " tables, " << r.entries << " entries, " << r.lines << " lines, "
                  << r.autoTransfers << " automatic transfers, " << r.items << " items, " << r.layers << " layers"
                  << (r.chainChecked ? "" : " (movement chains not followed: a recalculation is pending)") << ".\n";
    });
});

}  // namespace
}  // namespace arvo::cli
