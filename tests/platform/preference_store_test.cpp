#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/data_dir.h"
#include "platform/storage/sqlite_preference_store.h"
#include "platform/temp_dir.h"
#include "support/case_name.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// rfind from position 0 can match only at the start of the name, which makes it a prefix test. The
// order is whatever the directory iteration gives, so callers rely on no order.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

// The store keeps its write-ahead log when it closes (no disk sync at quit). This folds it into
// prefs.db and removes it, as another program's last close would.
void FoldLog(const fs::path& dir) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_FALSE(fs::exists(dir / "prefs.db-wal"));
}

TEST(SqlitePreferenceStore, EmptyStoreGivesDefaults) {
    TempDir dir;
    SqlitePreferenceStore s(dir.path());
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(s.GetString("SessionStarted", "NO"), "NO");
    // The read with a default above must not have created the key.
    EXPECT_FALSE(s.HasKey("CurrentLevel"));
    // Opening alone creates the file; nothing has been set or saved here.
    EXPECT_TRUE(fs::exists(dir.path() / "prefs.db"));
}

TEST(SqlitePreferenceStore, SavedValuesSurviveReopen) {
    TempDir dir;
    {
        SqlitePreferenceStore s(dir.path());
        s.SetInt("CurrentLevel", 7);
        s.SetInt("Negative", -42);
        s.SetString("SessionStarted", "YES");
        s.SetString("Empty", "");
        s.Save();
        s.Flush();
        s.SetInt("CurrentLevel", 8);  // changed again, then killed before a save
        s.SetInt("NewLevel", 3);
    }
    SqlitePreferenceStore s(dir.path());
    EXPECT_EQ(s.GetInt("CurrentLevel", 0), 7);
    EXPECT_EQ(s.GetInt("Negative", 0), -42);
    EXPECT_EQ(s.GetString("SessionStarted", ""), "YES");
    EXPECT_TRUE(s.HasKey("Empty"));
    EXPECT_EQ(s.GetString("Empty", "default"), "");
    // The store writes only on Save: what was set after it is gone.
    EXPECT_FALSE(s.HasKey("NewLevel"));
}

TEST(SqlitePreferenceStore, LaterSaveWritesOnlyWhatChangedAndKeepsTheRest) {
    TempDir dir;
    {
        SqlitePreferenceStore s(dir.path());
        s.SetInt("a", 1);
        s.SetInt("b", 2);
        s.Save();
        s.Flush();
        s.SetInt("b", 3);
        s.Save();
        s.Flush();
    }
    SqlitePreferenceStore s(dir.path());
    EXPECT_EQ(s.GetInt("a", 0), 1);
    EXPECT_EQ(s.GetInt("b", 0), 3);
}

TEST(SqlitePreferenceStore, KeyOfOtherKindReadsAsAbsent) {
    TempDir dir;
    {
        SqlitePreferenceStore s(dir.path());
        s.SetInt("count", 5);
        s.SetString("flag", "YES");
        s.SetString("changes", "text");
        s.SetInt("changes", 9);  // a set replaces the kind too
        s.Save();
        s.Flush();
    }
    SqlitePreferenceStore s(dir.path());
    EXPECT_EQ(s.GetString("count", "none"), "none");
    EXPECT_EQ(s.GetInt("flag", -1), -1);
    EXPECT_TRUE(s.HasKey("count"));
    EXPECT_TRUE(s.HasKey("flag"));
    EXPECT_EQ(s.GetInt("changes", 0), 9);
    EXPECT_EQ(s.GetString("changes", "none"), "none");
}

TEST(SqlitePreferenceStore, KeysAndValuesAreStoredVerbatim) {
    const std::vector<std::string> keys = {
        "'); DROP TABLE prefs; --",     "key' OR '1'='1",       "a\"b;c", "%_*?", "", "line\nbreak",
        "caf\xc3\xa9 \xf0\x9f\x8d\x94", std::string(5000, 'k'),
    };
    TempDir dir;
    {
        SqlitePreferenceStore s(dir.path());
        for (size_t i = 0; i < keys.size(); ++i) {
            s.SetString(keys[i], keys[keys.size() - 1 - i]);
            s.SetInt(keys[i] + "#int", int(i));
        }
        s.Save();
        s.Flush();
    }
    SqlitePreferenceStore s(dir.path());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.GetString(keys[i], "?"), keys[keys.size() - 1 - i]);
        EXPECT_EQ(s.GetInt(keys[i] + "#int", -1), int(i));
    }
    EXPECT_FALSE(s.HasKey("key"));
}

