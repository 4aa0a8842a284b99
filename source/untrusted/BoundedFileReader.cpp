#include "untrusted/BoundedFileReader.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #define TAMBRIX_POSIX_FILES 1
#else
 #define TAMBRIX_POSIX_FILES 0
#endif

namespace
{
   #if TAMBRIX_POSIX_FILES
    using Outcome = BoundedFileReader::Outcome;

    Outcome outcomeForError (int error)
    {
        switch (error)
        {
            case ENOENT:
            case ENOTDIR:   return Outcome::missing;
            case EACCES:
            case EPERM:     return Outcome::permissionDenied;
            default:        return Outcome::failed;
        }
    }

    Outcome checkStatus (const struct stat& status, juce::int64 maximumBytes)
    {
        if (! S_ISREG (status.st_mode))
            return Outcome::notARegularFile;

        return (juce::int64) status.st_size > maximumBytes ? Outcome::tooLarge : Outcome::opened;
    }

    /** Reads an open descriptor up to the length it had when it was opened. */
    class DescriptorInputStream final : public juce::InputStream
    {
    public:
        DescriptorInputStream (int descriptorToOwn, juce::int64 lengthAtOpening)
            : descriptor (descriptorToOwn), length (lengthAtOpening)
        {
        }

        ~DescriptorInputStream() override { ::close (descriptor); }

        juce::int64 getTotalLength() override  { return length; }
        bool isExhausted() override            { return position >= length; }
        juce::int64 getPosition() override     { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            const auto limited = juce::jlimit ((juce::int64) 0, length, newPosition);

            if (::lseek (descriptor, (off_t) limited, SEEK_SET) < 0)
                return false;

            position = limited;
            return true;
        }

        int read (void* destination, int maximumBytesToRead) override
        {
            const auto wanted = (int) juce::jmin ((juce::int64) juce::jmax (0, maximumBytesToRead), length - position);
            int done = 0;

            while (done < wanted)
            {
                const auto count = ::read (descriptor, static_cast<char*> (destination) + done, (size_t) (wanted - done));

                if (count < 0 && errno == EINTR)
                    continue;

                if (count <= 0)
                    break; // it shrank, or the read failed: the caller sees fewer bytes

                done += (int) count;
            }

            position += done;
            return done;
        }

    private:
        const int descriptor;
        const juce::int64 length;
        juce::int64 position = 0;

        JUCE_DECLARE_NON_COPYABLE (DescriptorInputStream)
    };
   #endif
}

BoundedFileReader::Outcome BoundedFileReader::open (const juce::File& file, juce::int64 maximumBytes,
                                                    std::unique_ptr<juce::InputStream>& stream)
{
    stream.reset();

    if (file == juce::File())
        return Outcome::missing;

   #if TAMBRIX_POSIX_FILES
    return openPath (file.getFullPathName(), maximumBytes, stream);
   #else
    // Elsewhere no pipe or device can sit in a folder as a file: the framework's checks do.
    if (file.isDirectory())
        return Outcome::notARegularFile;

    if (! file.existsAsFile())
        return Outcome::missing;

    if (file.getSize() > maximumBytes)
        return Outcome::tooLarge;

    auto opened = std::make_unique<juce::FileInputStream> (file);

    if (! opened->openedOk())
        return file.hasReadAccess() ? Outcome::failed : Outcome::permissionDenied;

    stream = std::move (opened);
    return Outcome::opened;
   #endif
}

