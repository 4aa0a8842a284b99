#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace tambrixhost
{

/** Paths as the kernel resolves them, never as text: a path given on the command line means what
    it means to `cat PATH` run in the same working folder at the same moment.
*/
class KernelPath
{
public:
    /** The absolute path the kernel knows an open file or folder by, or an empty string when it
        has none that fits PATH_MAX.
    */
    static std::string ofDescriptor (int descriptor);

    /** Where a path given by the user leads now, relative to the working folder as it is now: the
        absolute path of what it names, links followed. On failure, an empty string and the
        system's error number (ENAMETOOLONG when the full path is longer than the system takes).
    */
    static juce::String resolve (const juce::String& pathAsGiven, int& errorNumber);
};

} // namespace tambrixhost
