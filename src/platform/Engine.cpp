#include "platform/Engine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateFiles.h"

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
    bool first = true;
    while (std::getline(in, line)) {
        // Editors may start the file with a UTF-8 byte order mark.
        if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        first = false;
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
    // privileged user passes access() on a read-only mount too. The probe is
    // a new file of a name of its own, created exclusively and never through
    // a link, so nothing planted in the folder is opened or truncated.
    const fs::path probe = dir / (".arvo-write-test-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0 && errno == EEXIST) {
        // Left by a killed run of the same process number: remove the name
        // (a link is removed, never followed) and try once more.
        ::unlink(probe.c_str());
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    }
    if (fd < 0) {
        const int err = errno;
        if (err == ENOSPC || err == EDQUOT)
            throw EngineError("The data directory \"" + dir.string() + "\" cannot be written: " + failureReason(err) + ".");
        throw EngineError("The data directory \"" + dir.string() + "\" cannot be written.");
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

InstanceLock::~InstanceLock() = default;

namespace {

// A lock file that cannot be read (empty, damaged, unreadable) names no one.
// Its creator writes it at once, so one that stays unreadable for a moment
// is a leftover and not a lock being taken.
bool unreadableLock(QLockFile& lock, const QString& file) {
    if (!QFileInfo::exists(file)) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        qint64 pid = 0;
        QString host, app;
        if (lock.getLockInfo(&pid, &host, &app) && pid > 0) return false;
        if (!QFileInfo::exists(file)) return false;
        ::usleep(50 * 1000);
    }
    return true;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::acquire(const fs::path& dir, const std::string& program) {
    checkDataDirectory(dir);
    std::unique_ptr<InstanceLock> l(new InstanceLock);
    {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
            l->notices_.push_back({"The data directory \"" + dir.string() + "\" can be read by other users (mode " +
                                       mode + "); chmod 700 keeps its stock and cost data to its owner.",
                                   true});
        }
    }
    const fs::path lockPath = dir / kLockFile;
    const QString file = QString::fromStdString(lockPath.string());
    l->lock_ = std::make_unique<QLockFile>(file);
    l->lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
    if (unreadableLock(*l->lock_, file)) {
        // Removed by name: a link planted there goes, never its target.
        ::unlink(lockPath.c_str());
        l->notices_.push_back({"The lock file \"" + lockPath.string() +
                                   "\" named no process (it was empty or could not be read); taken over.",
                               false});
    }
    if (l->lock_->tryLock(0)) {
        makePrivate(lockPath);
        return l;
    }
    if (l->lock_->error() == QLockFile::UnknownError || l->lock_->error() == QLockFile::PermissionError) {
        // Not another user: the lock file could not be made.
        const int err = errno;
        std::error_code ec;
        const auto space = fs::space(dir, ec);
        const bool full = (err == ENOSPC || err == EDQUOT) || (!ec && space.available == 0);
        throw EngineError("The data directory \"" + dir.string() + "\" cannot be written" +
                          (full ? ": the disk is full." : "."));
    }
    qint64 pid = 0;
    QString host, app;
    l->lock_->getLockInfo(&pid, &host, &app);
    std::string who = app.isEmpty() ? std::string("another program") : app.toStdString();
    if (pid > 0) who += " (process " + std::to_string(pid) + (host.isEmpty() ? "" : " on " + host.toStdString()) + ")";
    throw EngineError("The data directory \"" + dir.string() + "\" is in use by " + who +
                      "; " + program + " cannot work on it at the same time.");
}

}  // namespace arvo
