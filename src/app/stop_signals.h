#pragma once
// Ctrl-C (SIGINT) and SIGTERM asked of a headless run: while one of these is alive the signal
// only marks the run to stop, and the run ends at the next frame as it would at its last one,
// so that its temporary data folder is removed and a kept save is saved. A second signal of
// either kind, should the run not get there, ends the process as the signal does by default.
#include <signal.h>

#include <csignal>

namespace gobble::app {

class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // The signal that asked to stop (SIGINT or SIGTERM), or 0.
    int caught() const;
    static const char* Name(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

}  // namespace gobble::app
