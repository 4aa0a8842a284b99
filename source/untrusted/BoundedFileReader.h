#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Opens files from the user's folders (presets, the factory-preset marker, settings) and files
    named on the offline host's command line without trusting what sits at their paths.

    Only a regular file (links followed) of at most a given size is opened, and opening never
    waits: a pipe at the path would block until a writer came, a link to a device such as
    /dev/zero would never end. Whatever is read stops at the size the file had when it was
    opened, so a file that grows meanwhile cannot make a reader take more than the cap; a file
    that shrinks meanwhile is a failure.
*/
class BoundedFileReader
{
public:
    enum class Outcome
    {
        opened,
        missing,            // nothing at the path (or a link to nothing)
        notARegularFile,    // a folder, a pipe, a device, a socket
        tooLarge,           // a regular file above the cap
        permissionDenied,   // there, but this user may not read it
        failed              // any other error
    };

    /** Opens the file for reading when it is a regular file of at most maximumBytes. */
    static Outcome open (const juce::File& file, juce::int64 maximumBytes, std::unique_ptr<juce::InputStream>& stream);

    /** The same for a path exactly as a user typed it: a relative one is resolved against the
        working folder as it is now, by the system alone and only once (never cleaned as text, so
        "linked/../x" is where the shell's `cat linked/../x` reads, and "~" is just a name).
    */
    static Outcome openPath (const juce::String& path, juce::int64 maximumBytes, std::unique_ptr<juce::InputStream>& stream);

    /** Reads a whole file through open into bytes (left empty unless the outcome is opened). */
    static Outcome readAll (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes);

    /** Reads a whole file through openPath into bytes (left empty unless the outcome is opened). */
    static Outcome readPath (const juce::String& path, juce::int64 maximumBytes, juce::MemoryBlock& bytes);

    /** Reads into bytes the rest of a stream that open gave, at most maximumBytes (bytes are left
        empty unless the outcome is opened). Fewer bytes than the file held when it was opened (it
        shrank, or a read failed midway) are a failure, never a shorter file.
    */
    static Outcome readOpened (juce::InputStream& stream, juce::int64 maximumBytes, juce::MemoryBlock& bytes);

    /** A few words for an outcome other than opened, for messages ("not a regular file"). */
    static juce::String describe (Outcome outcome);
};
