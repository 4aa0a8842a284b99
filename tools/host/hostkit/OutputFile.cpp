#include "hostkit/OutputFile.h"
#include "hostkit/KernelPath.h"
#include "hostkit/PendingTemporaryFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace tambrixhost
{

namespace
{
    // A temporary name needs room for a few random characters even when the target's is short.
    constexpr size_t shortestTemporaryName = 16;
    constexpr size_t randomCharacters = 8;

    // What the shell's `>` creates a file with, less the umask.
    constexpr mode_t shellFileMode = 0666;

    // Until it is complete, a file that replaces another is readable by no one else: the
    // target may be private.
    constexpr mode_t replacementMode = 0600;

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

    /** Whether the process may override the owner checks on files (CAP_FOWNER), as the kernel
        asks when another user's file is removed or replaced in a sticky folder: the effective
        set is asked, since root without it (in some containers) may not, and neither may
        anyone else with it.
    */
    bool mayActAsAnyOwner()
    {
        __user_cap_header_struct header {};
        header.version = _LINUX_CAPABILITY_VERSION_3;
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};

        if (::syscall (SYS_capget, &header, data) != 0)
            return false;

        return (data[CAP_TO_INDEX (CAP_FOWNER)].effective & CAP_TO_MASK (CAP_FOWNER)) != 0;
    }

    /** The kernel lets a file in a sticky folder (such as /tmp) be replaced only by the file's
        owner, the folder's owner or a process that may act as any owner.
    */
    bool mayReplaceIn (const struct stat& folder, const struct stat& file)
    {
        if ((folder.st_mode & S_ISVTX) == 0)
            return true;

        const auto user = ::geteuid();
        return user == file.st_uid || user == folder.st_uid || mayActAsAnyOwner();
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

        struct stat folderStatus {};

        if (::fstat (destination.folder, &folderStatus) != 0)
            return juce::Result::fail ("cannot write " + path + ": " + describeErrno (errno));

        // A working folder that was removed still opens as "."; nothing can be created in it.
        if (folderStatus.st_nlink == 0)
            return juce::Result::fail ("cannot write " + path + ": the output's folder no longer exists (it was removed)");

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

            const auto real = isLink ? KernelPath::ofDescriptor (target) : std::string();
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

                if (real.empty() || destination.folder < 0 || ::fstat (destination.folder, &folderStatus) != 0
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

            // Found now rather than when the finished file is renamed over it, after all the work.
            if (! mayReplaceIn (folderStatus, destination.status))
                return juce::Result::fail ("cannot replace " + path + leadsTo + ": it belongs to another user, in a sticky folder"
                                           " where only its owner or the folder's may replace it");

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
std::unique_ptr<OutputFile> OutputFile::prepare (const juce::String& path, juce::String& error)
{
    // Read once, before other threads may create files while it is briefly changed.
    const auto mask = ::umask (0);
    ::umask (mask);

    Destination destination;

    if (auto found = findDestination (path, destination); found.failed())
    {
        closeDescriptor (destination.folder);
        error = found.getErrorMessage();
        return nullptr;
    }

    PendingTemporaryFile::installSignalHandlers();
    return std::unique_ptr<OutputFile> (new OutputFile (path, destination.folder, destination.name, destination.exists,
                                                        shellFileMode & ~mask));
}

OutputFile::OutputFile (const juce::String& pathGiven, int folderDescriptor, const std::string& targetName,
                        bool targetExists, mode_t modeOfANewFile)
    : path (pathGiven), folder (folderDescriptor), name (targetName), targetExisted (targetExists), newFileMode (modeOfANewFile)
{
}

OutputFile::~OutputFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (temporaryPending)
        PendingTemporaryFile::remove();

    ::close (folder);
}

juce::Result OutputFile::createTemporary()
{
    jassert (! temporaryPending && descriptor < 0);
    std::mt19937_64 random { std::random_device {}() };

    // A new file is created as the shell creates one, so the umask (or a default ACL) applies.
    const auto mode = targetExisted ? replacementMode : shellFileMode;

    // A fresh name, created exclusively: a file already there is never opened, let alone truncated.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto temporary = makeTemporaryName (name, random);
        const auto created = PendingTemporaryFile::create (folder, temporary.c_str(), mode);

        if (created >= 0)
        {
            descriptor = created;
            temporaryPending = true;
            return juce::Result::ok();
        }

        if (errno != EEXIST)
            return juce::Result::fail ("cannot create a temporary file beside " + path + ": " + describeErrno (errno));
    }

    return juce::Result::fail ("cannot find a free temporary name beside " + path);
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    jassert (descriptor >= 0);
    return std::make_unique<DescriptorStream> (descriptor, writeError);
}

juce::Result OutputFile::describeFailedWrite() const
{
    return juce::Result::fail ("writing " + path + " failed" + (writeError != 0 ? ": " + describeErrno (writeError) : juce::String()));
}

juce::Result OutputFile::commit()
{
    if (writeError != 0)
        return describeFailedWrite();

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
    else if (targetExisted && ::fchmod (descriptor, newFileMode) != 0)
    {
        // The file it was to replace is gone: the result is a new file, not a private one.
        return juce::Result::fail ("writing " + path + " failed: " + describeErrno (errno));
    }

    const auto closed = ::close (descriptor);
    descriptor = -1;

    if (closed != 0)
        return juce::Result::fail ("writing " + path + " failed: " + describeErrno (errno));

    if (PendingTemporaryFile::renameTo (name.c_str()) != 0)
        return juce::Result::fail ("could not move the finished output to " + path + ": " + describeErrno (errno));

    temporaryPending = false;
    return juce::Result::ok();
}

} // namespace tambrixhost
