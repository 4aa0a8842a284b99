/*
 * Each test pulls the plug-in's document out of the state a host saves, edits it and puts it back.
 * readHostedState unwraps three layers in turn: the host's XML, the base64 component bytes inside
 * it, and the plug-in's binary XML at the front of those bytes. withPluginDocument rebuilds the
 * same layers around an edited document. The slot helpers decode the base64 slot documents inside
 * it, re-encode them, and read or set parameter values by id. One test restores an edited project
 * through two fresh instances and compares the result; the other damages the active slot and
 * expects the readable one to take over.
 */
#include "HostedPluginFixture.h"

// The project state of the built bundle, as a host stores it: the JUCE VST3 host wraps the
// plug-in's component state ("IComponent"), whose first bytes are the plug-in's own
// "TAMBRIXStateV1" document. These tests read and write that document through a real host to
// check that both slots, their names, flags and baselines, the active slot, the bypass and the
// shortcuts flag survive a save into a fresh instance.

using tambrixhost::HostedPlugin;

namespace tambrixtest
{
namespace
{
    /** The plug-in's own state document inside the host's state, with the bytes around it. */
    struct HostedState
    {
        // Keeps a placeholder tag when the host state is not XML. The IComponent lookup then finds
        // nothing, componentState stays empty and pluginDocument ends up null, which the tests
        // assert against.
        juce::XmlElement hostXml { "none" };
        // Raw component bytes: the plug-in's binary XML first, then whatever the wrapper appends.
        juce::MemoryBlock componentState;
        std::unique_ptr<juce::XmlElement> pluginDocument;
    };

    // Reads the live instance's state each time it is called, so it shows what that instance would
    // save at that moment.
    HostedState readHostedState (juce::AudioPluginInstance& instance)
    {
        HostedState result;
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            result.hostXml = *xml;

        if (auto* component = result.hostXml.getChildByName ("IComponent"))
            result.componentState.fromBase64Encoding (component->getAllSubText());

        // getXmlFromBinary reads only the leading binary-XML block, so the wrapper's trailing
        // bytes do not stop the document from parsing.
        result.pluginDocument = juce::AudioProcessor::getXmlFromBinary (result.componentState.getData(),
                                                                         (int) result.componentState.getSize());
        return result;
    }

    /** Puts a changed plug-in document back into the host's state, keeping what the wrapper
        appends after it.
    */
    juce::MemoryBlock withPluginDocument (const HostedState& state, const juce::XmlElement& document)
    {
        juce::MemoryBlock pluginBytes;
        juce::AudioProcessor::copyXmlToBinary (document, pluginBytes);

        // JUCE's binary XML is a 4-byte magic number, a 4-byte little-endian text length, the text
        // and a terminating zero. A text of 100 bytes therefore occupies 9 + 100 = 109 bytes, and
        // anything from byte 109 on belongs to the wrapper.
        const auto originalLength = 9 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.componentState.getData(), 4));
        juce::MemoryBlock component (pluginBytes);

        // When the component state ends with the document, nothing follows it and only the new
        // document is written.
        if (originalLength < state.componentState.getSize())
            component.append (juce::addBytesToPointer (state.componentState.getData(), originalLength),
                              state.componentState.getSize() - originalLength);

        auto hostXml = state.hostXml;
        auto* componentElement = hostXml.getChildByName ("IComponent");
        // Replaces the old base64 text rather than adding a second copy beside it.
        componentElement->deleteAllChildElements();
        componentElement->addTextElement (component.toBase64Encoding());

        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (hostXml, hostState);
        return hostState;
    }

    // Returns null when the tag is missing, the text is not base64 or the decoded bytes are not
    // binary XML. The tests treat all three cases the same way.
    std::unique_ptr<juce::XmlElement> decodeSlot (const juce::XmlElement& document, const char* tag)
    {
        juce::MemoryBlock blob;

        if (auto* element = document.getChildByName (tag))
            if (blob.fromBase64Encoding (element->getAllSubText().trim()))
                return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

        return {};
    }

    // Returns the value of the first child whose id matches. It returns NaN when no child carries
    // that id, so a missing parameter can be told apart from any real value.
    double slotValue (const juce::XmlElement& slot, const juce::String& id)
    {
        for (auto* param : slot.getChildIterator())
            if (param->getStringAttribute ("id") == id)
                return param->getDoubleAttribute ("value");

        return std::nan ("");
    }

    // Updates every child with a matching id. An id that is absent is ignored silently, so this
    // cannot add a parameter to a slot.
    void setSlotValue (juce::XmlElement& slot, const juce::String& id, double value)
    {
        for (auto* param : slot.getChildIterator())
            if (param->getStringAttribute ("id") == id)
                param->setAttribute ("value", value);
    }

    // Stores the slot in the same base64 binary-XML form that decodeSlot reads.
    void setSlot (juce::XmlElement& document, const char* tag, const juce::XmlElement& slot)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (slot, blob);
        auto* element = document.getChildByName (tag);
        element->deleteAllChildElements();
        element->addTextElement (blob.toBase64Encoding());
    }
}

