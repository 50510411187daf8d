// The data directory as a player's machine may leave it: each of the game's files (the store and
// SQLite's files beside it, the lock, the analytics log, the settings file) missing, a plain file
// of the input's bytes, a FIFO, a directory, a dangling link, a loop of links or a link to a
// device. The game then opens its lock, its store and its log as a launch does, saves in frames
// and at quit, and reads the settings file. Nothing may hang (a FIFO opened for reading), crash,
// leak or leave the store unopenable for the next launch.
//
// Input: one byte per file naming what stands there (its low three bits), then the bytes the
// plain files hold, shared out among them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/analytics/jsonl_analytics.h"
#include "platform/services.h"
#include "platform/storage/data_file.h"
#include "platform/storage/instance_lock.h"
#include "platform/storage/sqlite_preference_store.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFiles[] = {"prefs.db",    "prefs.db-journal", "prefs.db-wal", "prefs.db-shm",
                                  "gobble.lock", "analytics.jsonl",  "settings.json"};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

struct FixedClock : gobble::Clock {
    int32_t NowUtcSeconds() override { return 1'700'000'000; }
};

void Place(const fs::path& file, uint8_t kind, const std::string& bytes) {
    std::error_code ec;
    switch (kind % 8) {
        case 0:
            break;  // missing
        case 1:
        case 2: {
            FILE* f = std::fopen(file.c_str(), "wb");
            if (f) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
            break;
        }
        case 3:
            ::mkfifo(file.c_str(), 0644);
            break;
        case 4:
            fs::create_directory(file, ec);
            break;
        case 5:
            fs::create_symlink("no/such/dir/file", file, ec);
            break;
        case 6:
            fs::create_symlink(file.filename(), file, ec);  // a loop
            break;
        case 7:
            fs::create_symlink("/dev/zero", file, ec);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kFileCount) return 0;
    char pattern[] = "/tmp/gobble-fuzz-data-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    const fs::path dir = pattern;
    const std::string rest(reinterpret_cast<const char*>(data) + kFileCount, size - kFileCount);
    const size_t share = rest.size() / kFileCount;
    for (size_t i = 0; i < kFileCount; ++i)
        Place(dir / kFiles[i], data[i], rest.substr(i * share, share));

    // A launch, twice: the second finds what the first left.
    for (int launch = 0; launch < 2; ++launch) {
        gobble::InstanceLock lock(dir);
        if (lock.state() == gobble::InstanceLock::State::Busy) std::abort();  // nobody else runs
        if (lock.state() == gobble::InstanceLock::State::Broken) break;       // the game stops
        FixedClock clock;
        gobble::SqlitePreferenceStore prefs(dir);
        gobble::JsonlAnalytics analytics(dir, clock);
        for (int frame = 0; frame < 3; ++frame) {
            prefs.SetInt("score", prefs.GetInt("score", 0) + 1);
            prefs.SetString("SessionStarted", frame % 2 ? "YES" : "NO");
            prefs.Save();
            prefs.Flush();
            analytics.DesignEvent("Frame", float(frame));
        }
        prefs.Save();
        prefs.FlushBeforeExit();
        std::string error;
        gobble::ReadSmallDataFile(dir / "settings.json", 64 * 1024, error);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