// A file that is not a sound store is moved aside at opening; the game goes on with a fresh one.
struct DamageCase {
    const char* name;
    // Becomes the content of prefs.db before the store opens. It may hold zero bytes, which a C
    // string could not carry.
    std::string bytes;
};

class SqlitePreferenceStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SqlitePreferenceStoreDamage, IsMovedAsideAndReplaced) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WriteFile(file, GetParam().bytes);

    ::testing::internal::CaptureStderr();
    std::optional<SqlitePreferenceStore> s;
    s.emplace(dir.path());
    const std::string err = ::testing::internal::GetCapturedStderr();

    // One line, naming the file and where it went.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("prefs.db"), std::string::npos) << err;
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    ASSERT_FALSE(s->movedAsideTo().empty());
    EXPECT_NE(err.find(s->movedAsideTo().filename().string()), std::string::npos) << err;
    // The file with its SQLite side files, if the failed opening made any.
    for (const fs::path& p : FilesStartingWith(dir.path(), "prefs.db.corrupt-")) {
        const std::string name = p.filename().string();
        const std::string main = s->movedAsideTo().filename().string();
        EXPECT_TRUE(name == main || name == main + "-wal" || name == main + "-shm") << name;
    }
    EXPECT_EQ(ReadFile(s->movedAsideTo()), GetParam().bytes);  // kept as it was, to look at later

    EXPECT_TRUE(s->persistent());
    EXPECT_FALSE(s->HasKey("CurrentLevel"));
    s->SetInt("CurrentLevel", 4);
    s->Save();
    s->Flush();
    s.reset();

    ::testing::internal::CaptureStderr();
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reopened.GetInt("CurrentLevel", 0), 4);
    EXPECT_TRUE(reopened.movedAsideTo().empty());
}

// N counts the closing zero of the literal, so N - 1 drops that one and keeps those before it.
// "SQLite format 3\0" has N = 17 and gives 16 bytes, the last one zero; built from a plain char
// pointer it would stop at 15.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);  // embedded zero bytes included
}

std::string DamagedDatabase() {
    // A real store, then its pages overwritten past the header.
    TempDir dir;
    {
        SqlitePreferenceStore s(dir.path());
        for (int i = 0; i < 200; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
        s.Save();
        s.Flush();
    }
    FoldLog(dir.path());  // so that the file alone holds the data
    std::string bytes = ReadFile(dir.path() / "prefs.db");
    for (size_t i = 100; i < bytes.size(); i += 7) bytes[i] = char(0xA5 ^ i);
    return bytes;
}

// The damage lies deeper from case to case: no SQLite signature, a signature with nonsense after
// it, then a whole header over scrambled pages.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlitePreferenceStoreDamage,
    ::testing::Values(
        DamageCase{"Garbage", Bytes("\x01\x02garbage, not a database\xff\xfe\x00\x13") +
                                  std::string(4096, 'x')},
        DamageCase{"HeaderThenGarbage", Bytes("SQLite format 3\0") + std::string(8192, '\x7f')},
        DamageCase{"ScrambledPages", DamagedDatabase()}),
    testing::CaseName());

// ---- damage that leaves most of the store readable ----

// A real store with CurrentLevel 5 and score 1234 among 300 other rows, folded into one file.
std::string StoreFile(const fs::path& dir) {
    {
        SqlitePreferenceStore s(dir);
        s.SetInt("CurrentLevel", 5);
        s.SetInt("score", 1234);
        for (int i = 0; i < 300; ++i)
            s.SetString("pad" + std::to_string(1000 + i), std::string(100, 'v'));
        s.Save();
        s.Flush();
    }
    FoldLog(dir);
    std::string bytes = ReadFile(dir / "prefs.db");
    fs::remove_all(dir);
    fs::create_directory(dir);
    return bytes;
}

