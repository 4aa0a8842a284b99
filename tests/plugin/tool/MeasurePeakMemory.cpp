// Runs a command and reports the most memory it held: its peak resident set size, from the
// kernel's accounting of the finished process.
// Usage: tambrix_peak_memory COMMAND [ARGUMENT...]
// Prints "peak_kilobytes=N exit_code=N seconds=N" as the last line of its standard output.
//
// A process that execs keeps the largest resident size it had before, and a forked child starts
// with its parent's: a test process that has loaded plug-ins would hide the command's own figure.
// This small program starts the command from a small process, so the figure is the command's.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: tambrix_peak_memory COMMAND [ARGUMENT...]\n");
        return 2;
    }

    std::fflush (stdout);
    const auto start = std::chrono::steady_clock::now();
    const auto child = fork();

    if (child < 0)
    {
        std::perror ("fork");
        return 2;
    }

    if (child == 0)
    {
        execv (argv[1], argv + 1);
        std::perror (argv[1]);
        _exit (127);
    }

    int status = 0;
    struct rusage usage {};

    while (wait4 (child, &status, 0, &usage) < 0)
    {
        if (errno != EINTR)
        {
            std::perror ("wait4");
            return 2;
        }
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const auto exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    std::printf ("peak_kilobytes=%ld exit_code=%d seconds=%.2f\n", usage.ru_maxrss, exitCode, elapsed.count());
    return 0;
}
