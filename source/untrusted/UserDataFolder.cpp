#include "untrusted/UserDataFolder.h"

#include "untrusted/BoundedFileReader.h"

juce::File UserDataFolder::locate()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework's lookup (resolveXDGFolder in its Linux files), step for step, with the same
    // File and String calls so that paths, line breaks, quotes and "~" come out the same. Like
    // the framework, it looks at the file only, never at the XDG_CONFIG_HOME variable.
    constexpr const char* key = "XDG_CONFIG_HOME";
    juce::MemoryBlock bytes;
    juce::StringArray lines;

    if (BoundedFileReader::readAll (juce::File ("~/.config/user-dirs.dirs"), largestUserDirsFile, bytes) == BoundedFileReader::Outcome::opened)
        lines.addLines (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));

    for (const auto& untrimmed : lines)
    {
        const auto line = untrimmed.trimStart();

        if (line.startsWith (key))
        {
            const juce::File folder (line.replace ("$HOME", juce::File ("~").getFullPathName())
                                         .fromFirstOccurrenceOf ("=", false, false)
                                         .trim()
                                         .unquoted());

            if (folder.isDirectory())
                return folder;
        }
    }

    return juce::File ("~/.config");
   #else
    // Elsewhere the framework asks the system, reading no file of the user's.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}
