#include "hostkit/OutputFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using tambrixhost::OutputFile;

namespace
{
    // How a child reports what went wrong before it could show what the test looks for.
    enum ChildExit
    {
        childPassed = 0,
        childSetupFailed = 90,
        childOutlivedItsSignal,
        childCheckFailed
    };

    /** Runs the body in a child process, which signals, working folders and umasks do not leave,
        and returns its wait status. The child never dumps core.
    */
    int runInChild (const std::function<int()>& body)
    {
        const auto child = ::fork();

        if (child == 0)
        {
            const rlimit noCore { 0, 0 };
            ::setrlimit (RLIMIT_CORE, &noCore);
            ::prctl (PR_SET_DUMPABLE, 0);
            ::_exit (body());
        }

        int status = -1;

        if (child < 0 || ::waitpid (child, &status, 0) != child)
            return -1;

        return status;
    }

    juce::String describeStatus (int status)
    {
        if (WIFSIGNALED (status))
            return "killed by signal " + juce::String (WTERMSIG (status)) + " (" + juce::String (strsignal (WTERMSIG (status))) + ")";

        if (WIFEXITED (status))
            return "exited with " + juce::String (WEXITSTATUS (status));

        return "status " + juce::String (status);
    }

    bool isDefaultDisposition (int signalNumber)
    {
        struct sigaction current {};
        return ::sigaction (signalNumber, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0
            && current.sa_handler == SIG_DFL;
    }

    /** Prepares an output in the folder and starts writing it, as a command does. */
    std::unique_ptr<OutputFile> startWriting (const juce::String& path)
    {
        juce::String error;
        auto output = OutputFile::prepare (path, error);

        if (output == nullptr || output->createTemporary().failed())
            return nullptr;

        auto stream = output->createStream();
        return stream->write ("RIFF", 4) ? std::move (output) : nullptr;
    }

    /** In a child process: sets up (before anything is prepared), starts writing an output in the
        scratch folder, and runs the check while its temporary file is there. The file must still
        be there after the check and go with the output. Returns the child's wait status.
    */
    int checkWhileWriting (const ScratchFolder& scratch, const std::function<bool()>& setUp, const std::function<bool()>& check)
    {
        return runInChild ([&]
        {
            if (! setUp())
                return childSetupFailed;

            auto output = startWriting (scratch.folder.getChildFile ("out.wav").getFullPathName());

            if (output == nullptr || scratch.entries().size() != 1)
                return childSetupFailed;

            if (! check() || scratch.entries().size() != 1)
                return childCheckFailed;

            output.reset();
            return scratch.entries().isEmpty() ? childPassed : childCheckFailed;
        });
    }
}

// Whatever signal ends the process while its result is being written (a closed terminal, a
// full pipe, a `ulimit -f` reached, a kill), the hidden temporary file beside the target goes
// with it, and the process still ends as that signal ends it.
TEST (OutputFile, EverySignalThatEndsTheProcessRemovesTheTemporaryFile)
{
    const int signals[] = { SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                            SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                            SIGSYS, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX };

    for (const auto signalNumber : signals)
    {
        SCOPED_TRACE ("signal " + std::to_string (signalNumber) + " (" + strsignal (signalNumber) + ")");
        ScratchFolder scratch;
        const auto path = scratch.folder.getChildFile ("out.wav").getFullPathName();

        // A sanitizer build handles SIGSEGV, SIGBUS and SIGFPE itself: that handler must stay.
        const auto handledElsewhere = ! isDefaultDisposition (signalNumber);

        const auto status = runInChild ([&]
        {
            struct sigaction before {};
            ::sigaction (signalNumber, nullptr, &before);

            if (handledElsewhere)
            {
                juce::String error;
                auto output = OutputFile::prepare (path, error);
                struct sigaction after {};
                ::sigaction (signalNumber, nullptr, &after);
                return output != nullptr && after.sa_handler == before.sa_handler ? childPassed : childCheckFailed;
            }

            auto output = startWriting (path);

            if (output == nullptr || scratch.entries().size() != 1)
                return childSetupFailed;

            ::raise (signalNumber);
            return childOutlivedItsSignal;
        });

        if (handledElsewhere)
            EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == childPassed) << describeStatus (status);
        else
            EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber) << describeStatus (status);