TEST_F (HostedPluginTest, ProjectStateCarriesBothSlotsAndTheirBookkeeping)
{
    // Values with fractional parts, so the checks below catch a slot that rounds what it stores.
    ASSERT_TRUE (plugin->setParameterFromText (parameter ("inputGain"), "-7.25").wasOk());
    ASSERT_TRUE (plugin->setParameterFromText (parameter ("hpfHz"), "85").wasOk());

    auto saved = readHostedState (plugin->getInstance());
    ASSERT_NE (saved.pluginDocument, nullptr) << "the component state does not start with the plug-in's document";
    ASSERT_TRUE (saved.pluginDocument->hasTagName ("TAMBRIXStateV1"));
    EXPECT_EQ (saved.pluginDocument->getStringAttribute ("pluginVersion"), "1.5.4");

    auto slotA = decodeSlot (*saved.pluginDocument, "STATE_A");
    ASSERT_NE (slotA, nullptr);
    EXPECT_NEAR (slotValue (*slotA, "inputGain"), -7.25, 1e-4);
    EXPECT_NEAR (slotValue (*slotA, "hpfHz"), 85.0, 1e-4);

    // A project as a user leaves it: B active with its own values and preset, both slots modified,
    // bypass on, shortcuts off.
    auto document = *saved.pluginDocument;
    // B starts as a copy of A and differs only in inputGain and globalMix. These are the values
    // the live parameters must show once B is active.
    auto slotB = *slotA;
    setSlotValue (slotB, "inputGain", 3.5);
    setSlotValue (slotB, "globalMix", 40.0);
    setSlot (document, "STATE_B", slotB);
    // "0" makes B the active slot; the check on the restored instance depends on this.
    document.setAttribute ("isStateA", "0");
    document.setAttribute ("globalBypassOn", "1");
    document.setAttribute ("uiShortcutsEnabled", "0");
    document.setAttribute ("slotPresetA", "User/Drums/Kick");
    document.setAttribute ("slotPresetB", "Factory/Glue Factory");
    document.setAttribute ("slotDirtyA", "1");
    document.setAttribute ("slotDirtyB", "1");
    document.setAttribute ("slotHasBaselineA", "1");
    document.setAttribute ("slotHasBaselineB", "1");
    // The two baselines differ only in their first entry, so swapping them between slots would
    // fail the string comparison below.
    document.setAttribute ("slotBaselineA01", "0.500000000,0.500000000,0.500000000,0.500000000,0.500000000,0.000000000,0.000000000,0.000000000,1.000000000,0.000000000,0.000000000,1.000000000,0.000000000");
    document.setAttribute ("slotBaselineB01", "0.250000000,0.500000000,0.500000000,0.500000000,0.500000000,0.000000000,0.000000000,0.000000000,1.000000000,0.000000000,0.000000000,1.000000000,0.000000000");

    auto first = loadBuiltPlugin();
    ASSERT_NE (first, nullptr);
    const auto hostState = withPluginDocument (saved, document);
    // Uses the same unwrapping that produced saved, with the edited document in place of the
    // original.
    first->getInstance().setStateInformation (hostState.getData(), (int) hostState.getSize());

    // 3.5 exists only in slot B, so this text shows that isStateA was honoured on load.
    EXPECT_EQ (HostedPlugin::getCurrentText (*first->findParameter ("inputGain")), juce::String ("3.50 dB")) << "B is live";
    EXPECT_EQ (HostedPlugin::getCurrentText (*first->findParameter ("bypassOn")), juce::String ("On"));

    // Saved by that instance and restored into a fresh one: everything comes back.
    const auto firstSaved = readHostedState (first->getInstance());
    ASSERT_NE (firstSaved.pluginDocument, nullptr);

    // The second instance gets the exact bytes the first one saved, not a document rebuilt by the
    // test, so the round trip crosses the host's real wrapping.
    juce::MemoryBlock firstHostState;
    first->getInstance().getStateInformation (firstHostState);

    auto second = loadBuiltPlugin();
    ASSERT_NE (second, nullptr);
    second->getInstance().setStateInformation (firstHostState.getData(), (int) firstHostState.getSize());
    const auto secondSaved = readHostedState (second->getInstance());
    ASSERT_NE (secondSaved.pluginDocument, nullptr);

    const auto& restored = *secondSaved.pluginDocument;

    // The comparison is on strings, so the formatting of each value must survive as well as its
    // meaning.
    for (const auto* attribute : { "isStateA", "globalBypassOn", "uiShortcutsEnabled", "slotPresetA", "slotPresetB",
                                   "slotDirtyA", "slotDirtyB", "slotHasBaselineA", "slotHasBaselineB",
                                   "slotBaselineA01", "slotBaselineB01" })
        EXPECT_EQ (restored.getStringAttribute (attribute), document.getStringAttribute (attribute)) << attribute;

    for (const auto* tag : { "STATE_A", "STATE_B" })
    {
        const auto before = decodeSlot (document, tag);
        const auto after = decodeSlot (restored, tag);
        ASSERT_NE (after, nullptr) << tag;

        // Both slots are compared against the edited document, not the first save: A keeps the
        // original values and B keeps its changes.
        for (const auto* id : { "inputGain", "hpfHz", "globalMix", "lpfHz", "tbrxPedalSnap" })
            EXPECT_NEAR (slotValue (*after, id), slotValue (*before, id), 1e-4) << tag << " " << id;

        // slotValue returns NaN only when the id is absent, so this checks that bypassOn is not
        // stored in either slot list.
        EXPECT_TRUE (std::isnan (slotValue (*after, "bypassOn"))) << "the bypass never travels inside a slot";
    }

    EXPECT_EQ (HostedPlugin::getCurrentText (*second->findParameter ("inputGain")), juce::String ("3.50 dB"));
    EXPECT_EQ (HostedPlugin::getCurrentText (*second->findParameter ("globalMix")), juce::String ("40%"));
    EXPECT_EQ (HostedPlugin::getCurrentText (*second->findParameter ("bypassOn")), juce::String ("On"));
}

