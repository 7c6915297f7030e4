/*
 * Writes the application's files so that they stay private to their owner and are never written
 * through a planted link. replaceFile writes a new file beside the target, flushes it, renames it
 * over the target and then flushes the folder; any failure on that path removes the new file and
 * throws FileError, whose text comes from failureReason. Fd closes descriptors on every exit, and
 * injectedError lets tests make writeAll fail.
 */
#include "platform/PrivateFiles.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace arvo {

namespace {

// While nonzero, every writeAll fails with this errno before writing a byte, until it is set back
// to 0.
std::atomic<int> injectedError{0};

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// The errno travels in the FileError so that diskFull() can test it later.
[[noreturn]] void fail(const std::string& what, const fs::path& file, int err) {
    throw FileError("Cannot " + what + " " + quoted(file) + ": " + failureReason(err), err);
}

// Owns one descriptor. release() gives up ownership so the destructor does not close it again:
// replaceFile then closes it itself to check the result, and openPrivateAppend returns it to the
// caller.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

// Loops because write may write only part of the bytes, and retries when interrupted by a signal.
// Errors are thrown as a plain int errno, which replaceFile catches.
void writeAll(int fd, std::string_view bytes) {
    if (int e = injectedError.load()) {
        errno = e;
        throw errno;
    }
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// For example ".tmp4242-123456789". Because the open uses O_EXCL, a name that is already taken
// makes the open fail instead of reusing that file.
std::string tempSuffix() {
    static std::mt19937_64 gen{std::random_device{}()};
    return ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(gen() % 1000000000);
}

}  // namespace

bool FileError::diskFull() const { return err_ == ENOSPC || err_ == EDQUOT; }

std::string failureReason(int err) {
    if (err == ENOSPC || err == EDQUOT) return "the disk is full";
    return std::strerror(err);
}

void replaceFile(const fs::path& file, std::string_view bytes, const fs::path& workFile) {
    const fs::path temp =
        workFile.empty() ? file.parent_path() / (file.filename().string() + tempSuffix()) : workFile;
    // A caller's work file may be left over from an earlier run, so it is unlinked first. A
    // directory of that name stays, and the exclusive open then fails on it.
    if (!workFile.empty()) {
        struct stat st {};
        if (::lstat(temp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(temp.c_str());
    }
    // O_EXCL together with O_NOFOLLOW refuses any existing entry, a link included, so the data
    // only ever goes into a file created here.
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (fd.get() < 0) fail("write", file, errno);
    try {
        writeAll(fd.get(), bytes);
        // The data is flushed before the rename, so the name never points at a file whose contents
        // have not reached the disk. The result of close is checked too.
        if (::fsync(fd.get()) != 0) throw errno;
        if (::close(fd.release()) != 0) throw errno;
        if (::rename(temp.c_str(), file.c_str()) != 0) throw errno;
    } catch (int err) {
        ::unlink(temp.c_str());
        // The unlink above runs first, so the old file and its folder are left as they were.
        fail("write", file, err);
    }
    // The rename itself reaches the disk with the folder.
    Fd dir(::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Failures to open or flush the folder are not reported, because the new file is already in
    // place.
    if (dir.get() >= 0) ::fsync(dir.get());
}

int openPrivateAppend(const fs::path& file) {
    Fd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    // A link in the file's place fails O_NOFOLLOW with ELOOP, which is reported as EPERM.
    if (fd.get() < 0) fail("open", file, errno == ELOOP ? EPERM : errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail("open", file, errno);
    // A FIFO or device is refused; Fd closes the descriptor as the exception leaves.
    if (!S_ISREG(st.st_mode)) fail("open", file, EINVAL);
    return fd.release();
}

void createPrivateFile(const fs::path& file) {
    struct stat st {};
    // lstat does not follow a link, so a link in the file's place is seen as a link.
    if (::lstat(file.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return;
        throw FileError("The file " + quoted(file) + " is a link or not a regular file; it is not opened", EPERM);
    }
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    // EEXIST means the file appeared after the lstat and is accepted. The new descriptor is closed
    // at once, leaving an empty file.
    if (fd.get() < 0 && errno != EEXIST) fail("create", file, errno);
}

bool createPrivateDirectory(const fs::path& dir) {
    std::error_code ec;
    // An existing directory keeps its mode as it is.
    if (fs::is_directory(dir, ec)) return true;
    // Errors creating the parents stay in ec; mkdir below reports the failure instead.
    if (dir.has_parent_path() && dir.parent_path() != dir) fs::create_directories(dir.parent_path(), ec);
    if (::mkdir(dir.c_str(), kPrivateDirMode) != 0 && errno != EEXIST) fail("create the folder", dir, errno);
    // mkdir takes the umask away; a restrictive umask only narrows 0700 further.
    ::chmod(dir.c_str(), kPrivateDirMode);
    // Also false when mkdir found the directory created in the meantime.
    return false;
}

void makePrivate(const fs::path& file) {
    // O_NONBLOCK keeps the open of a FIFO from waiting. A link or a missing file ends the call
    // silently.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return;
    struct stat st {};
    // The type and mode are checked on the open descriptor, so fchmod changes the same file that
    // was checked.
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != kPrivateFileMode)
        ::fchmod(fd.get(), kPrivateFileMode);
}

void failFileWritesForTests(int err) { injectedError = err; }

}  // namespace arvo
