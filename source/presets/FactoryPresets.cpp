/*
 * Holds the factory presets as a table of parameter values and builds their preset XML on request,
 * along with helpers for placing shipped presets on disk. getFactoryPresetFileNames and
 * generateFactoryPresetXml both read factoryPresetValues, so a row added there gets a name and
 * XML; getShippedPresetList is a separate fixed list that pairs each file name with a path under
 * Factory/. normalisePresetRelativePath and isShippablePresetPath vet relative paths,
 * fileMatchesData compares a file with expected bytes, and writeFileAtomically writes through a
 * temporary file beside the target.
 */
#include "presets/FactoryPresets.h"

#include "untrusted/BoundedFileReader.h"

#include <cstring>

namespace
{
    struct FactoryPresetValues
    {
        const char* fileName;
        // Fields follow the column header of the table below; the two button fields hold 0 or 1.
        double inputGain, outputGain, pedalSensitivity, pedalSnap, pedalOutput, globalMix;
        double hpfHz, lpfHz, limiterButton, filterButton, msDelayForPhase;
    };

    const FactoryPresetValues factoryPresetValues[] =
    {
        //  file name                in    out    sens  snap  pedal  mix    hpf   lpf      lim  filt  delay
        { "Default.qorx",           0.0,  0.0,  5.0,  50.0, 0.0,  100.0, 10.0, 20000.0, 0.0, 0.0, 0.0  },
        { "Punchy Pancakes.qorx",   0.0,  0.0,  7.5,  38.0, 1.5,  100.0, 35.0, 18000.0, 0.0, 0.0, 0.0  },
        { "Glue Factory.qorx",      0.0, -0.5,  6.2,  64.0, -1.5, 92.0,  20.0, 16000.0, 0.0, 1.0, 0.0  },
        { "Razidovad Eva.qorx",     0.0,  0.0,  8.8,  28.0, 2.0,  100.0, 45.0, 19000.0, 1.0, 0.0, 0.0  },
        { "Whisper Smasher.qorx",   6.0, -2.0,  9.2,  82.0, 0.5,  85.0,  60.0, 15000.0, 1.0, 1.0, 0.25 }
    };

    // Writes one PARAM line with the value fixed to the given number of decimals; for example,
    // paramLine ("hpfHz", 35.0) gives two spaces, <PARAM id="hpfHz" value="35.0"/> and a newline.
    juce::String paramLine (const char* id, double value, int decimals = 1)
    {
        return "  <PARAM id=\"" + juce::String (id) + "\" value=\"" + juce::String (value, decimals) + "\"/>\n";
    }
}

const juce::Array<ShippedPresetEntry>& getShippedPresetList()
{
    static const juce::Array<ShippedPresetEntry> list {
        ShippedPresetEntry { "Default.qorx",         "Factory/Default.qorx" },
        ShippedPresetEntry { "Razidovad Eva.qorx",   "Factory/Razidovad Eva.qorx" },
        ShippedPresetEntry { "Glue Factory.qorx",    "Factory/Glue Factory.qorx" },
        ShippedPresetEntry { "Punchy Pancakes.qorx", "Factory/Punchy Pancakes.qorx" },
        ShippedPresetEntry { "Whisper Smasher.qorx", "Factory/Whisper Smasher.qorx" }
    };

    return list;
}

const juce::StringArray& getFactoryPresetFileNames()
{
    // Built once, on the first call, in table order.
    static const juce::StringArray names = []
    {
        juce::StringArray result;

        for (auto& preset : factoryPresetValues)
            result.add (preset.fileName);

        return result;
    }();

    return names;
}

