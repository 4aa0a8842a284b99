/*
 * Restores each frozen project fixture into a fresh processor and checks the active slot, values,
 * preset names and modified flags, then switches slot to check the inactive one. The expectations
 * fix how old and damaged documents are migrated or repaired, so any change to restoring must keep
 * them passing against the unchanged files.
 */
#include "StateTestHelpers.h"

using namespace StateTestHelpers;

// Projects saved by earlier versions, kept byte for byte in tests/data/state. Every version must
// keep restoring them the same way.

namespace
{
    juce::MemoryBlock loadFixture (const juce::String& name)
    {
        juce::MemoryBlock data;
        // EXPECT rather than ASSERT: a missing file is reported and the test goes on with an empty
        // block, so the later checks fail too.
        EXPECT_TRUE (dataFile (name).loadFileAsData (data)) << name;
        return data;
    }

    juce::String presetPath (TambrixAudioProcessor& processor, int slot)
    {
        juce::String a, b;
        processor.getSlotPresetNames (a, b);
        // getSlotPresetNames fills both names at once; slot 0 picks A's name and any other value
        // picks B's.
        return slot == 0 ? a : b;
    }
}

TEST (StateFixtures, ProjectOfThisVersionWithBActive)
{
    TambrixAudioProcessor processor;
    restore (processor, loadFixture ("state/two-slots-b-active.bin"));
    runPendingUpdate (processor);

    EXPECT_FALSE (processor.isStateA.load());
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSensitivity"), 7.25f);
    EXPECT_FLOAT_EQ (getPlain (processor, "lpfHz"), 12000.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "msDelayForPhase"), 1.5f);
    // inputGain was moved only on slot A, so the active B shows the default 0 dB.
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 0.0f);
    EXPECT_EQ (getPlain (processor, "bypassOn"), 1.0f);
    EXPECT_EQ (processor.uiShortcutsState.load(), 0);
    EXPECT_EQ (presetPath (processor, 0), "Factory/Glue Factory");
    EXPECT_EQ (presetPath (processor, 1), "User/Bass/Round");
    EXPECT_TRUE (processor.slotDirty[0].load());
    EXPECT_TRUE (processor.slotDirty[1].load());

    processor.switchToSlotA();
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), -4.5f);
    EXPECT_FLOAT_EQ (getPlain (processor, "hpfHz"), 80.0f);
    EXPECT_EQ (getPlain (processor, "limiterButton"), 2.0f);
    // A's low-pass was never moved, so it holds the Off value 20001 Hz.
    EXPECT_EQ (getPlain (processor, "lpfHz"), 20001.0f);
    EXPECT_EQ (getPlain (processor, "bypassOn"), 1.0f) << "the bypass stays with the project, not the slot";
    EXPECT_TRUE (processor.slotDirty[0].load());
}

TEST (StateFixtures, ProjectFromBeforeTheFilterOffValues)
{
    TambrixAudioProcessor processor;
    restore (processor, loadFixture ("state/legacy-no-sentinels.bin"));
    runPendingUpdate (processor);

    EXPECT_TRUE (processor.isStateA.load());
    EXPECT_EQ (getPlain (processor, "hpfHz"), 0.0f) << "10 Hz meant off";
    EXPECT_EQ (getPlain (processor, "lpfHz"), 20001.0f) << "20000 Hz meant off";
    EXPECT_EQ (getPlain (processor, "bypassOn"), 0.0f) << "the slot's own bypass is ignored";
    EXPECT_EQ (processor.uiShortcutsState.load(), 1) << "no shortcuts flag in old projects means enabled";
    EXPECT_FALSE (processor.slotDirty[0].load()) << "migrated before it is compared with the baseline";
    EXPECT_EQ (presetPath (processor, 1), "User/Old Vocal");
    EXPECT_TRUE (processor.slotDirty[1].load());

    processor.switchToSlotB();
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 3.0f);
    EXPECT_EQ (getPlain (processor, "hpfHz"), 0.0f);
    EXPECT_EQ (getPlain (processor, "lpfHz"), 19000.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "globalMix"), 75.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSensitivity"), 5.0f) << "missing parameters take their defaults";
    EXPECT_TRUE (processor.slotDirty[1].load());

    // Saved again, it carries the version stamp and restores the same way.
    const auto resaved = capture (processor);
    TambrixAudioProcessor again;
    restore (again, resaved);
    // A second restore of the resaved project giving the same values shows the migrated values
    // survive a save unchanged.
    EXPECT_EQ (plainValues (again), plainValues (processor));
}

TEST (StateFixtures, ProjectWithADamagedSlot)
{
    TambrixAudioProcessor processor;
    restore (processor, loadFixture ("state/slot-a-damaged.bin"));

    EXPECT_FALSE (processor.isStateA.load()) << "the readable slot becomes active whatever isStateA says";
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSensitivity"), 7.25f);
    // A is rebuilt as a copy of B, preset name included, so both names read B's.
    EXPECT_EQ (presetPath (processor, 0), "User/Bass/Round");
    EXPECT_EQ (presetPath (processor, 1), "User/Bass/Round");

    processor.switchToSlotA();
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSensitivity"), 7.25f) << "A is a copy of B";
}
