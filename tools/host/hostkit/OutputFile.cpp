#include "hostkit/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrixhost
{

namespace
{
    // As the kernel gives up on a chain of links.
    constexpr int maximumLinkHops = 40;

    // A temporary name needs room for a few random characters even when the target's is short.
    constexpr size_t shortestTemporaryName = 16;
    constexpr size_t randomCharacters = 8;

    juce::String describeErrno (int error)
    {
        return juce::String (std::strerror (error)).toLowerCase();
    }

    juce::String describeKind (mode_t mode)
    {
        if (S_ISFIFO (mode)) return "a named pipe";
        if (S_ISCHR (mode))  return "a character device";
        if (S_ISBLK (mode))  return "a block device";
        if (S_ISSOCK (mode)) return "a socket";
        return "not a regular file";
    }

    /** Follows the links at path to what they finally name (which need not exist yet). Paths
        stay text for the kernel to resolve: "../" after a linked folder leads where the link
        leads, not where the text seems to.
    */
    juce::Result resolveLinks (const juce::File& path, std::string& resolved, bool& exists, mode_t& mode, int& hops)
    {
        resolved = path.getFullPathName().toStdString();

        for (hops = 0;; ++hops)
        {
            struct stat status {};

            if (::lstat (resolved.c_str(), &status) != 0)
            {
                if (errno == ENOENT)
                {
                    exists = false;
                    return juce::Result::ok();
                }

                return juce::Result::fail ("cannot write " + path.getFullPathName() + ": " + describeErrno (errno));
            }

            if (! S_ISLNK (status.st_mode))
            {
                exists = true;
                mode = status.st_mode;
                return juce::Result::ok();
            }

            if (hops == maximumLinkHops)
                return juce::Result::fail ("cannot write " + path.getFullPathName() + ": too many levels of symbolic links");

            char buffer[4096];
            const auto length = ::readlink (resolved.c_str(), buffer, sizeof (buffer));

            if (length <= 0 || (size_t) length >= sizeof (buffer))
                return juce::Result::fail ("cannot follow the link " + juce::String::fromUTF8 (resolved.c_str()));

            const std::string link (buffer, (size_t) length);

            // A relative link is relative to the folder that holds it.
            resolved = link.front() == '/' ? link : resolved.substr (0, resolved.rfind ('/') + 1) + link;
        }
    }

    /** Where the output goes (its folder made canonical), when it may go there. */
    juce::Result checkTarget (const juce::File& path, juce::File& target)
    {
        std::string resolved;
        bool exists = false;
        mode_t mode = 0;
        int hops = 0;

        if (auto followed = resolveLinks (path, resolved, exists, mode, hops); followed.failed())
            return followed;

        const auto slash = resolved.rfind ('/');
        const auto folderText = slash == 0 ? std::string ("/") : resolved.substr (0, slash);
        const auto name = resolved.substr (slash + 1);
        const auto named = path.getFullPathName()
                         + (hops > 0 ? " (a link to " + juce::String::fromUTF8 (resolved.c_str()) + ")" : juce::String());

        if (exists && S_ISDIR (mode))
            return juce::Result::fail ("the output is a folder: " + named);

        if (exists && ! S_ISREG (mode))
            return juce::Result::fail ("the output " + named + " is " + describeKind (mode)
                                       + "; only a regular file is written or replaced");

        char canonical[PATH_MAX];
        struct stat folderStatus {};

        if (::realpath (folderText.c_str(), canonical) == nullptr || ::stat (canonical, &folderStatus) != 0
            || ! S_ISDIR (folderStatus.st_mode) || name.empty())
            return juce::Result::fail ("no such folder for the output: " + juce::String::fromUTF8 (folderText.c_str()));

        std::string targetText (canonical);
        targetText += (targetText == "/" ? "" : "/") + name;
        target = juce::File (juce::String::fromUTF8 (targetText.c_str()));

        // The finished file is renamed into the folder; a file that is there must be writable too.
        const auto writable = ::access (canonical, W_OK | X_OK) == 0
                           && (! exists || ::access (target.getFullPathName().toRawUTF8(), W_OK) == 0);

        if (! writable)
            return juce::Result::fail ("cannot write " + named);

        return juce::Result::ok();
    }

    /** A hidden name beside the target, never longer than the target's own (or a short minimum),
        so that a name at the file system's limit still has a temporary file: ".NAME~RANDOM".
    */
    std::string temporaryName (const std::string& targetName, std::mt19937_64& random)
    {
        const auto budget = juce::jmax (targetName.size(), shortestTemporaryName);
        auto prefixLength = juce::jmin (targetName.size(), budget - randomCharacters - 2);

        // Cut the name between characters, not inside one.
        while (prefixLength > 0 && (targetName[prefixLength] & 0xc0) == 0x80)
            --prefixLength;

        static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string name = "." + targetName.substr (0, prefixLength) + "~";

        for (size_t i = 0; i < randomCharacters; ++i)
            name += alphabet[random() % (sizeof (alphabet) - 1)];

        return name;
    }
}

//==============================================================================
/** Writes the temporary file through its descriptor, so it is the very file that was created. */
class OutputFile::DescriptorStream final : public juce::OutputStream
{
public:
    DescriptorStream (int fileDescriptor, int& errorToReport)
        : descriptor (fileDescriptor), error (errorToReport)
    {
        buffer.reserve (bufferSize);
    }

    ~DescriptorStream() override
    {
        flushBuffer();
    }

    void flush() override
    {
        flushBuffer();
    }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! flushBuffer())
            return false;

        if (::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
        {
            error = errno;
            return false;
        }

        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override
    {
        return position + (juce::int64) buffer.size();
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (error != 0)
            return false;

        if (buffer.size() + numBytes > bufferSize && ! flushBuffer())
            return false;

        if (numBytes >= bufferSize)
            return writeAll (static_cast<const char*> (data), numBytes);

        buffer.insert (buffer.end(), static_cast<const char*> (data), static_cast<const char*> (data) + numBytes);
        return true;
    }

private:
    static constexpr size_t bufferSize = 1 << 16;

    bool flushBuffer()
    {
        const auto ok = writeAll (buffer.data(), buffer.size());
        buffer.clear();
        return ok;
    }

    bool writeAll (const char* data, size_t numBytes)
    {
        while (numBytes > 0 && error == 0)
        {
            const auto written = ::write (descriptor, data, numBytes);

            if (written < 0)
            {
                if (errno != EINTR)
                    error = errno;

                continue;
            }

            data += written;
            numBytes -= (size_t) written;
            position += written;
        }

        return error == 0;
    }

    const int descriptor;
    int& error;
    std::vector<char> buffer;
    juce::int64 position = 0;
};

//==============================================================================
juce::Result OutputFile::check (const juce::File& path)
{
    juce::File target;
    return checkTarget (path, target);
}

std::unique_ptr<OutputFile> OutputFile::create (const juce::File& path, juce::String& error)
{
    juce::File target;

    if (auto checked = checkTarget (path, target); checked.failed())
    {
        error = checked.getErrorMessage();
        return nullptr;
    }

    const auto folder = target.getParentDirectory();
    const auto targetName = target.getFileName().toStdString();
    std::mt19937_64 random { std::random_device {}() };

    // A fresh name, created exclusively: a file already there is never opened, let alone truncated.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto temporary = folder.getChildFile (juce::String::fromUTF8 (temporaryName (targetName, random).c_str()));
        const auto descriptor = ::open (temporary.getFullPathName().toRawUTF8(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

        if (descriptor >= 0)
            return std::unique_ptr<OutputFile> (new OutputFile (target, temporary, descriptor));

        if (errno != EEXIST)
        {
            error = "cannot create a temporary file in " + folder.getFullPathName() + ": " + describeErrno (errno);
            return nullptr;
        }
    }

    error = "cannot find a free temporary name in " + folder.getFullPathName();
    return nullptr;
}

OutputFile::OutputFile (const juce::File& targetFile, const juce::File& temporaryFile, int fileDescriptor)
    : target (targetFile), temporary (temporaryFile), descriptor (fileDescriptor)
{
}

OutputFile::~OutputFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (! committed)
        ::unlink (temporary.getFullPathName().toRawUTF8());
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    return std::make_unique<DescriptorStream> (descriptor, writeError);
}

juce::Result OutputFile::commit()
{
    if (writeError != 0)
        return juce::Result::fail ("writing " + target.getFullPathName() + " failed: " + describeErrno (writeError));

    const auto closed = ::close (descriptor);
    descriptor = -1;

    if (closed != 0)
        return juce::Result::fail ("writing " + target.getFullPathName() + " failed: " + describeErrno (errno));

    // The target is checked again: a pipe, a device or a link put there while the work ran is
    // not replaced either.
    juce::File nowTarget;

    if (auto checked = checkTarget (target, nowTarget); checked.failed())
        return checked;

    if (nowTarget != target)
        return juce::Result::fail ("the output " + target.getFullPathName() + " was replaced by a link while it was written");

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail ("could not move the finished output to " + target.getFullPathName() + ": " + describeErrno (errno));

    committed = true;
    return juce::Result::ok();
}

} // namespace tambrixhost