// One cell pointer of a leaf page in the middle of the table aimed into the page header.
std::string WithBadCellPointer(std::string bytes) {
    const size_t page = 4096;
    int leaves = 0;
    for (size_t off = page; off + page <= bytes.size(); off += page) {
        if (uint8_t(bytes[off]) != 0x0a || ++leaves != 4) continue;  // the fourth index leaf
        bytes[off + 8 + 2 * 5] = 0;
        bytes[off + 8 + 2 * 5 + 1] = 3;
        break;
    }
    return bytes;
}

struct SalvageCase {
    const char* name;
    std::string (*damage)(std::string);
    bool rowsKept;  // CurrentLevel and score still read
};

class SqlitePreferenceStoreSalvage : public ::testing::TestWithParam<SalvageCase> {};

TEST_P(SqlitePreferenceStoreSalvage, KeepsWhatStillReadsAndSaysSoBriefly) {
    TempDir dir;
    const std::string damaged = GetParam().damage(StoreFile(dir.path()));
    WriteFile(dir.path() / "prefs.db", damaged);

    ::testing::internal::CaptureStderr();
    std::optional<SqlitePreferenceStore> s;
    s.emplace(dir.path());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    ASSERT_FALSE(s->movedAsideTo().empty()) << err;
    EXPECT_EQ(ReadFile(s->movedAsideTo()), damaged);
    EXPECT_EQ(s->GetInt("CurrentLevel", 1), GetParam().rowsKept ? 5 : 1);
    EXPECT_EQ(s->GetInt("score", 0), GetParam().rowsKept ? 1234 : 0);
    if (GetParam().rowsKept) {
        EXPECT_GT(s->salvaged(), 250);
        EXPECT_NE(err.find("kept the " + std::to_string(s->salvaged())), std::string::npos) << err;
    }
    s.reset();
    // What was kept is in the fresh store, which is sound.
    ::testing::internal::CaptureStderr();
    SqlitePreferenceStore again(dir.path());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.GetInt("CurrentLevel", 1), GetParam().rowsKept ? 5 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlitePreferenceStoreSalvage,
    ::testing::Values(
        // SQLite alone would take a file shorter than its header for an empty database.
        SalvageCase{"CutToOneByte", [](std::string b) { return b.substr(0, 1); }, false},
        SalvageCase{"CutToHalfTheHeader", [](std::string b) { return b.substr(0, 50); }, false},
        SalvageCase{"BadCellPointer", WithBadCellPointer, true}),
    testing::CaseName());

// ---- saving in frames ----

TEST(SqlitePreferenceStore, SavesOfOneFrameAreOneCommit) {
    TempDir dir;
    SqlitePreferenceStore s(dir.path());
    for (int i = 0; i < 100; ++i) {  // a hundred pickups in one frame
        s.SetInt("score", i);
        s.Save();
    }
    s.SetInt("CurrentLevel", 2);
    s.Save();
    EXPECT_EQ(s.commits(), 0);
    s.Flush();
    EXPECT_EQ(s.commits(), 1);
    s.Flush();  // nothing new asked for
    EXPECT_EQ(s.commits(), 1);
    SqlitePreferenceStore other(dir.path());
    EXPECT_EQ(other.GetInt("score", -1), 99);
    EXPECT_EQ(other.GetInt("CurrentLevel", -1), 2);
}

