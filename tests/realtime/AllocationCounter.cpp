/*
 * Counts heap allocations and frees on the current thread. It replaces malloc, calloc, realloc,
 * the aligned allocators, free and the global operator new and delete forms. Each replacement
 * bumps a thread-local counter, then forwards to glibc's __libc_ entry points.
 * ScopedAllocationCount zeroes both counters and turns counting on for its lifetime, and getCounts
 * reads them, so a test wraps only the code it watches. When TAMBRIX_TEST_UNDER_SANITIZER is set,
 * the replacements are compiled out and isActive returns false.
 */
#include "AllocationCounter.h"

#include "support/UnderSanitizer.h"

#include <cstdlib>
#include <new>

namespace
{
    // Plain static thread-locals in the executable: reading them never allocates.
    thread_local bool counting = false;
    // The counters are per thread, so allocations made by other threads never show up in a count.
    thread_local std::size_t allocationCount = 0;
    thread_local std::size_t freeCount = 0;

    [[maybe_unused]] inline void noteAllocation() noexcept
    {
        // Outside a scope the hooks still run but record nothing.
        if (counting)
            ++allocationCount;
    }

    [[maybe_unused]] inline void noteFree (void* p) noexcept
    {
        // Freeing null does nothing, so it is not counted.
        if (counting && p != nullptr)
            ++freeCount;
    }
}

namespace AllocationCounter
{
    bool isActive() noexcept    { return ! TAMBRIX_TEST_UNDER_SANITIZER; }

    // Starting a scope resets both counters. Scopes on one thread share the counters, and any
    // scope's destructor turns counting off for the whole thread.
    ScopedAllocationCount::ScopedAllocationCount() noexcept
    {
        allocationCount = 0;
        freeCount = 0;
        counting = true;
    }

    ScopedAllocationCount::~ScopedAllocationCount() noexcept
    {
        counting = false;
    }

    Counts ScopedAllocationCount::getCounts() const noexcept
    {
        return { allocationCount, freeCount };
    }
}

#if ! TAMBRIX_TEST_UNDER_SANITIZER

//==============================================================================
// The C allocator, forwarded to glibc's own entry points.
extern "C"
{
    // These reach glibc's allocator directly. A replacement that called malloc would call itself.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // realloc counts as one allocation, whatever it does with p.
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        // aligned_alloc is served by the same memalign entry point.
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }

    void free (void* p)
    {
        noteFree (p);
        __libc_free (p);
    }
}

//==============================================================================
// The C++ allocator. These go through malloc/free above, so they are counted there too; they
// are replaced so that a library's own operator new cannot bypass the count.
void* operator new (std::size_t size)
{
    // Counted here once, because the memory comes from __libc_malloc directly and not through the
    // malloc above.
    noteAllocation();

    // A zero-size request asks for 1 byte, so a zero-size new gets real memory instead of a null
    // result that would throw.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)                                  { return operator new (size); }
// The nothrow forms return null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept    { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept  { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();

    // std::align_val_t is an enum, so it is cast back to a plain size for memalign.
    if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)      { return operator new (size, alignment); }

void operator delete (void* p) noexcept                                  { noteFree (p); __libc_free (p); }
void operator delete[] (void* p) noexcept                                { noteFree (p); __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept                     { noteFree (p); __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { noteFree (p); __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { noteFree (p); __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { noteFree (p); __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { noteFree (p); __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { noteFree (p); __libc_free (p); }

#endif
