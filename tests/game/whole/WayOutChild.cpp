// Helper of the ways-out test: starts the game on <data folder> against the API host, makes the
// named change of the play data, prints "ready" and waits, without a tick, for SIGTERM or
// SIGINT; then it runs the loop as the executable does until the game has ended, and exits with
// the loop's code.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "WayOut.h"
#include "backend/host/ExitSignals.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: way_out_child <data folder> <api host> <change>\n");
        return 2;
    }
    const zemdo::test::WayOutChange* change = zemdo::test::wayOutChange(argv[3]);
    if (!change) {
        std::fprintf(stderr, "no change named %s\n", argv[3]);
        return 2;
    }
    try {
        zemdo::test::WayOutRun run(argv[1], argv[2]);
        rt::host::ExitSignals signals(run.host->loop(), run.host->lifecycle());
        zemdo::test::makeWayOutChange(run, *change);
        // Blocked until sigsuspend, so the signal cannot slip in before the wait.
        sigset_t block, old;
        sigemptyset(&block);
        sigaddset(&block, SIGTERM);
        sigaddset(&block, SIGINT);
        sigprocmask(SIG_BLOCK, &block, &old);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        while (signals.caught() == 0) {
            sigsuspend(&old);
            // The watcher takes the signal over at the next delivery.
            run.host->loop().deliver();
        }
        sigprocmask(SIG_SETMASK, &old, nullptr);
        for (int i = 0; i < 100 && run.driver->step(); ++i) {
        }
        return run.host->loop().exitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "way_out_child: %s\n", e.what());
        return 1;
    }
}
