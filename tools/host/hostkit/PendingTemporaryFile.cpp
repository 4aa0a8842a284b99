#include "hostkit/PendingTemporaryFile.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace tambrixhost
{

namespace
{
    enum State : int
    {
        idle,       // no file
        busy,       // a thread is between a system call on the file and its record, signals blocked
        recorded,   // the file exists and the handler knows it
        removing,   // a handler is removing the file
        ended       // a handler has taken over; the process is ending
    };

    // In static storage for the handler. The name and folder are written only while no handler
    // reads them (before the state becomes recorded), the state last.
    std::atomic<int> state { idle };
    std::atomic<pid_t> owner { 0 };
    int folderOfFile = -1;
    char nameOfFile[NAME_MAX + 1] {};

    // The signals whose handler is ours, blocked across each step.
    sigset_t handledSignals;

    static_assert (std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
                   "the signal handler reads these");

    /** Removes the file, then ends the process as the signal would have. Waits while another
        thread is in a step (one system call) or another handler is removing the file, so that the
        process never ends with the file there and unknown to every handler.
    */
    void removeFileThenEnd (int signalNumber)
    {
        const auto savedErrno = errno;

        for (auto current = state.load(); current != ended; current = state.load())
        {
            // Read after the state: a step records its owner before it begins. A forked child
            // holds a copy of its parent's record, and the file is the parent's.
            const auto ours = owner.load() == ::getpid();

            if (current == idle || ! ours)
            {
                state.compare_exchange_strong (current, ended);
            }
            else if (current == recorded && state.compare_exchange_strong (current, removing))
            {
                ::unlinkat (folderOfFile, nameOfFile, 0);
                state.store (ended);
            }
        }

        // Only now the default action: the same signal taken meanwhile by another thread came
        // here too, rather than ending the process before the file was gone.
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        sigemptyset (&defaultAction.sa_mask);
        ::sigaction (signalNumber, &defaultAction, nullptr);

        // Blocked while the handler runs: delivered, with its default action, as it returns.
        ::raise (signalNumber);
        errno = savedErrno;
    }

    /** Every signal whose default action ends the process and that a handler can catch. */
    std::vector<int> signalsThatEndTheProcess()
    {
        std::vector<int> signals { SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
                                   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                                   SIGIO, SIGPWR, SIGSYS };

        for (auto realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime)
            signals.push_back (realTime);

        return signals;
    }

    /** One step on the file: the handled signals are blocked in this thread from before the step
        claims the record until it writes the new one, so no handler runs here meanwhile (it would
        wait for this very thread).
    */
    class Step
    {
    public:
        /** Claims the record, which is expected to be in the given state; isClaimed() is false
            when a handler has taken it over.
        */
        explicit Step (int expectedState)
        {
            pthread_sigmask (SIG_BLOCK, &handledSignals, &previousMask);
            owner.store (::getpid());
            claimed = state.compare_exchange_strong (expectedState, busy);
        }

        ~Step()
        {
            pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
        }

        bool isClaimed() const noexcept { return claimed; }

        void finish (int newState) { state.store (newState); }

    private:
        sigset_t previousMask;
        bool claimed = false;
    };
}

void PendingTemporaryFile::installSignalHandlers()
{
    static const bool installed = []
    {
        const auto signals = signalsThatEndTheProcess();
        struct sigaction action {};
        action.sa_handler = removeFileThenEnd;

        // A second signal waits in this thread until the first has removed the file.
        sigemptyset (&action.sa_mask);

        for (const auto signalNumber : signals)
            sigaddset (&action.sa_mask, signalNumber);

        sigemptyset (&handledSignals);

        for (const auto signalNumber : signals)
        {
            struct sigaction previous {};

            // A signal the caller chose to ignore (nohup, a background job) stays ignored, and
            // one that is handled already (a sanitizer's SIGSEGV, say) stays with its handler.
            if (::sigaction (signalNumber, nullptr, &previous) != 0
                || (previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL)
                continue;

            if (::sigaction (signalNumber, &action, nullptr) == 0)
                sigaddset (&handledSignals, signalNumber);
        }

        return true;
    }();

    (void) installed;
}

int PendingTemporaryFile::create (int folder, const char* name, mode_t mode)
{
    assert (std::strlen (name) < sizeof (nameOfFile));
    Step step (idle);

    if (! step.isClaimed())
    {
        errno = ECANCELED; // the process is ending
        return -1;
    }

    const auto descriptor = ::openat (folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    const auto error = errno;

    if (descriptor >= 0)
    {
        folderOfFile = folder;
        std::strcpy (nameOfFile, name);
    }

    step.finish (descriptor >= 0 ? recorded : idle);
    errno = error;
    return descriptor;
}

int PendingTemporaryFile::renameTo (const char* newName)
{
    Step step (recorded);

    if (! step.isClaimed())
    {
        errno = ECANCELED;
        return -1;
    }

    const auto renamed = ::renameat (folderOfFile, nameOfFile, folderOfFile, newName);
    const auto error = errno;
    step.finish (renamed == 0 ? idle : recorded);
    errno = error;
    return renamed;
}

void PendingTemporaryFile::remove()
{
    Step step (recorded);

    if (! step.isClaimed())
        return;

    ::unlinkat (folderOfFile, nameOfFile, 0);
    step.finish (idle);
}

} // namespace tambrixhost
