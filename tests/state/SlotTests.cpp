/*
 * Checks the A/B slot machinery of TambrixAudioProcessor. This covers display-level equality and
 * rounding, which decide whether a knob move counts as a change, and tree helpers that strip, copy
 * and default slot entries. It also covers the slot life cycle: baselines, dirty flags, diff
 * masks, switching, copying, resetting and storing blobs. A parameter change updates the dirty
 * flag and mask at once and raises dirtyCheckPending, while runPendingUpdate performs the deferred
 * full recheck; several tests check that the two agree. Bypass is kept out of slots throughout,
 * and stateChangeInProgress and presetLoadInProgress are checked to fall again after each
 * operation.
 */
#include "StateTestHelpers.h"

#include "presets/PresetDocument.h"
#include "processor/SlotDocument.h"

#include <cmath>

using namespace StateTestHelpers;

//==============================================================================
class DisplayEqualityTest : public ::testing::Test
{
protected:
    TambrixAudioProcessor processor;

    // Converts both plain values to normalised positions first, because valuesEqualForDisplay
    // compares normalised values of the named parameter.
    bool equalPlain (const juce::String& id, float a, float b)
    {
        return valuesEqualForDisplay (processor.parameters, id, normalised (processor, id, a), normalised (processor, id, b));
    }
};

