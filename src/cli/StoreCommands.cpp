// arvoinv init | tables: the catalogue tables of the data directory.
#include <iostream>

#include "app/Inventory.h"
#include "cli/Cli.h"
#include "entry/SampleStore.h"
#include "store/Catalogue.h"

namespace arvo::cli {

namespace {

// Callers skip Unchanged, so "ok" is printed only for a result that is neither Created nor
// Converted.
const char* resultWord(store::CheckResult r) {
    switch (r) {
    case store::CheckResult::Created: return "created";
    case store::CheckResult::Converted: return "converted";
    default: return "ok";
    }
}

// Every table of the data directory: the fixed ones, then the layer tables
// of each facility on file.
std::vector<store::TableDef> allTables(db::Database& db) {
    // Starts from a copy of the fixed catalogue, then adds a FIFO and a LIFO layer table for each
    // facility in FacilityID order; with no facility table, only the fixed tables are returned.
    std::vector<store::TableDef> defs(store::catalogue().begin(), store::catalogue().end());
    const auto& fac = store::table("tInventoryFacilityList");
    if (db.tableExists(fac.name)) {
        auto st = db.prepare("SELECT FacilityID FROM " + fac.quotedName() + " ORDER BY FacilityID");
        while (st.step()) {
            // The id is narrowed to int because layerTable takes an int.
            int id = static_cast<int>(st.getInt(0));
            defs.push_back(store::layerTable(id, store::LayerMethod::FIFO));
            defs.push_back(store::layerTable(id, store::LayerMethod::LIFO));
        }
    }
    return defs;
}

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* init = app.add_subcommand("init", "Create or check every table of the data directory");
    auto sample = std::make_shared<bool>(false);
    init->add_flag("--sample", *sample, "Then fill the empty data directory with the sample store (as demo does)");
    init->callback([&ctx, sample] {
        // The flag is set before ctx.inventory is first called in this callback.
        ctx.makesDataSet = true;
        auto& db = ctx.inventory(/*writes=*/true).session().db();
        // Fixed tables first: the facility table decides which layer tables exist.
        for (const auto& def : store::catalogue()) {
            auto r = store::checkTable(db, def);
            if (r != store::CheckResult::Unchanged) std::cout << resultWord(r) << ' ' << def.name << '\n';
        }
        // The second pass covers the fixed tables again, where unchanged ones print nothing, and
        // adds the layer tables of the facilities now on file.
        for (const auto& def : allTables(db)) {
            auto r = store::checkTable(db, def);
            if (r != store::CheckResult::Unchanged) std::cout << resultWord(r) << ' ' << def.name << '\n';
        }
        std::cout << "All tables of " << ctx.inventory(true).dataDirectory().string() << " are in order.\n";
        if (*sample) {
            entry::SampleOptions o;
            o.progress = false;
            // The sample store is filled only after every table has been checked; its progress
            // display is turned off.
            auto s = entry::fillSampleStore(ctx.inventory(true), o);
            std::cout << "Sample store: " << s.facilities << " facilities, " << s.items << " items, " << s.entries
                      << " ledger entries.\n";
        }
    });

    auto* tables = app.add_subcommand("tables", "List the tables of the data directory with their record counts");
    tables->callback([&ctx] {
        // Opened without writes: tables that do not exist are reported as "missing", and none is
        // created.
        auto& db = ctx.inventory(/*writes=*/false).session().db();
        for (const auto& def : allTables(db)) {
            std::cout << def.name << '\t';
            if (!db.tableExists(def.name)) {
                std::cout << "missing\n";
                continue;
            }
            auto n = db.scalar("SELECT count(*) FROM " + def.quotedName());
            // The count is taken as a 64-bit integer from the scalar's result.
            std::cout << std::get<std::int64_t>(*n) << '\n';
        }
    });
});

}  // namespace
}  // namespace arvo::cli
