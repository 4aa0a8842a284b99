#include "hostkit/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrixhost
{

namespace
{
    // A temporary name needs room for a few random characters even when the target's is short.
    constexpr size_t shortestTemporaryName = 16;
    constexpr size_t randomCharacters = 8;

    // What a new file is created with (less the umask), as the command always has.
    constexpr mode_t newFileMode = 0644;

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

    bool sameFile (const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    /** The path the kernel knows an open file by, taken from /proc (never from a link's text). */
    std::string pathOfDescriptor (int descriptor)
    {
        char buffer[PATH_MAX + 1];
        const auto procPath = "/proc/self/fd/" + std::to_string (descriptor);
        const auto length = ::readlink (procPath.c_str(), buffer, sizeof (buffer));

        if (length <= 0 || (size_t) length >= sizeof (buffer) || buffer[0] != '/')
            return {};

        return std::string (buffer, (size_t) length);
    }

    void closeDescriptor (int& descriptor)
    {
        if (descriptor >= 0)
            ::close (descriptor);

        descriptor = -1;
    }

    /** Where the output goes: an open folder and a name in it, and what is there now. */
    struct Destination
    {
        int folder = -1;
        std::string name;
        bool exists = false;
        struct stat status {};
    };

    juce::Result refuseFolder (const juce::String& path)
    {
        return juce::Result::fail ("the output is a folder: " + path);
    }

    juce::Result refuseKind (const juce::String& path, mode_t mode)
    {
        return juce::Result::fail ("the output " + path + " is " + describeKind (mode) + "; only a regular file is written or replaced");
    }

    juce::Result refuseHardLinks (const juce::String& path, nlink_t links)
    {
        return juce::Result::fail ("the output " + path + " has " + juce::String ((juce::int64) links)
                                   + " hard links; it is not replaced, which would part it from its other names");
    }

    /** Finds the folder and name the result replaces, resolved by the kernel alone: the folder
        is opened by the text before the last '/', and the last name is opened in it as the
        kernel would follow it, never by reading a link's text ourselves.
    */
    juce::Result findDestination (const juce::String& path, Destination& destination)
    {
        const auto text = path.toStdString();
        const auto slash = text.rfind ('/');
        const auto folderText = slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : text.substr (0, slash);
        const auto name = slash == std::string::npos ? text : text.substr (slash + 1);

        if (text.empty())
            return juce::Result::fail ("no output path given");

        destination.folder = ::open (folderText.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

        if (destination.folder < 0)
        {
            if (errno == ENOENT || errno == ENOTDIR)
                return juce::Result::fail ("no such folder for the output: " + juce::String::fromUTF8 (folderText.c_str()));

            return juce::Result::fail ("cannot write " + path + ": " + describeErrno (errno));
        }

        // "folder/" names the folder itself.
        const auto lastName = name.empty() ? std::string (".") : name;
        struct stat own {};
        const auto ownFound = ::fstatat (destination.folder, lastName.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0;
        const auto isLink = ownFound && S_ISLNK (own.st_mode);
        int target = ::openat (destination.folder, lastName.c_str(), O_PATH | O_CLOEXEC);

        if (target < 0)
        {
            const auto error = errno;

            if (error == ENOENT && ! ownFound && ! name.empty())
            {
                destination.name = name;
                destination.exists = false;

                if (::faccessat (destination.folder, ".", W_OK | X_OK, 0) != 0)
                    return juce::Result::fail ("cannot write " + path + ": " + describeErrno (errno));

                return juce::Result::ok();
            }

            if (error == ENOENT && isLink)
                return juce::Result::fail ("the output " + path + " is a link to nothing; only a regular file is written or replaced");

            if (error == EACCES && isLink)
                return juce::Result::fail ("cannot write " + path + ": the system refuses to follow that link (permission denied)");

            return juce::Result::fail ("cannot write " + path + ": " + describeErrno (error));
        }

        const auto result = [&]
        {
            if (::fstat (target, &destination.status) != 0)
                return juce::Result::fail ("cannot write " + path + ": " + describeErrno (errno));

            const auto real = isLink ? pathOfDescriptor (target) : std::string();
            const auto leadsTo = isLink ? " (a link to " + juce::String::fromUTF8 (real.c_str()) + ")" : juce::String();

            if (S_ISDIR (destination.status.st_mode))
                return refuseFolder (path + leadsTo);

            if (! S_ISREG (destination.status.st_mode))
                return refuseKind (path + leadsTo, destination.status.st_mode);

            if (isLink)
            {
                // The file the kernel reached is found again by its own path: that path's folder
                // must hold this very file under that name.
                const auto realSlash = real.rfind ('/');
                struct stat found {};

                if (! real.empty())
                {
                    closeDescriptor (destination.folder);
                    destination.folder = ::open (realSlash == 0 ? "/" : real.substr (0, realSlash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                    destination.name = real.substr (realSlash + 1);
                }

                if (real.empty() || destination.folder < 0
                    || ::fstatat (destination.folder, destination.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0
                    || ! S_ISREG (found.st_mode) || ! sameFile (found, destination.status))
                    return juce::Result::fail ("cannot write " + path + ": cannot find where the link leads");
            }
            else
            {
                if (! ownFound || ! sameFile (own, destination.status))
                    return juce::Result::fail ("cannot write " + path + ": it changed while it was opened");

                destination.name = name;
            }

            if (destination.status.st_nlink > 1)
                return refuseHardLinks (path + leadsTo, destination.status.st_nlink);

            // The finished file is renamed into the folder; the file that is there must be writable too.
            if (::faccessat (destination.folder, ".", W_OK | X_OK, 0) != 0
                || ::faccessat (destination.folder, destination.name.c_str(), W_OK, 0) != 0)
                return juce::Result::fail ("cannot write " + path + leadsTo + ": " + describeErrno (errno));

            destination.exists = true;
            return juce::Result::ok();
        }();

        closeDescriptor (target);
        return result;
    }

    /** A hidden name beside the target, never longer than the target's own (or a short minimum),
        so that a name at the file system's limit still has a temporary file: ".NAME~RANDOM".
    */
    std::string makeTemporaryName (const std::string& targetName, std::mt19937_64& random)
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

    //==============================================================================
    // The temporary file being written, in static storage for the signal handler: the folder's
    // descriptor (-1 when there is none) and the name in it.
    std::atomic<int> pendingFolder { -1 };
    char pendingName[NAME_MAX + 1] {};

    static_assert (std::atomic<int>::is_always_lock_free, "the signal handler reads pendingFolder");

    /** Removes the temporary file and ends the process as the signal would have: the handler
        was installed to run once, so the signal raised again takes its default action.
    */
    void removePendingTemporary (int signalNumber)
    {
        const auto savedErrno = errno;
        const auto folder = pendingFolder.exchange (-1);

        if (folder >= 0)
            ::unlinkat (folder, pendingName, 0);

        ::raise (signalNumber);
        errno = savedErrno;
    }

    void removeTemporaryOnSignals()
    {
        static const bool installed = []
        {
            for (const auto signalNumber : { SIGINT, SIGTERM })
            {
                struct sigaction previous {};

                // A signal the caller chose to ignore (nohup, a background job) stays ignored.
                if (::sigaction (signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
                    continue;

                struct sigaction action {};
                action.sa_handler = removePendingTemporary;
                action.sa_flags = static_cast<int> (SA_RESETHAND);
                sigemptyset (&action.sa_mask);
                ::sigaction (signalNumber, &action, nullptr);
            }

            return true;
        }();

        juce::ignoreUnused (installed);
    }

    void setPendingTemporary (int folder, const std::string& name)
    {
        jassert (name.size() < sizeof (pendingName));
        pendingFolder.store (-1);
        std::memcpy (pendingName, name.c_str(), name.size() + 1);
        pendingFolder.store (folder);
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
juce::Result OutputFile::check (const juce::String& path)
{
    Destination destination;
    const auto result = findDestination (path, destination);
    closeDescriptor (destination.folder);
    return result;
}

std::unique_ptr<OutputFile> OutputFile::create (const juce::String& path, juce::String& error)
{
    Destination destination;

    if (auto found = findDestination (path, destination); found.failed())
    {
        closeDescriptor (destination.folder);
        error = found.getErrorMessage();
        return nullptr;
    }

    removeTemporaryOnSignals();
    std::mt19937_64 random { std::random_device {}() };

    // Until it is complete, the file is readable by no one else: the target may be private.
    const auto mode = destination.exists ? (mode_t) 0600 : newFileMode;

    // A fresh name, created exclusively: a file already there is never opened, let alone truncated.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto temporary = makeTemporaryName (destination.name, random);
        const auto descriptor = ::openat (destination.folder, temporary.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        if (descriptor >= 0)
        {
            setPendingTemporary (destination.folder, temporary);
            return std::unique_ptr<OutputFile> (new OutputFile (path, destination.folder, destination.name, temporary, descriptor));
        }

        if (errno != EEXIST)
        {
            error = "cannot create a temporary file beside " + path + ": " + describeErrno (errno);
            closeDescriptor (destination.folder);
            return nullptr;
        }
    }

    closeDescriptor (destination.folder);
    error = "cannot find a free temporary name beside " + path;
    return nullptr;
}

OutputFile::OutputFile (const juce::String& pathGiven, int folderDescriptor, const std::string& targetName,
                        const std::string& temporary, int fileDescriptor)
    : path (pathGiven), folder (folderDescriptor), name (targetName), temporaryName (temporary), descriptor (fileDescriptor)
{
}

OutputFile::~OutputFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (! committed)
        ::unlinkat (folder, temporaryName.c_str(), 0);

    pendingFolder.store (-1);
    ::close (folder);
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    return std::make_unique<DescriptorStream> (descriptor, writeError);
}

juce::Result OutputFile::commit()
{
    if (writeError != 0)
        return juce::Result::fail ("writing " + path + " failed: " + describeErrno (writeError));

    // The target is looked at again: a pipe, a device, a link or a second hard link put there
    // while the work ran is not replaced either.
    struct stat status {};
    const auto exists = ::fstatat (folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;

    if (! exists && errno != ENOENT)
        return juce::Result::fail ("cannot write " + path + ": " + describeErrno (errno));

    if (exists && S_ISLNK (status.st_mode))
        return juce::Result::fail ("the output " + path + " was replaced by a link while it was written");

    if (exists && S_ISDIR (status.st_mode))
        return refuseFolder (path);

    if (exists && ! S_ISREG (status.st_mode))
        return refuseKind (path, status.st_mode);

    if (exists && status.st_nlink > 1)
        return refuseHardLinks (path, status.st_nlink);

    if (exists)
    {
        // The replacement belongs to whoever owned the file, where this process may say so
        // (root may; an ordinary user may at least keep a group of theirs), then takes its mode.
        if (::fchown (descriptor, status.st_uid, status.st_gid) != 0)
            ::fchown (descriptor, (uid_t) -1, status.st_gid);

        if (::fchmod (descriptor, status.st_mode & 0777) != 0)
            return juce::Result::fail ("writing " + path + " failed: " + describeErrno (errno));
    }

    const auto closed = ::close (descriptor);
    descriptor = -1;

    if (closed != 0)
        return juce::Result::fail ("writing " + path + " failed: " + describeErrno (errno));

    if (::renameat (folder, temporaryName.c_str(), folder, name.c_str()) != 0)
        return juce::Result::fail ("could not move the finished output to " + path + ": " + describeErrno (errno));

    committed = true;
    pendingFolder.store (-1);
    return juce::Result::ok();
}

} // namespace tambrixhost