TEST_F (DisplayEqualityTest, ComparesValuesAsTheDisplayShowsThem)
{
    struct Case
    {
        const char* id;
        float a, b;
        bool equal;
    };

    // Equal means the same shown text: two decimals for gains and the delay, whole percent for
    // globalMix, whole hertz for the filters, and anything below 10 Hz on the high-pass shown as
    // Off.
    const Case cases[] = {
        { "inputGain", 0.50f, 0.504f, true },    // both show 0.50 dB
        { "inputGain", 0.50f, 0.51f, false },
        { "outputGain", -3.0f, -3.004f, true },
        { "tbrxPedalSnap", 50.0f, 50.01f, false },
        { "msDelayForPhase", 1.25f, 1.25f, true },
        { "msDelayForPhase", 1.25f, 1.26f, false },
        { "globalMix", 50.0f, 50.4f, true },     // whole percent
        { "globalMix", 50.0f, 50.5f, true },     // halves go to the even neighbour
        { "globalMix", 50.0f, 51.0f, false },
        { "hpfHz", 0.0f, 9.4f, true },           // both Off
        { "hpfHz", 0.0f, 10.0f, false },
        { "hpfHz", 150.0f, 150.4f, true },
        { "lpfHz", 20001.0f, 20000.0f, false },  // 20000 Hz is a cutoff, not Off
        { "lpfHz", 1000.0f, 1000.3f, true },
        { "limiterButton", 1.0f, 1.0f, true },
        { "limiterButton", 1.0f, 2.0f, false },
        { "channelMode", 0.0f, 1.0f, false },
        { "wetPolarity", 0.0f, 0.0f, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (equalPlain (c.id, c.a, c.b), c.equal) << c.id << " " << c.a << " vs " << c.b;
}

TEST_F (DisplayEqualityTest, NormalisedEdgeCases)
{
    auto& tree = processor.parameters;

    // An lpf position a little above 20000 Hz that still shows 20000 differs from Off.
    EXPECT_FALSE (valuesEqualForDisplay (tree, "lpfHz", normalised (processor, "lpfHz", 20000.3f), 1.0f));

    // Ids that name no parameter compare within a millionth.
    EXPECT_TRUE (valuesEqualForDisplay (tree, "noSuchParameter", 0.3f, 0.3000005f));
    // 0.30001 lies outside the tolerance and compares unequal.
    EXPECT_FALSE (valuesEqualForDisplay (tree, "noSuchParameter", 0.3f, 0.30001f));

    // NaN is never equal, not even to itself.
    const auto nan = std::nanf ("");
    EXPECT_FALSE (valuesEqualForDisplay (tree, "inputGain", nan, nan));
    EXPECT_FALSE (valuesEqualForDisplay (tree, "noSuchParameter", nan, 0.5f));
}

TEST (DisplayRounding, RoundsPlainValuesPerParameter)
{
    // -1 is what the filters round to when they show Off: below 9.5 on the high-pass, and from
    // 20000.5 up on the low-pass.
    EXPECT_DOUBLE_EQ (displayRoundedValue ("hpfHz", 9.49), -1.0);
    EXPECT_DOUBLE_EQ (displayRoundedValue ("hpfHz", 9.5), 10.0);   // halves away from zero for the Off test
    EXPECT_DOUBLE_EQ (displayRoundedValue ("lpfHz", 20000.5), -1.0);
    EXPECT_DOUBLE_EQ (displayRoundedValue ("lpfHz", 20000.4), 20000.0);
    // globalMix rounds halves to even: 2.5 goes to 2 and 3.5 to 4.
    EXPECT_DOUBLE_EQ (displayRoundedValue ("globalMix", 2.5), 2.0);
    EXPECT_DOUBLE_EQ (displayRoundedValue ("globalMix", 3.5), 4.0);
    // Other ids keep two decimals: 0.125 becomes 0.12 and 1.006 becomes 1.01.
    EXPECT_DOUBLE_EQ (displayRoundedValue ("inputGain", 0.125), 0.12);
    EXPECT_DOUBLE_EQ (displayRoundedValue ("somethingElse", 1.006), 1.01);
    // NaN passes through unchanged rather than being rounded.
    EXPECT_TRUE (std::isnan (displayRoundedValue ("globalMix", std::nan (""))));
}

//==============================================================================
TEST (SlotTreeOperations, StripRemoveCopyAndDefaults)
{
    TambrixAudioProcessor processor;

    // Two bypassOn entries and a nested GROUP show that stripping removes every bypass and that
    // defaults reach nested PARAMs.
    auto state = juce::ValueTree::fromXml (R"(<TAMBRIXParamsV1 isStateA="1" presetName="x" other="1">
        <PARAM id="bypassOn" value="1"/><PARAM id="inputGain" value="3"/><PARAM id="bypassOn" value="0"/>
        <GROUP><PARAM id="outputGain" value="5"/></GROUP></TAMBRIXParamsV1>)");

    // Removes isStateA, presetName and every bypassOn entry, and keeps other root properties.
    stripSlotProperties (state);
    EXPECT_FALSE (state.hasProperty ("isStateA"));
    EXPECT_FALSE (state.hasProperty ("presetName"));
    EXPECT_TRUE (state.hasProperty ("other"));
    EXPECT_FALSE (state.getChildWithProperty ("id", "bypassOn").isValid()); // every one of them

    juce::ValueTree source ("TAMBRIXParamsV1");
    setParamValue (source, "bypassOn", 1.0);
    // Copying an id the target lacks appends the entry at the end.
    EXPECT_TRUE (copyParamValue (source, state, "bypassOn"));
    EXPECT_DOUBLE_EQ (paramValue (state, "bypassOn"), 1.0);
    EXPECT_EQ (state.getChild (state.getNumChildren() - 1).getProperty ("id").toString(), "bypassOn");

    // When the source lacks the id the call returns false and removes the target's entry, leaving
    // no stale value.
    EXPECT_FALSE (copyParamValue (juce::ValueTree ("TAMBRIXParamsV1"), state, "bypassOn"));
    EXPECT_FALSE (state.getChildWithProperty ("id", "bypassOn").isValid());

    // Defaults are written into the nested GROUP as well as the top level.
    setParamsToDefaults (state, processor.parameters);
    EXPECT_DOUBLE_EQ (paramValue (state, "inputGain"), 0.0);
    EXPECT_DOUBLE_EQ (paramValue (state.getChildWithName ("GROUP"), "outputGain"), 0.0);
}

//==============================================================================
class SlotTest : public ::testing::Test
{
protected:
    TambrixAudioProcessor processor;

    void SetUp() override
    {
        // Each test starts prepared, with slot A's baseline taken from the current values and the
        // pending recheck run, so it begins clean.
        processor.prepareToPlay (48000.0, 256);
        processor.captureSlotBaseline (0);
        runPendingUpdate (processor);
    }

    bool dirty (int slot) { return processor.slotDirty[(size_t) slot].load(); }
};

TEST_F (SlotTest, ModifiedFlagFollowsKnobMovesAwayAndBack)
{
    setPlain (processor, "inputGain", 0.5f);
    processor.captureSlotBaseline (0);
    EXPECT_FALSE (dirty (0));

    setPlain (processor, "inputGain", 0.504f);
    EXPECT_FALSE (dirty (0)) << "a move the display cannot show is no change";

    setPlain (processor, "inputGain", 0.51f);
    EXPECT_TRUE (dirty (0));
    // The mask holds one bit per differing parameter: inputGain sets bit 0, and globalMix, moved
    // next, sets bit 11.
    EXPECT_EQ (processor.slotDiffMasks[0].load(), 1u);

    setPlain (processor, "globalMix", 40.0f);
    EXPECT_EQ (processor.slotDiffMasks[0].load(), (1u << 0) | (1u << 11));

    // With inputGain back, globalMix still differs, so the slot stays dirty until both return.
    setPlain (processor, "inputGain", 0.5f);
    EXPECT_TRUE (dirty (0));
    setPlain (processor, "globalMix", 100.0f);
    EXPECT_FALSE (dirty (0)) << "every knob back where it was";

    // The full recheck on the message thread agrees.
    runPendingUpdate (processor);
    EXPECT_FALSE (dirty (0));
    EXPECT_FALSE (processor.dirtyCheckPending.load());
}

TEST_F (SlotTest, ParameterChangeRaisesTheRecheckAndChangeFlags)
{
    runPendingUpdate (processor);
    EXPECT_FALSE (processor.changePending.load());

    // The change requests a recheck and schedules the poller, and here it flips the modified flag,
    // which owes a change message.
    setPlain (processor, "outputGain", 3.0f);
    EXPECT_TRUE (processor.dirtyCheckPending.load());
    EXPECT_TRUE (processor.poller.isPending());
    EXPECT_TRUE (processor.changePending.load()) << "the modified flag flipped";

    runPendingUpdate (processor);
    // A further change while already dirty still requests a recheck but leaves changePending
    // clear.
    setPlain (processor, "outputGain", 4.0f);
    EXPECT_TRUE (processor.dirtyCheckPending.load());
    EXPECT_FALSE (processor.changePending.load()) << "still modified: no flip, no message owed";
}

TEST_F (SlotTest, BypassNeverMarksOrTravelsWithASlot)
{
    setPlain (processor, "bypassOn", 1.0f);
    runPendingUpdate (processor);
    EXPECT_FALSE (dirty (0));

    juce::ValueTree slotTree;
    // The exported slot tree omits the bypass and carries sentinel version 1.
    ASSERT_TRUE (processor.getSlotStateTree (0, slotTree));
    EXPECT_FALSE (slotTree.getChildWithProperty ("id", "bypassOn").isValid());
    EXPECT_EQ ((int) slotTree.getProperty (filterOffSentinelsVersionProperty), 1);

    // Switching slots in either direction leaves the bypass where it is.
    processor.switchToSlotB();
    EXPECT_EQ (getPlain (processor, "bypassOn"), 1.0f);
    setPlain (processor, "bypassOn", 0.0f);
    processor.switchToSlotA();
    EXPECT_EQ (getPlain (processor, "bypassOn"), 0.0f);

    // A stored blob that carries a bypass does not apply it.
    const auto withBypass = binaryFromXmlText (slotXml ({ { "bypassOn", "1" }, { "inputGain", "2" } }));
    ASSERT_TRUE (processor.storeSlotState (0, withBypass));
    EXPECT_EQ (getPlain (processor, "bypassOn"), 0.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 2.0f);
}

TEST_F (SlotTest, SwitchingKeepsEachSlotsValuesFlagAndBaseline)
{
    setPlain (processor, "inputGain", 6.0f);
    EXPECT_TRUE (dirty (0));

    processor.switchToSlotB();
    EXPECT_FALSE (processor.isStateA.load());
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 0.0f) << "B was filled by the first prepareToPlay";
    EXPECT_TRUE (processor.slotHasBaseline[1].load()) << "entering a slot without a baseline takes one";
    EXPECT_FALSE (dirty (1));
    EXPECT_TRUE (dirty (0)) << "the slot left keeps its flag";

    setPlain (processor, "outputGain", -6.0f);
    EXPECT_TRUE (dirty (1));

    processor.switchToSlotA();
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 6.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "outputGain"), 0.0f);
    EXPECT_TRUE (dirty (0)) << "recomputed against A's own baseline";

    processor.switchToSlotB();
    EXPECT_FLOAT_EQ (getPlain (processor, "outputGain"), -6.0f);
    EXPECT_TRUE (dirty (1));

    // Switching to the active slot does nothing.
    processor.switchToSlotB();
    EXPECT_FALSE (processor.isStateA.load());
    // No suppression window was opened and no change flag was left raised.
    EXPECT_EQ (processor.dirtySuppressUntil.load(), 0u);
    EXPECT_FALSE (processor.stateChangeInProgress.load());
    EXPECT_FALSE (processor.presetLoadInProgress.load());
}

