#include "platform/storage/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/data_file.h"

namespace gobble {

namespace {

// Opens the lock file itself, never what a link there leads to, and never blocks on a FIFO.
int OpenLockFile(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
}

bool IsRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The open file is still the one the name leads to (nobody replaced or removed it between our
// open and our lock): two games locking two different files would both think they hold it.
bool StillNamed(int fd, const std::filesystem::path& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Puts a fresh empty lock file where something that is not one stands (a dangling link, a loop
// of links, a FIFO): made under a name of its own, then renamed over the old name, which
// replaces the name only, never what a link led to.
bool ReplaceWithFreshFile(const std::filesystem::path& path, std::string& error) {
    std::string tmp = path.string() + ".new-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) : path_(dataDir / kFileName) {
    // A few rounds at most: each one that fails found the file replaced under it.
    for (int round = 0; round < 4; ++round) {
        std::string what;
        DataFileKind kind = InspectDataFile(path_, &what);
        std::error_code ec;
        // A link, even to a file, is replaced: the lock is taken on a file of the data dir.
        if (kind == DataFileKind::Regular &&
            std::filesystem::is_symlink(std::filesystem::symlink_status(path_, ec))) {
            kind = DataFileKind::Other;
            what = "a symbolic link";
        }
        if (kind == DataFileKind::Directory) {
            Broken("it is " + what);  // a directory cannot be renamed over
            return;
        }
        if (kind == DataFileKind::Other) {
            std::string why;
            if (!ReplaceWithFreshFile(path_, why)) {
                Broken("it is " + what + " and cannot be replaced: " + why);
                return;
            }
            replaced_ = what;
        }
        fd_ = OpenLockFile(path_);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS) && kind == DataFileKind::Regular)
            fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd_ < 0) {
            const int err = errno;
            if (err == ELOOP || err == ENXIO) continue;  // turned into a link or FIFO since
            error_ = std::strerror(err);
            // A data dir the game cannot write: nothing is saved there anyway.
            if (kind == DataFileKind::Missing && (err == EACCES || err == EROFS)) return;
            Broken(error_);
            return;
        }
        if (!IsRegular(fd_)) {
            ::close(fd_);
            fd_ = -1;
            continue;
        }
        int rc;
        do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc == 0 && StillNamed(fd_, path_)) {
            state_ = State::Held;
            return;
        }
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        if (rc == 0) continue;  // we locked a file that is no longer the lock file
        if (err == EWOULDBLOCK) {
            state_ = State::Busy;
        } else {
            Broken(std::strerror(err));
        }
        return;
    }
    Broken("it keeps changing while the game takes it");
}

void InstanceLock::Broken(const std::string& why) {
    state_ = State::Broken;
    error_ = why;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace gobble
