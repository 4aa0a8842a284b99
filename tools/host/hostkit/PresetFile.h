#pragma once

#include "hostkit/HostedPlugin.h"

#include <vector>

namespace tambrixhost
{

/** The plug-in's preset files (.qorx): where they live, how a preset path such as
    "Factory/Glue Factory" names one, and applying one to a hosted instance.

    A preset is an XML document with the root "TAMBRIXParamsV1" holding one PARAM element per
    parameter, with the attributes id and value; the values are plain (denormalised) numbers.
*/
class PresetFile
{
public:
    struct Value
    {
        juce::String id;
        double plainValue = 0.0;
    };

    enum class Lookup
    {
        found,
        missing,   // a well-formed name or path whose file does not exist
        refused    // a name that is not a preset path or leaves the presets folder; a file that
                   // cannot be read or is not a preset
    };

    /** <user application data>/Lumvex/TAMBRIX/Presets */
    static juce::File getPresetsFolder();

    /** True when --preset names a file (a path ending in .qorx) rather than a preset. */
    static bool isFilePath (const juce::String& nameOrPath);

    /** Resolves a preset path ("Factory/Default", "User/Drums/Kick") below the presets folder.
        On anything but found, error says why.
    */
    static Lookup resolve (const juce::String& name, const juce::File& presetsFolder,
                           juce::File& file, juce::String& error);

    /** Reads and checks a preset file, its path opened as given (see BoundedFileReader::openPath).
        Every problem is an error that error names, and nothing is half read.
    */
    static Lookup read (const juce::String& path, std::vector<Value>& values, juce::String& error);

    /** Applies a preset as the plug-in itself loads one: each parameter the file names takes its
        value, every other plug-in parameter its default, and the bypass switch is left alone.
        Fails, changing nothing, when the file names a parameter the plug-in does not have.
    */
    static juce::Result apply (HostedPlugin& plugin, const std::vector<Value>& values);

    /** A plain decimal number: optional sign, digits with an optional point, optional exponent. */
    static bool parseStrictDecimal (const juce::String& text, double& result);

    static constexpr const char* rootTag = "TAMBRIXParamsV1";
    static constexpr const char* fileExtension = ".qorx";

private:
    static juce::Result parse (const juce::MemoryBlock& bytes, const juce::String& path, std::vector<Value>& values);
};

} // namespace tambrixhost
