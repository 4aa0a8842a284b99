#include "hostkit/KernelPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tambrixhost
{

std::string KernelPath::ofDescriptor (int descriptor)
{
    char buffer[PATH_MAX + 1];
    const auto procPath = "/proc/self/fd/" + std::to_string (descriptor);
    const auto length = ::readlink (procPath.c_str(), buffer, sizeof (buffer));

    if (length <= 0 || (size_t) length >= sizeof (buffer) || buffer[0] != '/')
        return {};

    return std::string (buffer, (size_t) length);
}

juce::String KernelPath::resolve (const juce::String& pathAsGiven, juce::String& error)
{
    if (pathAsGiven.isEmpty())
    {
        error = "no path given";
        return {};
    }

    const auto descriptor = ::open (pathAsGiven.toRawUTF8(), O_PATH | O_CLOEXEC);

    if (descriptor < 0)
    {
        error = pathAsGiven + ": " + juce::String (std::strerror (errno)).toLowerCase();
        return {};
    }

    const auto resolved = ofDescriptor (descriptor);
    ::close (descriptor);

    if (resolved.empty())
        error = pathAsGiven + ": its full path is longer than the system takes";

    return juce::String::fromUTF8 (resolved.c_str());
}

} // namespace tambrixhost
