#pragma once

// Plain C++ on purpose: the plug-in tests include this without the product code.

#include "UnderSanitizer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

/** Fails the whole test process when the work done while it lives takes longer than a bound, so
    that a hang (an open that waits for a writer, a read that never ends) fails the run at once
    instead of holding CI until its timeout. The process ends with a GoogleTest-style failure line
    naming the work; nothing after it runs.
*/
class HangWatchdog
{
public:
    HangWatchdog (std::string whatRuns, std::chrono::milliseconds bound)
        : what (std::move (whatRuns)),
          thread ([this, bound = bound * slowdown]
                  {
                      std::unique_lock<std::mutex> lock (mutex);

                      if (! condition.wait_for (lock, bound, [this] { return finished; }))
                      {
                          std::fprintf (stderr, "\n[  FAILED  ] %s did not finish within %lld ms: it hangs\n",
                                        what.c_str(), (long long) bound.count());
                          std::fflush (stderr);
                          _exit (1);
                      }
                  })
    {
    }

    ~HangWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        condition.notify_all();
        thread.join();
    }

    HangWatchdog (const HangWatchdog&) = delete;
    HangWatchdog& operator= (const HangWatchdog&) = delete;

private:
    // Sanitized code runs several times slower (a hosted load reads and scans an instrumented
    // bundle); a hang still outlasts the longer bound.
    static constexpr int slowdown = TAMBRIX_TEST_UNDER_SANITIZER ? 4 : 1;

    const std::string what;
    std::mutex mutex;
    std::condition_variable condition;
    bool finished = false;
    std::thread thread; // last: it starts once everything it uses is there
};
