/*
 * Finds the absolute path the kernel resolves a path to. resolve opens the path with O_PATH, which
 * follows links without reading the file, and ofDescriptor reads the kernel's name for that
 * descriptor from /proc/self/fd.
 */
#include "hostkit/KernelPath.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace tambrixhost
{

std::string KernelPath::ofDescriptor (int descriptor)
{
    char buffer[PATH_MAX + 1];
    const auto procPath = "/proc/self/fd/" + std::to_string (descriptor);
    const auto length = ::readlink (procPath.c_str(), buffer, sizeof (buffer));

    // readlink adds no terminator. A result that fills the buffer may be cut short, and a name
    // without a leading '/' is not a path, so both give an empty string.
    if (length <= 0 || (size_t) length >= sizeof (buffer) || buffer[0] != '/')
        return {};

    return std::string (buffer, (size_t) length);
}

juce::String KernelPath::resolve (const juce::String& pathAsGiven, int& errorNumber)
{
    errorNumber = 0;

    if (pathAsGiven.isEmpty())
    {
        errorNumber = ENOENT;
        return {};
    }

    const auto descriptor = ::open (pathAsGiven.toRawUTF8(), O_PATH | O_CLOEXEC);

    if (descriptor < 0)
    {
        errorNumber = errno;
        return {};
    }

    const auto resolved = ofDescriptor (descriptor);
    ::close (descriptor);

    // The open succeeded, so only the name's length could have failed.
    if (resolved.empty())
        errorNumber = ENAMETOOLONG;

    return juce::String::fromUTF8 (resolved.c_str());
}

} // namespace tambrixhost
