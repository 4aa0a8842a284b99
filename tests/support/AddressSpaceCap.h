#pragma once

// Plain C++ on purpose: the plug-in tests include this without the product code.

#include <algorithm>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define TAMBRIX_TEST_UNDER_SANITIZER 1
 #endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define TAMBRIX_TEST_UNDER_SANITIZER 1
#endif

#ifndef TAMBRIX_TEST_UNDER_SANITIZER
 #define TAMBRIX_TEST_UNDER_SANITIZER 0
#endif

/** Lets the process's address space grow by at most a gigabyte while it lives, so that code
    reading something without end (a link to /dev/zero, a huge sparse file) fails its test with an
    allocation failure instead of swamping a shared machine. Does nothing under the sanitizers,
    whose own mappings a cap would break.
*/
class AddressSpaceCap
{
public:
    AddressSpaceCap()
    {
        getrlimit (RLIMIT_AS, &previousLimit);

       #if ! TAMBRIX_TEST_UNDER_SANITIZER
        auto capped = previousLimit;
        capped.rlim_cur = std::min<rlim_t> (previousLimit.rlim_max, addressSpaceInUse() + headroom);
        setrlimit (RLIMIT_AS, &capped);
       #endif
    }

    ~AddressSpaceCap()
    {
       #if ! TAMBRIX_TEST_UNDER_SANITIZER
        setrlimit (RLIMIT_AS, &previousLimit);
       #endif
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
    rlimit previousLimit {};
};
