// arvoinv backup DIR [--verify] and arvoinv restore DIR [--yes]: the whole
// data set (database, settings file, transferred-report lists) into a
// backup folder and back, for a nightly script. Both take the data
// directory's lock, so they are refused while the program or another
// writer has it. A restore is all or nothing (see backup/Backup.h).
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Inventory.h"
#include "backup/Backup.h"
#include "cli/Cli.h"
#include "platform/Engine.h"

namespace arvo::cli {

namespace {

std::string summary(const backup::Manifest& m) {
    std::int64_t rows = 0;
    for (const auto& [table, n] : m.rowCounts) rows += n;
    return std::to_string(m.rowCounts.size()) + " tables, " + std::to_string(rows) + " rows, " +
           std::to_string(m.sha256.size()) + " files; FIFO " + m.FIFOValue.toString(2) + ", LIFO " +
           m.LIFOValue.toString(2) + ", average " + m.AVGValue.toString(2);
}

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto folder = std::make_shared<std::string>();
    auto verify = std::make_shared<bool>(false);
    auto* b = app.add_subcommand("backup", "Back up the data set, settings and transferred-report lists into DIR");
    b->add_option("DIR", *folder, "Backup folder (created when missing)")->required();
    b->add_flag("--verify", *verify, "Then check the copy: integrity, tables, checksums, counts");
    b->callback([&ctx, folder, verify] {
        tInventory& inv = ctx.inventory(/*writes=*/true);
        auto used = backup::BackUpFiles(inv, ctx.lock(), dataDir(), *folder, true, backup::Places::of(dataDir()));
        if (!used) {
            std::cout << "Nothing was backed up.\n";
            ctx.exitCode = Failure;
            return;
        }
        std::cout << "Backed up to " << used->string() << ": " << summary(backup::readManifest(*used)) << ".\n";
        if (*verify) {
            backup::verifyBackup(*used);
            std::cout << "Verified: integrity, tables, checksums and counts hold.\n";
        }
    });

    auto from = std::make_shared<std::string>();
    auto* r = app.add_subcommand("restore", "Replace the data set with the backup in DIR (all or nothing)");
    r->add_option("DIR", *from, "Backup folder")->required();
    r->add_flag("--yes", ctx.assumeYes, "Answer Yes to the questions");
    r->callback([&ctx, from] {
        tInventory& inv = ctx.inventory(/*writes=*/true);
        auto used = backup::BackUpFiles(inv, ctx.lock(), *from, dataDir(), false, backup::Places::of(dataDir()));
        if (!used) {
            std::cout << "Nothing was restored.\n";
            ctx.exitCode = Failure;
            return;
        }
        std::cout << "Restored from " << used->string() << ".\n";
    });
});

}  // namespace
}  // namespace arvo::cli
