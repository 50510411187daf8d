#include "platform/analytics/jsonl_analytics.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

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
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
        std::fprintf(stderr, "gobble: cannot open %s (%s); analytics events are dropped\n",
                     path_.c_str(), std::strerror(errno));
    }
}

JsonlAnalytics::~JsonlAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonlAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                      int score) {
    nlohmann::ordered_json j;
    j["time"] = IsoUtc(clock_.NowUtcSeconds());
    j["kind"] = "progression";
    j["status"] = ToString(status);
    j["name"] = progression;
    j["score"] = score;
    // Names come from the game; replace invalid UTF-8 rather than fail.
    WriteLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonlAnalytics::DesignEvent(const std::string& name, float value) {
    nlohmann::ordered_json j;
    j["time"] = IsoUtc(clock_.NowUtcSeconds());
    j["kind"] = "design";
    j["name"] = name;
    j["value"] = value;  // a value that is not finite is written as null
    WriteLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonlAnalytics::WriteLine(const std::string& line) {
    if (!file_) return;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
        std::fflush(file_) != 0) {
        std::fprintf(stderr, "gobble: cannot write %s (%s); analytics events are dropped\n",
                     path_.c_str(), std::strerror(errno));
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace gobble
