/*
 * Round-trips the processor's host state and checks how restoring handles altered documents.
 * makeSavedProject supplies a project with distinct A and B; the repair tests parse it to XML,
 * change one attribute or one slot's text, and restore into a fresh processor. The document is a
 * binary header with a length, then a single-line XML root whose attributes hold project flags,
 * preset names, modified flags and 13-value baselines, and STATE_A and STATE_B children holding
 * each slot's parameters as base64 text. Results are read from the processor's slot arrays
 * directly.
 */
#include "StateTestHelpers.h"

#include "presets/PresetDocument.h"

using namespace StateTestHelpers;

namespace
{
    /** A saved project with distinct A and B: A active and modified, B clean at other values. */
    struct SavedProject
    {
        juce::MemoryBlock state;
        // Plain parameter values read with each slot active, for comparison after a restore.
        std::map<juce::String, float> valuesA, valuesB;
    };

    // B's preset is marked loaded after its knobs move, so B is clean at values that differ from
    // A, while A ends modified with the mix at 60 % and a new name. Bypass and shortcuts are set
    // last, as project-wide settings.
    SavedProject makeSavedProject()
    {
        TambrixAudioProcessor source;
        source.prepareToPlay (48000.0, 512);

        setPlain (source, "inputGain", -4.5f);
        setPlain (source, "hpfHz", 80.0f);
        setPlain (source, "limiterButton", 2.0f);
        source.switchToSlotB();
        setPlain (source, "tbrxPedalSensitivity", 7.25f);
        setPlain (source, "lpfHz", 12000.0f);
        source.onPresetLoaded ("User/Bass/Round");
        source.switchToSlotA();
        source.setSlotPresetName (0, "Factory/Glue Factory");
        setPlain (source, "globalMix", 60.0f);
        setPlain (source, "bypassOn", 1.0f);
        source.uiShortcutsState = 0;
        runPendingUpdate (source);

        SavedProject project;
        project.valuesA = plainValues (source);
        // B's values are read by switching to it; the capture is taken after switching back so the
        // stored document has A active.
        source.switchToSlotB();
        project.valuesB = plainValues (source);
        source.switchToSlotA();
        project.state = capture (source);
        return project;
    }

    // Replaces a slot's content with raw text; the tag must exist, as it does in every document
    // these tests build.
    void setSlotText (juce::XmlElement& root, const char* tag, const juce::String& text)
    {
        auto* element = root.getChildByName (tag);
        // Child elements are removed so the new text is the slot's only content.
        element->deleteAllChildElements();
        element->addTextElement (text);
    }
}

//==============================================================================
TEST (HostState, SavedAndRestoredIntoAFreshInstanceGivesEverythingBack)
{
    TambrixAudioProcessor original;
    original.prepareToPlay (48000.0, 512);
    setPlain (original, "inputGain", 3.5f);
    setPlain (original, "wetPolarity", 1.0f);
    // Edits after this switch, the preset name included, land on B, so the restore must bring back
    // B as active with both slots distinct.
    original.switchToSlotB();
    setPlain (original, "msDelayForPhase", 2.5f);
    original.onPresetLoaded ("User/Keys");
    setPlain (original, "channelMode", 1.0f);
    setPlain (original, "bypassOn", 1.0f);
    original.uiShortcutsState = 0;
    runPendingUpdate (original);

    const auto state = capture (original);

    TambrixAudioProcessor restored;
    restore (restored, state);
    runPendingUpdate (restored);

    EXPECT_FALSE (restored.isStateA.load());
    EXPECT_EQ (plainValues (restored), plainValues (original));
    EXPECT_EQ (restored.uiShortcutsState.load(), 0);

    juce::String originalA, originalB, restoredA, restoredB;
    original.getSlotPresetNames (originalA, originalB);
    restored.getSlotPresetNames (restoredA, restoredB);
    EXPECT_EQ (restoredA, originalA);
    EXPECT_EQ (restoredB, "User/Keys");

    // Each slot's flags and all 13 baseline values must match, within 1e-9, the precision of the
    // stored nine-decimal text.
    for (size_t s = 0; s < 2; ++s)
    {
        EXPECT_EQ (restored.slotDirty[s].load(), original.slotDirty[s].load()) << "slot " << s;
        EXPECT_TRUE (restored.slotHasBaseline[s].load());

        for (size_t j = 0; j < 13; ++j)
            EXPECT_NEAR (restored.slotBaselines[s][j].load(), original.slotBaselines[s][j].load(), 1e-9) << s << "/" << j;
    }

    EXPECT_TRUE (restored.slotDirty[1].load()) << "B had a knob moved after its preset";

    // The inactive slot came back too.
    original.switchToSlotA();
    restored.switchToSlotA();
    EXPECT_EQ (plainValues (restored), plainValues (original));
    EXPECT_EQ (restored.slotDirty[0].load(), original.slotDirty[0].load());

    // And saving the restored instance gives the same bytes.
    original.switchToSlotB();
    restored.switchToSlotB();
    EXPECT_EQ (capture (restored), capture (original));
}