TEST (SlotSwitch, IntoAnEmptySlotBeforeAnyPrepareKeepsTheCurrentSlot)
{
    TambrixAudioProcessor processor;
    setPlain (processor, "inputGain", 4.0f);
    runPendingUpdate (processor);

    // Before any prepare, slot B has never been filled, so the switch is refused: A stays active,
    // its blob is refreshed and a change is still announced.
    processor.switchToSlotB();

    EXPECT_TRUE (processor.isStateA.load());
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 4.0f);
    EXPECT_FALSE (processor.slotBlobs[0].isEmpty()) << "A's blob was refreshed from the live state";
    EXPECT_TRUE (processor.slotBlobs[1].isEmpty());
    EXPECT_TRUE (processor.changePending.load());
    EXPECT_FALSE (processor.stateChangeInProgress.load());
}

TEST (SlotSwitch, FirstPrepareFillsOnlyEmptySlotsOnce)
{
    TambrixAudioProcessor processor;
    // Slot B is stored before the first prepare, so that prepare must fill only the empty slot A,
    // from the live value 3.
    const auto slotB = binaryFromXmlText (slotXml ({ { "inputGain", "-7" } }));
    ASSERT_TRUE (processor.storeSlotState (1, slotB));
    setPlain (processor, "inputGain", 3.0f);

    processor.prepareToPlay (44100.0, 128);
    EXPECT_TRUE (processor.slotsInitialised);

    juce::ValueTree a, b;
    ASSERT_TRUE (processor.getSlotStateTree (1, b));
    EXPECT_DOUBLE_EQ (paramValue (b, "inputGain"), -7.0) << "a slot already holding a state keeps it";

    // Switching away and back reloads A from its blob, which shows that it held 3.
    processor.switchToSlotB();
    processor.switchToSlotA();
    EXPECT_FLOAT_EQ (getPlain (processor, "inputGain"), 3.0f);

    // Later prepares never refill.
    processor.slotBlobs[1].reset();
    processor.prepareToPlay (44100.0, 128);
    EXPECT_TRUE (processor.slotBlobs[1].isEmpty());
}

