#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace tambrixhost
{

/** The file a command writes its result to (a WAV, a PNG), written so that nothing else at the
    path is ever harmed.

    The path is the kernel's to resolve, never cleaned as text: its folder is opened once, as
    the shell's `echo > PATH` would open it (so "linked/../x" is beside where "linked" leads),
    and everything else happens inside that folder. Only a regular file, or nothing, is ever
    replaced. A symbolic link as the last name is followed as the kernel follows it (a link the
    kernel refuses, such as one planted in a shared sticky folder, is refused) and its target
    written, so the link stays a link; a link to nothing is refused. A pipe, a device, a socket
    or a folder is refused and left untouched: the writers seek back to finish a header, which a
    pipe cannot, and a device node must never become a file. A file with more than one hard link
    is refused too: replacing it would part it from its other names.

    The result goes into a fresh temporary file beside the target, created exclusively so that
    nothing already there is overwritten, and is renamed over the target only once it is
    complete, with the mode (and, where the process may set them, the owner and group) of the
    file it replaces. Until then the target is as it was; an output that is never committed, or
    whose process is stopped by SIGINT or SIGTERM, leaves nothing behind.
*/
class OutputFile
{
public:
    /** Checks where the path leads and that the result may be written there, so that a call
        that cannot write fails before any work is done.
    */
    static juce::Result check (const juce::String& path);

    /** Checks the path and creates the temporary file beside its target. Returns nullptr, with
        a one-line reason in error, when either fails.
    */
    static std::unique_ptr<OutputFile> create (const juce::String& path, juce::String& error);

    /** Removes the temporary file unless it was committed. */
    ~OutputFile();

    /** A seekable stream that writes the temporary file. A writer may own it; it must be
        destroyed before commit, and this object must outlive it.
    */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Renames the finished temporary file over the target. Fails, leaving the target as it
        was, when any write to the stream failed or the target is no longer a regular file.
    */
    juce::Result commit();

    /** The path as it was given. */
    const juce::String& getPath() const noexcept { return path; }

private:
    class DescriptorStream;

    OutputFile (const juce::String& path, int folder, const std::string& name, const std::string& temporaryName, int descriptor);

    const juce::String path;
    const int folder;
    const std::string name, temporaryName;
    int descriptor = -1;
    int writeError = 0;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputFile)
};

} // namespace tambrixhost