TEST (HostState, DocumentLayoutIsExact)
{
    TambrixAudioProcessor processor;
    const auto state = capture (processor);

    // Layout: 4 bytes of tag, a 4-byte little-endian count, the text, then one zero byte; the
    // count is size minus 9, so a 100-byte state stores 91, with the text from offset 8 and the
    // zero at offset 99.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (state.getData()), 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.getData(), 4)), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (state.getData())[state.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    // The attribute order is fixed; B has no baseline yet because it is empty before the first
    // prepareToPlay.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TAMBRIXStateV1 isStateA=\"1\" globalBypassOn=\"0\" uiShortcutsEnabled=\"1\" "
                                  "slotPresetA=\"Factory/Default\" slotPresetB=\"Factory/Default\" slotDirtyA=\"0\" slotDirtyB=\"0\" "
                                  "slotHasBaselineA=\"1\" slotHasBaselineB=\"0\" slotBaselineA01=\""))
        << text;
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains ("slotBaselineB01=\"0.000000000,0.000000000,0.000000000,0.000000000,0.000000000,0.000000000,"
                                "0.000000000,0.000000000,0.000000000,0.000000000,0.000000000,0.000000000,0.000000000\" pluginVersion=\"1.5.4\"><STATE_A>"));
    EXPECT_TRUE (text.endsWith ("<STATE_B>0.</STATE_B></TAMBRIXStateV1>")) << "B is empty before the first prepareToPlay";

    const auto root = parseState (state);
    const auto baselineA = root.getStringAttribute ("slotBaselineA01");
    EXPECT_EQ (juce::StringArray::fromTokens (baselineA, ",", "").size(), 13);
    EXPECT_TRUE (baselineA.contains ("0.500000000")) << "input gain 0 dB sits at the middle";

    juce::MemoryBlock slotA;
    // Slot text is JUCE's MemoryBlock base64 form; decoded, it is the binary XML that
    // getXmlFromBinary reads.
    ASSERT_TRUE (slotA.fromBase64Encoding (root.getChildByName ("STATE_A")->getAllSubText()));
    const auto slotXmlA = juce::AudioProcessor::getXmlFromBinary (slotA.getData(), (int) slotA.getSize());
    ASSERT_NE (slotXmlA, nullptr);
    EXPECT_EQ (slotXmlA->getTagName(), "TAMBRIXParamsV1");
    EXPECT_EQ (slotXmlA->getIntAttribute ("filterOffSentinelsVersion"), 1);
    EXPECT_FALSE (slotXmlA->hasAttribute ("isStateA"));
    EXPECT_EQ (slotXmlA->getNumChildElements(), 13) << "all parameters but the bypass";

    // No child may carry the bypass id, because bypass lives only in the root's globalBypassOn.
    for (auto* param : slotXmlA->getChildIterator())
        EXPECT_NE (param->getStringAttribute ("id"), "bypassOn");
}

TEST (HostState, GettingTheStateRefreshesTheActiveSlotBlob)
{
    TambrixAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    setPlain (processor, "outputGain", 7.0f);
    // The returned state is discarded; only its effect on the active slot's stored blob is
    // checked.
    capture (processor);

    juce::MemoryBlock live;
    processor.captureCurrentState (live);
    // Slot 0 is the active A, so its stored blob must equal a fresh capture of the live
    // parameters, outputGain 7 dB included.
    EXPECT_EQ (processor.slotBlobs[0], live);
}

