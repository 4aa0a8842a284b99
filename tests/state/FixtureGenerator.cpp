/*
 * Builds one two-slot project in a live processor, then derives the other fixtures from it or
 * writes them by hand: an old-format state document built as XML, a copy of the project with slot
 * A's text made unreadable, and preset files as literal text. Each fixture goes to tests/data,
 * where FixtureTests.cpp restores it, and also, along with a few extra broken inputs, to the
 * fuzzers' seed folders. The write helpers create missing folders first.
 */
#include "StateTestHelpers.h"

using namespace StateTestHelpers;

// Writes the frozen fixtures of tests/data and the fuzzers' seed corpora. Run once, by hand, when a
// fixture is added (--gtest_also_run_disabled_tests --gtest_filter='*GenerateFixtures*'); the
// files are then committed and never regenerated, so that every later version must keep
// restoring them the same way (FixtureTests.cpp).

namespace
{
    // The test data folder sits two levels below the repository root (tests/data), so its parent's
    // parent is the root and paths such as fuzz/corpus/... resolve from there.
    juce::File repositoryFolder (const juce::String& relative)
    {
        return juce::File (TAMBRIX_TEST_DATA_DIR).getParentDirectory().getParentDirectory().getChildFile (relative);
    }

    void write (const juce::File& file, const juce::MemoryBlock& data)
    {
        // replaceWithData fails when the folder is missing, so the folder and any missing parents
        // are created first.
        file.getParentDirectory().createDirectory();
        // ASSERT_TRUE in a void helper returns only from this helper, so the test carries on, but
        // the failure is recorded with the path.
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize())) << file.getFullPathName();
    }

    void writeText (const juce::File& file, const juce::String& text)
    {
        write (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    juce::String legacyBaseline()
    {
        // Thirteen comma-separated values with nine decimals each, the count and form a stored
        // baseline must have to be kept.
        return "0.500000000,0.500000000,0.500000000,0.500000000,0.500000000,0.000000000,0.000000000,"
               "0.000000000,1.000000000,0.000000000,0.000000000,1.000000000,0.000000000";
    }
}

TEST (Fixtures, DISABLED_GenerateFixtures)
{
    const auto stateFolder = dataFile ("state");
    const auto presetFolder = dataFile ("presets");
    const auto stateCorpus = repositoryFolder ("fuzz/corpus/fuzz_state_restore");
    const auto presetCorpus = repositoryFolder ("fuzz/corpus/fuzz_preset_load");

    // A project of this version: B active and modified, A modified, bypass on, shortcuts off.
    TambrixAudioProcessor processor;
    // Prepared first so that both slots exist before the edits; DocumentLayoutIsExact shows slot B
    // is empty until the first prepareToPlay.
    processor.prepareToPlay (48000.0, 512);
    setPlain (processor, "inputGain", -4.5f);
    setPlain (processor, "hpfHz", 80.0f);
    setPlain (processor, "limiterButton", 2.0f);
    processor.setSlotPresetName (0, "Factory/Glue Factory");
    processor.switchToSlotB();
    // The preset is marked loaded before B's knobs move, so the changes that follow leave B
    // modified.
    processor.onPresetLoaded ("User/Bass/Round");
    setPlain (processor, "tbrxPedalSensitivity", 7.25f);
    setPlain (processor, "lpfHz", 12000.0f);
    setPlain (processor, "msDelayForPhase", 1.5f);
    // Set while B is active, but bypass is stored for the project, so FixtureTests still finds it
    // on after switching to A.
    setPlain (processor, "bypassOn", 1.0f);
    processor.uiShortcutsState = 0;
    runPendingUpdate (processor);

    const auto current = capture (processor);
    write (stateFolder.getChildFile ("two-slots-b-active.bin"), current);
    write (stateCorpus.getChildFile ("two-slots-b-active.bin"), current);

    // A project written before the filters had Off values and before the shortcuts flag: both slots
    // lack filterOffSentinelsVersion and use 10 Hz and 20000 Hz for "off".
    juce::XmlElement legacy ("TAMBRIXStateV1");
    legacy.setAttribute ("isStateA", "1");
    legacy.setAttribute ("globalBypassOn", "0");
    legacy.setAttribute ("slotPresetA", "Factory/Default");
    legacy.setAttribute ("slotPresetB", "User/Old Vocal");
    legacy.setAttribute ("slotDirtyA", "0");
    legacy.setAttribute ("slotDirtyB", "1");
    legacy.setAttribute ("slotHasBaselineA", "1");
    legacy.setAttribute ("slotHasBaselineB", "1");
    legacy.setAttribute ("slotBaselineA01", legacyBaseline());
    legacy.setAttribute ("slotBaselineB01", legacyBaseline());
    legacy.setAttribute ("pluginVersion", "1.4.0");
    // This slot stores bypassOn 1.0 while the project says 0, and 10 Hz and 20000 Hz filters; the
    // restore must ignore the first and turn the filters into Off values.
    legacy.createNewChildElement ("STATE_A")->addTextElement (binaryFromXmlText (slotXml ({ { "inputGain", "0.0" }, { "outputGain", "0.0" }, { "tbrxPedalSensitivity", "5.0" }, { "tbrxPedalSnap", "50.0" }, { "tbrxPedalOutput", "0.0" }, { "limiterButton", "0.0" }, { "channelMode", "0.0" }, { "hpfHz", "10.0" }, { "lpfHz", "20000.0" }, { "filterButton", "0.0" }, { "wetPolarity", "0.0" }, { "msDelayForPhase", "0.0" }, { "globalMix", "100.0" }, { "bypassOn", "1.0" } }, false)).toBase64Encoding());
    // Only four parameters, so the rest must come back at their defaults; 19000 Hz is not an old
    // Off value and must stay.
    legacy.createNewChildElement ("STATE_B")->addTextElement (binaryFromXmlText (slotXml ({ { "inputGain", "3.0" }, { "hpfHz", "10.0" }, { "lpfHz", "19000.0" }, { "globalMix", "75.0" } }, false)).toBase64Encoding());
    const auto legacyState = binaryFromXml (legacy);
    write (stateFolder.getChildFile ("legacy-no-sentinels.bin"), legacyState);
    write (stateCorpus.getChildFile ("legacy-no-sentinels.bin"), legacyState);

    // Slot A damaged in storage, slot B intact.
    auto damaged = parseState (current);
    // isStateA is forced to 1 so the restore has to find A unreadable and make B active; the
    // children are removed so the slot holds only the replacement text.
    damaged.setAttribute ("isStateA", "1");
    damaged.getChildByName ("STATE_A")->deleteAllChildElements();
    damaged.getChildByName ("STATE_A")->addTextElement ("3015.W8mQvX1y");
    const auto damagedState = binaryFromXml (damaged);
    write (stateFolder.getChildFile ("slot-a-damaged.bin"), damagedState);
    write (stateCorpus.getChildFile ("slot-a-damaged.bin"), damagedState);

    // A few small broken states for the fuzzer to start from.
    write (stateCorpus.getChildFile ("empty-slots.bin"), binaryFromXmlText ("<TAMBRIXStateV1 isStateA=\"0\"><STATE_A>0.</STATE_A><STATE_B/></TAMBRIXStateV1>"));
    // The bare root tag without the binary header the state format starts with; 17 is its length
    // in bytes.
    write (stateCorpus.getChildFile ("not-framed.bin"), juce::MemoryBlock ("<TAMBRIXStateV1/>", 17));

    // Preset files: one saved by this version (CRLF, JUCE's pretty form), one from before the Off
    // values, one that lacks a parameter.
    setPlain (processor, "globalMix", 64.0f);
    const auto saved = presetFolder.getChildFile ("saved-1.5.4.qorx");
    presetFolder.createDirectory();
    // The preset manager writes this file itself; it is read back so the corpus copy holds those
    // exact bytes.
    ASSERT_EQ (processor.presetManager->savePresetFile (saved).code, 0);
    juce::MemoryBlock savedBytes;
    saved.loadFileAsData (savedBytes);
    write (presetCorpus.getChildFile ("saved-1.5.4.qorx"), savedBytes);

    // Fourteen parameters, bypassOn among them, and no filterOffSentinelsVersion attribute, so 10
    // Hz and 20000 Hz here are the old way of saying off.
    const juce::String legacyPreset ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<TAMBRIXParamsV1>\n"
                                     "  <PARAM id=\"bypassOn\" value=\"1.0\"/>\n  <PARAM id=\"channelMode\" value=\"0.0\"/>\n"
                                     "  <PARAM id=\"filterButton\" value=\"0.0\"/>\n  <PARAM id=\"globalMix\" value=\"100.0\"/>\n"
                                     "  <PARAM id=\"hpfHz\" value=\"10.0\"/>\n  <PARAM id=\"inputGain\" value=\"0.0\"/>\n"
                                     "  <PARAM id=\"limiterButton\" value=\"0.0\"/>\n  <PARAM id=\"lpfHz\" value=\"20000.0\"/>\n"
                                     "  <PARAM id=\"msDelayForPhase\" value=\"0.00\"/>\n  <PARAM id=\"outputGain\" value=\"0.0\"/>\n"
                                     "  <PARAM id=\"tbrxPedalSensitivity\" value=\"5.0\"/>\n  <PARAM id=\"tbrxPedalSnap\" value=\"50.0\"/>\n"
                                     "  <PARAM id=\"tbrxPedalOutput\" value=\"0.0\"/>\n  <PARAM id=\"wetPolarity\" value=\"0.0\"/>\n"
                                     "</TAMBRIXParamsV1>\n");
    writeText (presetFolder.getChildFile ("legacy-no-sentinels.qorx"), legacyPreset);
    writeText (presetCorpus.getChildFile ("legacy-no-sentinels.qorx"), legacyPreset);

    // Carries the version attribute, so hpfHz 0 is read as the new Off value; channelMode and most
    // other parameters are left out.
    const juce::String missingChannelMode ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAMBRIXParamsV1 filterOffSentinelsVersion=\"1\">\n"
                                           "  <PARAM id=\"inputGain\" value=\"2.5\"/>\n  <PARAM id=\"globalMix\" value=\"80\"/>\n"
                                           "  <PARAM id=\"hpfHz\" value=\"0\"/>\n</TAMBRIXParamsV1>\n");
    writeText (presetFolder.getChildFile ("missing-channel-mode.qorx"), missingChannelMode);
    writeText (presetCorpus.getChildFile ("missing-channel-mode.qorx"), missingChannelMode);

    writeText (presetCorpus.getChildFile ("duplicate-params.qorx"),
               "<TAMBRIXParamsV1><PARAM id=\"globalMix\" value=\"50\"/><PARAM id=\"globalMix\" value=\"50.0\"/><param id=\"inputGain\" value=\"1e300\"/></TAMBRIXParamsV1>");
    // A document type that declares an entity referring to itself.
    writeText (presetCorpus.getChildFile ("doctype.qorx"),
               "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"&e;\">]><TAMBRIXParamsV1>&e;</TAMBRIXParamsV1>");
}
