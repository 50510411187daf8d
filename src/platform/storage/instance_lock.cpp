/*
 * Tries for an exclusive lock without waiting and records the outcome in the state. The descriptor
 * stays open only while the lock is held.
 */
#include "platform/storage/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gobble {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) : path_(dataDir / kFileName) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // there, but read-only
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    int rc;
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK; only a call interrupted by a
    // signal is repeated.
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        state_ = State::Busy;
    } else {
        error_ = std::strerror(errno);
    }
    ::close(fd_);
    fd_ = -1;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace gobble
