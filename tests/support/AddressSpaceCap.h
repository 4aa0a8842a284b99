#pragma once

// Plain C++ on purpose: the plug-in tests include this without the product code.

#include "UnderSanitizer.h"

#include <algorithm>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

/** Lets the process's address space grow by at most a gigabyte while it lives, so that code
    reading something without end (a link to /dev/zero, a huge sparse file) fails its test with an
    allocation failure instead of swamping a shared machine. Under the sanitizers, whose own
    mappings grow as a long-lived process runs, it does nothing unless asked to: a short child
    process that only restores one state may keep it.
*/
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap (bool evenUnderSanitizers = false)
        : capping (evenUnderSanitizers || ! TAMBRIX_TEST_UNDER_SANITIZER)
    {
        getrlimit (RLIMIT_AS, &previousLimit);

        if (capping)
        {
            auto capped = previousLimit;
            capped.rlim_cur = std::min<rlim_t> (previousLimit.rlim_max, addressSpaceInUse() + headroom);
            setrlimit (RLIMIT_AS, &capped);
        }
    }

    ~AddressSpaceCap()
    {
        if (capping)
            setrlimit (RLIMIT_AS, &previousLimit);
    }

    AddressSpaceCap (const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator= (const AddressSpaceCap&) = delete;

private:
    static rlim_t addressSpaceInUse()
    {
        std::ifstream statm ("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        return pages * (rlim_t) sysconf (_SC_PAGESIZE);
    }

    static constexpr rlim_t headroom = rlim_t { 1 } << 30;
    const bool capping;
    rlimit previousLimit {};
};
