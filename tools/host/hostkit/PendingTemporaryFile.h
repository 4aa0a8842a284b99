#pragma once

#include <sys/types.h>

namespace tambrixhost
{

/** The one temporary file of a process that a signal ending the process removes first.

    What the signal handler knows and what is on disk never disagree in a way that leaves the file
    behind or removes another process's file, whichever thread takes the signal and whenever:

    - The file is created, renamed and removed only through this class, and the handler learns of
      it in the same step. Across each such system call and its record the calling thread blocks
      the handled signals, so the handler never interrupts that thread there.
    - A handler that runs in another thread meanwhile (a signal sent to the process may be taken by
      any thread that does not block it, such as a plug-in's) waits until the step is done: the
      step is one system call away from done, and never waits for a handler.
    - Only a name this process created is ever removed: a name whose exclusive creation failed is
      never recorded, and a renamed file no longer is. A forked child removes nothing of its
      parent's.
    - The handler stays installed until the file is gone: a second signal that comes meanwhile,
      in another thread, waits for it too rather than ending the process first.

    The handler only reads and changes a lock-free atomic and makes system calls, so it is
    async-signal-safe. It removes the file, then ends the process as the signal would have.
*/
class PendingTemporaryFile
{
public:
    /** Installs the handler for every catchable signal whose default action ends the process,
        where the signal still has that action: an ignored one (nohup, a background job) stays
        ignored, and one handled already (a sanitizer's SIGSEGV) stays with its handler. Once per
        process; later calls do nothing.
    */
    static void installSignalHandlers();

    /** Creates a file exclusively (openat with O_CREAT | O_EXCL) and records it, in one step.
        Returns its descriptor, or -1 with errno set; nothing is recorded then. Only one file is
        recorded at a time.
    */
    static int create (int folder, const char* name, mode_t mode);

    /** Renames the recorded file to another name in its folder, in one step with forgetting it
        when that succeeds. Returns 0, or -1 with errno set (the file stays recorded).
    */
    static int renameTo (const char* newName);

    /** Removes the recorded file and forgets it, in one step. Does nothing when a signal's
        handler has taken it over.
    */
    static void remove();
};

} // namespace tambrixhost
