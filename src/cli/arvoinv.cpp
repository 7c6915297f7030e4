/*
 * Entry point of arvoinv and the state its commands share. Each command file registers a registrar
 * that main later calls to add its subcommand to the CLI11 app, and a command may also be marked
 * as needing a QGuiApplication. main makes the Qt application from a scan of argv before parsing,
 * installs a TerminalFrontend for the call, parses, and turns the outcome into an exit code.
 * Context holds the global options, which are applied once parsing is complete, and opens the
 * inventory only when a command first asks for it.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "app/Inventory.h"
#include "config/SettingsKeys.h"
#include "cli/Cli.h"
#include "cli/TerminalFrontend.h"
#include "platform/Database.h"
#include "platform/Engine.h"

namespace arvo::cli {

namespace {
// A function-local static, so registrations made by other files' static initializers find the
// vector already built, whatever order those files are initialized in.
std::vector<Registrar>& registry() {
    static std::vector<Registrar> r;
    return r;
}
}  // namespace

// Also a function-local static: main reads it before parsing, and registrations fill it during
// static initialization.
std::set<std::string>& guiCommands() {
    static std::set<std::string> c;
    return c;
}

// The first word of the command line that is neither an option nor the value
// of a global option.
std::string firstCommand(int argc, char** argv) {
    // Skips --data and --costing together with their value word, so for arvoinv --data /srv/x
    // export item the result is export; the --data=/srv/x form starts with a dash and is skipped
    // as one word.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--data") || !std::strcmp(a, "--costing")) {
            ++i;
            continue;
        }
        if (a[0] == '-') continue;
        return a;
    }
    return {};
}

CommandRegistration::CommandRegistration(Registrar r) { registry().push_back(std::move(r)); }
GuiCommandRegistration::GuiCommandRegistration(const char* command) { guiCommands().insert(command); }

Context::Context() = default;
Context::~Context() = default;

// dataGiven tells an explicit empty --data apart from no --data at all. Without --costing, the
// costing system comes from the stored setting; with it, the option's check limits the value to
// the three names handled here.
void Context::applyGlobalOptions() {
    if (dataGiven && dataOption.empty())
        throw CLI::ValidationError("--data", "the data directory cannot be empty");
    if (!dataOption.empty()) setDataDirOverride(std::filesystem::absolute(dataOption));
    if (costingOption.empty())
        setCostingSystem(costingFromInt(keys::read(keys::CostingSystem)));
    else if (costingOption == "fifo")
        setCostingSystem(Costing::FIFO);
    else if (costingOption == "lifo")
        setCostingSystem(Costing::LIFO);
    else if (costingOption == "avg")
        setCostingSystem(Costing::Average);
}

namespace {

// A data set of ours is a regular, non-empty database file holding the
// inventory table. Anything else would read as an empty store and be
// reported healthy, or be filled by a writer where no one meant it.
void requireDataSet(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / kDatabaseFile;
    bool ours = false;
    std::error_code ec;
    // On error, file_size returns the largest uintmax_t, which passes the > 0 test, so ec is
    // checked after it.
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec) {
        try {
            // Any exception from opening or querying the file counts as not a data set.
            db::Database probe(file, db::Database::Mode::ReadOnly);
            ours = probe.tableExists("tInventory");
        } catch (const std::exception&) {
            ours = false;
        }
    }
    if (!ours)
        throw EngineError("The data directory \"" + dir.string() + "\" holds no inventory data; run arvoinv init");
}

}  // namespace

tInventory& Context::inventory(bool writes) {
    // The data set is checked once, before the first open, and not at all for commands that set
    // makesDataSet.
    if (!inventory_ && !makesDataSet) requireDataSet(dataDir());
    // The instance lock is taken at the first write request and kept for the rest of the call; its
    // notices go to the log.
    if (writes && !lock_) {
        lock_ = InstanceLock::acquire(dataDir(), "arvoinv");
        logNotices(lock_->notices());
    }
    // A read-only inventory opened earlier is dropped and reopened with Command access once a
    // write is asked for; a later read-only request keeps the writable one.
    if (inventory_ && writes && inventory_->access() == tInventory::Access::ReadOnly) inventory_.reset();
    if (!inventory_)
        inventory_ = std::make_unique<tInventory>(std::nullopt, writes ? tInventory::Access::Command
                                                                        : tInventory::Access::ReadOnly);
    return *inventory_;
}

}  // namespace arvo::cli

int main(int argc, char** argv) {
    using namespace arvo::cli;
    std::unique_ptr<QCoreApplication> qapp;
    // The Qt application is made before parsing, so the command word comes from firstCommand's own
    // scan of argv.
    if (guiCommands().count(firstCommand(argc, argv))) {
        // Never a window: whatever display the caller has, paint offscreen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qapp = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName("arvoinv");

    Context ctx;
    CLI::App app{"arvoinv - the command-line companion of Arvo Inventory.\n"
                 "Works on the data directory of the alias \"ARVO INVENTORY\" unless --data is given."};
    app.set_version_flag("--version", std::string("arvoinv ") + ARVO_VERSION);
    app.add_option("--data", ctx.dataOption, "Use DIR as the data directory instead of the alias's")
        ->option_text("DIR")
        ->each([&ctx](const std::string&) { ctx.dataGiven = true; });
    app.add_option("--costing", ctx.costingOption, "Costing system for this call instead of the settings'")
        ->check(CLI::IsMember({"fifo", "lifo", "avg"}));
    app.add_flag("--yes", ctx.assumeYes, "Answer Yes to every question");
    app.require_subcommand(1);
    // The global options take effect once the whole command line has been parsed.
    app.parse_complete_callback([&] { ctx.applyGlobalOptions(); });

    // Each registrar adds its subcommand and binds its arguments and callback to ctx, so this must
    // run before parse.
    for (auto& r : registry()) r(app, ctx);

    // The frontend holds a reference to assumeYes, so a --yes that is parsed afterwards still
    // answers its questions.
    TerminalFrontend ui(ctx.assumeYes);
    arvo::setFrontend(&ui);
    int code = Ok;
    try {
        app.parse(argc, argv);
        code = ctx.exitCode;
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, version or error text; help and version give 0, and any other
        // parse error becomes Usage.
        code = app.exit(e);
        if (code != 0) code = Usage;
    } catch (const std::exception& e) {
        std::cerr << "arvoinv: " << e.what() << '\n';
        code = Failure;
    }
    // Cleared before ui goes out of scope at the end of main.
    arvo::setFrontend(nullptr);
    // What was printed must have arrived: a full disk or a closed pipe
    // behind standard output is a failure, not a success.
    std::cout.flush();
    // flush only empties the C++ stream; fflush reaches the C buffer below it, and ferror catches
    // a write that failed earlier. An earlier Usage or Failure code is kept.
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "arvoinv: the output could not be written: " << std::strerror(errno) << '\n';
        if (code == Ok) code = Failure;
    }
    return code;
}
