/*
 * Refuses output paths that would land on the program's own files or on each other. protectedFiles
 * lists the data directory's files when a data directory is known, plus the engine configuration
 * and the settings file. checkOutputFile compares the target with each of them through sameFile
 * and then refuses any existing path that is not a regular file. checkDistinctOutputs compares
 * every pair of outputs of one call.
 */
#include "config/OutputGuard.h"

#include <optional>
#include <utility>

#include "config/Settings.h"
#include "platform/Engine.h"

namespace fs = std::filesystem;

namespace arvo {

namespace {

// The path with every link resolved, as far as it exists.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    // weakly_canonical follows links through the part of the path that exists and keeps the rest
    // lexical; on error, the absolute normalized path is used.
    fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? fs::absolute(p).lexically_normal() : r;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    // Equal resolved paths also match files not yet made; equivalent catches hard links, whose
    // names differ, but only when both files exist.
    if (resolved(a) == resolved(b)) return true;
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

std::vector<std::pair<fs::path, std::string>> protectedFiles() {
    std::vector<std::pair<fs::path, std::string>> out;
    std::optional<fs::path> data;
    try {
        data = dataDir();
    } catch (const std::exception&) {
        // No data directory known: nothing of it to protect.
    }
    if (data) {
        const std::string of = " of the data directory \"" + data->string() + "\"";
        const fs::path db = *data / kDatabaseFile;
        out.emplace_back(db, "the inventory database" + of);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            out.emplace_back(db.string() + suffix, "a companion of the inventory database" + of);
        out.emplace_back(*data / kLockFile, "the lock file" + of);
        out.emplace_back(*data / "LogFile.txt", "the message log" + of);
        out.emplace_back(*data / "TempLog.txt", "the message log's work file" + of);
    }
    out.emplace_back(engineConfigFile(), "the database engine configuration");
    out.emplace_back(settingsFilePath(), "the settings file");
    return out;
}

}  // namespace

void checkOutputFile(const fs::path& file) {
    const std::string name = "\"" + file.string() + "\"";
    for (const auto& [own, what] : protectedFiles())
        if (sameFile(file, own)) throw OutputRefused("Refusing to write " + name + ": it is " + what + ".");
    std::error_code ec;
    // status follows links, so a link to a folder counts as a folder; a missing path passes.
    const fs::file_status st = fs::status(file, ec);
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw OutputRefused("Refusing to write " + name + ": it exists and is not a regular file" +
                            (fs::is_directory(st) ? " (a folder)." : "."));
}

void checkDistinctOutputs(const std::vector<fs::path>& files) {
    // Every pair is compared once, and the later entry of a clashing pair is the one named.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j)
            if (!files[i].empty() && !files[j].empty() && sameFile(files[i], files[j]))
                throw OutputRefused("Refusing to write \"" + files[j].string() +
                                    "\" twice: two outputs of one call name the same file.");
}

}  // namespace arvo
