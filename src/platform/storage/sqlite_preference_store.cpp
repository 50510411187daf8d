#include "platform/storage/sqlite_preference_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/storage/data_file.h"

namespace gobble {

namespace fs = std::filesystem;

namespace {

// Every statement is a constant: keys and values only ever travel as bound parameters.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs ORDER BY key";
constexpr const char* kSelectAllBackwards = "SELECT key, value FROM prefs ORDER BY key DESC";

// How long a commit may wait for another program's write to end: at opening and at quit
// (outside any frame), and once in a frame. After a commit found the store locked, commits in
// a frame do not wait at all: the values stay in memory and the commit is tried again a while
// later.
constexpr int kPatientWaitMs = 2000;
constexpr int kBriefWaitMs = 100;

// The first bytes of every SQLite database file.
constexpr char kHeader[] = "SQLite format 3";

// A file that is there but does not start as a database (cut short, overwritten): SQLite
// would take a file shorter than its header for an empty database and write over it.
bool LacksDatabaseHeader(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[sizeof kHeader] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n < sizeof head || std::memcmp(head, kHeader, sizeof head) != 0;
}

// The first line of an integrity report that names a fault ("On tree page 6 cell 5: ...").
std::string FirstFault(const std::string& report) {
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        std::string line = report.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        start = end + 1;
    }
    return report;
}

bool IsBusyCode(int code) {
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// Why an opening failed: the file is damaged (move it aside) or merely unavailable (leave it).
enum class OpenFailure { None, Damaged, Unavailable };

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT. Without the mask such codes would count as unavailable.
bool IsDamageCode(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT ||
           code == SQLITE_ERROR;  // SQLITE_ERROR: a database, but not one holding our table
}

// A file: URI for `path` (for the query parameters of read-only opening).
std::string FileUri(const fs::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    // The bytes are read as unsigned because std::isalnum and the table index below need
    // non-negative values. A space (0x20) becomes %20, and a '?' in the path becomes %3F, so it
    // cannot start the query part early.
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

struct SqlitePreferenceStore::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::string error;  // the last failure, for messages

    ~Db() { Close(); }
    // The statement is finalized before its connection is closed. Both pointers are nulled, so
    // calling this again, as the destructor may, does nothing.
    void Close() {
        if (upsert) sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    // Sets the code only on failure. The message is allocated by SQLite and must be freed here;
    // freeing null is harmless.
    bool Exec(const char* sql, int* code) {
        char* msg = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            error = msg ? msg : sqlite3_errstr(rc);
            *code = rc;
        }
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }

    // Opens the file, checks it and loads every value into `values`. A file that is a database
    // but fails its check puts every row that still reads into `salvage`.
    OpenFailure Open(const fs::path& path, std::map<std::string, Value>& values,
                     std::map<std::string, Value>* salvage = nullptr) {
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            Close();
            return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? OpenFailure::Damaged
                                                               : OpenFailure::Unavailable;
        }
        sqlite3_extended_result_codes(db, 1);
        // No checkpoint when the store closes: it would sync the disk twice at every quit. The
        // write-ahead log is folded in by SQLite's own checkpoints, about once every thousand
        // commits, and read back whole at the next opening.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Opening is not in a frame: it may wait for a neighbour's write to end.
        sqlite3_busy_timeout(db, kPatientWaitMs);
        int code = 0;
        auto fail = [&](int c) {
            Close();
            return IsDamageCode(c) ? OpenFailure::Damaged : OpenFailure::Unavailable;
        };
        // The first read of the file: a file that is not a database fails here.
        if (!CheckIntegrity(&code)) {
            // Keep what still reads of a damaged store: it goes into the fresh one.
            if (IsDamageCode(code) && salvage) Salvage(*salvage);
            return fail(code);
        }
        if (!Exec("PRAGMA journal_mode = WAL", &code)) return fail(code);
        // In WAL mode a commit with synchronous=NORMAL is on disk once it returns, so a killed
        // game keeps it; only a power cut may take the last ones back. It costs no fsync: the
        // syncs come with the checkpoints, once every thousand pages or so.
        if (!Exec("PRAGMA synchronous = NORMAL", &code)) return fail(code);
        if (!Exec(kCreate, &code)) return fail(code);
        if (!Load(values, &code)) return fail(code);
        rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            return fail(rc);
        }
        return OpenFailure::None;
    }

