// Files of our own: the data directory's files, the settings and the engine
// configuration hold stock and cost data or decide how it is valued, so
// they are created readable by their owner alone (0600, the data directory
// 0700) whatever the umask, are never opened through a link planted in
// their place, and are replaced whole (temporary file in the same folder,
// flushed, renamed) so that a full disk or a crash leaves the old file.
//
// Errors: FileError, whose text names the file and the reason; a full disk
// is said as such ("the disk is full").
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace arvo {

class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, int err) : std::runtime_error(what), err_(err) {}
    int error() const { return err_; }
    bool diskFull() const;

private:
    int err_;
};

inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateDirMode = 0700;

// The reason of a failed call, for a message: "the disk is full" for a full
// disk or an exhausted quota, else the system's text.
std::string failureReason(int err);

// Writes bytes as the whole new content of file: a new file 0600 beside it,
// written, flushed to disk and renamed over it. A failure leaves the old
// file as it was and throws FileError. A work file name of the caller's
// (in the same folder) replaces the generated one; a stale file or link of
// that name is removed first, never written through.
void replaceFile(const std::filesystem::path& file, std::string_view bytes,
                 const std::filesystem::path& workFile = {});

// Opens file for appending, creating it 0600 when missing; never through a
// link, and only a regular file. Returns the descriptor; throws FileError.
int openPrivateAppend(const std::filesystem::path& file);

// Creates file 0600 when it does not exist yet, without following a link
// (an empty file: the database engine then opens it). An existing regular
// file is left alone; a link or another kind of file is refused.
void createPrivateFile(const std::filesystem::path& file);

// Creates dir (and missing parents) with mode 0700. Returns true when dir
// already existed.
bool createPrivateDirectory(const std::filesystem::path& dir);

// Narrows an existing file of ours to 0600 (never through a link).
void makePrivate(const std::filesystem::path& file);

// Test seam: the next writes of replaceFile fail with errno err (0 ends it),
// as a full disk (ENOSPC) or a failing device (EIO) would.
void failFileWritesForTests(int err);

}  // namespace arvo
