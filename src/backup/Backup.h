// Backup and restore of the whole data set.
//
// A backup folder holds, side by side:
// - "ArvoInventory.db": one consistent copy of the database, taken through
//   SQLite's online backup API (never a file copy of the live file, which
//   in WAL mode can miss the newest pages). Every table travels inside it:
//   the layer tables, the snapshot generations and the recalculation marker.
//   The copy is a self-contained file (rollback journal, no -wal beside it).
// - the settings file "ipin424.cgr" and the transferred-report lists of the
//   transfer folder, when they exist;
// - "ArvoInventory.manifest": when and by which version it was made, the
//   SHA-256 of every file above, the row count of every table and the three
//   running values.
// Every file is written under a temporary name and renamed when complete,
// so a backup that fails leaves the previous one in place. Folders are
// made 0700, files 0600.
//
// A restore is all or nothing: the copy is placed beside the live database
// and checked (SHA-256 against the manifest, SQLite's integrity check, the
// layout of every table, the row counts and running values against the
// manifest); the settings file and lists are staged beside theirs; then the
// files are renamed into place and the database is swapped in through the
// backup API inside one write transaction on the live connection. A failure
// at any point leaves the current data, settings and lists exactly as they
// were. Afterwards the root object reloads its running values and the
// costing system is read again from the restored settings.
//
// Both need the data directory's instance lock: the caller proves it holds
// it (a second process working on the data is refused when it takes it).
//
// Errors: BackupError with a text fit to show the user; db::Error from the
// engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Money.h"

namespace arvo {
class tInventory;
class InstanceLock;
}  // namespace arvo

namespace arvo::backup {

class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kManifestFile = "ArvoInventory.manifest";
inline constexpr const char* kDefaultBackupFolder = "Inventory Backup";
inline constexpr const char* kBackupCaption = "Backing Up Files - Please Be Patient ...";
inline constexpr const char* kRestoreCaption = "Restoring Files - Please Be Patient ...";
inline constexpr const char* kSameFolderQuestion =
    "Backup Directory cannot be the same as Working Directory. \rDo you want to use a Backup Directory inside "
    "this Directory instead?";
inline constexpr const char* kNoTablesQuestion = "Item Table nor Facility Table not found in this directory, Continue?";

// The transferred-report lists of the transfer folder.
inline constexpr const char* kTransferredLists[] = {"TransferredPollIDCRS.dat", "TransferredPollIDSam.dat",
                                                    "TransferredPollIDSharp.dat", "TransferredPollIDTEC.dat"};

// Where the files of a data set live.
struct Places {
    std::filesystem::path dataDir;
    std::filesystem::path settingsFile;
    std::filesystem::path transferDir;
    // The data directory given, the settings file and transfer folder of
    // this machine (settingsFilePath(), transferDir()).
    static Places of(const std::filesystem::path& dataDir);
};

struct Manifest {
    Timestamp createdAt = 0;
    std::string programVersion;
    std::map<std::string, std::string> sha256;  // file name -> hex digest; the database among them
    std::map<std::string, std::int64_t> rowCounts;
    Money FIFOValue, LIFOValue, AVGValue;

    std::string toJson() const;
    // Throws BackupError naming the file for anything that is not a manifest.
    static Manifest fromJson(const std::string& text, const std::filesystem::path& file);
};

struct Options {
    // Called at named points of the work ("staged", "checked", "files",
    // "database" while the database is being copied in): a test makes it
    // throw to prove that a failure there changes nothing.
    std::function<void(std::string_view point)> faultPoint;
    // Called with a caption and position while the work goes on.
    std::function<void(long long position, long long range)> progress;
};

// Writes a backup of the data set into `folder` (created when missing).
// Returns its manifest.
Manifest writeBackup(tInventory& inventory, const InstanceLock& lock, const Places& places,
                     const std::filesystem::path& folder, const Options& options = {});

// The manifest of a backup folder, after the checks of the folder itself
// (it holds our database copy and a readable manifest).
Manifest readManifest(const std::filesystem::path& folder);

// What a backup folder holds, checked as a restore checks it: the manifest,
// the SHA-256 of every file, SQLite's integrity check, every table's layout,
// the row counts and the running values. Throws BackupError naming the
// first problem (a folder of the older table-file layout included).
Manifest verifyBackup(const std::filesystem::path& folder);

// Replaces the data set with the backup in `folder`, all or nothing.
// `confirmNoTables` is asked when the copy holds neither the item nor the
// facility table; false stops with nothing changed (and returns false).
bool restoreBackup(tInventory& inventory, const InstanceLock& lock, const Places& places,
                   const std::filesystem::path& folder, const std::function<bool()>& confirmNoTables,
                   const Options& options = {});

// The user's operation: with `backup` true the source is the data directory
// and the destination the backup folder; false restores from the source.
// Relative paths count from the current folder. Asks the same-folder and
// the no-tables questions through LogMessageDlg, shows the progress window,
// and returns the backup folder it used, or nothing when the user declined
// (nothing changed).
std::optional<std::filesystem::path> BackUpFiles(tInventory& inventory, const InstanceLock& lock, const std::filesystem::path& source,
                 const std::filesystem::path& destination, bool backup, const Places& places,
                 const Options& options = {});

}  // namespace arvo::backup
