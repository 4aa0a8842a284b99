#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** One compiled-in factory preset and where it goes below the presets folder. */
struct ShippedPresetEntry
{
    juce::String resourceName;  // given to the resource lookup; a file name is accepted too
    juce::String relativePath;  // target path below the presets folder, "/" separated
};

/** The factory presets that every processor installs, in install order. */
const juce::Array<ShippedPresetEntry>& getShippedPresetList();

/** The file names of the factory presets, in the order the generated texts are written. */
const juce::StringArray& getFactoryPresetFileNames();

/** The text written for a factory preset before the compiled copy is installed over it, or an
    empty string when fileName (compared ignoring case) is not one of the factory presets.
    These texts predate the filter Off values, so Default uses 10 Hz and 20000 Hz.
*/
juce::String generateFactoryPresetXml (const juce::String& fileName);

//==============================================================================
/** What one factory-preset sync ran into. */
struct ShippedPresetSyncReport
{
    int missingResources = 0;
    int writeFailures = 0;
    int deleteFailures = 0;
    bool markerWritten = false;
};

/** Set by every sync: true when a factory preset was missing or could not be installed, a stale
    one could not be deleted, or the marker file could not be written. The preset browser shows
    a warning while it is set.
*/
extern std::atomic<bool> shippedPresetSyncFailed;

/** Name of the file in the presets folder that lists the factory presets the last complete sync
    installed, so that a later version can remove the ones it no longer ships.
*/
inline constexpr auto shippedPresetMarkerFileName = ".Lumvex-shipped-presets-v1.txt";

/** Trims, turns "\\" into "/", drops leading slashes and collapses repeated slashes. */
juce::String normalisePresetRelativePath (const juce::String& path);

/** True for a normalised path the sync may write or delete: it names a file inside a folder,
    never leaves the presets folder and never points into "User".
*/
bool isShippablePresetPath (const juce::String& normalisedPath);

/** True when the file holds exactly these bytes. */
bool fileMatchesData (const juce::File& file, const void* data, size_t size);

/** Writes the bytes through a temporary file beside the target and returns whether the target
    now holds them all.
*/
bool writeFileAtomically (const juce::File& file, const void* data, size_t size);