//==============================================================================
TEST (HostStateRepair, MissingSlotBecomesACopyOfTheOtherAndTheReadableSlotIsActive)
{
    const auto project = makeSavedProject();

    {
        auto root = parseState (project.state);
        // With B removed and isStateA 0 the project points at a missing slot; A is the only
        // readable one, so it must become active and B a copy of it in values, name, flag, blob
        // and baselines.
        root.removeChildElement (root.getChildByName ("STATE_B"), true);
        root.setAttribute ("isStateA", "0");

        TambrixAudioProcessor restored;
        restore (restored, root);

        EXPECT_TRUE (restored.isStateA.load());
        EXPECT_EQ (plainValues (restored).at ("inputGain"), project.valuesA.at ("inputGain"));

        juce::String a, b;
        restored.getSlotPresetNames (a, b);
        EXPECT_EQ (a, "Factory/Glue Factory");
        EXPECT_EQ (b, "Factory/Glue Factory");
        EXPECT_EQ (restored.slotDirty[1].load(), restored.slotDirty[0].load());
        EXPECT_EQ (restored.slotBlobs[0], restored.slotBlobs[1]);

        for (size_t j = 0; j < 13; ++j)
            EXPECT_EQ (restored.slotBaselines[1][j].load(), restored.slotBaselines[0][j].load());
    }

    {
        auto root = parseState (project.state);
        // Text without a dot can't be read as a slot, so B becomes active although isStateA asks
        // for A, and A takes B's name.
        setSlotText (root, "STATE_A", "garbage without a dot");
        root.setAttribute ("isStateA", "1");

        TambrixAudioProcessor restored;
        restore (restored, root);

        EXPECT_FALSE (restored.isStateA.load()) << "B is the readable one";
        EXPECT_EQ (plainValues (restored).at ("tbrxPedalSensitivity"), project.valuesB.at ("tbrxPedalSensitivity"));

        juce::String a, b;
        restored.getSlotPresetNames (a, b);
        EXPECT_EQ (a, "User/Bass/Round");
        EXPECT_EQ (b, "User/Bass/Round");
    }
}

TEST (HostStateRepair, BothSlotsUnreadableChangesNothing)
{
    auto root = parseState (makeSavedProject().state);
    // A declared size of zero and text that can't be decoded leave no readable slot.
    setSlotText (root, "STATE_A", "0.");
    setSlotText (root, "STATE_B", "12.!!!!");

    TambrixAudioProcessor processor;
    // Values set before the restore show that nothing is overwritten, not even the project-wide
    // bypass and shortcuts.
    setPlain (processor, "inputGain", 1.0f);
    processor.uiShortcutsState = 0;
    const auto before = plainValues (processor);

    restore (processor, root);

    EXPECT_EQ (plainValues (processor), before);
    EXPECT_EQ (getPlain (processor, "bypassOn"), 0.0f) << "the stored bypass is not applied either";
    EXPECT_EQ (processor.uiShortcutsState.load(), 0);
    EXPECT_TRUE (processor.isStateA.load());
}

TEST (HostStateRepair, UnusableBaselinesCostOnlyTheBaseline)
{
    const auto project = makeSavedProject();
    const auto goodRoot = parseState (project.state);
    const auto good = goodRoot.getStringAttribute ("slotBaselineA01");
    auto tokens = juce::StringArray::fromTokens (good, ",", "");
    // Dropping the last token leaves 12 values.
    tokens.remove (12);

    struct Case
    {
        const char* description;
        const char* attribute;
        juce::String value;
    };

    // Apart from the first two cases, each value keeps 13 tokens: the hex case turns the first
    // token 0.x into 0x1,x and cuts the last token, the empty case doubles the first comma and
    // cuts the last token the same way, and the nan case swaps the first token for nan.
    const Case cases[] = {
        { "12 values", "slotBaselineA01", tokens.joinIntoString (",") },
        { "one value abc", "slotBaselineA01", "abc" },
        { "hex token", "slotBaselineA01", good.replaceFirstOccurrenceOf ("0.", "0x1,").upToLastOccurrenceOf (",", false, false) },
        { "empty token", "slotBaselineA01", good.replaceFirstOccurrenceOf (",", ",,").upToLastOccurrenceOf (",", false, false) },
        { "nan token", "slotBaselineA01", "nan," + good.fromFirstOccurrenceOf (",", false, false) },
        { "no baseline flag", "slotHasBaselineA", "0" },
        { "garbage baseline flag", "slotHasBaselineA", "yes" },
    };

    for (const auto& c : cases)
    {
        auto root = goodRoot;
        // The stored flag says modified, so a clean result can only come from the baseline being
        // discarded.
        root.setAttribute ("slotDirtyA", "1");
        root.setAttribute (c.attribute, c.value);

        TambrixAudioProcessor restored;
        restore (restored, root);
        runPendingUpdate (restored);

        EXPECT_TRUE (restored.isStateA.load()) << c.description;
        EXPECT_FALSE (restored.slotDirty[0].load()) << c.description << ": comes back clean";
        EXPECT_EQ (restored.slotDiffMasks[0].load(), 0u) << c.description;
        EXPECT_TRUE (restored.slotHasBaseline[0].load()) << c.description;
        // Baseline index 0 is inputGain; it must equal A's restored -4.5 dB, normalised, showing
        // that the slot's own values replaced the unusable baseline.
        EXPECT_NEAR (restored.slotBaselines[0][0].load(), normalised (restored, "inputGain", -4.5f), 1e-6)
            << c.description << ": its own values are the baseline";
        // B's baseline is untouched, so its flag comes back as stored.
        EXPECT_TRUE (restored.slotDirty[1].load() == (goodRoot.getStringAttribute ("slotDirtyB") == "1")) << c.description;
    }
}

