#include "PresetStoreFixture.h"

#include "processor/TambrixAudioProcessor.h"

namespace
{
    float plainValue (TambrixAudioProcessor& processor, const juce::String& id)
    {
        auto* parameter = processor.parameters.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : -12345.0f;
    }
}

// The fixture's HOME handling is reused; its own store is never made here.
using ProcessorPresetStartupTest = PresetStoreTest;

TEST_F (ProcessorPresetStartupTest, ConstructionInstallsTheFactoryPresetsAndLoadsDefaultIntoSlotA)
{
    TambrixAudioProcessor processor;

    ASSERT_NE (processor.presetManager, nullptr);
    EXPECT_EQ (processor.presetManager->presetsRoot, presetsRoot);
    EXPECT_EQ (marker.loadFileAsString(), expectedMarkerText);
    EXPECT_FALSE (shippedPresetSyncFailed.load());

    juce::String slotA, slotB;
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, "Factory/Default");
    EXPECT_EQ (slotB, "Factory/Default");

    // The embedded Default was loaded (filters Off) and became slot A's clean point.
    EXPECT_EQ (plainValue (processor, "hpfHz"), 0.0f);
    EXPECT_EQ (plainValue (processor, "lpfHz"), 20001.0f);
    EXPECT_TRUE (processor.slotHasBaseline[0].load());
    EXPECT_FALSE (processor.slotHasBaseline[1].load());
    EXPECT_FALSE (processor.slotDirty[0].load());
    EXPECT_FALSE (processor.stateChangeInProgress.load());
    EXPECT_FALSE (processor.presetLoadInProgress.load());
    EXPECT_TRUE (processor.parameters.state.hasProperty ("filterOffSentinelsVersion"));
}

TEST_F (ProcessorPresetStartupTest, ConstructionSurvivesAPresetsFolderThatCannotExist)
{
    writeText (applicationData.getChildFile ("Lumvex"), "not a folder");

    TambrixAudioProcessor processor;

    EXPECT_TRUE (shippedPresetSyncFailed.load());
    EXPECT_FALSE (processor.slotHasBaseline[0].load());

    juce::String slotA, slotB;
    processor.getSlotPresetNames (slotA, slotB);
    EXPECT_EQ (slotA, "Factory/Default");

    // Parameters keep their layout defaults.
    auto* sensitivity = processor.parameters.getParameter ("tbrxPedalSensitivity");
    ASSERT_NE (sensitivity, nullptr);
    EXPECT_FLOAT_EQ (sensitivity->getValue(), sensitivity->getDefaultValue());
}
