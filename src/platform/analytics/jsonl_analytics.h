#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/services.h"

namespace gobble {

// The analytics reporter of desktop and headless runs: one JSON object per line, appended to
// analytics.jsonl in the data directory and flushed after every event, so a killed game loses
// none it has reported. Lines look like
//   {"time":"2023-11-14T22:13:20Z","kind":"progression","status":"fail","name":"Level 3",
//    "score":0}
//   {"time":"2023-11-14T22:13:20Z","kind":"design","name":"Session:2:Started","value":2.0}
// (each on one line).
// A file whose last line was torn (a full disk, a kill mid-write) gets a line break first, so the
// next event is never glued to the torn line.
// `time` is the clock's UTC time in ISO 8601. If the file cannot be opened or written, one
// line goes to stderr and later events are dropped; the game goes on.
class JsonlAnalytics : public AnalyticsReporter {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // `clock` must outlive the reporter.
    JsonlAnalytics(const std::filesystem::path& dataDir, Clock& clock);
    ~JsonlAnalytics() override;
    JsonlAnalytics(const JsonlAnalytics&) = delete;
    JsonlAnalytics& operator=(const JsonlAnalytics&) = delete;

    void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                          int score) override;
    void DesignEvent(const std::string& name, float value) override;

    const std::filesystem::path& path() const { return path_; }

  private:
    void WriteLine(const std::string& line);
    void WriteRaw(const std::string& text);

    std::filesystem::path path_;
    Clock& clock_;
    std::FILE* file_ = nullptr;
};

// "YYYY-MM-DDTHH:MM:SSZ" for whole seconds since 1970 UTC.
std::string IsoUtc(int32_t secondsSince1970);

// The lines above (without the line break), for reporters that write them elsewhere (the
// browser's console).
std::string ProgressionLine(int32_t utcSeconds, ProgressionStatus status,
                            const std::string& progression, int score);
std::string DesignLine(int32_t utcSeconds, const std::string& name, float value);

}  // namespace gobble
