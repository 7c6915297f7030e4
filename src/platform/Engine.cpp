#include "platform/Engine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace arvo {

namespace {

std::optional<fs::path> dataOverride;

fs::path homeDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::temp_directory_path();
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool isWritableDir(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

fs::path engineDir() {
    if (const char* e = std::getenv("ARVO_ENGINE_DIR"); e && *e) return fs::path(e);
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return fs::path(x) / "arvo-inventory";
    return homeDir() / ".config" / "arvo-inventory";
}

fs::path engineConfigFile() { return engineDir() / "engine.cfg"; }

fs::path AliasPath(const std::string& alias) {
    // A plain reader rather than QSettings: QSettings treats "\" and some
    // characters in keys specially, and alias names hold blanks.
    fs::path cfg = engineConfigFile();
    std::ifstream in(cfg);
    if (!in)
        throw EngineError("The database engine configuration \"" + cfg.string() +
                          "\" cannot be read, so the alias \"" + alias + "\" is unknown.");
    std::string line, section;
    const std::string wanted = upper(trim(alias));
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = upper(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        if (section != "ALIASES") continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (upper(trim(line.substr(0, eq))) == wanted) {
            std::string value = trim(line.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value.empty()) break;
            if (value.size() > 260)
                throw EngineError("The path of the alias \"" + alias + "\" is longer than 260 characters.");
            return fs::path(value);
        }
    }
    throw EngineError("Unknown database alias: " + alias + " (not found in \"" + cfg.string() + "\").");
}

fs::path dataDir() { return dataOverride ? *dataOverride : AliasPath(kAlias); }

void setDataDirOverride(std::optional<fs::path> dir) { dataOverride = std::move(dir); }

fs::path programDir() {
    static const fs::path dir = [] {
        fs::path exe;
        if (QCoreApplication::instance())
            exe = QCoreApplication::applicationDirPath().toStdString();
        else {
            std::error_code ec;
            exe = fs::read_symlink("/proc/self/exe", ec).parent_path();
        }
        if (!exe.empty() && isWritableDir(exe)) return exe;
        fs::path base;
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
            base = x;
        else
            base = homeDir() / ".local" / "share";
        return base / "arvo-inventory";
    }();
    return dir;
}

fs::path transferDir() {
    fs::path dir = programDir() / "Data";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void checkDataDirectory(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw EngineError("The data directory \"" + dir.string() + "\" does not exist.");
    // Ask the file system itself rather than the permission bits: a
    // privileged user passes access() on a read-only mount too.
    fs::path probe = dir / ".arvo-write-test";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) throw EngineError("The data directory \"" + dir.string() + "\" cannot be written.");
    std::fclose(f);
    fs::remove(probe, ec);
}

InstanceLock::~InstanceLock() = default;

std::unique_ptr<InstanceLock> InstanceLock::acquire(const fs::path& dir, const std::string& program) {
    checkDataDirectory(dir);
    std::unique_ptr<InstanceLock> l(new InstanceLock);
    QString file = QString::fromStdString((dir / "ArvoInventory.lock").string());
    l->lock_ = std::make_unique<QLockFile>(file);
    l->lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
    if (l->lock_->tryLock(0)) return l;
    qint64 pid = 0;
    QString host, app;
    l->lock_->getLockInfo(&pid, &host, &app);
    std::string who = app.isEmpty() ? std::string("another program") : app.toStdString();
    if (pid > 0) who += " (process " + std::to_string(pid) + (host.isEmpty() ? "" : " on " + host.toStdString()) + ")";
    throw EngineError("The data directory \"" + dir.string() + "\" is in use by " + who +
                      "; " + program + " cannot work on it at the same time.");
}

}  // namespace arvo