        EXPECT_EQ (scratch.entries().joinIntoString (", "), "");
    }
}

// A signal the caller ignores (nohup) stays ignored, and one the process handles itself stays
// with its handler; the temporary file then goes when the output does.
TEST (OutputFile, ASignalIgnoredOrHandledElsewhereStaysSo)
{
    static volatile sig_atomic_t ownHandlerRan = 0;
    ScratchFolder scratch;

    const auto status = checkWhileWriting (scratch, []
    {
        struct sigaction own {};
        own.sa_handler = [] (int) { ownHandlerRan = 1; };
        sigemptyset (&own.sa_mask);
        return ::signal (SIGHUP, SIG_IGN) != SIG_ERR && ::sigaction (SIGUSR2, &own, nullptr) == 0;
    },
    []
    {
        ::raise (SIGHUP);
        ::raise (SIGUSR2);
        return ownHandlerRan != 0;
    });

    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == childPassed) << describeStatus (status);
    EXPECT_EQ (scratch.entries().joinIntoString (", "), "");
}

// A process forked while the result is being written (to start another program, say) holds a
// copy of what the signal handler knows: a signal that ends that child leaves the parent's
// temporary file to the parent.
TEST (OutputFile, ASignalThatEndsAForkedChildLeavesTheParentsFileAlone)
{
    ScratchFolder scratch;

    const auto status = checkWhileWriting (scratch, [] { return true; }, []
    {
        const auto forked = runInChild ([]
        {
            ::raise (SIGTERM);
            return childOutlivedItsSignal;
        });

        return WIFSIGNALED (forked) && WTERMSIG (forked) == SIGTERM;
    });

    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == childPassed) << describeStatus (status);
    EXPECT_EQ (scratch.entries().joinIntoString (", "), "");
}

// A relative path means the folder that was the working folder when the command started: a
// plug-in that changes the working folder while it loads cannot move the output, and a
// working folder that was removed is refused rather than written elsewhere.
TEST (OutputFile, ARelativePathIsResolvedOnceWhenPrepared)
{
    ScratchFolder scratch;
    const auto started = scratch.folder.getChildFile ("started");
    const auto movedTo = scratch.folder.getChildFile ("moved-to");
    const auto removed = scratch.folder.getChildFile ("removed");

    ASSERT_TRUE (started.createDirectory() && movedTo.createDirectory() && removed.createDirectory());
    ASSERT_TRUE (movedTo.getChildFile ("out.wav").replaceWithText ("not audio"));

    const auto status = runInChild ([&]
    {
        if (::chdir (started.getFullPathName().toRawUTF8()) != 0)
            return childSetupFailed;

        auto output = startWriting ("out.wav");

        if (output == nullptr || ::chdir (movedTo.getFullPathName().toRawUTF8()) != 0)
            return childSetupFailed;

        if (output->commit().failed())
            return childCheckFailed;

        if (::chdir (removed.getFullPathName().toRawUTF8()) != 0 || ::rmdir (removed.getFullPathName().toRawUTF8()) != 0)
            return childSetupFailed;

        juce::String error;
        const auto refused = OutputFile::prepare ("out.wav", error) == nullptr && error.contains ("no longer exists");
        return refused ? childPassed : childCheckFailed;
    });

    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == childPassed) << describeStatus (status);
    EXPECT_EQ (started.getChildFile ("out.wav").loadFileAsString(), "RIFF");
    EXPECT_EQ (movedTo.getChildFile ("out.wav").loadFileAsString(), "not audio");
}
