#pragma once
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
// Values set are kept in memory until Save(), which writes every changed key in one
// transaction (WAL journal, synchronous=FULL): a value set but not saved is lost if the game is
// killed, a saved one never is. The store does not save when it is destroyed; at a clean quit
// the application saves once more after the scene is gone, so the last scene's play time is
// kept.
//
// Each key holds an int or a string. Reading a key with the other kind (GetString on a key that
// holds an int, or the reverse) finds nothing and returns the default; HasKey is true for both
// kinds. Setting a key replaces its value and its kind.
//
// At opening, a file that is not a database or fails `PRAGMA quick_check` is renamed aside
// (prefs.db.corrupt-<UTC time>, with its -wal and -shm files), a fresh store is made in its
// place and one line on stderr says so; the game goes on with empty preferences. A file that
// cannot be opened for writing (a read-only data dir, a full disk, locked by another process) is
// left alone and read without writing: the stored values are kept, new ones live in memory only,
// and one line on stderr says that progress will not be saved. A store that cannot even be read
// starts empty, in memory only, again with one line on stderr. A save that fails (a disk that
// fills up during the run) says so once; each later save tries again.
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
    // Writes the changed keys. On a write error the changes stay pending for the next Save and
    // one line goes to stderr.
    void Save() override;

    const std::filesystem::path& path() const { return path_; }
    // Where a damaged file was moved at opening; empty when none was.
    const std::filesystem::path& movedAsideTo() const { return movedAside_; }
    // False when the store could not open its file for writing and keeps new values in memory
    // only.
    bool persistent() const;
    // True when the stored values were read from a file that cannot be written.
    bool readOnly() const { return readOnly_; }

  private:
    struct Db;
    using Value = std::variant<int, std::string>;

    void Open();
    void Set(const std::string& key, Value value);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    std::unique_ptr<Db> db_;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool readOnly_ = false;
    bool saveFailureReported_ = false;
};

}  // namespace gobble
