/*
 * Gives the preset store tests a processor carrying the real parameter tree and a fixture that
 * keeps each test's files apart. SetUp points HOME at a fresh folder and derives where the store
 * will put its presets and marker. makeStore builds a store over the holder's tree, the test's two
 * flags and a callback that records loaded paths, and TearDown restores HOME before deleting the
 * folder. The static helpers read embedded and on-disk bytes and write text files for the tests to
 * arrange and compare.
 */
#pragma once

#include "presets/EmbeddedResources.h"
#include "presets/PresetManager.h"
#include "processor/TambrixParameters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

/** A bare processor that only carries the real parameter tree, so the preset store can be tested
    without the processor building a store of its own.
*/
class ParameterTreeHolder : public juce::AudioProcessor
{
public:
    // Uses the root tag the preset files use and marks the state with filterOffSentinelsVersion 1,
    // the same attribute the compiled-in presets carry.
    ParameterTreeHolder()
        : parameters (*this, nullptr, "TAMBRIXParamsV1", TambrixParameters::createParameterLayout())
    {
        parameters.state.setProperty ("filterOffSentinelsVersion", 1, nullptr);
    }

    const juce::String getName() const override { return "holder"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Returns the parameter's value in its plain range by converting its 0-1 value. An unknown id
    // gives -12345, so a mistyped id fails any comparison instead of matching 0.
    float plainValue (const juce::String& id)
    {
        auto* parameter = parameters.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : -12345.0f;
    }

    juce::AudioProcessorValueTreeState parameters;
};

//==============================================================================
/** Gives every test its own HOME (JUCE reads HOME each time it resolves the application-data
    folder), so no test sees another's preset folders.
*/
class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        originalHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        ASSERT_TRUE (originalHome.isNotEmpty());

        // A folder named by a fresh Uuid under the real home, so no two tests share one.
        home = juce::File (originalHome).getChildFile ("preset-store-" + juce::Uuid().toString());
        ASSERT_TRUE (home.createDirectory().wasOk());
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        // JUCE puts the application-data folder on Linux at .config under HOME. The presets root
        // and marker are derived from it so tests can check paths without asking the store.
        applicationData = home.getChildFile (".config");
        presetsRoot = applicationData.getChildFile ("Lumvex").getChildFile ("TAMBRIX").getChildFile ("Presets");
        marker = presetsRoot.getChildFile (".Lumvex-shipped-presets-v1.txt");
    }

    void TearDown() override
    {
        // HOME goes back first, so later tests see the real home even if the delete fails.
        setenv ("HOME", originalHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    std::unique_ptr<PresetManager> makeStore()
    {
        // The store receives the two flags by address and a callback capturing this, so every
        // store must be destroyed before the fixture. Each load appends the reported path to
        // loadedPaths.
        return std::make_unique<PresetManager> (holder.parameters, "Lumvex", "TAMBRIX",
                                                &stateChangeInProgress, &presetLoadInProgress,
                                                [this] (const juce::String& path) { loadedPaths.add (path); });
    }

    juce::File presetFile (const juce::String& relativePath) const
    {
        return presetsRoot.getChildFile (relativePath);
    }

    static void writeText (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        // No Unicode conversion, no byte-order mark and "\n" line ends, so the file holds exactly
        // the given text.
        ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
    }

    /** The compiled-in bytes of a factory preset, found by its file name as the sync does. */
    static juce::MemoryBlock embeddedFactoryBytes (const juce::String& fileName)
    {
        // Linear search of the file-name table; a name that is not found, or whose resource lookup
        // fails, gives an empty block.
        for (int i = 0; i < embeddedResourceCount; ++i)
        {
            if (fileName == embeddedResourceFileNames[i])
            {
                int size = 0;

                if (auto* data = lookupEmbeddedResource (embeddedResourceNames[i], size))
                    return { data, (size_t) size };
            }
        }

        return {};
    }

    static juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    static inline const juce::StringArray factoryFileNames { "Default.qorx", "Punchy Pancakes.qorx", "Glue Factory.qorx",
                                                             "Razidovad Eva.qorx", "Whisper Smasher.qorx" };

    // The marker lists each shipped path under Factory/ sorted by name, each line ended by "\n",
    // unlike factoryFileNames, which follows table order.
    static inline const juce::String expectedMarkerText = "Factory/Default.qorx\n"
                                                          "Factory/Glue Factory.qorx\n"
                                                          "Factory/Punchy Pancakes.qorx\n"
                                                          "Factory/Razidovad Eva.qorx\n"
                                                          "Factory/Whisper Smasher.qorx\n";

    juce::String originalHome;
    juce::File home, applicationData, presetsRoot, marker;

    ParameterTreeHolder holder;
    std::atomic<bool> stateChangeInProgress { false }, presetLoadInProgress { false };
    juce::StringArray loadedPaths;
};
