// arvoinv settings get|set: the settings file, through the same code the
// windows use.
#include <iostream>

#include "config/Settings.h"
#include "cli/Cli.h"

namespace arvo::cli {

namespace {

struct Args {
    std::string section, key, value;
};

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* settings = app.add_subcommand("settings", "Read or write a value of the settings file");
    settings->require_subcommand(1);
    auto args = std::make_shared<Args>();

    auto* get = settings->add_subcommand("get", "Print the value of SECTION/KEY (empty when missing)");
    get->add_option("SECTION", args->section)->required();
    get->add_option("KEY", args->key)->required();
    get->callback([args] {
        auto s = OpenSettings(args->section);
        std::cout << s->ReadString(args->key, "") << '\n';
    });

    auto* set = settings->add_subcommand("set", "Write VALUE as SECTION/KEY");
    set->add_option("SECTION", args->section)->required();
    set->add_option("KEY", args->key)->required();
    set->add_option("VALUE", args->value)->required();
    set->callback([args] {
        auto s = OpenSettings(args->section);
        s->WriteString(args->key, args->value);
    });
    (void)ctx;
});

}  // namespace
}  // namespace arvo::cli
