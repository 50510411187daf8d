#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "platform/services.h"

namespace gobble {

// The preference store on disk: an SQLite file, prefs.db, in the data directory.
//
// Values set are kept in memory. Save() asks for them to be kept; the engine's Flush() at the
// end of the frame writes every changed key in one transaction, so that values saved in the
// same frame (a level's bonus and its completion) are stored together or not at all, and a
// frame with a hundred pickups costs one commit. The journal is WAL with synchronous=NORMAL: a
// commit that returned survives a killed game, and the main thread never waits for the disk to
// sync on a commit. A value set but not flushed is lost if the game is killed, a flushed one
// never is. Destroyed, the store writes what a Save asked for and no Flush wrote yet, and
// nothing that was set without a Save; at a clean quit the application saves once more after
// the scene is gone (FlushBeforeExit), so the last scene's play time is kept.
//
// Each key holds an int or a string. Reading a key with the other kind (GetString on a key that
// holds an int, or the reverse) finds nothing and returns the default; HasKey is true for both
// kinds. Setting a key replaces its value and its kind.
//
// Another program holding the store's write lock makes one commit wait briefly (100 ms); after
// that no commit in a frame waits: the values stay in memory, the commit is tried again a
// second later, and one line on stderr says so. The commit at quit waits up to 2 s.
//
// At opening, a file that is not a database (cut short, overwritten, not a file at all) or fails
// `PRAGMA quick_check` is renamed aside (prefs.db.corrupt-<UTC time>, with its -wal and -shm
// files) and a fresh store is made in its place holding every row of the damaged one that
// still reads; one line on stderr says so. SQLite's own files beside it (-journal, -wal, -shm)
// that are not files (a FIFO) are moved aside first. A file that cannot be opened for writing (a
// read-only data dir, a full disk, locked by another process) is left alone and read without
// writing: the stored values are kept, new ones live in memory only, and one line on stderr
// says that progress will not be saved. A store that cannot even be read starts empty, in
// memory only, again with one line on stderr. A save that fails (a disk that fills up during
// the run) says so once; each later save tries again.
class SqlitePreferenceStore : public PreferenceStore {
  public:
    static constexpr const char* kFileName = "prefs.db";

    explicit SqlitePreferenceStore(const std::filesystem::path& dataDir);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    // Asks for the changed keys to be written by the next Flush.
    void Save() override;
    // Writes the changed keys if a Save asked for it. On a write error the changes stay pending
    // for the next Flush and one line goes to stderr.
    void Flush() override;
    void FlushBeforeExit() override;

    const std::filesystem::path& path() const { return path_; }
    // Where a damaged file was moved at opening; empty when none was.
    const std::filesystem::path& movedAsideTo() const { return movedAside_; }
    // False when the store could not open its file for writing and keeps new values in memory
    // only.
    bool persistent() const;
    // True when the stored values were read from a file that cannot be written.
    bool readOnly() const { return readOnly_; }
    // How many values of a damaged file were kept in the fresh store at opening.
    int salvaged() const { return salvagedCount_; }
    // Commits tried and done, and the tries that waited for another program's lock in a frame.
    int commitTries() const { return commitTries_; }
    int commits() const { return commits_; }
    int briefWaitTries() const { return briefWaitTries_; }
    // How long a commit refused by another program's lock waits before it is tried again.
    void SetLockRetryInterval(std::chrono::milliseconds interval) { lockRetryInterval_ = interval; }

  private:
    struct Db;
    using Value = std::variant<int, std::string>;

    void Open();
    void ClearSideFiles();
    void Set(const std::string& key, Value value);
    void Commit(int waitMs);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    std::unique_ptr<Db> db_;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool readOnly_ = false;
    bool sideFileStuck_ = false;
    bool savePending_ = false;
    bool saveFailureReported_ = false;
    bool lockedOut_ = false;
    bool lockReported_ = false;
    bool exitFlushTried_ = false;
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::milliseconds lockRetryInterval_{1000};
    int salvagedCount_ = 0;
    int commitTries_ = 0;
    int commits_ = 0;
    int briefWaitTries_ = 0;
};

}  // namespace gobble
