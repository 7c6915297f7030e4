// arvoinv settings get|set|list: the settings file, through the same code
// the windows use. A value typed here is checked against its key's kind and
// range (config/SettingsCatalogue.h) before it is written.
#include <iostream>

#include "cli/Cli.h"
#include "config/Settings.h"
#include "config/SettingsCatalogue.h"

namespace arvo::cli {

namespace {

// get and set share one Args; settings requires exactly one subcommand, so only one of them fills
// and reads it in a run.
struct Args {
    std::string section, key, value;
    bool force = false;
};

// A DateTime default is shown as a phrase rather than as its stored text, a default that describes
// as nothing is shown as "empty", and any other default is appended after a semicolon.
std::string defaultText(const keys::KeyInfo& k) {
    std::string d = k.kind == keys::Kind::DateTime ? "the current date and time" : keys::describe(k, k.def);
    if (d.empty()) d = "empty";
    if (!k.otherDef.empty()) d += "; " + k.otherDef;
    return d;
}

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* settings = app.add_subcommand("settings", "Read, write or list the values of the settings file");
    settings->require_subcommand(1);
    auto args = std::make_shared<Args>();

    auto* get = settings->add_subcommand(
        "get", "Print the value of SECTION/KEY with the meaning of a coded value (the default when missing)");
    get->add_option("SECTION", args->section)->required();
    get->add_option("KEY", args->key)->required();
    // For a key the catalogue does not know, the raw stored string is printed (an empty line when
    // missing). For a known key, the read falls back to its default, so a missing key prints the
    // described default.
    get->callback([args] {
        auto s = OpenSettings(args->section);
        const keys::KeyInfo* k = keys::findKey(args->section, args->key);
        if (!k) {
            std::cout << s->ReadString(args->key, "") << '\n';
            return;
        }
        const std::string stored = s->ReadString(k->key, k->def);
        std::cout << keys::describe(*k, stored) << '\n';
    });

    auto* set = settings->add_subcommand("set", "Write VALUE as SECTION/KEY, checked against the key's range");
    set->add_option("SECTION", args->section)->required();
    set->add_option("KEY", args->key)->required();
    set->add_option("VALUE", args->value)->required();
    set->add_flag("--force", args->force, "Write a key the program does not know, as given");
    // An unknown key is written only with --force, as given and unchecked. Without --force, the
    // error says whether the section or only the key is unknown.
    set->callback([args] {
        const keys::KeyInfo* k = keys::findKey(args->section, args->key);
        if (!k) {
            if (!args->force) {
                if (!keys::knownSection(args->section))
                    throw SettingsError("The settings file has no section \"" + args->section +
                                        "\" (see arvoinv settings list; --force writes it anyway)");
                throw SettingsError("The section " + args->section + " has no key \"" + args->key +
                                    "\" (see arvoinv settings list; --force writes it anyway)");
            }
            OpenSettings(args->section)->WriteString(args->key, args->value);
            return;
        }
        // The section is opened by the catalogue entry's own name, and writeChecked checks the
        // value against the key's kind and range before writing.
        auto s = OpenSettings(k->section);
        keys::writeChecked(*k, *s, args->value);
    });

    auto* list = settings->add_subcommand("list", "Every key of the settings file: value, default, range and meaning");
    // Keys come in catalogue order, and the settings file is reopened with a new header whenever
    // the section changes; a section that appears again after another one gets a second header.
    list->callback([] {
        std::string section;
        std::unique_ptr<Settings> s;
        for (const keys::KeyInfo& k : keys::catalogue()) {
            if (k.section != section) {
                section = k.section;
                s = OpenSettings(section);
                std::cout << '[' << section << "]\n";
            }
            // HasKey separates a key that is absent from one stored as empty, so only the absent
            // one prints "(not set)".
            const bool set = s->HasKey(k.key);
            std::cout << k.key << " = " << (set ? keys::describe(k, s->ReadString(k.key, "")) : "(not set)")
                      << "\n    default " << defaultText(k) << "; takes " << keys::rangeText(k) << "\n    "
                      << k.meaning << '\n';
        }
    });
    (void)ctx;
});

}  // namespace
}  // namespace arvo::cli