TEST (HostStateRepair, BaselineTokensAreStrictDecimalsClampedToTheUnitRange)
{
    auto root = parseState (makeSavedProject().state);
    // Tokens are trimmed and clamped: " 0.25 " gives 0.25, 1e-3 gives 0.001, -0.5 gives 0 and 7
    // gives 1; the other nine keep the count at 13.
    root.setAttribute ("slotBaselineA01", " 0.25 ,1e-3,-0.5,7,0.5,0,0,0,0,0,0,1,0");
    root.setAttribute ("slotDirtyA", "1");

    TambrixAudioProcessor restored;
    restore (restored, root);

    EXPECT_FLOAT_EQ (restored.slotBaselines[0][0].load(), 0.25f);
    EXPECT_FLOAT_EQ (restored.slotBaselines[0][1].load(), 0.001f);
    EXPECT_FLOAT_EQ (restored.slotBaselines[0][2].load(), 0.0f);
    EXPECT_FLOAT_EQ (restored.slotBaselines[0][3].load(), 1.0f);
    EXPECT_TRUE (restored.slotDirty[0].load()) << "a usable baseline keeps the stored flag";
    // Bit 0 of the diff mask is inputGain, the first baseline value.
    EXPECT_NE (restored.slotDiffMasks[0].load() & 1u, 0u) << "input gain -4.5 dB differs from baseline 0.25";
}

TEST (HostStateRepair, ShortcutsFlagAndBypass)
{
    const auto project = makeSavedProject();

    {
        auto root = parseState (project.state);
        // With both attributes gone, shortcuts turn on and the bypass set before the restore is
        // left as it was.
        root.removeAttribute ("uiShortcutsEnabled");
        root.removeAttribute ("globalBypassOn");

        TambrixAudioProcessor restored;
        restored.uiShortcutsState = 0;
        setPlain (restored, "bypassOn", 1.0f);
        restore (restored, root);

        EXPECT_EQ (restored.uiShortcutsState.load(), 1) << "missing means enabled";
        EXPECT_EQ (getPlain (restored, "bypassOn"), 1.0f) << "missing keeps the current bypass";
    }

    {
        auto root = parseState (project.state);
        root.setAttribute ("uiShortcutsEnabled", "0");
        root.setAttribute ("globalBypassOn", "0");

        TambrixAudioProcessor restored;
        restored.uiShortcutsState = 3; // the user's own preference decided it
        setPlain (restored, "bypassOn", 1.0f);
        restore (restored, root);

        // A stored 0 doesn't replace the instance's value 3, but the stored globalBypassOn 0 does
        // turn bypass off.
        EXPECT_EQ (restored.uiShortcutsState.load(), 3);
        EXPECT_EQ (getPlain (restored, "bypassOn"), 0.0f);
    }

    {
        TambrixAudioProcessor restored;
        // The unaltered document on a fresh instance applies both stored settings: shortcuts off
        // and bypass on.
        restore (restored, project.state);
        EXPECT_EQ (restored.uiShortcutsState.load(), 0);
        EXPECT_EQ (getPlain (restored, "bypassOn"), 1.0f);
    }
}

