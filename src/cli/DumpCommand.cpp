// arvoinv dump --json: the costing state of the data directory (running
// values, items, layers, ledger, automatic transfers) as JSON on stdout.
// Reads only, so it may run beside the program.
#include <filesystem>
#include <iostream>

#include "app/Inventory.h"
#include "cli/Cli.h"
#include "cli/ReadSnapshot.h"
#include "costing/StateDump.h"

namespace arvo::cli {

namespace {

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto json = std::make_shared<bool>(false);
    auto* dump = app.add_subcommand("dump", "Print the stock, its valuations, the layers and the ledger");
    dump->add_flag("--json", *json, "As JSON (the only form there is)")->required();
    // The flag's storage lives as long as the command: the parser writes it
    // after this function has returned.
    dump->callback([&ctx, json] {
        tInventory& inv = ctx.inventory(/*writes=*/false);
        const auto state = readOneState(inv);
        costing::DumpTotals totals{inv.FIFOValue, inv.LIFOValue, inv.AVGValue};
        if (!std::filesystem::exists(inv.session().file())) {
            // A data directory that was never used: an empty state.
            std::cout << "{\n  \"totals\": {\"FIFOValue\": \"0.0000\", \"LIFOValue\": \"0.0000\", \"AVGValue\": "
                         "\"0.0000\"},\n  \"items\": [\n  ],\n  \"layers\": [\n  ],\n  \"ledger\": [\n  ],\n"
                         "  \"autotransfers\": [\n  ]\n}\n";
            return;
        }
        std::cout << costing::dumpStateJson(inv.session().db(), totals);
    });
});

}  // namespace
}  // namespace arvo::cli
