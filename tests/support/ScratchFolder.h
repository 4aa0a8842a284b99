#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder below the run's own HOME (every test main points HOME at a temporary folder),
    removed again at the end of the test.
*/
struct ScratchFolder
{
    ScratchFolder()  { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    /** Writes content to a file below the folder, making the folders on its way. */
    juce::File write (const juce::String& relativePath, const juce::String& content) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }

    /** The names of everything in the folder, hidden entries included. */
    juce::StringArray entries() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        return names;
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                  .getNonexistentChildFile ("scratch", {}, false);

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
