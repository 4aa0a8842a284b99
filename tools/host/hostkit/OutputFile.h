#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <sys/types.h>

namespace tambrixhost
{

/** The file a command writes its result to (a WAV, a PNG), written so that nothing else at the
    path is ever harmed.

    The path is the kernel's to resolve, never cleaned as text, and it is resolved once, when the
    command starts: its folder is opened as the shell's `echo > PATH` would open it (so
    "linked/../x" is beside where "linked" leads) and held open, and everything else happens
    inside that folder. Nothing done afterwards (a plug-in that changes the working folder while
    it loads, say) can move the output. A relative path whose folder was removed is refused.

    Only a regular file, or nothing, is ever replaced. A symbolic link as the last name is followed
    as the kernel follows it (a link the kernel refuses, such as one planted in a shared sticky
    folder, is refused) and its target written, so the link stays a link; a link to nothing is
    refused. A pipe, a device, a socket or a folder is refused and left untouched: the writers seek
    back to finish a header, which a pipe cannot, and a device node must never become a file. A
    file with more than one hard link is refused too: replacing it would part it from its other
    names. So is another user's file in a sticky folder (such as /tmp) that the process may not
    replace there.

    The result goes into a fresh temporary file beside the target, created exclusively so that
    nothing already there is overwritten, and is renamed over the target only once it is
    complete, with the mode (and, where the process may set them, the owner and group) of the
    file it replaces; a new file gets the mode the shell's `>` gives it, 0666 less the umask.
    Until then the target is as it was; an output that is never committed, or whose process is
    ended by a signal, leaves nothing behind.
*/
class OutputFile
{
public:
    /** Resolves the path and checks that the result may be written there, so that a call that
        cannot write fails before any work is done. Call it first, before anything else the
        command does. Returns nullptr, with a one-line reason in error, when the result may not
        be written there.

        From then on, every signal that would end the process removes the temporary file first
        (where the signal still has its default action).
    */
    static std::unique_ptr<OutputFile> prepare (const juce::String& path, juce::String& error);

    /** Removes the temporary file unless it was committed. */
    ~OutputFile();

    /** Creates the temporary file beside the target, in the folder prepare found. */
    juce::Result createTemporary();

    /** A seekable stream that writes the temporary file. A writer may own it; it must be
        destroyed before commit, and this object must outlive it.
    */
    std::unique_ptr<juce::OutputStream> createStream();

    /** The failure of a write to the stream, naming its cause where the system gave one. */
    juce::Result describeFailedWrite() const;

    /** Renames the finished temporary file over the target. Fails, leaving the target as it
        was, when any write to the stream failed or the target is no longer a regular file.
    */
    juce::Result commit();

    /** The path as it was given. */
    const juce::String& getPath() const noexcept { return path; }

private:
    class DescriptorStream;

    OutputFile (const juce::String& path, int folder, const std::string& name, bool targetExists, mode_t newFileMode);

    const juce::String path;
    const int folder;
    const std::string name;
    const bool targetExisted;
    const mode_t newFileMode;
    int descriptor = -1;
    int writeError = 0;

    // Created and not yet renamed over the target (PendingTemporaryFile holds its name).
    bool temporaryPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputFile)
};

} // namespace tambrixhost