TEST_F (SlotTest, CopyResetAndSlotInfo)
{
    EXPECT_TRUE (processor.copySlot (0, 0));
    // Negative indices are clamped to slot A.
    EXPECT_TRUE (processor.copySlot (-3, -1)) << "clamped to A onto A";

    setPlain (processor, "tbrxPedalSnap", 70.0f);
    // A moved knob and a path on A, then copied to B: B receives the path, A's baseline and A's
    // dirty state.
    processor.setSlotPresetName (0, "User/Drums/Kick");
    ASSERT_TRUE (processor.copySlot (0, 1));

    juce::String pathA, pathB;
    processor.getSlotPresetNames (pathA, pathB);
    EXPECT_EQ (pathB, "User/Drums/Kick");
    EXPECT_TRUE (dirty (1));
    EXPECT_TRUE (processor.slotHasBaseline[1].load());
    // One baseline entry is compared, to show that the baseline came along with the values.
    EXPECT_FLOAT_EQ (processor.slotBaselines[1][4].load(), processor.slotBaselines[0][4].load());

    processor.switchToSlotB();
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSnap"), 70.0f);
    EXPECT_TRUE (dirty (1));

    // Reset of the active slot: defaults live, clean, default path, bypass untouched.
    setPlain (processor, "bypassOn", 1.0f);
    // Resetting the active slot B.
    ASSERT_TRUE (processor.resetSlotToDefaults (1));
    EXPECT_FLOAT_EQ (getPlain (processor, "tbrxPedalSnap"), 50.0f);
    EXPECT_FLOAT_EQ (getPlain (processor, "globalMix"), 100.0f);
    EXPECT_EQ (getPlain (processor, "bypassOn"), 1.0f);
    runPendingUpdate (processor);
    EXPECT_FALSE (dirty (1));
    processor.getSlotPresetNames (pathA, pathB);
    EXPECT_EQ (pathB, "Factory/Default");

    // Slot info: short baselines are padded with 0, values clamped, no baseline means clean.
    processor.setSlotInfo (0, "  ", true, true, { 0.1f, -0.2f, 1.7f, 0.4f, 0.5f });
    EXPECT_FLOAT_EQ (processor.slotBaselines[0][0].load(), 0.1f);
    EXPECT_FLOAT_EQ (processor.slotBaselines[0][1].load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.slotBaselines[0][2].load(), 1.0f);

    for (size_t j = 5; j < 13; ++j)
        EXPECT_EQ (processor.slotBaselines[0][j].load(), 0.0f);

    EXPECT_TRUE (dirty (0));
    processor.getSlotPresetNames (pathA, pathB);
    EXPECT_EQ (pathA, "Factory/Default");

    // Slot index 7 is clamped to B; with no baseline the slot counts as clean and its baseline
    // flag is clear.
    processor.setSlotInfo (7, "User/X", true, false, {});
    EXPECT_FALSE (dirty (1));
    EXPECT_FALSE (processor.slotHasBaseline[1].load());
}