// bypassOn, channelMode and wetPolarity are always written as 0.0; msDelayForPhase gets two
// decimals because one could not hold 0.25.
juce::String generateFactoryPresetXml (const juce::String& fileName)
{
    for (auto& p : factoryPresetValues)
    {
        // The name matches without regard to case, so "default.QORX" finds the Default row.
        if (! fileName.equalsIgnoreCase (p.fileName))
            continue;

        // The same line layout and id order as the compiled-in copies.
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<TAMBRIXParamsV1>\n")
             + paramLine ("bypassOn", 0.0)
             + paramLine ("channelMode", 0.0)
             + paramLine ("filterButton", p.filterButton)
             + paramLine ("globalMix", p.globalMix)
             + paramLine ("hpfHz", p.hpfHz)
             + paramLine ("inputGain", p.inputGain)
             + paramLine ("limiterButton", p.limiterButton)
             + paramLine ("lpfHz", p.lpfHz)
             + paramLine ("msDelayForPhase", p.msDelayForPhase, 2)
             + paramLine ("outputGain", p.outputGain)
             + paramLine ("tbrxPedalSensitivity", p.pedalSensitivity)
             + paramLine ("tbrxPedalSnap", p.pedalSnap)
             + paramLine ("tbrxPedalOutput", p.pedalOutput)
             + paramLine ("wetPolarity", 0.0)
             + "</TAMBRIXParamsV1>\n";
    }

    // An empty string means no factory preset has that name.
    return {};
}

//==============================================================================
std::atomic<bool> shippedPresetSyncFailed { false };

juce::String normalisePresetRelativePath (const juce::String& path)
{
    // Traced: " \Factory//Default.qorx" is trimmed to "\Factory//Default.qorx", becomes
    // "/Factory//Default.qorx", loses its leading slash, and collapses to "Factory/Default.qorx".
    auto s = path.trim().replace ("\\", "/");

    while (s.startsWithChar ('/'))
        s = s.substring (1);

    while (s.contains ("//"))
        s = s.replace ("//", "/");

    return s;
}

bool isShippablePresetPath (const juce::String& normalisedPath)
{
    // The path needs at least one folder and no trailing slash; any ".." (even inside a name), any
    // ':' and any path under User/ is refused.
    if (normalisedPath.isEmpty() || ! normalisedPath.containsChar ('/') || normalisedPath.endsWithChar ('/')
        || normalisedPath.contains ("..") || normalisedPath.containsChar (':')
        || normalisedPath.startsWithIgnoreCase ("User/"))
        return false;

    // "./User/x" would otherwise slip past the User test above.
    for (const auto& part : juce::StringArray::fromTokens (normalisedPath, "/", {}))
        if (part.isEmpty() || part == ".")
            return false;

    return true;
}

bool fileMatchesData (const juce::File& file, const void* data, size_t size)
{
    // Empty expected data never matches, not even an empty file.
    if (data == nullptr || size == 0)
        return false;

    // Read no further than the expected size: anything larger, or not a regular file, differs.
    juce::MemoryBlock contents;

    // The size check catches a file shorter than expected, which a bounded read alone would
    // accept.
    return BoundedFileReader::readAll (file, (juce::int64) size, contents) == BoundedFileReader::Outcome::opened
        && contents.getSize() == size
        && std::memcmp (contents.getData(), data, size) == 0;
}

bool writeFileAtomically (const juce::File& file, const void* data, size_t size)
{
    // A folder in the way can never be replaced by a file; failing now spares the retries (with
    // pauses) that the temporary file makes before it gives up.
    if (data == nullptr || size == 0 || file.isDirectory())
        return false;

    // The parent is created if absent, and write access is checked before any temporary file is
    // made.
    const auto parent = file.getParentDirectory();

    if ((! parent.isDirectory() && ! parent.createDirectory().wasOk()) || ! parent.hasWriteAccess())
        return false;

    // The temporary file sits beside the target, so the final replace happens within one folder;
    // if the function returns early, the TemporaryFile destructor deletes it.
    juce::TemporaryFile temporary (file, 0);

    {
        // The stream is scoped so that it is closed before the target is replaced.
        juce::FileOutputStream stream (temporary.getFile(), 32768);

        if (! stream.openedOk() || ! stream.write (data, size))
            return false;

        // Errors held back by the stream's buffer show up only after the flush, in the status.
        stream.flush();

        if (! stream.getStatus().wasOk())
            return false;
    }

    // The existence and size checks turn a replace that reports success but leaves a wrong-sized
    // file into a failure.
    return temporary.overwriteTargetFileWithTemporary()
        && file.existsAsFile()
        && file.getSize() == (juce::int64) size;
}
