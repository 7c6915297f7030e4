// Files only their owner can read, written so that a crash or a full disk
// never leaves half a file under the final name.
//
// A backup holds the whole store (stock, costs, settings), so its folders
// are made 0700 and its files 0600 whatever the umask. Every file is
// written under a temporary name in its own folder, flushed to disk, and
// only then renamed over the final name; the folder is flushed after the
// rename so the new name survives a power cut.
//
// Errors: std::runtime_error naming the file and the system's reason
// ("No space left on device", "Permission denied").
#pragma once

#include <filesystem>
#include <string>

namespace arvo::backup {

// Creates the folder and its missing parents; folders this call makes are
// 0700. An existing folder is used as it is.
void makePrivateDir(const std::filesystem::path& dir);

// A name beside `file` that no other writer of this process or another uses.
std::filesystem::path temporaryBeside(const std::filesystem::path& file);

// Copies `from` to `to` under a temporary name, flushed, mode 0600; the
// caller renames it (commitFile). Returns the temporary name.
std::filesystem::path stageCopy(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes bytes the same way.
std::filesystem::path stageBytes(const std::string& bytes, const std::filesystem::path& to);

// Renames the staged file over `to` and flushes the folder.
void commitFile(const std::filesystem::path& staged, const std::filesystem::path& to);

// Flushes a file's or a folder's data to disk.
void syncPath(const std::filesystem::path& p);

// Removes a file, ignoring one that is not there.
void removeQuietly(const std::filesystem::path& p) noexcept;

// Lowercase hex SHA-256 of a file's bytes.
std::string sha256Of(const std::filesystem::path& file);

}  // namespace arvo::backup
