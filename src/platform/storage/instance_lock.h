#pragma once
#include <filesystem>
#include <string>

namespace gobble {

// One running game per data directory: two at once would each save over what the other saved
// (each keeps its own copy of the preferences in memory). The lock is an advisory lock (flock)
// on gobble.lock in the data directory, held while this object lives; the system drops it when
// the process ends, however it ends, so a killed game never leaves a stale lock.
class InstanceLock {
  public:
    static constexpr const char* kFileName = "gobble.lock";
    enum class State {
        Held,        // this process holds the lock
        Busy,        // another process holds it
        Unlockable,  // the lock file cannot be made (a read-only data dir): nothing is saved
                     // there anyway, so the game goes on without the lock
        Broken       // something that cannot be taken stands where the lock file goes (a
                     // directory, a file the game may not open): the game does not start, since
                     // it could not keep a second one off its save
    };

    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    const std::filesystem::path& path() const { return path_; }
    // Why the lock file cannot be made (Unlockable) or taken (Broken).
    const std::string& error() const { return error_; }
    // What stood where the lock file goes and was replaced by a fresh lock file (a dangling
    // link, a loop of links, a FIFO); empty when nothing was.
    const std::string& replaced() const { return replaced_; }

  private:
    void Broken(const std::string& why);

    std::filesystem::path path_;
    int fd_ = -1;
    State state_ = State::Unlockable;
    std::string error_;
    std::string replaced_;
};

}  // namespace gobble
