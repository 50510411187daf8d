#include "web/console_analytics.h"

#include <cstdio>

#include "platform/analytics/jsonl_analytics.h"

namespace gobble::web {
namespace {

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);  // a line the page is closing on still reaches the console
}

}  // namespace

void ConsoleAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                        int score) {
    Print(ProgressionLine(clock_.NowUtcSeconds(), status, progression, score));
}

void ConsoleAnalytics::DesignEvent(const std::string& name, float value) {
    Print(DesignLine(clock_.NowUtcSeconds(), name, value));
}

}  // namespace gobble::web
