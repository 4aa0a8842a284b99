#pragma once

#include "hostkit/HostedPlugin.h"
#include "hostkit/PresetFile.h"

#include <gtest/gtest.h>

namespace tambrixtest
{

/** The TAMBRIX.vst3 bundle built with these tests. */
inline juce::File builtBundle()
{
    return juce::File (TAMBRIX_VST3_BUNDLE_PATH);
}

/** Loads the built bundle through JUCE's VST3 hosting, as a host would; nullptr (with a test
    failure naming the reason) when it cannot.
*/
inline std::unique_ptr<tambrixhost::HostedPlugin> loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto plugin = tambrixhost::HostedPlugin::load (builtBundle(), sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** Reads a preset file as the host reads one; true when it was read whole. */
inline bool readPresetFile (const juce::File& file, std::vector<tambrixhost::PresetFile::Value>& values)
{
    juce::String error;
    return tambrixhost::PresetFile::read (file.getFullPathName(), values, error) == tambrixhost::PresetFile::Lookup::found;
}

/** A fresh instance of the built plug-in for every test. */
class HostedPluginTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr);
    }

    /** The hosted parameter with this plug-in identifier; fails the test when there is none. */
    juce::AudioProcessorParameter& parameter (const juce::String& id)
    {
        auto* found = plugin->findParameter (id);

        if (found == nullptr)
        {
            ADD_FAILURE() << "the hosted plug-in has no parameter " << id;
            static juce::AudioParameterFloat missing { juce::ParameterID { "missing", 1 }, "missing", 0.0f, 1.0f, 0.0f };
            return missing;
        }

        return *found;
    }

    juce::String textOf (const juce::String& id)
    {
        return tambrixhost::HostedPlugin::getCurrentText (parameter (id));
    }

    std::unique_ptr<tambrixhost::HostedPlugin> plugin;
};

/** How many pixels of an area differ between two pictures. */
inline int countChangedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    int changed = 0;
    area = area.getIntersection (before.getBounds()).getIntersection (after.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++changed;

    return changed;
}

} // namespace tambrixtest
