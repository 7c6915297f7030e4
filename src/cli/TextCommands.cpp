// arvoinv import | export ENTITY [FILE]: the master tables as text files,
// through the same code as the list windows' Import and Export commands.
// Defaults (file name, range, fields) come from the settings file's
// section Maintenance; a FILE given here counts from the current folder.
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <optional>
#include <sstream>

#include "app/Inventory.h"
#include "cli/Cli.h"
#include "cli/ReadSnapshot.h"
#include "textio/MasterData.h"

namespace arvo::cli {

namespace {

// Result lines go to stdout as they come; messages reach the terminal
// through the message log (stderr).
class PrintedResults : public textio::Results {
public:
    explicit PrintedResults(std::ostream& out = std::cout) : out_(out) {}

protected:
    void lineAdded(const std::string& line) override { out_ << line << '\n'; }

private:
    std::ostream& out_;
};

// A scratch folder of this call, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "arvoinv-XXXXXX").string();
        if (!::mkdtemp(templ.data())) throw std::runtime_error("Cannot create a scratch folder for the export");
        dir_ = templ;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

std::vector<std::string> entityNames() {
    std::vector<std::string> out;
    for (const auto& me : textio::masterEntities()) out.push_back(me.name);
    return out;
}

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream ss(list);
    for (std::string item; std::getline(ss, item, ',');) {
        auto b = item.find_first_not_of(" \t"), e = item.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
    }
    return out;
}

struct ImportArgs {
    std::string entity, file;
    bool noHeader = false;
};

struct ExportArgs {
    std::string entity, file, fields;
    std::optional<double> from, to;
};

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    const std::string entityHelp = "facility, department, item, itemtype, location, vendor or superitem";

    auto in = std::make_shared<ImportArgs>();
    auto* imp = app.add_subcommand("import", "Merge a text file into a master table");
    imp->add_option("ENTITY", in->entity, entityHelp)->required()->check(CLI::IsMember(entityNames()));
    imp->add_option("FILE", in->file, "The file to read (default: the settings' import file)");
    imp->add_flag("--no-header", in->noHeader, "The file has no header line: every field in table order");
    imp->callback([in, &ctx] {
        const textio::Entity e = *textio::entityByName(in->entity);
        textio::ImportOptions o = textio::ImportOptions::fromSettings(e);
        if (!in->file.empty()) o.fileName = std::filesystem::absolute(in->file).string();
        o.header = !in->noHeader;
        PrintedResults results;
        textio::MasterResult r = textio::ImportMasterData(ctx.inventory(/*writes=*/true).session(), e, o, results);
        std::cout << r.rows << " lines merged: " << r.inserted << " added, " << r.updated << " updated, " << r.skipped
                  << " skipped\n";
        if (r.outcome == textio::Outcome::Failed) ctx.exitCode = Failure;
    });

    auto out = std::make_shared<ExportArgs>();
    auto* exp = app.add_subcommand("export", "Write a master table to a text file");
    exp->add_option("ENTITY", out->entity, entityHelp)->required()->check(CLI::IsMember(entityNames()));
    exp->add_option("FILE", out->file, "The file to write (default: the settings' export file)");
    exp->add_option("--from", out->from, "First identifier exported");
    exp->add_option("--to", out->to, "Last identifier exported");
    exp->add_option("--fields", out->fields, "Comma-separated field names to export (default: the settings')")
        ->option_text("LIST");
    exp->callback([out, &ctx] {
        const textio::Entity e = *textio::entityByName(out->entity);
        textio::ExportOptions o = textio::ExportOptions::fromSettings(e);
        // "-" is standard output: the file is made in a scratch folder and
        // printed; the summary goes to stderr so that only the rows are printed.
        const bool toStdout = out->file == "-";
        std::optional<ScratchDir> scratch;
        if (toStdout) {
            scratch.emplace();
            o.fileName = (scratch->path() / "export.txt").string();
        } else if (!out->file.empty()) {
            o.fileName = std::filesystem::absolute(out->file).string();
        }
        if (out->from) o.from = *out->from;
        if (out->to) o.to = *out->to;
        if (!out->fields.empty())
            textio::selectFieldsByName(textio::exportTableDef(e), splitList(out->fields), o.fields, o.fields2);
        PrintedResults results(toStdout ? std::cerr : std::cout);
        const auto state = readOneState(ctx.inventory(/*writes=*/false));
        textio::MasterResult r = textio::ExportMasterData(ctx.inventory(/*writes=*/false).session(), e, o, results);
        if (r.outcome != textio::Outcome::Completed) return;
        if (!toStdout) {
            std::cout << r.rows << " rows written to " << r.file.string() << '\n';
            return;
        }
        for (const auto& entry : std::filesystem::directory_iterator(scratch->path()))
            if (entry.path() != r.file)
                throw std::runtime_error("The export of " + out->entity +
                                         " has a companion file for its long texts; give a file name instead of -");
        std::ifstream in(r.file, std::ios::binary);
        // An empty stream buffer would mark cout failed though nothing was lost.
        if (std::filesystem::file_size(r.file) > 0) std::cout << in.rdbuf();
        std::cerr << r.rows << " rows written to standard output\n";
    });
});

}  // namespace
}  // namespace arvo::cli