    bool CheckIntegrity(int* code) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        bool ok = rc == SQLITE_OK;
        bool first = true;
        while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            std::string line = text ? reinterpret_cast<const char*>(text) : "";
            if (!first || line != "ok") {
                // The check lists every fault it finds, under a heading; the first says enough.
                line = FirstFault(line);
                if (line.size() > 120) line = line.substr(0, 120) + "...";
                if (error.empty()) error = "integrity check failed: " + line;
                ok = false;
                rc = SQLITE_CORRUPT;
            }
            first = false;
        }
        if (ok && rc != SQLITE_DONE) ok = false;
        if (!ok) {
            if (error.empty()) error = sqlite3_errmsg(db);
            *code = rc;
        }
        sqlite3_finalize(st);
        return ok;
    }

    // Reads the rows into `values`; stops at the first that cannot be read, keeping those before.
    bool Load(std::map<std::string, Value>& values, int* code, const char* sql = kSelectAll) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
                std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                size_t(sqlite3_column_bytes(st, 0)));
                switch (sqlite3_column_type(st, 1)) {
                    case SQLITE_INTEGER: {
                        sqlite3_int64 v = sqlite3_column_int64(st, 1);
                        // A value no int can hold (written by another program) counts as absent.
                        if (v >= std::numeric_limits<int>::min() &&
                            v <= std::numeric_limits<int>::max())
                            values[key] = int(v);
                        break;
                    }
                    case SQLITE_TEXT:
                        values[key] =
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                        size_t(sqlite3_column_bytes(st, 1)));
                        break;
                    default:
                        break;  // other kinds were never written by the game
                }
            }
        }
        bool ok = rc == SQLITE_DONE;
        if (!ok) {
            error = sqlite3_errmsg(db);
            *code = rc;
        }
        sqlite3_finalize(st);
        return ok;
    }

    // Every row of a damaged store that still reads: a scan in key order stops at the first
    // damaged page, so a second one from the other end gets the rows beyond it.
    void Salvage(std::map<std::string, Value>& rows) {
        int ignored = 0;
        const std::string why = error;
        Load(rows, &ignored);
        Load(rows, &ignored, kSelectAllBackwards);
        error = why;
    }

    // Opens the file for reading only, without writing anything (not even the journal files),
    // and loads its values: for a store that cannot be written. A store whose journal cannot be
    // read either is read as the main file alone ("immutable").
    bool OpenReadOnly(const fs::path& path, std::map<std::string, Value>& values) {
        for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
            // Drops the connection of the previous attempt, which would otherwise leak when db is
            // overwritten.
            Close();
            std::map<std::string, Value> read;
            int rc = sqlite3_open_v2((FileUri(path) + query).c_str(), &db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            int code = 0;
            if (rc == SQLITE_OK && CheckIntegrity(&code) && Load(read, &code)) {
                values = std::move(read);
                Close();
                return true;
            }
        }
        Close();
        return false;
    }
};

SqlitePreferenceStore::SqlitePreferenceStore(const fs::path& dataDir) : path_(dataDir / kFileName) {
    Open();
}

// What a Save asked for and no Flush has written yet is written now: a store closed in order
// keeps every save (a killed game runs no destructor; it keeps what was flushed).
SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!exitFlushTried_) FlushBeforeExit();
}

bool SqlitePreferenceStore::persistent() const {
    return db_ && db_->db;
}

