/*
 * Turns SIGINT and SIGTERM into a flag that a run polls, and restores the earlier handlers
 * afterwards.
 */
#include "app/stop_signals.h"

namespace gobble::app {
namespace {

volatile std::sig_atomic_t gCaught = 0;

void OnStop(int signal) {
    if (gCaught != 0) {
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so this one takes effect as the
        // handler returns.
        std::raise(signal);
        return;
    }
    gCaught = signal;
}

}  // namespace

StopSignals::StopSignals() {
    gCaught = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
}

int StopSignals::caught() const {
    return gCaught;
}

}  // namespace gobble::app
