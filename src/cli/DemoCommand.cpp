// arvoinv demo [DIR]: fills an empty data directory with the sample store
// (entry/SampleStore.h). DIR, when given, is the data directory (created
// when missing); otherwise --data or the alias's directory.
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Inventory.h"
#include "cli/Cli.h"
#include "platform/PrivateFiles.h"
#include "entry/SampleStore.h"
#include "platform/Engine.h"

namespace arvo::cli {

namespace {

// The parsed arguments of demo; options starts from SampleOptions' defaults, which the help shows
// through capture_default_str.
struct DemoArgs {
    std::string dir;
    entry::SampleOptions options;
};

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    // Held by a shared pointer that the callback captures, because the parser writes into dir and
    // options after this registrar has returned.
    auto args = std::make_shared<DemoArgs>();
    auto* demo = app.add_subcommand("demo", "Fill an empty data directory with a sample store");
    demo->add_option("DIR", args->dir, "The data directory to fill (created when missing)");
    demo->add_option("--facilities", args->options.facilities, "Number of stores (1-50)")
        ->capture_default_str();
    demo->add_option("--items", args->options.items, "Number of PLU numbers, each at every store (10-200000)")
        ->capture_default_str();
    demo->add_option("--entries", args->options.entries, "Number of ledger entries (0-1000000)")
        ->capture_default_str();
    demo->add_option("--seed", args->options.seed, "Seed of the generator (the same seed gives the same store)")
        ->capture_default_str();
    demo->callback([args, &ctx] {
        // Checked first, before any directory is created or the store is opened.
        entry::checkSampleOptions(args->options);
        // Must be set before ctx.inventory below, which otherwise refuses a directory that holds
        // no data set of ours.
        ctx.makesDataSet = true;
        // An empty DIR leaves the choice of directory to --data or the alias.
        if (!args->dir.empty()) {
            std::filesystem::path dir = std::filesystem::absolute(args->dir);
            createPrivateDirectory(dir);
            setDataDirOverride(dir);
        }
        // Opening for writing takes the data directory's lock first, so a second user of the
        // directory is refused.
        tInventory& inv = ctx.inventory(/*writes=*/true);
        args->options.progress = false;
        auto s = entry::fillSampleStore(inv, args->options);
        std::cout << "Sample store in " << inv.dataDirectory().string() << ": " << s.facilities << " facilities, "
                  << s.items << " items (" << s.itemRecords << " item records, " << s.superItems
                  << " super items), " << s.entries << " ledger entries with " << s.lines << " lines.\n";
    });
});

}  // namespace
}  // namespace arvo::cli
