// arvoinv: the command-line companion. Every command is a thin layer over
// the core library: it parses its arguments, calls the same code the
// windows call, prints results and maps errors to exit codes.
//
// Commands register themselves (see CLI_COMMAND below) so adding one means
// adding one file.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace arvo {
class tInventory;
class InstanceLock;
}

namespace arvo::cli {

enum Exit { Ok = 0, Failure = 1, Usage = 2 };

// State shared by the commands of one call.
class Context {
public:
    Context();
    ~Context();

    std::string dataOption;     // --data DIR
    bool dataGiven = false;     // --data was given (an empty DIR is refused)
    std::string costingOption;  // --costing fifo|lifo|avg
    bool assumeYes = false;     // --yes
    int exitCode = Ok;
    // Set by the commands that make a data set (init, demo): every other
    // command refuses a data directory that holds none of ours.
    bool makesDataSet = false;

    // Applies the global options; called before any command runs.
    void applyGlobalOptions();
    // The root object on the data directory. A command that writes asks for
    // the data directory's lock first: a second user is refused. Unless
    // makesDataSet, a directory without a data set of ours (no database, an
    // empty file, a link to a device, no inventory table) is refused.
    tInventory& inventory(bool writes);
    // The data directory's lock, taken by inventory(true).
    const InstanceLock& lock() const { return *lock_; }

private:
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<tInventory> inventory_;
};

// A command group adds its subcommands to the app; their callbacks do the
// work, print results on stdout and set ctx.exitCode when they fail without
// an exception. Exceptions are caught in main, printed and mapped to 1.
using Registrar = std::function<void(CLI::App& app, Context& ctx)>;

// Registers a command group at static-initialisation time.
struct CommandRegistration {
    explicit CommandRegistration(Registrar r);
};

// Marks a command that paints (fonts, pages): arvoinv then starts a
// QGuiApplication on the offscreen platform instead of a QCoreApplication,
// so the command works without a display.
struct GuiCommandRegistration {
    explicit GuiCommandRegistration(const char* command);
};

}  // namespace arvo::cli
