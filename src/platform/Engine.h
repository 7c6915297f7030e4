// Engine: where things live on this machine.
//
// The alias registry is the INI file "engine.cfg" in the engine folder
// ($ARVO_ENGINE_DIR, else $XDG_CONFIG_HOME/arvo-inventory, else
// ~/.config/arvo-inventory). Its section [Aliases] maps alias names,
// compared without regard to case, to directories. The program only reads
// it, anew at every lookup; the installer and ./scripts/run write it.
//
// The data directory is the alias "ARVO INVENTORY" unless a front end set an
// override for the run (arvoinv --data DIR).
//
// Errors: EngineError, with a text fit to show the user.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QLockFile;

namespace arvo {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kAlias = "ARVO INVENTORY";
inline constexpr const char* kDatabaseFile = "ArvoInventory.db";
inline constexpr const char* kLockFile = "ArvoInventory.lock";

std::filesystem::path engineDir();
std::filesystem::path engineConfigFile();

// The directory recorded for the alias; throws EngineError when the
// configuration or the alias is missing.
std::filesystem::path AliasPath(const std::string& alias);

// The data directory for this run: the override, else AliasPath(kAlias).
std::filesystem::path dataDir();
void setDataDirOverride(std::optional<std::filesystem::path> dir);

// The program directory: the executable's folder when it is writable, else
// $XDG_DATA_HOME/arvo-inventory. Computed once.
std::filesystem::path programDir();
// The transfer folder "Data" below the program directory, created when
// missing.
std::filesystem::path transferDir();

// Checks that dir exists and can be written; throws EngineError naming the
// directory otherwise.
void checkDataDirectory(const std::filesystem::path& dir);

// One user at a time: a lock file in the data directory held for as long as
// this object lives. acquire() throws EngineError naming the directory and
// the process (number and host) that holds it. A lock that names no live
// process of this program on this host, or that cannot be read at all, is
// stale and taken over; notices() then says so, for the caller's log, as it
// says when the data directory can be read by other users. A lock that
// cannot be created (a full disk) says so rather than "in use".
class InstanceLock {
public:
    ~InstanceLock();
    static std::unique_ptr<InstanceLock> acquire(const std::filesystem::path& dir,
                                                 const std::string& program);
    struct Notice {
        std::string text;
        bool once;  // a lasting state, to be logged once rather than at every start
    };
    const std::vector<Notice>& notices() const { return notices_; }

private:
    InstanceLock() = default;
    std::unique_ptr<QLockFile> lock_;
    std::vector<Notice> notices_;
};

}  // namespace arvo