TEST_F (HostedPluginTest, DamagedProjectSlotFallsBackToTheOtherSlot)
{
    // 12.5 is the marker value that only an undamaged slot can carry.
    ASSERT_TRUE (plugin->setParameterFromText (parameter ("tbrxPedalSnap"), "12.5").wasOk());
    auto saved = readHostedState (plugin->getInstance());
    ASSERT_NE (saved.pluginDocument, nullptr);

    auto document = *saved.pluginDocument;
    auto* slotA = document.getChildByName ("STATE_A");
    // A is copied into B before it is damaged, so B holds the good values and A holds none.
    setSlot (document, "STATE_B", *decodeSlot (document, "STATE_A"));
    slotA->deleteAllChildElements();
    // The active slot's text is replaced while isStateA still points at it. The 12.50 expected
    // later can therefore only come from B.
    slotA->addTextElement ("99.garbage");
    document.setAttribute ("isStateA", "1");

    auto fresh = loadBuiltPlugin();
    ASSERT_NE (fresh, nullptr);
    const auto hostState = withPluginDocument (saved, document);
    fresh->getInstance().setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_EQ (HostedPlugin::getCurrentText (*fresh->findParameter ("tbrxPedalSnap")), juce::String ("12.50"));

    const auto after = readHostedState (fresh->getInstance());
    ASSERT_NE (after.pluginDocument, nullptr);
    // After the fallback the instance saves B as active, so the damaged slot stays inactive on the
    // next load.
    EXPECT_EQ (after.pluginDocument->getStringAttribute ("isStateA"), "0") << "the readable slot is active";
}

} // namespace tambrixtest
