#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tambrixhost
{

/** The file a command writes its result to (a WAV, a PNG), written so that nothing else at the
    path is ever harmed.

    Only a regular file, or nothing, is ever replaced. A symbolic link is followed and its target
    written, so the link stays a link. A pipe, a device, a socket or a folder is refused and left
    untouched: the writers seek back to finish a header, which a pipe cannot, and a device node
    must never become a file.

    The result goes into a fresh temporary file beside the target, created exclusively so that
    nothing already there is overwritten, and is renamed over the target only once it is complete.
    Until then the target is as it was; an output that is never committed leaves nothing behind.
*/
class OutputFile
{
public:
    /** Checks where the path leads and that the result may be written there, so that a call
        that cannot write fails before any work is done.
    */
    static juce::Result check (const juce::File& path);

    /** Checks the path and creates the temporary file beside its target. Returns nullptr, with
        a one-line reason in error, when either fails.
    */
    static std::unique_ptr<OutputFile> create (const juce::File& path, juce::String& error);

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

    /** The file that is replaced: the path itself, or where its links lead. */
    const juce::File& getTarget() const noexcept { return target; }

private:
    class DescriptorStream;

    OutputFile (const juce::File& target, const juce::File& temporary, int descriptor);

    const juce::File target, temporary;
    int descriptor = -1;
    int writeError = 0;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputFile)
};

} // namespace tambrixhost
