#pragma once

#include <juce_core/juce_core.h>

/** Where the user's application data lives (~/.config on Linux), found without trusting the file
    that can move it.

    On Linux the framework's File::userApplicationDataDirectory reads ~/.config/user-dirs.dirs
    whole, with no bound, on every call: a pipe at that path makes it wait for a writer, a link
    to /dev/zero reads until memory runs out, and a plug-in asks for the folder while a host
    creates it. This applies the framework's rule to that file read through BoundedFileReader,
    so that every user's folder stays where the framework puts it.
*/
class UserDataFolder
{
public:
    /** The framework's userApplicationDataDirectory, with user-dirs.dirs read bounded: a file
        the bounded reader refuses counts as missing, and a missing file means ~/.config.
    */
    static juce::File locate();

    /** Largest user-dirs.dirs taken into account; a real one is a few hundred bytes. */
    static constexpr juce::int64 largestUserDirsFile = 64 * 1024;
};