TEST (HostStateRepair, EnvelopeAndSizeLimits)
{
    const auto project = makeSavedProject();

    // Root tag in another letter case is accepted.
    {
        auto root = parseState (project.state);
        root.setTagName ("tambrixstatev1");
        TambrixAudioProcessor restored;
        restore (restored, root);
        EXPECT_EQ (plainValues (restored).at ("globalMix"), project.valuesA.at ("globalMix"));
    }

    // Compares whole captures taken before and after, so any change to values, names or flags
    // returns false.
    auto untouchedBy = [] (const void* data, int size)
    {
        TambrixAudioProcessor processor;
        setPlain (processor, "inputGain", 2.0f);
        const auto before = capture (processor);
        processor.setStateInformation (data, size);
        return capture (processor) == before;
    };

    juce::MemoryBlock padded (project.state);
    // setSize with true fills the added bytes with zeros; 4194305 is one byte over 4 MiB.
    padded.setSize (4194305, true);
    EXPECT_TRUE (untouchedBy (padded.getData(), (int) padded.getSize())) << "over 4 MiB";
    // Zero size, null data and a 4-byte block holding only the tag must all leave the instance as
    // it was.
    EXPECT_TRUE (untouchedBy (project.state.getData(), 0));
    EXPECT_TRUE (untouchedBy (nullptr, 100));
    EXPECT_TRUE (untouchedBy ("VC2!", 4));

    auto otherRoot = parseState (project.state);
    // A root tag that differs by more than letter case is refused.
    otherRoot.setTagName ("TAMBRIXStateV2");
    const auto otherState = stateFromXml (otherRoot);
    EXPECT_TRUE (untouchedBy (otherState.getData(), (int) otherState.getSize()));

    // Just inside 4 MiB is still read.
    padded.setSize (4194304, true);
    TambrixAudioProcessor restored;
    restore (restored, padded);
    EXPECT_EQ (plainValues (restored).at ("globalMix"), project.valuesA.at ("globalMix"));
}

TEST (HostStateRepair, SlotTextAndBlobLimits)
{
    auto root = parseState (makeSavedProject().state);
    // B's slot text is valid, so it serves as the readable start of the oversized inputs below.
    const auto goodB = root.getChildByName ("STATE_B")->getAllSubText();

    auto slotAIsUsed = [&root] (const juce::String& slotText)
    {
        auto copy = root;
        setSlotText (copy, "STATE_A", slotText);
        copy.setAttribute ("isStateA", "1");
        TambrixAudioProcessor restored;
        restore (restored, copy);
        return restored.isStateA.load();
    };

    EXPECT_TRUE (slotAIsUsed ("  " + root.getChildByName ("STATE_A")->getAllSubText() + "\n"));

    // Text longer than 2097152 characters, however valid its start.
    EXPECT_FALSE (slotAIsUsed (goodB + juce::String::repeatedString (".", 2097153 - goodB.length())));

    // A declared size above 1 MiB is refused before anything is allocated.
    EXPECT_FALSE (slotAIsUsed ("1048577." + goodB.fromFirstOccurrenceOf (".", false, false)));
    // Declared sizes far above 1 MiB, and negative ones, fail the same way.
    EXPECT_FALSE (slotAIsUsed ("2000000000.AAAA"));
    EXPECT_FALSE (slotAIsUsed ("-5.AAAA"));

    // A slot blob that decodes to 1048577 bytes of otherwise good state.
    juce::MemoryBlock large;
    large.fromBase64Encoding (goodB);
    // The zero padding keeps the XML readable; 1048577 bytes is refused while the same blob at
    // exactly 1048576 is accepted, so the limit is inclusive.
    large.setSize (1048577, true);
    EXPECT_FALSE (slotAIsUsed (large.toBase64Encoding()));

    // The same blob padded to exactly 1 MiB is fine.
    large.setSize (1048576, true);
    EXPECT_TRUE (slotAIsUsed (large.toBase64Encoding()));
}

