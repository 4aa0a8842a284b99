// Preloaded into tambrix-host by a tool test, this sends a signal to the whole process at one of
// the moments when the temporary output file and what the signal handler knows of it could
// differ: right after the file's exclusive creation returns (TAMBRIX_SIGNAL_AT=create), or right
// before a failed render removes it (TAMBRIX_SIGNAL_AT=remove). TAMBRIX_SIGNAL_NUMBER names the
// signal. It is sent with kill (getpid()), not raise, so that any thread that does not block it
// may take it. Once only; every other call goes to the system unchanged.

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    std::atomic<bool> sent { false };

    /** The host's temporary files are hidden names with a '~': ".out.wav~k3j9x0qz". */
    bool isTemporaryName (const char* path)
    {
        const auto* slash = std::strrchr (path, '/');
        const auto* name = slash != nullptr ? slash + 1 : path;
        return name[0] == '.' && std::strchr (name, '~') != nullptr;
    }

    void signalTheProcessAt (const char* moment)
    {
        const auto* wanted = std::getenv ("TAMBRIX_SIGNAL_AT");
        const auto* number = std::getenv ("TAMBRIX_SIGNAL_NUMBER");

        if (wanted == nullptr || number == nullptr || std::strcmp (wanted, moment) != 0 || sent.exchange (true))
            return;

        ::kill (::getpid(), std::atoi (number));
    }
}

extern "C"
{
    int openat (int folder, const char* path, int flags, ...)
    {
        mode_t mode = 0;

        // As glibc reads it: only a call that may create a file passes a mode.
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        {
            va_list arguments;
            va_start (arguments, flags);
            mode = va_arg (arguments, mode_t);
            va_end (arguments);
        }

        const auto opened = (int) ::syscall (SYS_openat, folder, path, flags, mode);

        if (opened >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && isTemporaryName (path))
            signalTheProcessAt ("create");

        return opened;
    }

    // The same call under the name a large-file build uses.
    int openat64 (int folder, const char* path, int flags, ...) __attribute__ ((alias ("openat")));

    int unlinkat (int folder, const char* path, int flags)
    {
        if (isTemporaryName (path))
            signalTheProcessAt ("remove");

        return (int) ::syscall (SYS_unlinkat, folder, path, flags);
    }
}