BoundedFileReader::Outcome BoundedFileReader::openPath (const juce::String& path, juce::int64 maximumBytes,
                                                        std::unique_ptr<juce::InputStream>& stream)
{
    stream.reset();

    if (path.isEmpty())
        return Outcome::missing;

   #if TAMBRIX_POSIX_FILES
    struct stat status {};
    int descriptor = -1;

   #if defined (O_PATH)
    // The path is resolved once, into a descriptor that only names the file: nothing is opened
    // yet, so a device is never even opened (opening some has effects) and a pipe cannot block.
    // What it names is then opened through that descriptor, never through the path again.
    const auto located = ::open (path.toRawUTF8(), O_PATH | O_CLOEXEC);

    if (located < 0)
        return outcomeForError (errno);

    if (::fstat (located, &status) != 0)
    {
        ::close (located);
        return Outcome::failed;
    }

    if (const auto outcome = checkStatus (status, maximumBytes); outcome != Outcome::opened)
    {
        ::close (located);
        return outcome;
    }

    descriptor = ::open (("/proc/self/fd/" + std::to_string (located)).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    const auto openError = errno;
    ::close (located);

    if (descriptor < 0)
        return openError == ENOENT ? Outcome::failed : outcomeForError (openError);
   #else
    // Looked at before opening, so that a device is never even opened (opening some has effects).
    if (::stat (path.toRawUTF8(), &status) != 0)
        return outcomeForError (errno);

    if (const auto outcome = checkStatus (status, maximumBytes); outcome != Outcome::opened)
        return outcome;

    // Non-blocking, so that a pipe swapped in since the look cannot make the open wait; what was
    // opened is checked again, on the descriptor itself.
    descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return outcomeForError (errno);

    ::fcntl (descriptor, F_SETFL, ::fcntl (descriptor, F_GETFL) & ~O_NONBLOCK);
   #endif

    const auto outcome = ::fstat (descriptor, &status) == 0 ? checkStatus (status, maximumBytes) : Outcome::failed;

    if (outcome != Outcome::opened)
    {
        ::close (descriptor);
        return outcome;
    }

    stream = std::make_unique<DescriptorInputStream> (descriptor, (juce::int64) status.st_size);
    return Outcome::opened;
   #else
    return open (juce::File (path), maximumBytes, stream);
   #endif
}

namespace
{
    /** The whole of a stream that was just opened, when it was. */
    BoundedFileReader::Outcome readWhenOpened (BoundedFileReader::Outcome opening, juce::InputStream* stream,
                                               juce::int64 maximumBytes, juce::MemoryBlock& bytes)
    {
        bytes.reset();

        if (opening != BoundedFileReader::Outcome::opened)
            return opening;

        return BoundedFileReader::readOpened (*stream, maximumBytes, bytes);
    }
}

BoundedFileReader::Outcome BoundedFileReader::readAll (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes)
{
    std::unique_ptr<juce::InputStream> stream;
    const auto opening = open (file, maximumBytes, stream);
    return readWhenOpened (opening, stream.get(), maximumBytes, bytes);
}

BoundedFileReader::Outcome BoundedFileReader::readPath (const juce::String& path, juce::int64 maximumBytes, juce::MemoryBlock& bytes)
{
    std::unique_ptr<juce::InputStream> stream;
    const auto opening = openPath (path, maximumBytes, stream);
    return readWhenOpened (opening, stream.get(), maximumBytes, bytes);
}

BoundedFileReader::Outcome BoundedFileReader::readOpened (juce::InputStream& stream, juce::int64 maximumBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();

    // Never more than the cap, even from a file that grew after it was opened.
    const auto length = juce::jlimit ((juce::int64) 0, maximumBytes, stream.getTotalLength() - stream.getPosition());
    bytes.setSize ((size_t) length);
    juce::int64 done = 0;

    while (done < length)
    {
        const auto chunk = (int) juce::jmin (length - done, (juce::int64) (1 << 20));
        const auto count = stream.read (static_cast<char*> (bytes.getData()) + done, chunk);

        if (count <= 0)
            break;

        done += count;
    }

    if (done < length)
    {
        bytes.reset();
        return Outcome::failed;
    }

    return Outcome::opened;
}

juce::String BoundedFileReader::describe (Outcome outcome)
{
    switch (outcome)
    {
        case Outcome::opened:           return "opened";
        case Outcome::missing:          return "no such file";
        case Outcome::notARegularFile:  return "not a regular file";
        case Outcome::tooLarge:         return "too large";
        case Outcome::permissionDenied: return "permission denied";
        case Outcome::failed:           break;
    }

    return "could not be read";
}