// Another program holding the store's write lock: one short wait at most, then the game keeps
// its values and tries again later without waiting; nothing is lost once the lock is free.
TEST(SqlitePreferenceStore, NeighbourHoldingTheLockNeverStallsTheFrames) {
    TempDir dir;
    SqlitePreferenceStore s(dir.path());
    s.SetLockRetryInterval(std::chrono::milliseconds(0));  // every frame tries again
    sqlite3* neighbour = nullptr;  // another program, in the middle of a write
    ASSERT_EQ(sqlite3_open((dir.path() / "prefs.db").c_str(), &neighbour), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(neighbour, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ::testing::internal::CaptureStderr();
    for (int frame = 1; frame <= 30; ++frame) {
        s.SetInt("score", frame);
        s.Save();
        s.Flush();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.commits(), 0);
    EXPECT_EQ(s.commitTries(), 30);
    EXPECT_LE(s.briefWaitTries(), 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("locked by another program"), std::string::npos) << err;

    sqlite3_exec(neighbour, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(neighbour);
    s.SetInt("CurrentLevel", 2);
    s.Save();
    s.Flush();
    EXPECT_EQ(s.commits(), 1);
    SqlitePreferenceStore other(dir.path());
    EXPECT_EQ(other.GetInt("score", -1), 30);
    EXPECT_EQ(other.GetInt("CurrentLevel", -1), 2);
}

// SQLite's files beside the store that are not files: a FIFO would block the opening for ever.
TEST(SqlitePreferenceStore, SideFilesThatAreNotFilesAreMovedAside) {
    for (const char* side : {"prefs.db-journal", "prefs.db-wal", "prefs.db-shm"}) {
        SCOPED_TRACE(side);
        TempDir dir;
        {
            SqlitePreferenceStore s(dir.path());
            s.SetInt("CurrentLevel", 3);
            s.Save();
            s.FlushBeforeExit();
        }
        FoldLog(dir.path());
        fs::remove(dir.path() / side);
        ASSERT_EQ(mkfifo((dir.path() / side).c_str(), 0644), 0);
        ::testing::internal::CaptureStderr();
        SqlitePreferenceStore s(dir.path());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.GetInt("CurrentLevel", 1), 3);
        EXPECT_NE(err.find(std::string(side) + " was a FIFO"), std::string::npos) << err;
        EXPECT_EQ(FilesStartingWith(dir.path(), std::string(side) + ".not-a-file").size(), 1u);
    }
}

TEST(SqlitePreferenceStore, AStoreThatIsNotAFileIsMovedAside) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "prefs.db").c_str(), 0644), 0);
    ::testing::internal::CaptureStderr();
    SqlitePreferenceStore s(dir.path());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.persistent());
    EXPECT_NE(err.find("FIFO"), std::string::npos) << err;
    EXPECT_FALSE(s.movedAsideTo().empty());
}

TEST(SqlitePreferenceStore, EmptyFileIsAFreshStore) {
    TempDir dir;
    WriteFile(dir.path() / "prefs.db", "");
    ::testing::internal::CaptureStderr();
    SqlitePreferenceStore s(dir.path());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(s.persistent());
}

TEST(SqlitePreferenceStore, UnopenableDirectoryKeepsValuesInMemory) {
    TempDir dir;
    const fs::path missing = dir.path() / "no" / "such" / "dir";
    ::testing::internal::CaptureStderr();
    SqlitePreferenceStore s(missing);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(s.persistent());
    s.SetInt("CurrentLevel", 3);
    s.Save();
    s.Flush();
    EXPECT_EQ(s.GetInt("CurrentLevel", 0), 3);
}

// Ways a store with progress in it stops being writable. Each returns false when this machine
// cannot make it so (permissions mean nothing to root).
struct Unwritable {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    bool (*make)(const fs::path& dir);
    // Needed before the store can be opened for writing again, and before TempDir can delete files
    // from a read-only directory.
    void (*undo)(const fs::path& dir);
};

const Unwritable kUnwritable[] = {
    // The journal's place is taken: nothing can be written, even by root.
    {"JournalBlocked",
     [](const fs::path& dir) { return fs::create_directory(dir / "prefs.db-wal"); },
     [](const fs::path& dir) { fs::remove(dir / "prefs.db-wal"); }},
    // A read-only data dir and file.
    {"ReadOnlyDir",
     [](const fs::path& dir) {
         // Decided before any permission changes, because the test skips without calling undo when
         // make returns false.
         if (geteuid() == 0) return false;
         fs::permissions(dir / "prefs.db", fs::perms::owner_read, fs::perm_options::replace);
         // The execute bit stays so that files inside can still be reached by name; adding and
         // removing entries is what becomes impossible.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec,
                         fs::perm_options::replace);
         return true;
     },
     [](const fs::path& dir) {
         fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
         fs::permissions(dir / "prefs.db", fs::perms::owner_read | fs::perms::owner_write,
                         fs::perm_options::replace);
     }},
};