// SQLite's own files beside the store. One that is not a plain file (a FIFO would hang the
// opening for ever) holds nothing of ours: it is moved aside, and SQLite starts a fresh one.
void SqlitePreferenceStore::ClearSideFiles() {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path side = path_;
        side += suffix;
        std::string what, error;
        if (InspectDataFile(side, &what) != DataFileKind::Other) continue;
        fs::path aside = MoveDataFileAside(side, "not-a-file", error);
        if (aside.empty()) {
            // Left there, SQLite would block on it: the store is not opened at all.
            std::fprintf(stderr,
                         "gobble: %s is %s and cannot be moved aside (%s); remove it. This run "
                         "keeps preferences in memory only\n",
                         side.c_str(), what.c_str(), error.c_str());
            sideFileStuck_ = true;
            continue;
        }
        std::fprintf(stderr, "gobble: %s was %s, not a file; moved it to %s\n", side.c_str(),
                     what.c_str(), aside.c_str());
    }
}

void SqlitePreferenceStore::Open() {
    ClearSideFiles();
    if (sideFileStuck_) return;
    std::string what;
    std::string reason;
    std::map<std::string, Value> salvaged;
    OpenFailure failure = OpenFailure::Damaged;
    const DataFileKind kind = InspectDataFile(path_, &what);
    if (kind == DataFileKind::Directory) {
        failure = OpenFailure::Unavailable;
        reason = "it is a directory";
    } else if (kind == DataFileKind::Other) {
        reason = "it is " + what + ", not a file";
    } else if (LacksDatabaseHeader(path_)) {
        reason = "it does not start as a database";
    } else {
        db_ = std::make_unique<Db>();
        failure = db_->Open(path_, values_, &salvaged);
        if (failure == OpenFailure::None) {
            sqlite3_busy_timeout(db_->db, kBriefWaitMs);
            return;
        }
        reason = db_->error;
        db_.reset();
    }
    values_.clear();
    if (failure == OpenFailure::Unavailable) {
        // A store that cannot be written (a read-only data dir, a full disk) is still read: the
        // player keeps the progress stored so far, and is told once that this run's is not kept.
        Db reader;
        if (InspectDataFile(path_) == DataFileKind::Regular &&
            reader.OpenReadOnly(path_, values_)) {
            readOnly_ = true;
            std::fprintf(stderr,
                         "gobble: cannot write preferences %s (%s); the stored progress is kept, "
                         "but progress made in this run will not be saved\n",
                         path_.c_str(), reason.c_str());
            return;
        }
        std::fprintf(stderr,
                     "gobble: cannot open preferences %s (%s); this run keeps preferences in "
                     "memory only\n",
                     path_.c_str(), reason.c_str());
        return;
    }

    // Damaged: move the file and its journal files aside, then start a fresh store holding
    // every value that could still be read.
    std::string error;
    const fs::path aside = MoveDataFileAside(path_, "corrupt", error);
    if (aside.empty()) {
        std::fprintf(stderr,
                     "gobble: preferences %s are damaged (%s) and cannot be moved aside (%s); "
                     "this run keeps preferences in memory only\n",
                     path_.c_str(), reason.c_str(), error.c_str());
        values_ = std::move(salvaged);
        return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = path_, to = aside;
        from += suffix;
        to += suffix;
        std::error_code ignored;
        if (fs::exists(from, ignored)) fs::rename(from, to, ignored);
    }
    movedAside_ = aside;
    db_ = std::make_unique<Db>();
    if (db_->Open(path_, values_) != OpenFailure::None) {
        std::fprintf(stderr,
                     "gobble: preferences %s were damaged (%s) and moved to %s; a fresh file "
                     "cannot be made (%s), so this run keeps preferences in memory only\n",
                     path_.c_str(), reason.c_str(), aside.c_str(), db_->error.c_str());
        db_.reset();
        values_ = std::move(salvaged);
        return;
    }
    salvagedCount_ = int(salvaged.size());
    for (auto& [key, value] : salvaged) Set(key, std::move(value));
    Commit(kPatientWaitMs);
    sqlite3_busy_timeout(db_->db, kBriefWaitMs);
    if (salvagedCount_ > 0)
        std::fprintf(stderr,
                     "gobble: preferences %s were damaged (%s); kept the %d values that still "
                     "read and moved the damaged file to %s\n",
                     path_.c_str(), reason.c_str(), salvagedCount_, aside.c_str());
    else
        std::fprintf(stderr,
                     "gobble: preferences %s were damaged (%s) and nothing in them still reads; "
                     "moved the file to %s and started with empty preferences\n",
                     path_.c_str(), reason.c_str(), aside.c_str());
}

