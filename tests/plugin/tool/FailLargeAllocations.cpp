// Preloaded into tambrix-host by a tool test, this makes every allocation of 16 MiB or more fail,
// as on a machine out of memory: the call must end with a one-line error, not an abort. Smaller
// allocations (the tool's start-up, loading the plug-in) are served as usual.

#include <cerrno>
#include <cstddef>

namespace
{
    constexpr std::size_t largestAllowed = ((std::size_t) 16 << 20) - 1;

    void* refuse()
    {
        errno = ENOMEM;
        return nullptr;
    }
}

extern "C"
{
    // glibc's own allocator, under the names it exports for wrappers like this one.
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* pointer, std::size_t size);

    void* malloc (std::size_t size);
    void* calloc (std::size_t count, std::size_t size);
    void* realloc (void* pointer, std::size_t size);

    void* malloc (std::size_t size)
    {
        return size > largestAllowed ? refuse() : __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        return (size != 0 && count > largestAllowed / size) ? refuse() : __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        return size > largestAllowed ? refuse() : __libc_realloc (pointer, size);
    }
}