class SqlitePreferenceStoreUnwritable : public ::testing::TestWithParam<Unwritable> {};

TEST_P(SqlitePreferenceStoreUnwritable, KeepsStoredProgressAndSaysOnceItWillNotBeSaved) {
    TempDir dir;
    {
        SqlitePreferenceStore s(dir.path());
        s.SetInt("CurrentLevel", 4);
        s.SetString("Name", "kept");
        s.Save();
        s.Flush();
    }
    FoldLog(dir.path());
    if (!GetParam().make(dir.path())) GTEST_SKIP() << "cannot make the store unwritable here";
    ::testing::internal::CaptureStderr();
    {
        SqlitePreferenceStore s(dir.path());
        EXPECT_EQ(s.GetInt("CurrentLevel", 1), 4);
        EXPECT_EQ(s.GetString("Name", ""), "kept");
        EXPECT_TRUE(s.readOnly());
        EXPECT_FALSE(s.persistent());
        // Play goes on in memory; saving is quietly skipped.
        s.SetInt("CurrentLevel", 5);
        s.Save();
        s.Flush();
        s.Save();
        s.Flush();
        EXPECT_EQ(s.GetInt("CurrentLevel", 1), 5);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("will not be saved"), std::string::npos) << err;
    GetParam().undo(dir.path());
    // Nothing was moved aside or lost: once writable again, the stored values are all there.
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.db.corrupt").empty());
    SqlitePreferenceStore again(dir.path());
    EXPECT_TRUE(again.persistent());
    EXPECT_EQ(again.GetInt("CurrentLevel", 1), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlitePreferenceStoreUnwritable, ::testing::ValuesIn(kUnwritable),
                         testing::CaseName());

// ---- the data directory ----

class ScopedEnv {
  public:
    // A null value removes the variable. The old text is copied before the change, since the
    // pointer from getenv may not stay valid after it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name_;
    // Has no value if the variable was unset before; the destructor then unsets it again.
    std::optional<std::string> old_;
};

TEST(DataDir, ChoosesFlagThenXdgThenHomeAndCreatesIt) {
    TempDir dir;
    const fs::path home = dir.path() / "home";
    const fs::path xdg = dir.path() / "xdg";
    struct Case {
        const char* name;
        std::optional<std::string> flag;
        std::optional<std::string> xdgValue;
        fs::path expected;
    };
    // A flag is taken as the whole path, while the other two places get gobble-run added. An empty
    // or relative XDG_DATA_HOME counts as unset and leads to the home directory.
    const Case cases[] = {
        {"flag wins", (dir.path() / "given" / "deep").string(), xdg.string(),
         dir.path() / "given" / "deep"},
        {"xdg", std::nullopt, xdg.string(), xdg / "gobble-run"},
        {"home", std::nullopt, std::nullopt, home / ".local" / "share" / "gobble-run"},
        {"empty xdg", std::nullopt, std::string(), home / ".local" / "share" / "gobble-run"},
        {"relative xdg", std::nullopt, std::string("rel/x"),
         home / ".local" / "share" / "gobble-run"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of each round, so no case sees the value of the one before.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue ? c.xdgValue->c_str() : nullptr);
        EXPECT_EQ(ResolveDataDir(c.flag), c.expected);
        // Neither home nor xdg was made by the test, so missing parents have to be created too.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST(DataDir, ReportsADirectoryItCannotMake) {
    TempDir dir;
    // A plain file stands where a parent directory is needed, so the path cannot be made, even by
    // root.
    WriteFile(dir.path() / "file", "x");
    try {
        ResolveDataDir((dir.path() / "file" / "sub").string());
        FAIL() << "no error";
    } catch (const DataDirError& e) {
        EXPECT_NE(std::string(e.what()).find("file/sub"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace gobble