int SqlitePreferenceStore::GetInt(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string SqlitePreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    return values_.count(key) != 0;
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void SqlitePreferenceStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Equality covers the kind as well as the value, so int 1 and string "1" differ. Setting an
    // unchanged value leaves the key clean, and a Save() with no dirty keys starts no transaction.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_.insert(key);
}

void SqlitePreferenceStore::Save() {
    if (!dirty_.empty()) savePending_ = true;
}

void SqlitePreferenceStore::Flush() {
    if (!savePending_ || !persistent()) return;
    if (lockedOut_ && std::chrono::steady_clock::now() < retryAt_) return;
    // One brief wait for a neighbour's write in all the run; after that a frame never waits.
    Commit(lockedOut_ ? 0 : kBriefWaitMs);
}

void SqlitePreferenceStore::FlushBeforeExit() {
    exitFlushTried_ = true;
    if (!savePending_ || !persistent()) return;
    Commit(kPatientWaitMs);
    if (savePending_ && lockedOut_)
        std::fprintf(stderr,
                     "gobble: preferences %s are still locked by another program; what this run "
                     "saved since the lock was taken is lost\n",
                     path_.c_str());
}

void SqlitePreferenceStore::Commit(int waitMs) {
    if (dirty_.empty()) {
        savePending_ = false;
        return;
    }
    sqlite3* db = db_->db;
    sqlite3_stmt* st = db_->upsert;
    sqlite3_busy_timeout(db, waitMs);
    ++commitTries_;
    if (waitMs > 0 && waitMs < kPatientWaitMs) ++briefWaitTries_;
    int code = 0;
    bool ok = db_->Exec("BEGIN IMMEDIATE", &code);
    for (auto k = dirty_.begin(); ok && k != dirty_.end(); ++k) {
        const Value& v = values_.at(*k);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, k->data(), int(k->size()), SQLITE_TRANSIENT);
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(st, 2, *i);
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(st, 2, s.data(), int(s.size()), SQLITE_TRANSIENT);
        }
        if (int rc = sqlite3_step(st); rc != SQLITE_DONE) {
            db_->error = sqlite3_errmsg(db);
            code = rc;
            ok = false;
        }
    }
    sqlite3_reset(st);
    if (ok) ok = db_->Exec("COMMIT", &code);
    if (!ok) {
        const std::string reason = db_->error;
        if (!sqlite3_get_autocommit(db)) db_->Exec("ROLLBACK", &code);
        if (IsBusyCode(code)) {
            // Another program holds the store's write lock. The values stay in memory and the
            // commit is tried again a second later, without waiting; said once.
            lockedOut_ = true;
            retryAt_ = std::chrono::steady_clock::now() + lockRetryInterval_;
            if (!lockReported_)
                std::fprintf(stderr,
                             "gobble: preferences %s are locked by another program; the game "
                             "keeps its progress and saves it once the lock is free\n",
                             path_.c_str());
            lockReported_ = true;
            return;
        }
        // Said once: a full disk fails every save, and each one is retried at the next.
        if (!saveFailureReported_)
            std::fprintf(stderr,
                         "gobble: cannot save preferences to %s (%s); progress will not be saved "
                         "until this is fixed (each later save tries again)\n",
                         path_.c_str(), reason.c_str());
        saveFailureReported_ = true;
        return;
    }
    dirty_.clear();
    savePending_ = false;
    saveFailureReported_ = false;
    ++commits_;
}

}  // namespace gobble