TEST_F (SlotTest, StoreRefusesInvalidStatesAndChangesNothing)
{
    setPlain (processor, "inputGain", 5.0f);
    const auto before = plainValues (processor);

    // Four refused blobs: empty, non-XML bytes, XML with another root type, and 1048577 zero bytes
    // that are too large.
    const juce::MemoryBlock empty, garbage ("not a state", 11);
    const auto otherType = binaryFromXmlText ("<SOMETHING/>");
    const juce::MemoryBlock tooLarge (1048577, true);

    for (const auto* blob : { &empty, &garbage, &otherType, &tooLarge })
    {
        EXPECT_FALSE (processor.storeSlotState (0, *blob));
        EXPECT_FALSE (processor.storeSlotState (1, *blob));
    }

    EXPECT_EQ (plainValues (processor), before);
    EXPECT_FALSE (processor.stateChangeInProgress.load());

    // A failed switch target: A stays active.
    processor.slotBlobs[1] = garbage;
    processor.switchToSlotB();
    EXPECT_TRUE (processor.isStateA.load());
    EXPECT_EQ (plainValues (processor), before);
    EXPECT_FALSE (processor.stateChangeInProgress.load());
    EXPECT_FALSE (processor.presetLoadInProgress.load());
}

TEST_F (SlotTest, StoredSlotsWithoutSentinelVersionAreMigratedWhenApplied)
{
    // Built without the sentinel version, so applying it on the switch runs the migration: 10
    // becomes 0 and 20000 becomes 20001.
    const auto legacy = binaryFromXmlText (slotXml ({ { "hpfHz", "10" }, { "lpfHz", "20000" } }, false));
    ASSERT_TRUE (processor.storeSlotState (1, legacy));
    processor.switchToSlotB();

    EXPECT_EQ (getPlain (processor, "hpfHz"), 0.0f);
    EXPECT_EQ (getPlain (processor, "lpfHz"), 20001.0f);
}

TEST_F (SlotTest, PresetLoadedLeavesTheActiveSlotCleanWithItsPath)
{
    setPlain (processor, "inputGain", 9.0f);
    EXPECT_TRUE (dirty (0));

    // What a preset load does: the flags are up while the tree changes, then the store reports.
    processor.presetLoadInProgress = true;
    processor.stateChangeInProgress = true;
    setPlain (processor, "outputGain", 2.0f);
    EXPECT_TRUE (dirty (0)) << "changes during a load skip the per-parameter update";
    processor.stateChangeInProgress = false;
    processor.presetLoadInProgress = false;

    // Clears the dirty mark left by both moves and sets A's path, while B keeps the default path.
    processor.onPresetLoaded ("User/Loud");
    EXPECT_FALSE (dirty (0));
    runPendingUpdate (processor);
    EXPECT_FALSE (dirty (0));

    juce::String pathA, pathB;
    processor.getSlotPresetNames (pathA, pathB);
    EXPECT_EQ (pathA, "User/Loud");
    EXPECT_EQ (pathB, "Factory/Default");
}

TEST_F (SlotTest, BaselineCaptureSuppressesOnlyWhileItRuns)
{
    // A plain capture leaves no suppression window open once it returns.
    processor.captureSlotBaseline (0);
    EXPECT_EQ (processor.dirtySuppressUntil.load(), 0u);
    EXPECT_FALSE (processor.isDirtyDetectionSuppressed());

    // While suppressed, moves do not mark the slot but still request the recheck; clearing
    // dirtySuppressUntil by hand and running the pending update lets that recheck mark the slot
    // dirty.
    processor.suppressDirtyDetection();
    EXPECT_TRUE (processor.isDirtyDetectionSuppressed());
    setPlain (processor, "inputGain", 12.0f);
    EXPECT_FALSE (dirty (0)) << "ignored while suppressed";
    EXPECT_TRUE (processor.dirtyCheckPending.load()) << "but the recheck is still owed";
    processor.dirtySuppressUntil = 0;
    runPendingUpdate (processor);
    EXPECT_TRUE (dirty (0));
}
