#pragma once

#include <cstddef>

/** Counts heap allocations and frees made by the current thread while a ScopedAllocationCount is
    alive. Global operator new/delete and malloc/free are replaced in this executable only. */
namespace AllocationCounter
{
    /** False in sanitizer builds, whose runtime owns malloc: nothing is counted there. */
    bool isActive() noexcept;

    struct Counts
    {
        std::size_t allocations = 0;
        std::size_t frees = 0;
    };

    class ScopedAllocationCount
    {
    public:
        ScopedAllocationCount() noexcept;
        ~ScopedAllocationCount() noexcept;

        Counts getCounts() const noexcept;
    };
}