TEST (HostStateRepair, SlotContentIsValidatedAndCleaned)
{
    auto root = parseState (makeSavedProject().state);

    // Builds slot A from the given XML, forces A active and the project bypass off, and restores;
    // isStateA then shows whether A was accepted.
    auto restoreWithSlotA = [&root] (const juce::String& slotDocument, TambrixAudioProcessor& restored)
    {
        auto copy = root;
        setSlotText (copy, "STATE_A", binaryFromXmlText (slotDocument).toBase64Encoding());
        copy.setAttribute ("isStateA", "1");
        copy.setAttribute ("globalBypassOn", "0");
        restore (restored, copy);
    };

    {
        // A bypassOn PARAM inside the slot is dropped; the global bypass decides.
        TambrixAudioProcessor restored;
        restoreWithSlotA (slotXml ({ { "bypassOn", "1" }, { "inputGain", "5" } }), restored);
        EXPECT_TRUE (restored.isStateA.load());
        EXPECT_EQ (getPlain (restored, "bypassOn"), 0.0f);
        EXPECT_FLOAT_EQ (getPlain (restored, "inputGain"), 5.0f);
        EXPECT_FLOAT_EQ (getPlain (restored, "globalMix"), 100.0f) << "missing parameters take their defaults";

        juce::ValueTree slotTree;
        // What is kept is the cleaned slot: its stored tree no longer holds the bypass parameter.
        ASSERT_TRUE (restored.getSlotStateTree (0, slotTree));
        EXPECT_FALSE (slotTree.getChildWithProperty ("id", "bypassOn").isValid());
    }

    {
        // Written before the filters had Off values: 10 Hz and 20000 Hz meant off.
        TambrixAudioProcessor restored;
        restoreWithSlotA (slotXml ({ { "hpfHz", "10" }, { "lpfHz", "20000" } }, false), restored);
        EXPECT_EQ (getPlain (restored, "hpfHz"), 0.0f);
        EXPECT_EQ (getPlain (restored, "lpfHz"), 20001.0f);
    }

    {
        // Out-of-range values are clamped, not refused.
        TambrixAudioProcessor restored;
        // 1e300 is far above inputGain's range and comes back at the top, 30 dB; -4 for
        // tbrxPedalSnap comes back at 0.
        restoreWithSlotA (slotXml ({ { "inputGain", "1e300" }, { "tbrxPedalSnap", "-4" } }), restored);
        EXPECT_TRUE (restored.isStateA.load());
        EXPECT_EQ (getPlain (restored, "inputGain"), 30.0f);
        EXPECT_EQ (getPlain (restored, "tbrxPedalSnap"), 0.0f);
    }

    // Each of these makes the whole slot unreadable: a value beyond double range (unlike the 1e300
    // clamped above), text that isn't a number, an unknown id, a repeated id and a foreign root
    // tag.
    const char* refused[] = {
        R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1e400"/></TAMBRIXParamsV1>)",
        R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="abc"/></TAMBRIXParamsV1>)",
        R"(<TAMBRIXParamsV1><PARAM id="noSuchThing" value="1"/></TAMBRIXParamsV1>)",
        R"(<TAMBRIXParamsV1><PARAM id="globalMix" value="50"/><PARAM id="globalMix" value="60"/></TAMBRIXParamsV1>)",
        R"(<OTHERROOT><PARAM id="inputGain" value="1"/></OTHERROOT>)",
    };

    for (const auto* document : refused)
    {
        TambrixAudioProcessor restored;
        restoreWithSlotA (document, restored);
        EXPECT_FALSE (restored.isStateA.load()) << "slot A refused, B used: " << document;
    }
}

TEST (HostStateRepair, DiffMaskComesFromStoredValuesAgainstTheBaseline)
{
    auto root = parseState (makeSavedProject().state);
    // The stored baseline says globalMix was 100 %; the stored state has 60 %.
    TambrixAudioProcessor restored;
    restore (restored, root);

    EXPECT_TRUE (restored.isStateA.load());
    // Bit 11 of the mask is globalMix, the twelfth baseline value.
    EXPECT_NE (restored.slotDiffMasks[0].load() & (1u << 11), 0u);
    EXPECT_TRUE (restored.slotDirty[0].load());

    // Moving the mix back to where the baseline was cleans the slot again.
    setPlain (restored, "globalMix", 100.0f);
    // The pending update must run before the mask is read again.
    runPendingUpdate (restored);
    EXPECT_EQ (restored.slotDiffMasks[0].load() & (1u << 11), 0u);
}
