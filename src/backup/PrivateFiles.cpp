/*
 * Writes files so that a failure never leaves a partial file under the final name. stageCopy and
 * stageBytes create an exclusive temporary beside the target through openStaged, write it fully,
 * then flush and close it in finishStaged, and return the temporary name. commitFile renames that
 * name over the target and flushes the folder. If staging fails, the temporary is removed before
 * the error is rethrown. Fd closes descriptors on every exit path, and sha256Of streams a file
 * through Qt's hash.
 */
#include "backup/PrivateFiles.h"

#include <QCryptographicHash>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace arvo::backup {

namespace {

// The message ends with errno's text; callers that clean up first save errno, because the cleanup
// can overwrite it.
[[noreturn]] void fail(const std::string& what, const fs::path& p, int err) {
    throw std::runtime_error(what + " \"" + p.string() + "\": " + std::strerror(err));
}

// Sole owner of a descriptor, closed on scope exit, so an exception from a read or write does not
// leak it; copying is deleted so two owners never close the same number.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // close() reports the last write errors of some file systems.
    int release() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// write may take fewer bytes than asked or be interrupted; asking for 65536 and getting 40000
// leaves 25536 for the next pass.
void writeAll(int fd, const char* data, size_t n, const fs::path& p) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write", p, errno);
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
}

// Opens a fresh temporary file beside `to`, 0600, never through a link.
int openStaged(const fs::path& to, fs::path& staged) {
    staged = temporaryBeside(to);
    // O_EXCL fails if the name already exists and O_NOFOLLOW refuses a symlink as the last
    // component, so an existing entry is never written through.
    int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail("Cannot create", staged, errno);
    ::fchmod(fd, 0600);  // whatever the umask
    return fd;
}

// Each failure removes the temporary before throwing, with errno saved first; release() clears the
// descriptor so the destructor does not close it a second time.
void finishStaged(Fd& fd, const fs::path& staged) {
    if (::fsync(fd.get()) != 0) {
        int err = errno;
        removeQuietly(staged);
        fail("Cannot write", staged, err);
    }
    if (fd.release() != 0) {
        int err = errno;
        removeQuietly(staged);
        fail("Cannot write", staged, err);
    }
}

}  // namespace

void makePrivateDir(const fs::path& dir) {
    // Parents are made first, recursively; a root's parent_path equals itself and is mapped to
    // empty to end the recursion, and EEXIST covers a folder created meanwhile.
    if (dir.empty() || fs::is_directory(dir)) return;
    makePrivateDir(dir.parent_path() == dir ? fs::path() : dir.parent_path());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) fail("Cannot create the folder", dir, errno);
    ::chmod(dir.c_str(), 0700);
}

fs::path temporaryBeside(const fs::path& file) {
    // Process id plus a process-wide atomic counter: "/d/.a.db.tmp-4242-0", then "-1", so threads
    // and processes never pick the same name.
    static std::atomic<unsigned> counter{0};
    return file.parent_path() /
           ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

fs::path stageCopy(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) fail("Cannot read", from, errno);
    fs::path staged;
    Fd out(openStaged(to, staged));
    char buf[1 << 16];
    // Once the temporary exists, any failure removes it and rethrows, while out's destructor
    // closes the descriptor.
    try {
        for (;;) {
            ssize_t r = ::read(in.get(), buf, sizeof buf);
            if (r < 0) {
                if (errno == EINTR) continue;
                fail("Cannot read", from, errno);
            }
            if (r == 0) break;
            writeAll(out.get(), buf, static_cast<size_t>(r), staged);
        }
    } catch (...) {
        removeQuietly(staged);
        throw;
    }
    finishStaged(out, staged);
    return staged;
}

fs::path stageBytes(const std::string& bytes, const fs::path& to) {
    fs::path staged;
    Fd out(openStaged(to, staged));
    try {
        writeAll(out.get(), bytes.data(), bytes.size(), staged);
    } catch (...) {
        removeQuietly(staged);
        throw;
    }
    finishStaged(out, staged);
    return staged;
}

void commitFile(const fs::path& staged, const fs::path& to) {
    if (::rename(staged.c_str(), to.c_str()) != 0) fail("Cannot replace", to, errno);
    // Flushing the folder makes the rename itself durable; a bare file name has an empty parent,
    // so "." is used.
    syncPath(to.parent_path().empty() ? fs::path(".") : to.parent_path());
}

void syncPath(const fs::path& p) {
    Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) fail("Cannot open", p, errno);
    // EINVAL is accepted because some file systems do not support fsync on that kind of
    // descriptor.
    if (::fsync(fd.get()) != 0 && errno != EINVAL) fail("Cannot flush", p, errno);
}

void removeQuietly(const fs::path& p) noexcept {
    std::error_code ec;
    fs::remove(p, ec);
}

std::string sha256Of(const fs::path& file) {
    Fd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) fail("Cannot read", file, errno);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The 1 MiB buffer lives off the stack and is per thread, so concurrent hashes never share it.
    static thread_local char buf[1 << 20];
    for (;;) {
        ssize_t r = ::read(in.get(), buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            fail("Cannot read", file, errno);
        }
        if (r == 0) break;
        hash.addData(QByteArrayView(buf, r));
    }
    return hash.result().toHex().toStdString();
}

}  // namespace arvo::backup
