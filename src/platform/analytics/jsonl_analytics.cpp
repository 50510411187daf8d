#include "platform/analytics/jsonl_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/storage/data_file.h"

namespace gobble {

std::string IsoUtc(int32_t secondsSince1970) {
    std::time_t t = secondsSince1970;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

JsonlAnalytics::JsonlAnalytics(const std::filesystem::path& dataDir, Clock& clock)
    : path_(dataDir / kFileName), clock_(clock) {
    // Only a plain file is written: a FIFO there would block the game once its reader stops
    // reading (or from the start, without one).
    std::string what;
    if (InspectDataFile(path_, &what) == DataFileKind::Other) {
        std::fprintf(stderr,
                     "gobble: %s is %s, not a file; analytics events are dropped (remove it to "
                     "keep them)\n",
                     path_.c_str(), what.c_str());
        return;
    }
    // Appending: every write goes to the end, and the last byte can be read. Opened without
    // blocking and checked once open, in case a FIFO took the file's place since.
    const int fd =
        ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        std::fprintf(stderr, "gobble: %s is not a file; analytics events are dropped\n",
                     path_.c_str());
        return;
    }
    file_ = fd >= 0 ? ::fdopen(fd, "a+") : nullptr;
    if (!file_) {
        std::fprintf(stderr, "gobble: cannot open %s (%s); analytics events are dropped\n",
                     path_.c_str(), std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return;
    }
    // A run that ended mid-line (a full disk, a kill) left a torn last line: end it, so that the
    // torn line stays one bad line and this run's first event starts a line of its own.
    if (std::fseek(file_, -1, SEEK_END) == 0 && std::fgetc(file_) != '\n') WriteRaw("\n");
}

JsonlAnalytics::~JsonlAnalytics() {
    if (file_) std::fclose(file_);
}

std::string ProgressionLine(int32_t utcSeconds, ProgressionStatus status,
                            const std::string& progression, int score) {
    nlohmann::ordered_json j;
    j["time"] = IsoUtc(utcSeconds);
    j["kind"] = "progression";
    j["status"] = ToString(status);
    j["name"] = progression;
    j["score"] = score;
    // Names come from the game; replace invalid UTF-8 rather than fail.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string DesignLine(int32_t utcSeconds, const std::string& name, float value) {
    nlohmann::ordered_json j;
    j["time"] = IsoUtc(utcSeconds);
    j["kind"] = "design";
    j["name"] = name;
    j["value"] = value;  // a value that is not finite is written as null
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonlAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                      int score) {
    WriteLine(ProgressionLine(clock_.NowUtcSeconds(), status, progression, score));
}

void JsonlAnalytics::DesignEvent(const std::string& name, float value) {
    WriteLine(DesignLine(clock_.NowUtcSeconds(), name, value));
}

void JsonlAnalytics::WriteLine(const std::string& line) {
    WriteRaw(line + "\n");
}

void JsonlAnalytics::WriteRaw(const std::string& text) {
    if (!file_) return;
    if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        std::fprintf(stderr, "gobble: cannot write %s (%s); analytics events are dropped\n",
                     path_.c_str(), std::strerror(errno));
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace gobble
