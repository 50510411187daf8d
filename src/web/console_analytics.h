#pragma once
// Analytics in a browser page: each event is the desktop's analytics.jsonl line, printed on the
// page's standard output, which the page shows on the browser console.
#include <string>

#include "platform/services.h"

namespace gobble::web {

class ConsoleAnalytics : public AnalyticsReporter {
  public:
    // `clock` must outlive the reporter.
    explicit ConsoleAnalytics(Clock& clock) : clock_(clock) {}
    void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                          int score) override;
    void DesignEvent(const std::string& name, float value) override;

  private:
    Clock& clock_;
};

}  // namespace gobble::web
